/*
 * Turns the UI system's draw list into textured and shaded triangles and draws them over the frame
 * in one pass. Render walks the list in order, and the drawing methods append quads to one vertex
 * array while SetClip splits it into batches wherever the clip rectangle changes; the array is
 * then uploaded once and drawn batch by batch. Letters and pictures come from a single atlas
 * texture filled on first use and emptied as a whole when it runs out of room or the language
 * changes, while panels, bars and discs are computed in the fragment shader. Init must succeed
 * before Render draws anything, and the quad methods need a batch to exist already.
 */
#include "platform/backends/sdl/CanvasPainter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "platform/backends/sdl/GlRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/SpriteCanvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TextShaping.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {

namespace {

// Positions arrive in pixels with the origin at the bottom left and y up. On a screen 1280 wide, x
// = 640 becomes 640 / 1280 * 2 - 1 = 0, the middle of clip space. The attribute locations must
// match the ones Init sets up.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One shader serves every quad, so text and shapes share a draw call. aShape.w picks the branch: 0
// samples the atlas, 1 is a plain shape, 2 a button, 3 an outline. For shapes, d is the signed
// distance to the rounded edge in pixels, negative inside. With half size (50, 20) and radius 10,
// the point (50, 0) gives q = (10, -10) and d = 10 + 0 - 10 = 0, so its coverage is 0.5; half a
// pixel further out it is 0.
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    if (vShape.w < 0.5) {
        fragColor = vColor * texture(uAtlas, vUv);
        return;
    }
    vec2 halfSize = vShape.xy;
    float r = min(vShape.z, min(halfSize.x, halfSize.y));
    vec2 q = abs(vLocal) - halfSize + r;
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float a = clamp(0.5 - d, 0.0, 1.0);
    if (vShape.w > 2.5) {
        // An outline (the pad's focus ring): vUv.x pixels wide inside the shape's edge.
        a *= clamp(0.5 + d + vUv.x, 0.0, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
    vec3 c = vColor.rgb;
    if (vShape.w > 1.5) {
        // Buttons: a little light from above and a darker lip underneath, so they read as
        // something to press.
        float t = (vLocal.y + halfSize.y) / max(2.0 * halfSize.y, 1.0);
        float lip = min(halfSize.y * 0.16, 10.0);
        c *= mix(0.92, 1.06, t);
        c *= mix(0.7, 1.0, smoothstep(-halfSize.y + lip - 1.0, -halfSize.y + lip + 1.0, vLocal.y));
    }
    fragColor = vec4(c, vColor.a * a);
}
)";

// Spare texels to the right of and below each atlas entry, so that linear filtering at an edge
// does not blend in the neighbour.
constexpr int kPad = 2;

// The weights add up to 1, so white gives 1; yellow (1, 1, 0) gives 0.89 and still counts as light
// text in DrawText.
float Luminance(const glm::vec4& c) {
    return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

}  // namespace

// The walk does not stop at the first canvas it meets but goes on to the root, so the outermost
// one wins. Null when neither the object nor an ancestor has a canvas.
const Canvas* DrawingCanvas(const SceneObject& object) {
    const Canvas* found = nullptr;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const auto* c = o->Get<Canvas>()) found = c;
    return found;
}

// Needs a current GL context. If the shader program fails to build, ready keeps its value and the
// reason is left in error; Render and Shutdown do nothing until ready is set at the end.
bool CanvasPainter::Init(std::string& error) {
    program = gl::BuildProgram("canvas", kVs, kFs, error);
    if (!program) return false;
    locScreen = glGetUniformLocation(program, "uScreen");
    locAtlas = glGetUniformLocation(program, "uAtlas");
    buffer.Create(GL_ARRAY_BUFFER);

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // glVertexAttribPointer records whichever buffer is bound at that moment, so the buffer has to
    // be bound before the pointers are set. Render then only needs to bind the vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, buffer.id);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, local)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, shape)));
    glBindVertexArray(0);

    // The starting value stands if the query writes nothing. The atlas is square and at most 2048
    // texels a side, less where the driver's limit is lower.
    GLint maxTex = 2048;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTex);
    atlasSize = std::min(2048, static_cast<int>(maxTex));
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlasSize, atlasSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Must follow the texture's creation and the choice of atlasSize, since it uploads the white
    // block and works out its coordinates from both.
    ResetAtlas();

    // Room for about 2730 quads at six vertices each; a busier frame just makes the vector grow.
    verts.reserve(16384);
    batches.reserve(64);
    glyphs.reserve(1024);
    numberSizes.reserve(64);
    ready = true;
    return true;
}

