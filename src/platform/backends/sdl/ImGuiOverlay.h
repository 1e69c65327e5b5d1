#pragma once

#include <string>
#include <string_view>

#include "platform/core/DebugGui.h"

struct SDL_Window;
union SDL_Event;

namespace lr::platform {

// The development overlay: Dear ImGui fed by SDL events and drawn by a small GLES3 renderer
// of its own (the packaged OpenGL3 backend loads desktop GL).
class ImGuiOverlay : public DebugGui {
public:
    ImGuiOverlay();
    ~ImGuiOverlay() override;
    ImGuiOverlay(const ImGuiOverlay&) = delete;
    ImGuiOverlay& operator=(const ImGuiOverlay&) = delete;

    bool Init(SDL_Window* window, void* glContext, std::string& error);
    // After the GL context was lost and given back: the program, buffers and font texture are
    // made again in it; the panels and their state stay. False (and the overlay off) when they
    // cannot be made.
    bool RestoreDeviceObjects(std::string& error);
    // True when the overlay takes the event (the pointer is over a panel).
    bool ProcessEvent(const SDL_Event& e);
    void NewFrame();
    void Render(int width, int height);

    void BeginPanel(std::string_view title, float x, float y) override;
    void EndPanel() override;
    bool Button(std::string_view label) override;
    bool SizedButton(std::string_view label, float width, float height) override;
    void Text(std::string_view text) override;
    float TextWidth(std::string_view text) override;

private:
    const char* Z(std::string_view s);
    bool CreateDeviceObjects(std::string& error);

    bool ready = false;
    bool inFrame = false;
    unsigned program = 0, vao = 0, vbo = 0, ibo = 0, fontTexture = 0;
    int locProj = -1, locTex = -1;
    std::string scratch;
};

}  // namespace lr::platform
