#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backends/sdl/GlUtil.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class World;
class Canvas;
class SceneObject;
class ParticleEmitter;
class TextLabel;
class ImageView;
struct UiElement;
struct RenderStats;

// The canvas an object is drawn with: its outermost canvas ancestor (itself included), or none
// for an object of the 3-D world.
const Canvas* DrawingCanvas(const SceneObject& object);

// Draws every canvas of a world over the 3D picture in as few draws as clipping allows: all
// widgets share one atlas texture (glyphs of the game font rasterised on first use at the size
// they are shown, and the sprites' procedural pictures) and one shader that also draws
// rounded panels and buttons from their distance fields.
class CanvasPainter {
public:
    bool Init(std::string& error);
    void Shutdown();
    void Render(World& world, int width, int height, RenderStats& stats);

private:
    struct Vertex {
        glm::vec2 pos;
        glm::vec2 uv;
        glm::vec4 color;
        glm::vec2 local;  // pixels from the shape's centre
        // half width, half height, corner radius, mode (0 texture, 1 panel, 2 button, 3 outline
        // of uv.x pixels)
        glm::vec4 shape;
    };
    struct AtlasRect {
        glm::vec2 uv0{0.0f}, uv1{0.0f};
        glm::vec2 box0{0.0f}, box1{0.0f};  // glyphs: bitmap box at the rasterised size, y down
        bool valid = false;
    };
    struct SpriteSlot {
        AtlasRect sizes[2][3];  // [own colours, greys for tinting][64, 128, 256 pixel rasters]
    };
    struct Batch {
        std::size_t first, count;
        bool clipped;
        UiRect clip;
    };

    bool Allocate(int w, int h, AtlasRect& out);
    void ResetAtlas();
    // A glyph of a face (Font::id()) at an em of pixelSize pixels.
    const AtlasRect* Glyph(int face, int glyph, int pixelSize);
    // `tinted`: the picture in greys, so that a colour tint gives it its hue.
    const AtlasRect* SpritePicture(const std::string& name, const SpriteRecord* record, float pixels,
                                   bool tinted);

    void Quad(const UiRect& r, const glm::vec2& uv0, const glm::vec2& uv1, const glm::vec4& color);
    void Shape(const UiRect& r, const glm::vec4& color, float radius, float mode);
    void Ring(const UiRect& r, const glm::vec4& color, float radius, float thickness);
    void SetClip(bool clipped, const UiRect& clip);
    void DrawImage(const UiElement& e, const ImageView& image);
    void DrawText(const UiElement& e, const TextLabel& label);
    // The particles emitted on `canvas`, over everything else it holds: their positions are
    // screen pixels (an emitter placed at a widget's position), their sizes canvas units.
    void DrawParticles(World& world, const Canvas& canvas, RenderStats& stats);
    void DrawSpriteIn(const std::string& name, const SpriteRecord* record, const UiRect& r,
                      const glm::vec4& color, bool preserveAspect, float aspect, float fill,
                      float cornerRadius, bool flip = false);

    bool ready = false;
    GLuint program = 0, vao = 0, texture = 0;
    GLint locScreen = -1, locAtlas = -1;
    gl::StreamBuffer buffer;
    int atlasSize = 2048;
    int shelfX = 0, shelfY = 0, shelfH = 0;
    AtlasRect white;
    std::unordered_map<std::uint64_t, AtlasRect> glyphs;
    std::uint64_t shapingGeneration = 0;  // the language the atlas's glyphs were made for
    bool atlasOverflowed = false;         // started over since, for want of room
    std::unordered_map<std::string, SpriteSlot> sprites;
    std::vector<Vertex> verts;
    std::vector<Batch> batches;
    std::vector<std::uint8_t> scratch;
    // The faces and sizes whose number (and prepared) glyphs are in the atlas (face << 16 |
    // pixel size).
    std::vector<std::uint32_t> numberSizes;
};

}  // namespace lr::platform
