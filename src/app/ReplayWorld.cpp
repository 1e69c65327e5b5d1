/*
 * Builds a separate world from a recording and drives it to the recorded end. Create fills an
 * in-memory store from the recorded profile, adds the ads, the run log and perhaps a mixer,
 * restores the starting state and loads the game scene. Step then feeds in one recorded frame at a
 * time, and the run log holds the row that result hands out. RunSummaryLine words such a row for
 * people, and SameRun decides whether two rows agree.
 */
#include "app/ReplayWorld.h"

#include <fmt/format.h>

#include "content/MenuContent.h"
#include "content/Scenes.h"
#include "history/RunLog.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/i18n/Language.h"
#include "platform/store/MemoryStore.h"
#include "platform/ui/GroupedNumber.h"
#include "platform/ui/ImageView.h"
#include "profile/GlobalController.h"

namespace lr::app {

using lr::platform::i18n::Tr;

namespace {

// Text that matches none of the three names, "finish" and an empty one included, gives Finish, so
// an unknown mode is no error.
platform::LocalAdService::Mode AdsModeOf(const std::string& mode) {
    using Mode = platform::LocalAdService::Mode;
    if (mode == "skip") return Mode::Skip;
    if (mode == "fail") return Mode::Fail;
    if (mode == "off") return Mode::Off;
    return Mode::Finish;
}

// The badge over the replayed run: it shows, and takes no touch.
void AddReplayBadge(platform::World& world) {
    auto& canvas = content::AddScreenCanvas(world, "Replay Badge", 100);
    auto& badge = content::AddPlaced(canvas, "Badge", {0.5f, 1}, {0, -450}, {360, 100});
    content::AddPanel(badge, platform::Rgb(0xD32F2F, 0.9f), 30);
    if (auto* image = badge.Get<platform::ImageView>()) image->raycastTarget = false;
    // TRANSLATORS: the badge over a run watched again from the records.
    content::AddLabel(badge, Tr("REPLAY"),
                      {60, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                       platform::VerticalAlign::Middle, true});
}

// These numbers go straight to LoadScene, so they must agree with the scenes that RegisterScenes
// sets up.
constexpr int kMenuScene = 0;
constexpr int kGameScene = 1;

}  // namespace

std::unique_ptr<ReplayWorld> ReplayWorld::Create(platform::Replay replay, std::string& error,
                                                 const MixerFactory& makeMixer) {
    // Refused before anything is built, so a null return has put no global state aside.
    if (replay.frameTimes.empty()) {
        error =
            replay.Tag(platform::Replay::kTooLongTag).empty()
                ? "the replay holds no frames"
                : fmt::format("the run went on longer than a replay holds ({:.0f} hours), so it kept none",
                              platform::Replay::kMaxSeconds / 3600);
        return nullptr;
    }
    std::unique_ptr<ReplayWorld> r(new ReplayWorld());
    r->replay = std::move(replay);
    // Opened before the world is made, so that whatever the boot puts into the global state falls
    // inside the scope.
    r->globalScope.emplace();
    r->w = std::make_unique<platform::World>(1);
    platform::World& world = *r->w;
    world.log.echoInfo = false;
    auto store = std::make_unique<platform::MemoryStore>();
    // A value is an int or a string. std::get throws on any other kind, so a new kind needs a
    // branch of its own.
    for (const auto& [key, value] : r->replay.profile) {
        if (const int* i = std::get_if<int>(&value))
            store->SetInt(key, *i);
        else
            store->SetString(key, std::get<std::string>(value));
    }
    world.store = std::move(store);
    auto ads = std::make_unique<platform::LocalAdService>(AdsModeOf(r->replay.Tag("ads")));
    ads->log = &world.log;
    platform::InstallAds(world, std::move(ads));
    auto log = std::make_unique<history::RunLog>();
    log->mode = history::RunLog::Mode::Verify;
    // The daily road's own stream is set up again from the day, as the run's scene load did.
    if (r->replay.Tag("road") == "daily stream" && !r->replay.Tag("daily").empty()) {
        log->replayOwnRoad = true;
        log->nextDaily = r->replay.Tag("daily");
    }
    log->roadRule = history::RunLog::RoadRuleOf(r->replay);
    // The world takes ownership below. This plain pointer stays good as long as the world lives,
    // and result reads through it.
    r->log = log.get();
    world.AddSystem(std::move(log));
    // Before any scene: the sounds find their mixer as they are made, as in the game's world.
    if (makeMixer)
        if (auto mixer = makeMixer(world.log)) world.AddSystem(std::move(mixer));
    content::RegisterScenes(world);
    // The run's world had booted before the run began, unless the run was its first scene: boot
    // the same way, so that the boot's own draws fall where they fell then.
    if (r->replay.Tag("boot") != "in-run") {
        world.scenes.LoadScene(kMenuScene);
        world.FlushSceneLoad();
    }
    // The order matters: the menu boot above makes draws of its own, so the recorded state goes in
    // after it, and before the game scene loads and starts from that state.
    platform::RestoreStart(world, r->replay);
    world.scenes.LoadScene(kGameScene);
    world.FlushSceneLoad();
    AddReplayBadge(world);
    return r;
}

ReplayWorld::~ReplayWorld() = default;

bool ReplayWorld::Step() {
    if (done()) return false;
    // With three frame times the calls play frames 0, 1 and 2 and return true; the fourth returns
    // false and plays nothing.
    platform::PlayFrame(*w, replay, frame, nextEvent);
    ++frame;
    return true;
}

void ReplayWorld::RunToEnd() {
    while (Step()) {
    }
}

// The reference points into the run log, so it must not outlive this object.
const std::optional<history::RunRow>& ReplayWorld::result() const {
    return log->lastRun;
}

std::string RunSummaryLine(const history::RunRow& r) {
    return fmt::format(
        "{} m, {} coins, {} sapphires, {} boosts, {} cones, helicopter: {}, ended by {} after {:.2f} s, "
        "{} experience",
        platform::GroupedNumber(r.distance), platform::GroupedNumber(r.coins), r.sapphires, r.boosts, r.cones,
        platform::Printable(r.helicopter), platform::Printable(r.endedBy), r.seconds,
        platform::GroupedNumber(r.experience));
}

// Seconds are compared as text with three decimals, so 12.3401 and 12.3404 are equal; the other
// fields must match exactly. A field added to the row counts only once it is named here.
bool SameRun(const history::RunRow& a, const history::RunRow& b) {
    return a.distance == b.distance && a.coins == b.coins && a.sapphires == b.sapphires &&
           a.boosts == b.boosts && a.cones == b.cones && a.helicopter == b.helicopter &&
           a.endedBy == b.endedBy && a.experience == b.experience && a.speed == b.speed &&
           a.assisted == b.assisted && a.traffic == b.traffic &&
           fmt::format("{:.3f}", a.seconds) == fmt::format("{:.3f}", b.seconds);
}

}  // namespace lr::app
