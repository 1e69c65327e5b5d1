/*
 * Draws one frame of a world with OpenGL ES 3. Init builds the programs, buffers and vertex
 * layouts and sets ready last, and until then Render does nothing. Render picks the target, takes
 * camera, light and fog into members, then runs meshes, sky, effects and canvases in that order,
 * because the later passes depend on the depth or the colour the earlier ones left. GPU copies of
 * meshes are made on first use and cached by address, with a weak reference that tells when to
 * free them. The calls need the GL context to be current, Shutdown and the destructor included.
 */
#include "platform/backends/sdl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/backends/sdl/CanvasPainter.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderRegistry.h"
#include "platform/render/TrailEffect.h"

namespace lr::platform {

namespace {

// Locations 0 to 2 come from the mesh's own buffer and 3 to 8 from the instance buffer, so they
// must match Upload and DrawMeshes. Unlit instances return before light and fog. For the rest, fog
// runs linearly over view depth: with uFog (50, 150), a vertex at depth 100 gets f = 0.5, an even
// mix of lit colour and fog colour.
const char* kMeshVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iEmissive;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 wp = model * vec4(aPos, 1.0);
    gl_Position = uViewProj * wp;
    vec4 base = aColor * iColor;
    if (iEmissive.a > 0.5) {
        vColor = vec4(base.rgb + iEmissive.rgb, base.a);
        return;
    }
    vec3 n = normalize(mat3(model) * aNormal);
    float sun = max(dot(n, -uLightDir), 0.0);
    // Sky light from above, bounce from below: faces turned from the sun keep some shape.
    float hemi = 0.8 + 0.2 * n.y;
    // A soft fill from the viewer: whichever way the camera looks (it turns round to face the
    // helicopter), the faces it sees keep their colour instead of sinking into shade.
    float fill = 0.22 * max(dot(n, normalize(uEye - wp.xyz)), 0.0);
    vec3 lit = base.rgb * (uAmbient * hemi + uLightColor * sun + vec3(fill)) + iEmissive.rgb;
    float depth = (uView * wp).z;
    float f = clamp((depth - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(lit, uFogColor, f), base.a);
}
)";

// Light and fog are already in vColor from the vertex stage, so a pixel costs no more than the
// interpolation.
const char* kColorFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// The depth 0.9999 sits just in front of the cleared 1.0, so the sky passes where nothing was
// drawn and fails behind nearer meshes. vY runs from -1 at the bottom of the picture to 1 at the
// top, the same scale as uHorizon.
const char* kSkyVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
out float vY;
void main() {
    vY = aPos.y;
    gl_Position = vec4(aPos, 0.9999, 1.0);
}
)";

