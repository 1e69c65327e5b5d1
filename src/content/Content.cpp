// Authored content lands here (scene builders, templates, meshes, sounds, data loading).
namespace lr::content {}