// Clearing ready makes a second call harmless and stops Render from using the deleted objects. The
// GL context must still be current.
void CanvasPainter::Shutdown() {
    if (!ready) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteTextures(1, &texture);
    buffer.Destroy();
    ready = false;
}

// Forgets the entries without clearing the texture; new ones overwrite the old texels. Every
// AtlasRect pointer handed out earlier becomes invalid here. numberSizes goes together with
// glyphs, or the digits of a size already seen would not be made ahead again. The white block is
// the first allocation after each reset, so it lands in the same place and strikes already queued
// in this frame stay correct.
void CanvasPainter::ResetAtlas() {
    glyphs.clear();
    numberSizes.clear();
    sprites.clear();
    shelfX = shelfY = shelfH = 0;
    // A white block for solid quads (strikes, plain fills).
    AtlasRect r;
    Allocate(4, 4, r);
    scratch.assign(4 * 4 * 4, 255);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int x = static_cast<int>(r.uv0.x * static_cast<float>(atlasSize));
    const int y = static_cast<int>(r.uv0.y * static_cast<float>(atlasSize));
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
    const float texel = 1.0f / static_cast<float>(atlasSize);
    white = r;
    // The block's corners move to the centres of its inner texels, 1.5 and 2.5 texels in, so
    // filtering reads only white ones.
    white.uv0 += glm::vec2(1.5f * texel);
    white.uv1 = white.uv0 + glm::vec2(texel);
}

// Packs entries left to right on shelves, each as tall as its tallest entry. In a 2048 atlas with
// shelfX at 2040, a 20 wide entry needs 22 texels, 2062 in all, so a new shelf starts below.
// Single entries are never freed; false means that only ResetAtlas can make room.
bool CanvasPainter::Allocate(int w, int h, AtlasRect& out) {
    const int pw = w + kPad, ph = h + kPad;
    if (shelfX + pw > atlasSize) {
        shelfX = 0;
        shelfY += shelfH;
        shelfH = 0;
    }
    if (shelfY + ph > atlasSize || pw > atlasSize) return false;
    const float s = 1.0f / static_cast<float>(atlasSize);
    out.uv0 = glm::vec2(static_cast<float>(shelfX), static_cast<float>(shelfY)) * s;
    out.uv1 = glm::vec2(static_cast<float>(shelfX + w), static_cast<float>(shelfY + h)) * s;
    out.valid = true;
    shelfX += pw;
    shelfH = std::max(shelfH, ph);
    return true;
}

