#pragma once

#include <GLES3/gl3.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backends/sdl/GlUtil.h"
#include "platform/render/Mesh.h"

namespace lr::platform {

class World;
class Camera;
class CanvasPainter;

struct RenderStats {
    int drawCalls = 0;
    int meshInstances = 0;
    int triangles = 0;
    int particles = 0;
    int canvasQuads = 0;
};

// Draws a world through its main camera into the bound framebuffer: the sky gradient, the
// meshes (instanced: one draw per mesh and submesh, whatever the materials, because colours
// travel with the instances), particles and trails as two blended batches (covering and
// glowing), then the canvases. Lighting is per vertex, which on flat-shaded meshes is per
// face, and keeps Mesa's software rasteriser fast.
class GlRenderer {
public:
    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Needs a current GLES 3 context.
    bool Init(std::string& error);
    void Shutdown();

    void Render(World& world, int width, int height);
    const RenderStats& stats() const { return frameStats; }

    // A short shake of the picture: how the desktop shows the phone's vibration.
    void Shake(float seconds, float amplitude = 0.12f);

    // The share of the pixels, in each direction, the road and everything on it are drawn at,
    // then stretched over the screen (where the GPU cannot keep up); the canvases, text and
    // the HUD, are always drawn at full resolution. 1 draws straight to the screen.
    void SetSceneScale(float scale);
    float sceneScale() const { return scale; }

private:
    struct GpuMesh {
        std::weak_ptr<const Mesh> owner;
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    struct Instance {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emissive;  // a: 1 unlit
    };
    struct DrawItem {
        const Mesh* mesh;
        const MeshHandle* handle;
        std::uint32_t submesh;
        bool blended;
        Instance instance;
    };
    struct EffectVertex {
        glm::vec3 position;
        glm::vec4 color;
        glm::vec3 uvShape;  // uv, shape (0 soft, 1 disc, 2 square)
    };

    GpuMesh* Upload(const MeshHandle& handle);
    void SweepMeshes();
    void DrawSky(const Camera& cam, const glm::mat4& viewProj);
    void DrawMeshes(World& world, const glm::mat4& view, const glm::mat4& viewProj);
    void DrawEffects(World& world, const glm::mat4& view, const glm::mat4& viewProj, const glm::vec3& eye);
    void SetFrameUniforms(GLuint program, const glm::mat4& view, const glm::mat4& viewProj);

    // Binds the scene's own target of that size (made or resized as needed).
    bool BindSceneTarget(int width, int height);
    void DeleteSceneTarget();

    bool ready = false;
    float scale = 1;
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneW = 0, sceneH = 0;
    GLuint meshProgram = 0, skyProgram = 0, effectProgram = 0;
    GLuint skyVao = 0, effectVao = 0;
    gl::StreamBuffer instanceBuffer, effectBuffer;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::vector<DrawItem> items;
    std::vector<Instance> instances;
    std::vector<EffectVertex> alphaVerts, addVerts;
    std::unique_ptr<CanvasPainter> canvas;
    RenderStats frameStats;
    std::int64_t frames = 0;
    float shakeLeft = 0, shakeAmplitude = 0;
    double lastRealTime = 0;

    // Per-frame light and fog, shared by the mesh and effect programs.
    glm::vec3 lightDir{0, -1, 0}, lightColor{1.0f}, ambient{0.5f}, fogColor{1.0f}, eyePosition{0.0f};
    glm::vec2 fogRange{1e6f, 2e6f};
};

}  // namespace lr::platform