// The square root makes the colour change fast near the horizon and slowly higher up: with
// uHorizon 0, vY 0.25 gives t = 0.25 and already a half mix. The floor of 0.05 keeps the division
// valid when the horizon lies at or above the top edge.
const char* kSkyFs = R"(#version 300 es
precision mediump float;
in float vY;
uniform float uHorizon;
uniform vec3 uTop;
uniform vec3 uHorizonColor;
uniform vec3 uBelow;
out vec4 fragColor;
void main() {
    float t = clamp((vY - uHorizon) / max(1.0 - uHorizon, 0.05), 0.0, 1.0);
    vec3 c = vY < uHorizon ? uBelow : mix(uHorizonColor, uTop, sqrt(t));
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space, since DrawEffects has already turned the billboards and ribbons
// to the camera. The three inputs must match the layout that Init records in effectVao.
const char* kEffectVs = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aUvShape;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uAdditive;
out vec4 vColor;
out vec3 vUvShape;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    float depth = (uView * vec4(aPos, 1.0)).z;
    float f = clamp((depth - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    // Glows fade out in the fog; covering puffs take its colour.
    vColor = uAdditive > 0.5 ? vec4(aColor.rgb, aColor.a * (1.0 - f)) : vec4(mix(aColor.rgb, uFogColor, f), aColor.a);
    vUvShape = aUvShape;
}
)";

// The z of vUvShape picks the falloff: below 0.5 soft, below 1.5 a disc, otherwise a full square.
// Halfway from centre to edge, a soft puff has dot(p, p) = 0.25, so d = 0.75 and a = 0.5625. The
// disc stays solid out to radius 0.75 and fades to nothing at 1.
const char* kEffectFs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec3 vUvShape;
out vec4 fragColor;
void main() {
    vec2 p = vUvShape.xy * 2.0 - 1.0;
    float a = 1.0;
    if (vUvShape.z < 0.5) {
        float d = clamp(1.0 - dot(p, p), 0.0, 1.0);
        a = d * d;
    } else if (vUvShape.z < 1.5) {
        a = 1.0 - smoothstep(0.75, 1.0, length(p));
    }
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

glm::vec3 Rgb3(const Color& c) {
    return {c.r, c.g, c.b};
}

}  // namespace

// Constructor and destructor live here because the header only forward-declares CanvasPainter, and
// the unique_ptr needs the full type to delete it.
GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() {
    Shutdown();
}

// Stops at the first program that fails to build, with the reason in error.
bool GlRenderer::Init(std::string& error) {
    meshProgram = gl::BuildProgram("mesh", kMeshVs, kColorFs, error);
    if (!meshProgram) return false;
    skyProgram = gl::BuildProgram("sky", kSkyVs, kSkyFs, error);
    if (!skyProgram) return false;
    effectProgram = gl::BuildProgram("effect", kEffectVs, kEffectFs, error);
    if (!effectProgram) return false;

    // These must exist before the effect layout below, which records effectBuffer's id.
    instanceBuffer.Create(GL_ARRAY_BUFFER);
    effectBuffer.Create(GL_ARRAY_BUFFER);

    // A triangle that covers the screen.
    static const float sky[] = {-1, -1, 3, -1, -1, 3};
    // The long edge from (3,-1) to (-1,3) passes through (1,1), so the whole clip square lies
    // inside this one triangle and no diagonal seam crosses the picture.
    glGenVertexArrays(1, &skyVao);
    glBindVertexArray(skyVao);
    GLuint skyVbo = 0;
    glGenBuffers(1, &skyVbo);
    glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof sky, sky, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    glGenVertexArrays(1, &effectVao);
    glBindVertexArray(effectVao);
    // glVertexAttribPointer stores whichever buffer is bound at the time of the call, so this bind
    // has to come before the pointers. DrawEffects then only refills the buffer and binds the
    // vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, effectBuffer.id);
    const auto stride = static_cast<GLsizei>(sizeof(EffectVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(EffectVertex, uvShape)));
    glBindVertexArray(0);

    canvas = std::make_unique<CanvasPainter>();
    if (!canvas->Init(error)) return false;
    // Starting capacities only: the vectors are cleared, not freed, between frames, so their
    // storage is reused.
    items.reserve(1024);
    instances.reserve(1024);
    alphaVerts.reserve(4096);
    addVerts.reserve(4096);
    ready = true;
    return true;
}

// The ready check makes a second call do nothing, so the destructor may follow an explicit
// Shutdown.
void GlRenderer::Shutdown() {
    if (!ready) return;
    for (auto& [mesh, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ibo);
    }
    meshes.clear();
    DeleteSceneTarget();
    if (canvas) canvas->Shutdown();
    instanceBuffer.Destroy();
    effectBuffer.Destroy();
    glDeleteVertexArrays(1, &skyVao);
    glDeleteVertexArrays(1, &effectVao);
    glDeleteProgram(meshProgram);
    glDeleteProgram(skyProgram);
    glDeleteProgram(effectProgram);
    ready = false;
}

// At the lower limit of 0.25 a 1920x1080 picture is drawn at 480x270. At 1 the sizes match and
// Render skips the extra target.
void GlRenderer::SetSceneScale(float s) {
    scale = std::clamp(s, 0.25f, 1.0f);
}

// Keeps the target between frames and rebuilds it only when the size changes or none exists.
bool GlRenderer::BindSceneTarget(int width, int height) {
    if (!sceneFbo || sceneW != width || sceneH != height) {
        DeleteSceneTarget();
        glGenFramebuffers(1, &sceneFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        glGenRenderbuffers(1, &sceneColor);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
        // Stored before the completeness check, which is harmless because DeleteSceneTarget sets
        // the sizes and names back to 0, and the next call then tries again.
        sceneW = width;
        sceneH = height;
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            DeleteSceneTarget();
            return false;
        }
    }
    // Needed for the reuse path, where nothing above has bound the framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    return true;
}

void GlRenderer::DeleteSceneTarget() {
    if (sceneFbo) glDeleteFramebuffers(1, &sceneFbo);
    if (sceneColor) glDeleteRenderbuffers(1, &sceneColor);
    if (sceneDepth) glDeleteRenderbuffers(1, &sceneDepth);
    // Zeroed names make a repeated call harmless and tell BindSceneTarget to build anew.
    sceneFbo = sceneColor = sceneDepth = 0;
    sceneW = sceneH = 0;
}

// The longer remaining time wins but the newest amplitude replaces the old one. With 0.5 s left,
// Shake(0.2, 0.05) still runs for 0.5 s, now at 0.05.
void GlRenderer::Shake(float seconds, float amplitude) {
    shakeLeft = std::max(shakeLeft, seconds);
    shakeAmplitude = amplitude;
}

// Returns the cached GPU copy of a mesh, or makes it on first use. The vertices are read only at
// that moment, so later edits to the same Mesh object do not reach the GPU. The returned pointer
// stays valid while the entry is in the map, even when other meshes are added.
GlRenderer::GpuMesh* GlRenderer::Upload(const MeshHandle& handle) {
    const Mesh* mesh = handle.get();
    auto it = meshes.find(mesh);
    if (it != meshes.end()) {
        if (!it->second.owner.expired()) return &it->second;
        // The address was reused by a new mesh after the old one went away.
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        meshes.erase(it);
    }
    GpuMesh gpu;
    // A weak reference: the cache notices that a mesh has died without keeping it alive.
    gpu.owner = handle;
    std::vector<float> interleaved;
    // Ten floats for each vertex: position 3, normal 3, colour 4. That gives a stride of 40 bytes,
    // with the normal at byte 12 and the colour at byte 24.
    interleaved.reserve(mesh->positions.size() * 10);
    for (std::size_t i = 0; i < mesh->positions.size(); ++i) {
        const glm::vec3 p = mesh->positions[i];
        // Normals and colours may be shorter than the positions: the vertices left over point up
        // and take Color(1.0f), which leaves the instance colour unchanged.
        const glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color(1.0f);
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, c.a});
    }
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)),
                 interleaved.data(), GL_STATIC_DRAW);
    const GLsizei stride = 10 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glGenBuffers(1, &gpu.ibo);
    // The index buffer binding is part of the vertex array's state, so it must be made while
    // gpu.vao is bound. Drawing then needs only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(std::uint32_t)), mesh->indices.data(),
                 GL_STATIC_DRAW);
    // A divisor of 1 advances these attributes once per instance instead of once per vertex. Their
    // pointers are left to DrawMeshes, because the offset differs from batch to batch.
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    return &meshes.emplace(mesh, gpu).first->second;
}