// Returns null for a glyph with nothing to draw. The pointer holds only until the next reset, so
// use it before asking for another glyph.
const CanvasPainter::AtlasRect* CanvasPainter::Glyph(int face, int glyph, int pixelSize) {
    // Face, glyph and pixel size sit in separate bit ranges of the key. The size must fit in 16
    // bits, which DrawText ensures by clamping it to 6..160.
    const std::uint64_t key = (static_cast<std::uint64_t>(face) << 48) |
                              (static_cast<std::uint64_t>(glyph) << 16) |
                              static_cast<std::uint64_t>(pixelSize);
    auto it = glyphs.find(key);
    if (it != glyphs.end()) return it->second.valid ? &it->second : nullptr;
    const Font& font = Font::ById(face);
    AtlasRect r;
    if (FT_Face ft = font.outlines()) {
        // Numbers change in play (the distance, the coins, the tallies): the first glyph of a
        // face and size brings that size's digits and number signs with it, so a counter
        // reaching a digit it has not shown yet finds it in the atlas.
        const std::uint32_t size =
            (static_cast<std::uint32_t>(face) << 16) | static_cast<std::uint32_t>(pixelSize);
        // This must come before the requested glyph is loaded: the nested calls render into the
        // same FT_Face, whose single glyph slot would otherwise be overwritten. The size is noted
        // before the nested calls, so they skip this block and the recursion is one level deep.
        if (std::find(numberSizes.begin(), numberSizes.end(), size) == numberSizes.end()) {
            numberSizes.push_back(size);
            for (const char c : std::string_view("0123456789,.%+-/:m")) {
                const int number = font.GlyphIndex(static_cast<char32_t>(c));
                // Index 0 is the font's missing-glyph box and is not worth making ahead; the
                // requested glyph itself is made further down.
                if (number != glyph && number != 0) Glyph(face, number, pixelSize);
            }
            // And the glyphs the language needs (PrepareLanguage), while the atlas has room for
            // them: a language change, not the middle of a run, is when they are made.
            // Once the atlas has overflowed they are left to first use: making them again at
            // every start-over would only fill it sooner.
            for (const int prepared : PreparedGlyphs(face)) {
                // In a 2048 atlas this stops once the current shelf starts below row 1024, which
                // leaves the lower half for sizes and pictures that come later.
                if (atlasOverflowed || shelfY > atlasSize / 2) break;
                if (prepared != glyph && prepared != 0) Glyph(face, prepared, pixelSize);
            }
        }
        // An em of pixelSize pixels, drawn unhinted as layout measured it.
        if (FT_Set_Pixel_Sizes(ft, static_cast<FT_UInt>(pixelSize), static_cast<FT_UInt>(pixelSize)) == 0 &&
            FT_Load_Glyph(ft, static_cast<FT_UInt>(glyph), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
            FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = ft->glyph->bitmap;
            const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
            if (w > 0 && h > 0) {
                if (!Allocate(w, h, r)) {
                    // Full: start over; what this frame drew already may show stale letters once.
                    ResetAtlas();
                    // From now on only the digits are made ahead; Render clears the flag at the
                    // next language change.
                    atlasOverflowed = true;
                    if (!Allocate(w, h, r)) return nullptr;
                }
                scratch.resize(static_cast<std::size_t>(w * h * 4));
                for (int y = 0; y < h; ++y) {
                    // Rows are pitch bytes apart, which can differ from the width, so each row's
                    // start is computed from the pitch.
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < w; ++x) {
                        const std::size_t i = static_cast<std::size_t>(y * w + x) * 4;
                        // White with the coverage in alpha: the shader's multiplication by the
                        // vertex colour then gives the letter any colour from one atlas entry.
                        scratch[i + 0] = scratch[i + 1] = scratch[i + 2] = 255;
                        scratch[i + 3] = row[x];
                    }
                }
                glBindTexture(GL_TEXTURE_2D, texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexSubImage2D(GL_TEXTURE_2D, 0,
                                static_cast<int>(std::lround(r.uv0.x * static_cast<float>(atlasSize))),
                                static_cast<int>(std::lround(r.uv0.y * static_cast<float>(atlasSize))), w, h,
                                GL_RGBA, GL_UNSIGNED_BYTE, scratch.data());
                // The bitmap's box from the pen, y down, as the quads want it.
                const int x0 = ft->glyph->bitmap_left, y0 = -ft->glyph->bitmap_top;
                r.box0 = {static_cast<float>(x0), static_cast<float>(y0)};
                r.box1 = {static_cast<float>(x0 + w), static_cast<float>(y0 + h)};
            }
        }
    }
    // Blank and failed glyphs are stored too, with valid unset. A space has no bitmap, and this
    // entry spares asking FreeType for it again on every frame.
    auto& stored = glyphs[key];
    stored = r;
    return stored.valid ? &stored : nullptr;
}

// Draws a picture once for each name, size step and tinted or untinted form, then serves it from
// the atlas. Null means the caller should draw a plain shape instead.
const CanvasPainter::AtlasRect* CanvasPainter::SpritePicture(const std::string& name,
                                                             const SpriteRecord* record, float pixels,
                                                             bool tinted) {
    // The canvas's sprite set gives a name its picture; one name, one picture in every set.
    if (!record || !record->art) return nullptr;
    auto it = sprites.find(name);
    if (it == sprites.end()) it = sprites.emplace(name, SpriteSlot{}).first;
    SpriteSlot& slot = it->second;
    // Three sizes cover every request: 60 pixels gets the 64 texel picture, 100 the 128 one and
    // 200 the 256 one. Anything larger is stretched from 256.
    const int bucket = pixels <= 72 ? 0 : pixels <= 150 ? 1 : 2;
    AtlasRect& r = slot.sizes[tinted ? 1 : 0][bucket];
    if (r.valid) return &r;
    const int size = 64 << bucket;
    SpriteImage img;
    {
        SpriteCanvas canvas(size);
        record->art(canvas);
        canvas.Store(img);
    }
    if (tinted) {
        // Luminance, brightest tone to white: the tint becomes the main colour and the
        // picture's shading stays.
        int top = 1;
        // The weights add up to 256, so the shift by 8 brings the result back to 0..255. Only
        // mostly opaque texels set the top tone, and it starts at 1 so a black picture does not
        // divide by zero. With a top of 200, a tone of 100 becomes 100 * 255 / 200 = 127; the cap
        // at 255 catches faint texels brighter than the top.
        for (std::size_t i = 0; i < img.rgba.size(); i += 4)
            if (img.rgba[i + 3] > 128)
                top = std::max(top, (img.rgba[i] * 77 + img.rgba[i + 1] * 150 + img.rgba[i + 2] * 29) >> 8);
        for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
            const int l = (img.rgba[i] * 77 + img.rgba[i + 1] * 150 + img.rgba[i + 2] * 29) >> 8;
            const auto g = static_cast<std::uint8_t>(std::min(255, l * 255 / top));
            img.rgba[i] = img.rgba[i + 1] = img.rgba[i + 2] = g;
        }
    }
    if (!Allocate(size, size, r)) {
        // The reset empties sprites, so slot and r refer to nothing afterwards and must not be
        // touched. This call draws without the picture, and the next request makes it anew.
        ResetAtlas();
        return nullptr;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<int>(std::lround(r.uv0.x * static_cast<float>(atlasSize))),
                    static_cast<int>(std::lround(r.uv0.y * static_cast<float>(atlasSize))), size, size,
                    GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    return &r;
}

// Opens a batch only when the clip really changes, since each batch costs a draw call. Two
// unclipped states count as equal whatever their rectangles hold, and a batch still without
// vertices is given the new clip instead of being left empty.
void CanvasPainter::SetClip(bool clipped, const UiRect& clip) {
    if (!batches.empty()) {
        Batch& b = batches.back();
        if (b.clipped == clipped && (!clipped || b.clip == clip)) return;
        if (b.count == 0) {
            b.clipped = clipped;
            b.clip = clip;
            return;
        }
    }
    batches.push_back({verts.size(), 0, clipped, clip});
}

// Appends a textured rectangle to the current batch. The zeroed shape selects the atlas branch of
// the shader. As in Ring and Shape, a batch must already exist, and nearly invisible or empty
// quads are dropped.
void CanvasPainter::Quad(const UiRect& r, const glm::vec2& uv0, const glm::vec2& uv1,
                         const glm::vec4& color) {
    if (r.empty() || color.a <= 0.002f) return;
    // Atlas rows run top-down like the pictures; screen y runs up.
    const Vertex a{{r.min.x, r.min.y}, {uv0.x, uv1.y}, color, {}, {}};
    const Vertex b{{r.max.x, r.min.y}, {uv1.x, uv1.y}, color, {}, {}};
    const Vertex c{{r.max.x, r.max.y}, {uv1.x, uv0.y}, color, {}, {}};
    const Vertex d{{r.min.x, r.max.y}, {uv0.x, uv0.y}, color, {}, {}};
    verts.insert(verts.end(), {a, b, c, a, c, d});
    batches.back().count += 6;
}

// The outline lies inside r. The outline branch samples no texture, so uv.x is free to carry the
// thickness; with a thickness of 4, coverage is down to half 4 pixels inside the edge.
void CanvasPainter::Ring(const UiRect& r, const glm::vec4& color, float radius, float thickness) {
    if (r.empty() || color.a <= 0.002f) return;
    const glm::vec2 h = r.size() * 0.5f;
    const glm::vec4 shape(h, radius, 3.0f);
    const glm::vec2 uv(thickness, 0.0f);
    const Vertex a{{r.min.x, r.min.y}, uv, color, {-h.x, -h.y}, shape};
    const Vertex b{{r.max.x, r.min.y}, uv, color, {h.x, -h.y}, shape};
    const Vertex c{{r.max.x, r.max.y}, uv, color, {h.x, h.y}, shape};
    const Vertex d{{r.min.x, r.max.y}, uv, color, {-h.x, h.y}, shape};
    verts.insert(verts.end(), {a, b, c, a, c, d});
    batches.back().count += 6;
}

// Mode 1 is a plain fill and 2 a shaded button. The local coordinates run from the centre in
// pixels, as the shader's distance calculation needs.
void CanvasPainter::Shape(const UiRect& r, const glm::vec4& color, float radius, float mode) {
    if (r.empty() || color.a <= 0.002f) return;
    const glm::vec2 h = r.size() * 0.5f;
    const glm::vec4 shape(h, radius, mode);
    const Vertex a{{r.min.x, r.min.y}, white.uv0, color, {-h.x, -h.y}, shape};
    const Vertex b{{r.max.x, r.min.y}, white.uv0, color, {h.x, -h.y}, shape};
    const Vertex c{{r.max.x, r.max.y}, white.uv0, color, {h.x, h.y}, shape};
    const Vertex d{{r.min.x, r.max.y}, white.uv0, color, {-h.x, h.y}, shape};
    verts.insert(verts.end(), {a, b, c, a, c, d});
    batches.back().count += 6;
}

// Draws the sprite's picture if it has one and no corners are asked for, otherwise a rounded or
// square shape in the same rectangle. It also falls back to the shape when the atlas had just
// filled up.
void CanvasPainter::DrawSpriteIn(const std::string& name, const SpriteRecord* record, const UiRect& rect,
                                 const glm::vec4& color, bool preserveAspect, float aspect, float fill,
                                 float cornerRadius, bool flip) {
    UiRect r = rect;
    fill = std::clamp(fill, 0.0f, 1.0f);
    // A picture tinted with a colour is drawn in greys, so it takes the colour the content
    // asks for (a gold coin, a green stamp); under white it keeps its own colours.
    const bool tinted = std::min({color.r, color.g, color.b}) < 0.97f;
    const AtlasRect* pic = name.empty() || cornerRadius > 0
                               ? nullptr
                               : SpritePicture(name, record, std::max(r.width(), r.height()), tinted);
    if (pic) {
        (void)preserveAspect;
        {
            // Pictures are drawn square; fit them inside the rectangle so icons never stretch.
            const float a = aspect > 0 ? aspect : 1.0f;
            float w = r.width(), h = r.height();
            // Shrinks the side that is too long and keeps the centre: a 200 by 100 rectangle with
            // aspect 1 becomes 100 by 100 in the middle.
            if (w / h > a)
                w = h * a;
            else
                h = w / a;
            const glm::vec2 c = r.center();
            r = {c - glm::vec2(w, h) * 0.5f, c + glm::vec2(w, h) * 0.5f};
        }
        glm::vec2 uv0 = pic->uv0, uv1 = pic->uv1;
        // The rectangle and the texture range are cut by the same fraction, so the picture is
        // cropped, not squeezed: a fill of 0.25 on 100 pixels shows the first quarter in 25
        // pixels.
        if (fill < 1.0f) {
            r.max.x = r.min.x + r.width() * fill;
            uv1.x = pic->uv0.x + (pic->uv1.x - pic->uv0.x) * fill;
        }
        // In a square rectangle from 0 to 100, a quarter fill spans 0..25 and is mirrored about
        // the centre to 75..100. Swapping the u coordinates then puts the picture's start at the
        // right edge.
        if (flip) {
            // The right part of the picture at the right, drawn right to left.
            if (fill < 1.0f)
                r = {{rect.center().x * 2.0f - r.max.x, r.min.y},
                     {rect.center().x * 2.0f - r.min.x, r.max.y}};
            std::swap(uv0.x, uv1.x);
        }
        Quad(r, uv0, uv1, color);
        return;
    }
    if (fill < 1.0f) {
        r.max.x = r.min.x + r.width() * fill;
        // A bar fills from the reading start.
        if (flip) r = {{rect.max.x - r.width(), r.min.y}, {rect.max.x, r.max.y}};
    }
    const bool button = name.find("utton") != std::string::npos || name.find("Btn") != std::string::npos ||
                        name.find("btn") != std::string::npos;
    // Named panels without a picture are the game's rounded panels; unnamed fills stay square
    // unless the widget asks for corners.
    float radius = cornerRadius;
    // The corner follows the shorter side of the part actually drawn: 100 by 50 gives 0.22 * 50 =
    // 11 pixels, and from about 127 pixels upwards it stays at 28.
    if (radius <= 0 && !name.empty()) radius = std::min(28.0f, 0.22f * std::min(r.width(), r.height()));
    Shape(r, color, radius, button ? 2.0f : 1.0f);
}

void CanvasPainter::DrawImage(const UiElement& e, const ImageView& image) {
    glm::vec4 color = image.color * e.tint;
    color.a *= e.alpha;
    if (color.a <= 0.002f) return;
    const Sprite& sprite = image.shownSprite();
    float aspect = 1.0f;
    const SpriteRecord* rec = e.canvas ? e.canvas->FindSprite(sprite.name) : nullptr;
    if (rec) {
        aspect = rec->aspect;
        color *= rec->color;
    }
    // screenRect is in pixels already, but the corner radius is in canvas units and needs both the
    // canvas and the element scale.
    const float f = e.canvas ? e.canvas->ScaleFactor() : 1.0f;
    const float radius = image.cornerRadius * f * e.scale.x;
    // An image given corners is a panel whatever its sprite is called (a button's backdrop):
    // pictures have no corners (see DrawSpriteIn).
    DrawSpriteIn(sprite.name, rec, e.screenRect, color, image.preserveAspect, aspect, image.fillAmount,
                 radius, image.directional && e.mirrored);
}

// Draws the laid-out glyphs, then the strikes, then the inline pictures, so the later ones cover
// the earlier.
void CanvasPainter::DrawText(const UiElement& e, const TextLabel& label) {
    const TextLayout& L = label.Layout();
    if (L.glyphs.empty() && L.sprites.empty()) return;
    const float f = e.canvas ? e.canvas->ScaleFactor() : 1.0f;
    const glm::vec2 scale = e.scale;
    const glm::vec2 origin = e.rect.min;
    auto toScreen = [&](glm::vec2 local) { return (origin + local * scale) * f; };
    const float emPx = L.fontSize * f * scale.x;
    if (emPx < 1.0f) return;
    // Glyphs are cached at whole pixel sizes and k scales them to the exact one. An em of 31.4
    // uses size 31 with k about 1.013, and an em of 200 uses 160 with k = 1.25. Without the
    // rounding, an animated text size would fill the atlas with near copies.
    const int q = std::clamp(static_cast<int>(std::lround(emPx)), 6, 160);
    const float k = emPx / static_cast<float>(q);

    if (label.clip) {
        const UiRect own = e.screenRect;
        // A label's own clip narrows the inherited one and never widens it; the end of the method
        // puts the inherited clip back.
        SetClip(true, e.clipped ? own.Intersect(e.clip) : own);
    }
    const float alpha = e.alpha;
    // Light text gets a soft shadow so it stays readable over the moving road.
    const glm::vec4 main = label.Resolve(true, glm::vec4(1.0f));
    const bool shadow = Luminance(main) > 0.6f && emPx >= 14.0f;
    // Pass 0 draws all the shadows before pass 1 draws any letter, so no shadow falls on the
    // letter next to it. Dark or small text starts at pass 1.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        // Screen y runs up, so the negative offset puts the shadow below: 2 pixels for an em of
        // 40, and at least 1.
        const glm::vec2 off = pass == 0 ? glm::vec2(0.0f, -std::max(1.0f, emPx * 0.05f)) : glm::vec2(0.0f);
        for (const TextGlyph& g : L.glyphs) {
            if (g.box.empty()) continue;
            const AtlasRect* r = Glyph(g.face, g.glyph, q);
            if (!r) continue;
            glm::vec4 c = label.Resolve(g.labelColor, g.color);
            c.a *= alpha;
            if (pass == 0) c = glm::vec4(0.0f, 0.0f, 0.0f, c.a * 0.35f);
            const glm::vec2 o = toScreen(g.origin) + off;
            // The glyph's box has y down and is flipped here. With box0.y = -20 and box1.y = 5,
            // the quad runs from 5 below the baseline to 20 above it, times k.
            const UiRect box{o + glm::vec2(r->box0.x, -r->box1.y) * k,
                             o + glm::vec2(r->box1.x, -r->box0.y) * k};
            Quad(box, r->uv0, r->uv1, c);
        }
    }
    for (const TextStrike& s : L.strikes) {
        glm::vec4 c = label.Resolve(s.labelColor, s.color);
        c.a *= alpha;
        const glm::vec2 a = toScreen(s.from), b = toScreen(s.to);
        // The minimum keeps a strike visible in small text.
        const float th = std::max(1.5f, s.thickness * f * scale.y);
        Quad({{std::min(a.x, b.x), a.y - th * 0.5f}, {std::max(a.x, b.x), a.y + th * 0.5f}}, white.uv0,
             white.uv1, c);
    }
    for (const TextSprite& s : L.sprites) {
        // Inline pictures take only the label's opacity, not its colour, so an icon keeps its own
        // colours in coloured text.
        glm::vec4 c(1.0f, 1.0f, 1.0f, label.color.a * alpha);
        float aspect = 1.0f;
        const SpriteRecord* rec = e.canvas ? e.canvas->FindSprite(s.name) : nullptr;
        if (rec) {
            c *= rec->color;
            aspect = rec->aspect;
        }
        DrawSpriteIn(s.name, rec, {toScreen(s.box.min), toScreen(s.box.max)}, c, true, aspect, 1.0f, 0.0f);
    }
    if (label.clip) SetClip(e.clipped, e.clip);
}

