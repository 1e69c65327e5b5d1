/*
 * Runs Dear ImGui on SDL input and draws its output with a small OpenGL ES 3 program of its own.
 * Init creates the ImGui context, the SDL backend and the GL objects in that order, and failures
 * undo them in reverse. In each frame NewFrame comes first, then the panel and widget calls, then
 * Render, with inFrame tying the two ends together. The ready flag tells whether ImGui's context
 * exists, so much of the class checks it before touching ImGui.
 */
#include "platform/backends/sdl/ImGuiOverlay.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstddef>

#include "platform/backends/sdl/GlUtil.h"

namespace lr::platform {

namespace {
// Works in ImGui's display coordinates, which uProj turns into clip space. The locations must
// match the layout in CreateDeviceObjects.
const char* kVs = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProj;
out vec2 vUv;
out vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = uProj * vec4(aPos, 0.0, 1.0); }
)";
const char* kFs = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";
}  // namespace

ImGuiOverlay::ImGuiOverlay() = default;

// When ready is false there is no ImGui context left to destroy: a failed Init or
// RestoreDeviceObjects has already taken it down. The SDL backend must stop before the context it
// is attached to.
ImGuiOverlay::~ImGuiOverlay() {
    if (!ready) return;
    glDeleteProgram(program);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &fontTexture);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool ImGuiOverlay::Init(SDL_Window* window, void* glContext, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's working directory
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        error = "ImGui SDL backend did not start";
        ImGui::DestroyContext();
        return false;
    }
    // Comes after the context exists, because the font atlas is reached through ImGui's IO.
    if (!CreateDeviceObjects(error)) {
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext();
        return false;
    }
    ready = true;
    return true;
}

// Only the GL objects are rebuilt after a lost context; ImGui's context, its windows and the SDL
// backend carry on. An overlay that never started has nothing to restore, which counts as success.
bool ImGuiOverlay::RestoreDeviceObjects(std::string& error) {
    if (!ready) return true;
    // The old names belonged to the lost context: deleting them would hit whatever the new one
    // has given out under the same numbers.
    program = vao = vbo = ibo = fontTexture = 0;
    if (CreateDeviceObjects(error)) return true;
    // Without its program the overlay draws nothing rather than drawing with stale names.
    ready = false;
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
}

// Shared by Init and RestoreDeviceObjects. The program is built first, so a failure leaves no
// other GL object behind.
bool ImGuiOverlay::CreateDeviceObjects(std::string& error) {
    ImGuiIO& io = ImGui::GetIO();
    program = gl::BuildProgram("overlay", kVs, kFs, error);
    if (!program) return false;
    locProj = glGetUniformLocation(program, "uProj");
    locTex = glGetUniformLocation(program, "uTex");

    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // ImGui builds the atlas if needed and keeps ownership of the pixels, so they are not freed
    // here.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // ImGui hands this value back in its draw commands, and Render turns it into the texture name
    // again.
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(fontTexture)));

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const GLsizei stride = sizeof(ImDrawVert);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glEnableVertexAttribArray(2);
    // The colour is four bytes; normalising maps 255 to 1.0 for the shader.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);
    return true;
}

// ImGui sees the event first. The result tells the caller whether ImGui wants that kind of input,
// mouse or keyboard, for itself; other events report false even though ImGui received them.
bool ImGuiOverlay::ProcessEvent(const SDL_Event& e) {
    if (!ready) return false;
    ImGui_ImplSDL2_ProcessEvent(&e);
    const ImGuiIO& io = ImGui::GetIO();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEWHEEL:
            return io.WantCaptureMouse;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
            return io.WantCaptureKeyboard;
        default:
            return false;
    }
}

void ImGuiOverlay::NewFrame() {
    if (!ready) return;
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    inFrame = true;
}

// A string_view need not end in a zero, which ImGui's C strings require. The buffer is shared, so
// the pointer is good only until the next call: never use two results in one expression.
const char* ImGuiOverlay::Z(std::string_view s) {
    scratch.assign(s.data(), s.size());
    return scratch.c_str();
}

