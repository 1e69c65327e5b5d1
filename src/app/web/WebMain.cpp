// lanerush in the browser: the same world as on the desktop, driven by the browser's animation
// frames. The page turns its address (?seed=1&autopilot=1) into the program's command line.
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Autopilot.h"
#include "app/GameWorld.h"
#include "app/Options.h"
#include "app/ReplayWorld.h"
#include "app/Report.h"
#include "audio/ProfileKeys.h"
#include "history/RunHistory.h"
#include "history/RunLog.h"
#include "platform/audio/AudioMixer.h"
#include "platform/backends/openal/OpenAlMixer.h"
#include "platform/backends/sdl/GameWindow.h"
#include "platform/backends/sdl/GlRenderer.h"
#include "platform/backends/sdl/ImGuiOverlay.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/backends/web/WebStorage.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/replay/Replay.h"
#include "platform/ui/AccessibleScreen.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextField.h"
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
EM_JS(void, lr_page_running, (int on), { if (Module.lanerushRunning) Module.lanerushRunning(on); });
// What the screen shows, for the page's layer that screen readers read (JSON, see ScreenJson).
EM_JS(void, lr_page_screen, (const char* json), {
    if (Module.lanerushScreen) Module.lanerushScreen(JSON.parse(UTF8ToString(json)));
});
// The link opens in a tab of its own that cannot reach back into the game's page.
EM_JS(void, lr_page_open, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener,noreferrer"); });
// The page's own title: the window takes it, because SDL sets the document's title to its
// window's (and an untitled window would leave the tab nameless).
EM_JS(char*, lr_page_title, (), {
    var text = document.title || "Lane Rush";
    var size = lengthBytesUTF8(text) + 1;
    var out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});
// clang-format on

constexpr const char* kProfileFolder = "/profile";

struct WebGame {
    Options options;
    std::unique_ptr<platform::World> world;
    std::unique_ptr<Autopilot> autopilot;
    platform::WebCanvas canvas;
    platform::RenderScaler scaler;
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
    // The browser took the WebGL context away (a GPU reset, too many contexts, a phone
    // reclaiming memory): nothing is drawn, and the game holds still, until it is given back
    // and every program, buffer and texture has been made again.
    bool contextLost = false;
    bool contextRestored = false;
    int contextRestores = 0;
    std::string status;
    // A run of the records played back (WATCH), one recorded frame per animation frame, with
    // its own sound, while the game's world waits silent under it.
    std::unique_ptr<ReplayWorld> watching;
    std::vector<platform::InputEvent> watchPresses;
    std::int64_t watchedRun = 0;
    // A run is being driven (the page keeps the screen awake and lets its side bars steer).
    bool running = false;
    // A road resolution held by hand (bench/web measures frames at each), 0 while the scaler
    // chooses.
    float fixedScale = 0;
    // The screen as last sent to the page's screen-reader layer, and when it was looked at.
    std::string screenSent;
    double screenCheckedAt = -1e9;
    // A button activated from that layer: a finger's tap at its middle, pressed in one frame
    // and lifted in the next, as a finger does.
    int tapPhase = 0;  // 0 none, 1 to press, 2 to lift
    glm::vec2 tapAt{0.0f};
};

// The finger a screen reader's tap uses: no device gives out ids this far down.
constexpr int kReaderFinger = -0x5EAD;
// How often the layer is brought up to date: often enough to follow the screens, seldom enough
// that a ticking distance is not sent every frame.
constexpr double kScreenCheckMs = 250.0;

WebGame* game = nullptr;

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

EM_BOOL OnContextLost(int, const void*, void*) {
    if (game) game->contextLost = true;
    // Taken (the default prevented): the browser gives a lost context back only then.
    return EM_TRUE;
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    if (game) game->contextRestored = true;
    return EM_TRUE;
}

// Everything the renderer had on the GPU went with the old context: its names mean nothing
// now, so it starts again from nothing and uploads meshes and glyphs as they are drawn.
bool RebuildRenderer(WebGame& g) {
    g.contextRestored = false;
    g.contextLost = false;
    ++g.contextRestores;
    g.renderer.Shutdown();
    std::string error;
    if (!g.renderer.Init(error)) {
        lr_page_notice(("The game cannot draw again after the browser reset its graphics: " + error).c_str());
        g.world->log.Error("WebGL context restored, renderer failed: " + error);
        return false;
    }
    // The ?dev=1 overlay draws with GPU objects of its own, gone with the old context too.
    if (g.window.overlay && !g.overlay.RestoreDeviceObjects(error)) {
        g.world->log.Warning("WebGL context restored, debug overlay off: " + error);
        g.world->debugGui = nullptr;
        g.window.overlay = nullptr;
    }
    g.world->log.Info("WebGL context restored: renderer rebuilt");
    g.lastFrame = emscripten_get_now();
    return true;
}

void StopWatching(WebGame& g) {
    g.watching.reset();
    g.watchedRun = 0;
    if (auto* sound = g.world->GetSystem<platform::OpenAlMixer>()) sound->SetMuted(false);
    g.world->input.ReleaseAll();
    g.lastFrame = emscripten_get_now();
}

void StartWatching(WebGame& g, std::int64_t id) {
    platform::World& game = *g.world;
    platform::ProfileTables* tables = game.store ? game.store->Tables() : nullptr;
    if (!tables) return;
    const auto row = history::RunHistory(*tables).ById(id, true);
    std::string error = "the run has no replay";
    auto replay = row && !row->replay.empty() ? platform::Replay::Decode(row->replay, error) : std::nullopt;
    if (replay) {
        ReplayWorld::MixerFactory sound;
        auto* gameSound = game.GetSystem<platform::OpenAlMixer>();
        if (gameSound && gameSound->hasOutput()) {
            sound = [](platform::Log& log) {
                return std::make_unique<platform::OpenAlMixer>(log, std::string());
            };
        }
        g.watching = ReplayWorld::Create(std::move(*replay), error, sound);
    }
    if (!g.watching) {
        game.log.Error("Cannot watch run " + std::to_string(id) + ": " + error);
        lr_page_notice(("This run cannot be played back: " + error).c_str());
        return;
    }
    if (auto* gameSound = game.GetSystem<platform::OpenAlMixer>()) gameSound->SetMuted(true);
    g.watchedRun = id;
}

// One frame of the run being watched; it ends with its last recorded frame or at a touch, a
// key or a pad's button.
void WatchFrame(WebGame& g) {
    platform::World& w = g.watching->world();
    // The replay keeps the screen it was recorded on, so its layout and its taps stay the
    // run's; only the picture is drawn at the page's size.
    const int width = w.input.screenWidth, height = w.input.screenHeight;
    w.input.recording = &g.watchPresses;
    g.window.PumpEvents(w);
    w.input.recording = nullptr;
    w.input.screenWidth = width;
    w.input.screenHeight = height;
    bool leave = false;
    for (const auto& e : g.watchPresses)
        if (e.kind == platform::InputEvent::Kind::TouchPress ||
            e.kind == platform::InputEvent::Kind::KeyPress || e.kind == platform::InputEvent::Kind::PadPress)
            leave = true;
    g.watchPresses.clear();
    // Heard through the player's mono switch of today, not the one the run was played with.
    platform::MixerOf(w).SetMono(platform::MixerOf(*g.world).mono());
    if (leave || !g.watching->Step()) {
        StopWatching(g);
        return;
    }
    g.renderer.Render(w, g.window.drawableWidth(), g.window.drawableHeight());
    g.window.Present();
}

// The screen for the page, in canvas pixels from the top left: [{role, id, name, x, y, width,
// height, enabled}].
std::string ScreenJson(platform::World& world) {
    nlohmann::json items = nlohmann::json::array();
    const float height = static_cast<float>(world.input.screenHeight);
    for (const platform::AccessibleItem& item : platform::DescribeScreen(world)) {
        const platform::UiRect& r = item.screenRect;
        using Role = platform::AccessibleItem::Role;
        items.push_back({{"role", item.role == Role::Button  ? "button"
                                  : item.role == Role::Field ? "field"
                                                             : "text"},
                         {"id", item.id},
                         {"name", item.name},
                         {"x", std::round(r.min.x)},
                         {"y", std::round(height - r.max.y)},
                         {"width", std::round(r.width())},
                         {"height", std::round(r.height())},
                         {"enabled", item.enabled}});
        if (item.role == Role::Field) items.back()["value"] = item.value;
    }
    // Names are the game's own UTF-8; anything else is replaced rather than thrown on.
    return items.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void SendScreen(WebGame& g, double now) {
    if (now - g.screenCheckedAt < kScreenCheckMs) return;
    g.screenCheckedAt = now;
    std::string json = g.watching ? std::string("[]") : ScreenJson(*g.world);
    if (json == g.screenSent) return;
    g.screenSent = std::move(json);
    lr_page_screen(g.screenSent.c_str());
}

// The reader's tap goes in with the device's touches, before the frame samples them.
void FeedReaderTap(WebGame& g) {
    platform::Input& input = g.world->input;
    if (g.tapPhase == 1) {
        input.PressTouch(kReaderFinger, g.tapAt);
        g.tapPhase = 2;
    } else if (g.tapPhase == 2) {
        input.ReleaseTouch(kReaderFinger);
        g.tapPhase = 0;
        // The layer follows at once, so the next screen's buttons are there to move to.
        g.screenCheckedAt = -1e9;
    }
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

    g.canvas.maxRatio = LR_WEB_MAX_PIXEL_RATIO;
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    platform::WindowConfig config;
    char* title = lr_page_title();
    config.title = title;
    std::free(title);
    config.width = std::max(1, static_cast<int>(cssW));
    config.height = std::max(1, static_cast<int>(cssH));
    // The canvas's pixels are the page's to set (WebCanvas): SDL's high-DPI and resizable
    // windows would size it too, from other numbers.
    config.highDpi = false;
    config.resizable = false;
    const bool opened = g.window.Open(config, error);
    // Opening sizes the canvas as SDL sees it; the page's size goes back on before the first frame.
    if (opened) {
        g.canvas.Fit();
        g.window.SetDrawableSize(g.canvas.size().width, g.canvas.size().height);
    }
    if (!opened || !g.renderer.Init(error)) {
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
        // The phone buzzes only while the player's VIBRATE switch is on (as it was when the
        // switch was just turned on, to show it).
        const bool on = !w->store || keys::VibrateOn(*w->store);
        if (on) lr_page_vibrate();
        w->log.Info(on ? "Vibrate" : "Vibrate (switched off)");
    };
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, OnContextRestored);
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
    if (g.contextRestored && !RebuildRenderer(g)) {
        g.failed = true;
        emscripten_cancel_main_loop();
        return;
    }
    if (g.contextLost) return;

    platform::World& world = *g.world;
    if (g.canvas.Fit()) g.window.SetDrawableSize(g.canvas.size().width, g.canvas.size().height);
    if (g.watching) {
        WatchFrame(g);
        SendScreen(g, emscripten_get_now());
        return;
    }
    if (!g.window.PumpEvents(world)) return;
    FeedReaderTap(g);
    const double now = emscripten_get_now();
    g.renderer.SetSceneScale(g.fixedScale > 0 ? g.fixedScale : g.scaler.Frame(now - g.lastFrame));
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
    bool running = false;
    if (const run::GameManager* manager = g.tracker.current())
        running = manager->playerComponent && !manager->playerComponent->isDead && world.time.timeScale > 0 &&
                  world.app.isFocused;
    if (running != g.running) {
        g.running = running;
        lr_page_running(running ? 1 : 0);
    }
    if (auto* runs = world.GetSystem<history::RunLog>(); runs && runs->watchRequest) {
        const std::int64_t id = runs->watchRequest;
        runs->watchRequest = 0;
        StartWatching(g, id);
        if (g.watching) return;
    }
    const int dw = g.window.drawableWidth(), dh = g.window.drawableHeight();
    g.renderer.Render(world, dw, dh);
    if (g.window.overlay) g.overlay.Render(dw, dh);
    g.window.Present();
    SendScreen(g, now);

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
    // Labels on screen that drew a missing-glyph box: a language whose font has not arrived
    // (or was cut without its texts) shows here before it shows as boxes in a screenshot.
    std::vector<platform::TextLabel*> labels;
    world.FindObjectsOfType(labels);
    int shown = 0, missing = 0;
    for (const platform::TextLabel* label : labels) {
        if (label->text().empty()) continue;
        ++shown;
        if (label->HasMissingGlyph()) ++missing;
    }
    return fmt::format(
        R"({{"language":"{}","labels":{},"missingGlyphs":{},)"
        R"("scene":"{}","lane":{},"distance":{},"coins":{},"sapphires":{},"crashed":{},"runs":{},"fps":{:.1f},"frameMs":{:.2f},)"
        R"("tutorial":{},"paused":{},"helicopter":"{}","watching":{},"screen":{{"width":{},"height":{}}},"contextLost":{},"contextRestores":{},"renderScale":{:.3f},)"
        R"("profile":{{"coins":{},"sapphires":{},"level":{},"rank":{}}}}})",
        platform::i18n::CurrentLanguage().code, shown, missing, Lowercase(world.scenes.activeSceneName()),
        lane, distance, coins, sapphires, crashed ? "true" : "false", g.tracker.runs().size(), g.fps,
        g.frameMs, tutorial ? "true" : "false", world.app.isFocused ? "false" : "true", helicopter,
        g.watchedRun, world.input.screenWidth, world.input.screenHeight, g.contextLost ? "true" : "false",
        g.contextRestores, g.renderer.sceneScale(), profile.coins, profile.sapphires, profile.level,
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
    // A button that shows but does not take presses yet (the dead screen's, as they fade in).
    const auto* button = object->Get<platform::ButtonView>();
    return fmt::format(R"({{{},"pressable":{},"links":[{}]}})", box(rect->screenRect()),
                       button && !button->interactable ? "false" : "true", links);
}

}  // namespace lr::app

extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_web_find(const char* name) {
    static std::string text;
    text = lr::app::WebFind(name ? name : "");
    return text.c_str();
}

// A screen reader activated the button or text of that id in the page's layer: 1 when a tap on
// it is on its way, 0 when nothing of that id takes a tap now.
extern "C" EMSCRIPTEN_KEEPALIVE int lr_web_press(const char* id) {
    lr::app::WebGame* g = lr::app::game;
    if (!g || !g->world || g->watching || g->tapPhase != 0 || !id) return 0;
    const auto at = lr::platform::TapPointOf(*g->world, id);
    if (!at) return 0;
    g->tapAt = *at;
    g->tapPhase = 1;
    return 1;
}

// The page's own text box over a text field (a phone's keyboard comes up only for a real input
// element): what is typed there goes into the field, which is being edited meanwhile. Answers
// the text the field took (its cap and its characters), for the box to show the same.
extern "C" EMSCRIPTEN_KEEPALIVE const char* lr_web_field_text(const char* id, const char* text) {
    static std::string taken;
    lr::app::WebGame* g = lr::app::game;
    auto* field = g && g->world && !g->watching && id ? lr::platform::FieldOf(*g->world, id) : nullptr;
    if (!field) return "";
    field->BeginEdit();
    field->SetText(text ? text : "");
    taken = field->text();
    return taken.c_str();
}

// The box left (Enter, or the focus gone: keep 1) or given up (Escape: keep 0).
extern "C" EMSCRIPTEN_KEEPALIVE int lr_web_field_end(const char* id, int keep) {
    lr::app::WebGame* g = lr::app::game;
    auto* field = g && g->world && id ? lr::platform::FieldOf(*g->world, id) : nullptr;
    if (!field) return 0;
    field->EndEdit(keep != 0);
    return 1;
}

// Holds the road's resolution at that share of the canvas's (0.25..1), or gives it back to the
// scaler (0): where a frame's time goes, pixels or the rest, shows in the frame rate at each.
extern "C" EMSCRIPTEN_KEEPALIVE void lr_web_hold_scale(double scale) {
    if (!lr::app::game) return;
    lr::app::game->fixedScale = scale > 0 ? static_cast<float>(std::clamp(scale, 0.25, 1.0)) : 0.0f;
}

// Sets how late a frame may come before the scaler counts it late (0: a 60 Hz frame and a
// little, the game's own budget). A machine slower than any phone, such as a test runner's
// software GPU under load, never has the room a 60 Hz budget asks before giving pixels back.
extern "C" EMSCRIPTEN_KEEPALIVE void lr_web_frame_budget(double ms) {
    if (!lr::app::game) return;
    lr::app::game->scaler.lateMs = ms > 0 ? std::clamp(ms, 5.0, 1000.0) : lr::platform::RenderScaler().lateMs;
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