void CanvasPainter::DrawParticles(World& world, const Canvas& canvas, RenderStats& stats) {
    const auto* registry = world.GetSystem<RenderRegistry>();
    if (!registry) return;
    const float f = canvas.ScaleFactor();
    bool clipReset = false;
    for (ParticleEmitter* e : registry->emitters()) {
        if (!e->isActiveAndEnabled() || e->particleCount() == 0) continue;
        if (DrawingCanvas(e->object()) != &canvas) continue;
        // The last element may have left a clip behind. It is lifted once, and only when there is
        // something to draw, so a canvas without particles adds no batch. Render sets the clip
        // again for the next element it draws.
        if (!clipReset) {
            SetClip(false, {});
            clipReset = true;
        }
        const glm::mat4 space = e->worldSpace ? glm::mat4(1.0f) : e->SpaceMatrix();
        for (const Particle& p : e->particles()) {
            const glm::vec2 c = glm::vec2(space * glm::vec4(p.position, 1.0f));
            const float h = e->SizeAt(p) * 0.5f * f;
            const Color col = e->ColorAt(p.life());
            // Discs for the round shapes, plain squares for chips.
            const float radius = e->shape == ParticleShape::Square ? 0.0f : h;
            Shape({c - glm::vec2(h), c + glm::vec2(h)}, col, radius, 1.0f);
        }
        stats.particles += static_cast<int>(e->particleCount());
    }
}

