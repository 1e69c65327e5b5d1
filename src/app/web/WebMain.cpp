// lanerush in the browser: the same world as on the desktop, driven by the browser's animation
// frames. The page turns its address (?seed=1&autopilot=1) into the program's command line.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "app/Report.h"
#include "platform/backends/sdl/GameWindow.h"
#include "platform/backends/sdl/GlRenderer.h"
#include "platform/backends/sdl/ImGuiOverlay.h"
#include "platform/backends/web/WebStorage.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/GameManager.h"
#include "run/Lanes.h"
#include "run/Player.h"

namespace lr::app {
namespace {

// clang-format off
EM_JS(void, lr_page_notice, (const char* text), {
    var message = UTF8ToString(text);
    if (Module.lanerushNotice) Module.lanerushNotice(message); else console.warn(message);
});
EM_JS(void, lr_page_ready, (), { if (Module.lanerushReady) Module.lanerushReady(); });
EM_JS(void, lr_page_vibrate, (), { if (navigator.vibrate) navigator.vibrate(150); });
// The link opens in a tab of its own that cannot reach back into the game's page.
EM_JS(void, lr_page_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// clang-format on

constexpr const char* kProfileFolder = "/profile";

struct WebGame {
    Options options;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<Autopilot> autopilot;
    platform::GameWindow window;
    platform::GlRenderer renderer;
    platform::ImGuiOverlay overlay;
    RunTracker tracker;
    bool booted = false;
    bool failed = false;
    double lastFrame = 0;
    // Frames per second over the last half second.
    double fps = 0;
    double fpsStart = 0;
    int fpsFrames = 0;
    // Milliseconds a frame spends in the game (logic and drawing calls) on the page's thread, over
    // the same half second: against 1000 / fps it tells whether the page or the GPU holds the
    // frame rate back.
    double frameMs = 0;
    double frameMsSum = 0;
    bool firstFrameDrawn = false;
    std::string status;
};

WebGame* game = nullptr;

// The canvas has the page's CSS size; its pixels follow the device pixel ratio up to a cap, so
// a phone with a dense screen still holds the frame rate.
void FitCanvas() {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    if (cssW < 1 || cssH < 1) return;
    double ratio = std::min(emscripten_get_device_pixel_ratio(), static_cast<double>(LR_WEB_MAX_PIXEL_RATIO));
    // Never more pixels than the game's reference canvas (1080 x 1920) needs.
    const double budget = 1080.0 * 1920.0;
    ratio = std::min(ratio, std::sqrt(budget / (cssW * cssH)));
    ratio = std::max(ratio, 0.25);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    int cw = 0, ch = 0;
    emscripten_get_canvas_element_size("#canvas", &cw, &ch);
    if (cw != w || ch != h) emscripten_set_canvas_element_size("#canvas", w, h);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    if (!game || !game->world) return EM_FALSE;
    platform::World& world = *game->world;
    // A hidden page gets no animation frames: the game hears of it now, as a desktop window
    // hears of losing focus.
    if (e->hidden && world.app.isFocused) {
        world.input.ReleaseAll();
        world.SendApplicationPause(true);
    } else if (!e->hidden && !world.app.isFocused) {
        world.SendApplicationPause(false);
        game->lastFrame = emscripten_get_now();
    }
    return EM_FALSE;
}

bool Boot(WebGame& g) {
    std::string error;
    const bool persistent = platform::web_storage::Persistent();
    if (!persistent) {
        lr_page_notice(
            "This browser window does not allow saving: the game plays on, but progress will be lost when "
            "the "
            "page closes.");
    }
    g.options.profilePath = std::string(kProfileFolder) + "/profile.sqlite3";
    GameWorld built = BuildGameWorld(g.options);
    g.world = std::move(built.world);
    platform::World& world = *g.world;
    world.app.platform = platform::RuntimePlatform::WebGL;
    if (!persistent) world.log.Warning("Profile storage refused: " + platform::web_storage::RefusalReason());
    std::printf("Lane Rush %s: seed %llu\n", world.app.version.c_str(), built.seed);
    if (g.options.autopilot) {
        g.autopilot = std::make_unique<Autopilot>(world);
        g.autopilot->Attach();
    }

    FitCanvas();
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    platform::WindowConfig config;
    config.width = std::max(1, static_cast<int>(cssW));
    config.height = std::max(1, static_cast<int>(cssH));
    if (!g.window.Open(config, error) || !g.renderer.Init(error)) {
        lr_page_notice(("The game cannot draw in this browser: " + error).c_str());
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return false;
    }
    if (g.options.dev) {
        if (g.overlay.Init(g.window.handle(), g.window.glContext(), error)) {
            world.debugGui = &g.overlay;
            g.window.overlay = &g.overlay;
        } else {
            world.log.Warning("Debug overlay: " + error);
        }
    }
    world.app.openUrlHandler = [](const std::string& url) { lr_page_open(url.c_str()); };
    platform::World* w = &world;
    world.app.vibrateHandler = [w] {
        lr_page_vibrate();
        w->log.Info("Vibrate");
    };
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    g.lastFrame = g.fpsStart = emscripten_get_now();
    return true;
}

void Frame() {
    WebGame& g = *game;
    if (g.failed) return;
    if (!g.booted) {
        if (!platform::web_storage::Ready()) return;
        g.booted = true;
        if (!Boot(g)) {
            g.failed = true;
            emscripten_cancel_main_loop();
            return;
        }
    }
    // A committed change is still on its way to storage: the game waits for it rather than
    // run on past a change a closing tab could lose.
    if (platform::web_storage::Busy()) return;

    platform::World& world = *g.world;
    FitCanvas();
    if (!g.window.PumpEvents(world)) return;
    const double now = emscripten_get_now();
    const float dt = static_cast<float>((now - g.lastFrame) / 1000.0);
    g.lastFrame = now;
    if (g.window.overlay) g.overlay.NewFrame();
    if (g.autopilot) {
        // The bot decides once per tick; where software WebGL draws few frames a second, the
        // frame's time is cut into ticks of at most a 60th so it plays as on a fast screen.
        const int ticks = std::clamp(static_cast<int>(std::ceil(dt * 60.0f)), 1, 6);
        for (int i = 0; i < ticks; ++i) world.Tick(dt / static_cast<float>(ticks));
    } else {
        world.Tick(dt);
    }
    g.tracker.Observe(world);
    const int dw = g.window.drawableWidth(), dh = g.window.drawableHeight();
    g.renderer.Render(world, dw, dh);
    if (g.window.overlay) g.overlay.Render(dw, dh);
    g.window.Present();

    ++g.fpsFrames;
    g.frameMsSum += emscripten_get_now() - now;
    if (now - g.fpsStart >= 500) {
        g.fps = g.fpsFrames * 1000.0 / (now - g.fpsStart);
        g.frameMs = g.frameMsSum / g.fpsFrames;
        g.fpsStart = now;
        g.fpsFrames = 0;
        g.frameMsSum = 0;
    }
    if (!g.firstFrameDrawn) {
        g.firstFrameDrawn = true;
        lr_page_ready();
    }
    platform::web_storage::FlushIfChanged();
}

std::string Lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// What the page is doing, as JSON, for tests and players' bug reports.
std::string WebStatus() {
    if (!game || !game->world) {
        return platform::web_storage::WaitingForOtherPage() ? R"({"scene":"loading","otherPage":true})"
                                                            : R"({"scene":"loading"})";
    }
    WebGame& g = *game;
    const platform::World& world = *g.world;
    const ProfileRecord profile = RunTracker::Profile();
    int lane = 0, distance = 0, coins = 0, sapphires = 0;
    bool crashed = false;
    const bool tutorial = world.Find("Tutorial") != nullptr;
    const char* helicopter = "none";
    if (const run::GameManager* manager = g.tracker.current()) {
        distance = manager->distanceTraveled;
        if (manager->gameSection == run::GameSection::PreMissiles) helicopter = "warning";
        if (manager->gameSection == run::GameSection::Missiles) helicopter = "attack";
        coins = manager->coinsCollected;
        if (!g.tracker.runs().empty()) sapphires = g.tracker.runs().back().sapphires;
        if (const run::Player* car = manager->playerComponent) crashed = car->isDead;
        if (const platform::SceneObject* car = world.Find("Player"))
            lane = std::clamp(static_cast<int>(std::lround(car->transform.position().x / run::kLaneSpacing)),
                              -1, 1);
    }
    return fmt::format(
        R"({{"scene":"{}","lane":{},"distance":{},"coins":{},"sapphires":{},"crashed":{},"runs":{},"fps":{:.1f},"frameMs":{:.2f},)"
        R"("tutorial":{},"paused":{},"helicopter":"{}",)"
        R"("profile":{{"coins":{},"sapphires":{},"level":{},"rank":{}}}}})",
        Lowercase(world.scenes.activeSceneName()), lane, distance, coins, sapphires,
        crashed ? "true" : "false", g.tracker.runs().size(), g.fps, g.frameMs, tutorial ? "true" : "false",
        world.app.isFocused ? "false" : "true", helicopter, profile.coins, profile.sapphires, profile.level,
        profile.rank);
}

// Where an active object of that name (or path, "Parent/Child") is on the canvas, in canvas pixels from the
// top left, with the links of its text; "null" when there is none. Tests and bug reports point at widgets
// with it.
std::string WebFind(const std::string& name) {
    if (!game || !game->world) return "null";
    const platform::World& world = *game->world;
    // "A/B/C": the active object A, then its children by path.
    const std::size_t slash = name.find('/');
    const platform::SceneObject* object = world.Find(name.substr(0, slash));
    if (object && slash != std::string::npos) object = object->Find(name.substr(slash + 1));
    if (object && !object->activeInHierarchy()) object = nullptr;
    const auto* rect = object ? object->Get<platform::LayoutRect>() : nullptr;
    if (!rect) return "null";
    const float height = static_cast<float>(world.input.screenHeight);
    auto box = [&](const platform::UiRect& r) {
        return fmt::format(R"("x":{:.1f},"y":{:.1f},"width":{:.1f},"height":{:.1f})", r.min.x,
                           height - r.max.y, r.max.x - r.min.x, r.max.y - r.min.y);
    };
    std::string links;
    if (const auto* label = object->Get<platform::TextLabel>()) {
        const platform::TextLayout& layout = label->Layout();
        for (const platform::TextLinkBox& link : layout.linkBoxes) {
            platform::UiRect screen;
            screen.min = label->LocalToScreen(link.box.min);
            screen.max = label->LocalToScreen(link.box.max);
            if (screen.min.x > screen.max.x) std::swap(screen.min.x, screen.max.x);
            if (screen.min.y > screen.max.y) std::swap(screen.min.y, screen.max.y);
            std::string id = label->LinkId(link.link);
            std::erase_if(
                id, [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
            links += fmt::format(R"({}{{"id":"{}",{}}})", links.empty() ? "" : ",", id, box(screen));
        }
    }
    return fmt::format(R"({{{},"links":[{}]}})", box(rect->screenRect()), links);
}

}  // namespace lr::app

extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_web_find(const char* name) {
    static std::string text;
    text = lr::app::WebFind(name ? name : "");
    return text.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_web_status() {
    static std::string text;
    text = lr::app::WebStatus();
    return text.c_str();
}

int main(int argc, char** argv) {
    std::string error;
    auto options = lr::app::ParseOptions(argc, argv, error);
    if (!options) {
        lr::app::lr_page_notice(("This address has an option the game does not know: " + error).c_str());
        std::fprintf(stderr, "lanerush: %s\n", error.c_str());
        return 2;
    }
    lr::app::game = new lr::app::WebGame();
    lr::app::game->options = *options;
    lr::platform::web_storage::Mount(lr::app::kProfileFolder);
    // The browser's animation frame drives the loop; main returns and the page lives on.
    emscripten_set_main_loop(lr::app::Frame, 0, false);
    return 0;
}