// Frees the GPU copies of meshes that no longer exist. It can run rarely, since Upload checks for
// a dead owner itself before it reuses an entry.
void GlRenderer::SweepMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// Leaves the program in use, and the callers rely on that when they set their own uniforms next.
// The fog values are members that Render must have filled for this frame.
void GlRenderer::SetFrameUniforms(GLuint program, const glm::mat4& view, const glm::mat4& viewProj) {
    glUseProgram(program);
    glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(glGetUniformLocation(program, "uView"), 1, GL_FALSE, &view[0][0]);
    glUniform3fv(glGetUniformLocation(program, "uFogColor"), 1, &fogColor[0]);
    glUniform2fv(glGetUniformLocation(program, "uFog"), 1, &fogRange[0]);
}

void GlRenderer::Render(World& world, int width, int height) {
    // Cleared before the early return, so a skipped frame reports zeros and not the last frame's
    // counts.
    frameStats = {};
    if (!ready || width <= 0 || height <= 0) return;
    ++frames;
    const double now = world.time.realtimeSinceStartup;
    // Capped so that a long stall, or the first frame, takes at most 0.25 s off a running shake.
    const float realDt = static_cast<float>(std::clamp(now - lastRealTime, 0.0, 0.25));
    lastRealTime = now;

    // Wherever the caller draws (the screen, or an offscreen capture's target), the scene may
    // first go to a smaller target of its own and be stretched back over it.
    GLint screenTarget = 0;
    // Read before BindSceneTarget changes the binding, as this is where the picture has to end up.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &screenTarget);
    // At scale 0.5 a 1280x720 picture becomes 640x360. The floor of 1 keeps a tiny window from
    // asking for an empty target.
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * scale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * scale)));
    const bool scaled =
        (sceneWidth < width || sceneHeight < height) && BindSceneTarget(sceneWidth, sceneHeight);
    if (scaled)
        glViewport(0, 0, sceneWidth, sceneHeight);
    else
        glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks, so state left by earlier drawing could
    // otherwise leave parts of the target uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    auto* registry = world.GetSystem<RenderRegistry>();
    Camera* cam = registry ? registry->MainCamera() : nullptr;
    if (!cam) {
        // Without a camera there is no scene to stretch back, so the clear and the canvases go
        // straight to the caller's target.
        if (scaled) {
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenTarget));
            glViewport(0, 0, width, height);
        }
        glClearColor(0.05f, 0.06f, 0.08f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        canvas->Render(world, width, height, frameStats);
        return;
    }

    glm::mat4 view = cam->ViewMatrix();
    // The offset is multiplied on the left of the view, so it moves the picture along the camera's
    // own x and y. The two rates, 70 and 91 radians per second, are about 11 and 14 swings, and
    // their difference keeps the motion from running along one line.
    if (shakeLeft > 0) {
        shakeLeft -= realDt;
        const float t = static_cast<float>(now) * 70.0f;
        view =
            glm::translate(glm::mat4(1.0f), glm::vec3(std::sin(t), std::cos(t * 1.3f), 0) * shakeAmplitude) *
            view;
    }
    // The aspect comes from the full size, not the scaled one, whose rounding could change it
    // slightly. The stretch at the end then restores the proportions.
    const glm::mat4 proj = cam->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    const glm::mat4 viewProj = proj * view;
    // Taken from the transform, so fill light and ribbons do not follow the shake.
    const glm::vec3 eye = cam->transform().position();
    eyePosition = eye;

    if (Light* light = registry->MainLight()) {
        // This is the direction in which the light travels, which is why the mesh shader negates
        // it.
        lightDir = glm::normalize(light->direction());
        lightColor = Rgb3(light->color) * light->intensity;
        ambient = Rgb3(light->ambient);
    } else {
        lightDir = glm::normalize(glm::vec3(0.3f, -1.0f, 0.5f));
        lightColor = glm::vec3(0.9f);
        ambient = glm::vec3(0.45f);
    }
    fogColor = Rgb3(cam->fogColor);
    // With fog off the range starts a million units away, so the fog factor is 0 at ordinary
    // distances and the shaders need no switch.
    fogRange = cam->fog ? glm::vec2(cam->fogStart, cam->fogEnd) : glm::vec2(1e6f, 2e6f);

    const Color clear = cam->clearColor;
    glClearColor(clear.r, clear.g, clear.b, 1);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Faces wind clockwise seen from outside in the left-handed world; the view and the
    // projection keep that on screen.
    glFrontFace(GL_CW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);

    DrawMeshes(world, view, viewProj);
    // After the opaque meshes: the depth test then skips every pixel the ground already
    // covers, which is most of the picture.
    if (cam->skyGradient) DrawSky(*cam, viewProj);
    DrawEffects(world, view, viewProj, eye);
    // Only colour is copied: the canvases come next, at full resolution, and linear filtering is
    // not allowed for depth.
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(screenTarget));
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenTarget));
        glViewport(0, 0, width, height);
    }
    canvas->Render(world, width, height, frameStats);

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // About every four seconds at 60 frames per second.
    if (frames % 240 == 0) SweepMeshes();
}