void ImGuiOverlay::BeginPanel(std::string_view title, float x, float y) {
    // The position applies only when the window first appears, so a panel the user has dragged
    // stays where it was put.
    ImGui::SetNextWindowPos(ImVec2(x, y), ImGuiCond_FirstUseEver);
    ImGui::Begin(Z(title), nullptr, ImGuiWindowFlags_AlwaysAutoResize);
}

void ImGuiOverlay::EndPanel() {
    // ImGui wants one End for each Begin, even when the panel is collapsed, so callers must always
    // pair the two.
    ImGui::End();
}

bool ImGuiOverlay::Button(std::string_view label) {
    // The label is also the widget's identity in ImGui, so two buttons in one panel need different
    // labels.
    return ImGui::Button(Z(label));
}

bool ImGuiOverlay::SizedButton(std::string_view label, float width, float height) {
    return ImGui::Button(Z(label), ImVec2(width, height));
}

float ImGuiOverlay::TextWidth(std::string_view text) {
    // Without an ImGui context there is no font to measure, so the base class answers.
    if (!ready) return DebugGui::TextWidth(text);
    return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
}

void ImGuiOverlay::Text(std::string_view text) {
    // Takes both ends of the text, so it needs no copy through Z, and percent signs print as they
    // are.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
}

void ImGuiOverlay::Render(int width, int height) {
    // ImGui::Render without a matching NewFrame is an error, so a second call in the same frame
    // does nothing.
    if (!ready || !inFrame) return;
    inFrame = false;
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    if (!data || data->CmdListsCount == 0) return;
    const ImVec2 scale = data->FramebufferScale;
    const float L = data->DisplayPos.x, R = data->DisplayPos.x + data->DisplaySize.x;
    const float T = data->DisplayPos.y, B = data->DisplayPos.y + data->DisplaySize.y;
    // Column by column, an orthographic projection that sends L to -1, R to 1, T to 1 and B to -1,
    // because ImGui's y points down. With L = 0 and R = 800, x = 400 becomes 400 * 2 / 800 - 1 =
    // 0.
    const float proj[16] = {
        2.0f / (R - L),    0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R),
        (T + B) / (B - T), 0, 1};
    glViewport(0, 0, width, height);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    glUseProgram(program);
    glUniformMatrix4fv(locProj, 1, GL_FALSE, proj);
    glUniform1i(locTex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao);
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Each list has its own vertices and indices starting at 0, so both buffers are refilled
        // before its commands are drawn.
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size * static_cast<int>(sizeof(ImDrawVert))),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size * static_cast<int>(sizeof(ImDrawIdx))),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        for (int c = 0; c < list->CmdBuffer.Size; ++c) {
            const ImDrawCmd& cmd = list->CmdBuffer[c];
            if (cmd.UserCallback) continue;
            // Clip rectangles become framebuffer pixels, and glScissor counts y from the bottom.
            // With T = 0, scale 2 and height 600, a clip from y 10 to 60 becomes 20 to 120, so the
            // box starts at 600 - 120 = 480 and is 100 high.
            const float x0 = (cmd.ClipRect.x - L) * scale.x, y0 = (cmd.ClipRect.y - T) * scale.y;
            const float x1 = (cmd.ClipRect.z - L) * scale.x, y1 = (cmd.ClipRect.w - T) * scale.y;
            // Nothing would show, and a negative size is a GL error.
            if (x1 <= x0 || y1 <= y0) continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(height) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            glBindTexture(GL_TEXTURE_2D,
                          static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd.GetTexID())));
            // ImGui's offset counts indices while GL wants bytes. The index type follows
            // ImDrawIdx, which an ImGui build may set to 16 or 32 bits.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount),
                           sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx)));
        }
    }
    // A scissor box left on would clip later clears and draws. Blending, culling and depth testing
    // stay as set here, so code that draws next must set its own.
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

}  // namespace lr::platform
