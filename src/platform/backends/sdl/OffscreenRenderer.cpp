/*
 * Sets up an OpenGL ES 3 context that needs no visible window, draws a world into a framebuffer
 * object and copies the pixels out, on request as a PNG. Init tries EGL's surfaceless platform
 * first and a hidden SDL window second, then builds the framebuffer and the scene renderer in
 * whichever context came up. That context is made current in Init, and the later calls rely on it
 * still being current on the calling thread. Render fills the framebuffer, ReadPixels copies from
 * it, and Capture runs both before writing the file.
 */
#include "platform/backends/sdl/OffscreenRenderer.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <cstring>

#include "platform/core/World.h"

namespace lr::platform {

// Owns one context of either kind: the two EGL handles or the two SDL ones are filled, and the
// rest stay at their empty values. The destructor tests each handle, so a half-finished setup can
// return false and leave the release to it.
struct OffscreenRenderer::Context {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext egl = EGL_NO_CONTEXT;
    SDL_Window* window = nullptr;
    SDL_GLContext sdlGl = nullptr;

    // Runs from the innermost object outwards: a context goes before the display or window it was
    // made on. The EGL context is unbound first, because eglDestroyContext only marks a current
    // context for deletion.
    ~Context() {
        if (egl != EGL_NO_CONTEXT) {
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display, egl);
        }
        if (display != EGL_NO_DISPLAY) eglTerminate(display);
        if (sdlGl) SDL_GL_DeleteContext(sdlGl);
        if (window) {
            SDL_DestroyWindow(window);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    bool InitSurfaceless(std::string& error) {
        // Asked without a display, EGL lists its client extensions, or returns null where it has
        // no such list; both a null and a missing name lead to the fallback.
        const char* ext = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!ext || !std::strstr(ext, "EGL_MESA_platform_surfaceless")) {
            error = "EGL has no surfaceless platform";
            return false;
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            error = "eglGetPlatformDisplayEXT is missing";
            return false;
        }
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            error = "cannot initialise the surfaceless EGL display";
            // A display that failed to initialise is forgotten here, so the destructor does not
            // call eglTerminate on it.
            display = EGL_NO_DISPLAY;
            return false;
        }
        eglBindAPI(EGL_OPENGL_ES_API);
        const EGLint attribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        if (!eglChooseConfig(display, attribs, &config, 1, &count) || count == 0) {
            error = "no EGL config for OpenGL ES 3 offscreen drawing";
            return false;
        }
        const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        egl = eglCreateContext(display, config, EGL_NO_CONTEXT, ctxAttribs);
        if (egl == EGL_NO_CONTEXT) {
            error = "cannot create an OpenGL ES 3 context";
            return false;
        }
        // With no surface bound there is no default framebuffer to draw on, which is why Init
        // makes its own framebuffer object.
        if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl)) {
            error = "cannot make the surfaceless context current";
            return false;
        }
        return true;
    }

    bool InitHiddenWindow(std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("SDL video: ") + SDL_GetError();
            return false;
        }
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            error = std::string("SDL window: ") + SDL_GetError();
            // The destructor quits the video subsystem only when a window exists, so this path has
            // to balance SDL_InitSubSystem itself.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        sdlGl = SDL_GL_CreateContext(window);
        if (!sdlGl) {
            error = std::string("SDL GL context: ") + SDL_GetError();
            return false;
        }
        return true;
    }
};

OffscreenRenderer::OffscreenRenderer() = default;

OffscreenRenderer::~OffscreenRenderer() {
    // GL objects can only be deleted while their context lives, so the context is released last.
    if (context) {
        renderer.Shutdown();
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (colorRb) glDeleteRenderbuffers(1, &colorRb);
        if (depthRb) glDeleteRenderbuffers(1, &depthRb);
    }
    context.reset();
}

bool OffscreenRenderer::Init(int width, int height, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "bad image size";
        return false;
    }
    w = width;
    h = height;
    context = std::make_unique<Context>();
    std::string first;
    if (context->InitSurfaceless(first)) {
        kind = "EGL surfaceless";
    } else {
        // A fresh Context replaces the failed one, whose destructor releases any EGL display
        // before SDL starts its own video setup.
        context = std::make_unique<Context>();
        std::string second;
        if (!context->InitHiddenWindow(second)) {
            context.reset();
            error = "no offscreen OpenGL ES 3 context (" + first + "; " + second + ")";
            return false;
        }
        kind = "SDL hidden window";
    }

    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colorRb);
    glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
    glGenRenderbuffers(1, &depthRb);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return false;
    }
    return renderer.Init(error);
}

void OffscreenRenderer::Render(World& world) {
    // Widgets lay out for the screen they are drawn on; the world's own screen size is given
    // back afterwards, so taking a picture never changes how the game runs.
    const int sw = world.input.screenWidth, sh = world.input.screenHeight;
    world.input.screenWidth = w;
    world.input.screenHeight = h;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    renderer.Render(world, w, h);
    world.input.screenWidth = sw;
    world.input.screenHeight = sh;
}

void OffscreenRenderer::Finish() {
    glFinish();
}

void OffscreenRenderer::ReadPixels(std::vector<std::uint8_t>& out) {
    // Four bytes per pixel with no row padding, so a 640 by 360 image takes 921600 bytes. The
    // product is formed in size_t to keep large sizes out of int arithmetic.
    out.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
}

bool OffscreenRenderer::Capture(World& world, const std::string& path, std::string& error) {
    if (!context) {
        error = "the offscreen renderer is not initialised";
        return false;
    }
    Render(world);
    // The member buffer keeps its capacity between captures, so repeated pictures of one size need
    // no new allocation.
    ReadPixels(pixels);
    return gl::WritePng(path, w, h, pixels, error);
}

}  // namespace lr::platform