// A direction has w = 0, so the camera's position and the shake drop out and only its rotation
// counts. A level camera gives horizon 0, the middle of the picture. Pitched down 20 degrees with
// a symmetric 60 degree vertical view, it gives tan 20 / tan 30, about 0.63, and the horizon moves
// up.
void GlRenderer::DrawSky(const Camera& cam, const glm::mat4& viewProj) {
    // Where the horizon crosses the picture: a direction along the ground ahead, at infinity.
    glm::vec3 ahead = cam.transform().forward();
    ahead.y = 0;
    // A camera that looks straight up or down has no direction along the ground, and normalising a
    // zero vector would give NaN.
    if (glm::length(ahead) < 1e-4f) ahead = glm::vec3(0, 0, 1);
    const glm::vec4 clip = viewProj * glm::vec4(glm::normalize(ahead), 0.0f);
    const float horizon = std::abs(clip.w) > 1e-6f ? std::clamp(clip.y / clip.w, -1.5f, 1.5f) : -1.0f;

    // The sky is only a backdrop, so it leaves the depth buffer as the meshes made it for the
    // effects that follow.
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glUseProgram(skyProgram);
    glUniform1f(glGetUniformLocation(skyProgram, "uHorizon"), horizon);
    const glm::vec3 top = Rgb3(cam.skyTop), hor = Rgb3(cam.skyHorizon);
    // Below the horizon the distance ends in fog, or in the horizon's colour without it.
    const glm::vec3 below = cam.fog ? Rgb3(cam.fogColor) : hor;
    glUniform3fv(glGetUniformLocation(skyProgram, "uTop"), 1, &top[0]);
    glUniform3fv(glGetUniformLocation(skyProgram, "uHorizonColor"), 1, &hor[0]);
    glUniform3fv(glGetUniformLocation(skyProgram, "uBelow"), 1, &below[0]);
    glBindVertexArray(skyVao);
    // The sky triangle winds counter-clockwise on screen while front faces here are clockwise, so
    // culling would remove it.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    ++frameStats.drawCalls;
}