// Draws nothing, not even the focus ring, when the draw list is empty.
void CanvasPainter::Render(World& world, int width, int height, RenderStats& stats) {
    if (!ready) return;
    auto* ui = world.GetSystem<UiSystem>();
    if (!ui) return;
    const std::vector<UiElement>& list = ui->BuildDrawList(world);
    if (list.empty()) return;
    // A new language brings its glyphs (and maybe another Han form of the same ids): the
    // atlas starts over once, at the change.
    if (const std::uint64_t now = ShapingGeneration(); now != shapingGeneration) {
        shapingGeneration = now;
        ResetAtlas();
        atlasOverflowed = false;
    }
    verts.clear();
    batches.clear();
    // Gives the quad methods the batch they rely on. SetClip reuses it if the first element is
    // clipped.
    batches.push_back({0, 0, false, {}});
    // Particles go over everything their canvas draws, nested canvases included.
    const Canvas* lastCanvas = nullptr;
    const Canvas* current = nullptr;
    for (const UiElement& e : list) {
        if (e.canvas != lastCanvas) {
            lastCanvas = e.canvas;
            const Canvas* root = e.canvas ? DrawingCanvas(e.canvas->object()) : nullptr;
            // Compares outermost canvases, so moving into a nested canvas does not count as a
            // change. With elements of A, of B nested in A, then of C, A's particles are drawn
            // once, just before C begins.
            if (root != current) {
                if (current) DrawParticles(world, *current, stats);
                current = root;
            }
        }
        if (e.alpha <= 0.002f) continue;
        SetClip(e.clipped, e.clip);
        if (e.clipped && e.clip.Intersect(e.screenRect).empty()) continue;
        if (const auto* image = e.object->Get<ImageView>(); image && image->enabled) DrawImage(e, *image);
        if (const auto* slider = e.object->Get<SliderView>();
            slider && slider->enabled && !slider->fillRect) {
            // A slider without a fill rectangle of its own gets its bar drawn here, in the fill
            // image's colour or in white.
            glm::vec4 c = slider->fillImage ? slider->fillImage->color : glm::vec4(1.0f);
            c.a *= e.alpha;
            const UiRect fill = slider->FillScreenRect();
            Shape(fill, c, std::min(fill.height() * 0.5f, 18.0f), 1.0f);
        }
        if (const auto* label = e.object->Get<TextLabel>(); label && label->enabled) DrawText(e, *label);
    }
    // The last canvas has no successor in the loop to trigger its particles.
    if (current) DrawParticles(world, *current, stats);
    if (const auto* focus = world.GetSystem<UiFocus>(); focus && focus->ringVisible()) {
        SetClip(focus->ringClipped(), focus->ringClip());
        // A dark rim under the accent keeps the ring readable on a button of a similar colour.
        const float rim = std::max(1.5f, focus->ringThickness() * 0.3f);
        const UiRect r = focus->ringRect();
        // With a thickness of 10 the rim is 3: the dark ring reaches 3 pixels further out and is
        // 16 thick, so it shows 3 pixels on both sides of the accent drawn over it.
        Ring({r.min - glm::vec2(rim), r.max + glm::vec2(rim)}, glm::vec4(0.0f, 0.0f, 0.0f, 0.45f),
             focus->ringRadius() + rim, focus->ringThickness() + 2.0f * rim);
        Ring(r, focus->ringColor, focus->ringRadius(), focus->ringThickness());
    }
    if (verts.empty()) return;

    buffer.Upload(verts.data(), verts.size() * sizeof(Vertex));
    glViewport(0, 0, width, height);
    // The list order alone decides what covers what, so depth plays no part. Blending on, and
    // depth test, culling and depth writes off, are left that way on return; a later pass that
    // needs otherwise must set them itself.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 *
    // 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glUniform2f(locScreen, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(locAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vao);
    for (const Batch& b : batches) {
        if (b.count == 0) continue;
        if (b.clipped) {
            if (b.clip.empty()) continue;
            glEnable(GL_SCISSOR_TEST);
            // glScissor counts from the bottom left, as the UI rectangles do, so y needs no flip.
            glScissor(static_cast<GLint>(std::floor(b.clip.min.x)),
                      static_cast<GLint>(std::floor(b.clip.min.y)),
                      static_cast<GLsizei>(std::ceil(b.clip.width())),
                      static_cast<GLsizei>(std::ceil(b.clip.height())));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
    }
    // A scissor left on would also restrict later draws and clears.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    stats.canvasQuads += static_cast<int>(verts.size() / 6);
}

}  // namespace lr::platform