// Collects one item for each visible submesh, sorts so that equal ones are neighbours, uploads the
// instances in that order and draws each run with one call.
void GlRenderer::DrawMeshes(World& world, const glm::mat4& view, const glm::mat4& viewProj) {
    auto* registry = world.GetSystem<RenderRegistry>();
    items.clear();
    for (MeshRenderer* r : registry->renderers()) {
        if (!r->shouldDraw()) continue;
        const Mesh* mesh = r->mesh.get();
        const glm::mat4 model = r->transform().WorldMatrix();
        const std::size_t subs = mesh->SubmeshCount();
        for (std::size_t s = 0; s < subs; ++s) {
            // Submeshes beyond the last material reuse that one: with 2 materials and 4 submeshes
            // the indices are 0, 1, 1, 1.
            const Material* m = r->material(std::min(s, r->materials.empty() ? 0 : r->materials.size() - 1));
            if (m && m->hidden) continue;
            if (mesh->GetSubmesh(s).indexCount == 0) continue;
            // The emissive alpha is a strength and is multiplied into the colour here. That frees
            // the fourth component to carry the unlit flag, which the shader compares with 0.5.
            Instance inst{
                model, m ? m->color : Color(1.0f),
                m ? glm::vec4(Rgb3(m->emissive) * m->emissive.a, m->unlit ? 1.0f : 0.0f) : glm::vec4(0.0f)};
            // The handle points into the renderer's own field, so the items are good only within
            // this call. Upload needs it to take a weak reference.
            items.push_back({mesh, &r->mesh, static_cast<std::uint32_t>(s), m && m->blended(), inst});
        }
    }
    if (items.empty()) return;
    // Opaque first, grouped by mesh and submesh; blended after, with the same grouping.
    std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.blended != b.blended) return !a.blended;
        // The address order has no meaning of its own; it only brings equal meshes together.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.submesh < b.submesh;
    });
    instances.clear();
    // Same order as items, so item i is instance i in the buffer and a run of items is one
    // contiguous block.
    for (const DrawItem& it : items) instances.push_back(it.instance);
    instanceBuffer.Upload(instances.data(), instances.size() * sizeof(Instance));

    SetFrameUniforms(meshProgram, view, viewProj);
    glUniform3fv(glGetUniformLocation(meshProgram, "uLightDir"), 1, &lightDir[0]);
    glUniform3fv(glGetUniformLocation(meshProgram, "uLightColor"), 1, &lightColor[0]);
    glUniform3fv(glGetUniformLocation(meshProgram, "uAmbient"), 1, &ambient[0]);
    glUniform3fv(glGetUniformLocation(meshProgram, "uEye"), 1, &eyePosition[0]);

    const GLsizei stride = sizeof(Instance);
    bool blending = false;
    // Finds the run i to j that shares mesh, submesh and blending. Three items of one submesh
    // followed by one of another give two draws, with 3 instances and 1.
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && items[j].mesh == items[i].mesh && items[j].submesh == items[i].submesh &&
               items[j].blended == items[i].blended)
            ++j;
        // Must come before the binds below, because a first upload changes both the vertex array
        // and the array buffer binding.
        GpuMesh* gpu = Upload(*items[i].handle);
        // Blended items sort last, so this switch happens at most once and no opaque item follows
        // it.
        if (items[i].blended && !blending) {
            blending = true;
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
        }
        glBindVertexArray(gpu->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer.id);
        // ES 3.0 has no draw call with a first instance, so the start of the run goes into the
        // attribute pointers. An Instance takes 96 bytes: for i = 3 the base is 288, the model's
        // columns start at 288, 304, 320 and 336, the colour at 352 and the emissive at 368.
        const std::size_t base = i * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(
                3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<void*>(base + offsetof(Instance, model) + c * sizeof(glm::vec4)));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + offsetof(Instance, emissive)));
        const Submesh sub = items[i].mesh->GetSubmesh(items[i].submesh);
        const auto count = static_cast<GLsizei>(j - i);
        glDrawElementsInstanced(
            GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
            reinterpret_cast<void*>(static_cast<std::size_t>(sub.firstIndex) * sizeof(std::uint32_t)), count);
        ++frameStats.drawCalls;
        frameStats.meshInstances += count;
        frameStats.triangles += static_cast<int>(sub.indexCount / 3) * count;
        i = j;
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void GlRenderer::DrawEffects(World& world, const glm::mat4& view, const glm::mat4& viewProj,
                             const glm::vec3& eye) {
    auto* registry = world.GetSystem<RenderRegistry>();
    alphaVerts.clear();
    addVerts.clear();
    // Billboards face the camera: its right and up axes in the world.
    const glm::mat3 camRot = glm::transpose(glm::mat3(view));
    const glm::vec3 right = camRot[0], up = camRot[1];

    auto quad = [](std::vector<EffectVertex>& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                   const glm::vec3& d, const Color& ca, const Color& cb, float shape, bool ribbon) {
        // a-b-c-d around the quad; uv (0,0) (1,0) (1,1) (0,1). Ribbons keep v at the middle
        // so only the width fades.
        const float v0 = ribbon ? 0.5f : 0.0f, v1 = ribbon ? 0.5f : 1.0f;
        // The first colour goes to a and b and the second to c and d, so a ribbon fades along its
        // length. The six vertices form triangles a-b-c and a-c-d, drawn without an index buffer.
        const EffectVertex va{a, ca, {0, v0, shape}}, vb{b, ca, {1, v0, shape}};
        const EffectVertex vc{c, cb, {1, v1, shape}}, vd{d, cb, {0, v1, shape}};
        out.push_back(va);
        out.push_back(vb);
        out.push_back(vc);
        out.push_back(va);
        out.push_back(vc);
        out.push_back(vd);
    };

    for (ParticleEmitter* e : registry->emitters()) {
        if (!e->isActiveAndEnabled() || e->particleCount() == 0) continue;
        if (DrawingCanvas(e->object())) continue;  // drawn in screen space with its canvas
        auto& out = e->additive ? addVerts : alphaVerts;
        // Particles kept in world space need no transform; the others go through the emitter's
        // matrix.
        const glm::mat4 space = e->worldSpace ? glm::mat4(1.0f) : e->SpaceMatrix();
        const float shape = static_cast<float>(static_cast<int>(e->shape));
        for (const Particle& p : e->particles()) {
            const glm::vec3 c = glm::vec3(space * glm::vec4(p.position, 1.0f));
            const float h = e->SizeAt(p) * 0.5f;
            // Turns the half-size axes by the spin. At size 2 and spin 0, ax is right and ay is
            // up; after a quarter turn ax is up and ay is minus right.
            const float cs = std::cos(p.spin) * h, sn = std::sin(p.spin) * h;
            const glm::vec3 ax = right * cs + up * sn, ay = -right * sn + up * cs;
            const Color col = e->ColorAt(p.life());
            quad(out, c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay, col, col, shape, false);
        }
        frameStats.particles += static_cast<int>(e->particleCount());
    }
    for (TrailEffect* t : registry->trails()) {
        if (!t->isActiveAndEnabled() || t->pointCount() < 2) continue;
        auto& out = t->additive ? addVerts : alphaVerts;
        const std::size_t n = t->pointCount();
        // Each point gets one side vector from its neighbours, so neighbouring quads share
        // their edge and the ribbon bends without gaps.
        auto sideAt = [&](std::size_t i) {
            // The ends have one neighbour only, so the index is clamped and the first and last
            // points use their single segment.
            const glm::vec3 a = t->Point(i == 0 ? 0 : i - 1).position;
            const glm::vec3 b = t->Point(i + 1 < n ? i + 1 : n - 1).position;
            const glm::vec3 p = t->Point(i).position;
            glm::vec3 along = b - a;
            if (glm::length(along) < 1e-5f) along = glm::vec3(0, 0, 1);
            // Perpendicular to both the trail and the line to the eye, so the ribbon shows its
            // width to the viewer. When the eye looks straight along the trail this shrinks to
            // zero, and the camera's right axis stands in.
            glm::vec3 side = glm::cross(glm::normalize(along), eye - p);
            if (glm::length(side) < 1e-4f) side = right;
            const float life = t->lifetime > 0 ? t->Point(i).age / t->lifetime : 1.0f;
            return glm::normalize(side) * (t->WidthAt(life) * 0.5f);
        };
        glm::vec3 s0 = sideAt(0);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const TrailPoint& p0 = t->Point(i);
            const TrailPoint& p1 = t->Point(i + 1);
            const glm::vec3 s1 = sideAt(i + 1);
            // Age as a share of the lifetime. A lifetime of 0 counts as fully aged, which avoids
            // the division.
            const float l0 = t->lifetime > 0 ? p0.age / t->lifetime : 1.0f;
            const float l1 = t->lifetime > 0 ? p1.age / t->lifetime : 1.0f;
            if (glm::distance(p0.position, p1.position) > 1e-5f)
                quad(out, p0.position - s0, p0.position + s0, p1.position + s1, p1.position - s1,
                     t->ColorAt(l0), t->ColorAt(l1), 0.0f, true);
            // Done even when the quad above was skipped for coincident points, so the next segment
            // starts with the side of its own first point.
            s0 = s1;
        }
    }
    if (alphaVerts.empty() && addVerts.empty()) return;

    SetFrameUniforms(effectProgram, view, viewProj);
    // Ribbons can turn either face to the viewer, so both must be drawn.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Effects are still tested against the meshes' depth, but without writing their own they do
    // not cut holes into one another.
    glDepthMask(GL_FALSE);
    glBindVertexArray(effectVao);
    const GLint additive = glGetUniformLocation(effectProgram, "uAdditive");
    auto draw = [&](const std::vector<EffectVertex>& verts, bool add) {
        if (verts.empty()) return;
        effectBuffer.Upload(verts.data(), verts.size() * sizeof(EffectVertex));
        glBlendFunc(GL_SRC_ALPHA, add ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(additive, add ? 1.0f : 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        ++frameStats.drawCalls;
    };
    // Covering puffs go first, so the glows add their light on top and are not painted over. Both
    // batches refill the same buffer, each right before its own draw.
    draw(alphaVerts, false);
    draw(addVerts, true);
    glEnable(GL_CULL_FACE);
}

}  // namespace lr::platform
