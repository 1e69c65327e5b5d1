/*
 * Boots the global state of the game from the stored profile, then runs missions and upgrades on
 * the in-memory copy and writes missions back as they complete. Boot takes cars and balances
 * first, then the level system, then missions, since a newly drawn mission is sized by the
 * player's level. A counter of the run enters through MissionCheck; a reached goal marks the
 * active mission, queues a copy for the banner and saves, and the banner steps then consume that
 * queue from the head. GlobalScope swaps the static instance pointer out and back, so another
 * world can boot its own controller meanwhile.
 */
#include "profile/GlobalController.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "audio/AudioManager.h"
#include "audio/ProfileKeys.h"
#include "missions/MissionUI.h"
#include "platform/ads/AdsSystem.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/ui/ImageView.h"
#include "profile/Bounded.h"

namespace lr::profile {

using missions::Mission;
using missions::MissionType;
using missions::Rarity;

GlobalController* GlobalController::instance = nullptr;

audio::AudioManager* Audio() {
    // Looked up on each call, so the answer follows the instance when a GlobalScope opens or
    // closes.
    return GlobalController::instance ? GlobalController::instance->audioManager : nullptr;
}

namespace {

// The one scope record of the process. `open` is kept apart from `putAside` because a scope may be
// open with nothing put aside, when no controller was live or the one put aside has gone.
struct OpenScope {
    bool open = false;
    GlobalController* putAside = nullptr;
};
OpenScope& TheScope() {
    // A function-local static is built on first use, so no order of static initialisation matters.
    static OpenScope scope;
    return scope;
}

[[noreturn]] void ScopeBroken(const char* what) {
    std::fprintf(stderr, "GlobalScope: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

GlobalScope::GlobalScope() {
    OpenScope& scope = TheScope();
    if (scope.open)
        ScopeBroken("a second world's global state was put aside while one already is (scopes do not nest)");
    // Marked open before the swap; the null instance lets the first controller of the new world
    // pass the `!instance` test in OnCreate and boot fully.
    scope.open = true;
    scope.putAside = GlobalController::instance;
    GlobalController::instance = nullptr;
}

GlobalScope::~GlobalScope() {
    OpenScope& scope = TheScope();
    // Restoring over a live instance would leave that world's behaviours acting on the player's
    // state, so its controller must have cleared the pointer first, by teardown or OnDestroy.
    if (GlobalController::instance)
        ScopeBroken(
            "the scope ended while its own world's global state was still live (end that world first)");
    GlobalController::instance = scope.putAside;
    scope = OpenScope{};
}

const GlobalController* GlobalScope::PutAside() {
    return TheScope().putAside;
}

void GlobalScope::Forget(const GlobalController* going) {
    // Only the pointer is dropped and the scope stays open; its destructor then restores null
    // instead of a dangling controller.
    if (TheScope().putAside == going) TheScope().putAside = nullptr;
}

namespace {

// Keeps empty fields: "4,,7" gives three parts, and an empty text gives one empty part. The parts
// are views into `text`, so the string behind it must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// The whole field must be a decimal integer ("12", "-3"); nothing else is accepted.
std::optional<int> ParseDecimal(std::string_view field) {
    int value = 0;
    const auto* end = field.data() + field.size();
    const auto [ptr, ec] = std::from_chars(field.data(), end, value);
    // from_chars stops at the first character it can't use, so "12x" parses 12 but leaves ptr
    // short of end and is refused. A leading space or plus sign and a number too large for an int
    // are refused as well.
    if (ec != std::errc{} || ptr != end || field.empty()) return std::nullopt;
    return value;
}

}  // namespace

// ---------------------------------------------------------------------------------------- boot

void GlobalController::OnCreate() {
    if (!instance) {
        instance = this;
        // Teardown clears both places that may hold this controller: the instance pointer, or the
        // scope's put-aside pointer if another world is playing. The comparison keeps it from
        // clearing a different controller that has become the instance.
        world().onTeardown.push_back([self = this] {
            if (instance == self) instance = nullptr;
            GlobalScope::Forget(self);
        });
    } else if (instance != this) {
        // A second copy must not boot: it would re-read the profile and rewrite the saved
        // missions from a doomed object, and could send the player into the game scene again.
        object().Destroy();
        return;
    }
    object().DontDestroyOnLoad();
    world().app.targetFrameRate = 60;

    OrderCatalogs();
    RestoreCars();

    auto& store = *world().store;
    // An edited or damaged profile may hold any 32-bit number; the game only works inside its
    // ranges (the level system brings level, experience and rank into theirs).
    sapphires = Amount(store.GetInt(keys::kSapphires));
    coins = Amount(store.GetInt(keys::kCoins));
    missionPoints = Amount(store.GetInt(keys::kMissionPoints));

    // Must come before InitMissions, where AddNewMission reads levelSystem.level to choose the
    // difficulty step.
    levelSystem =
        LevelSystem(store.GetInt(keys::kLevel), store.GetInt(keys::kExperience), store.GetInt(keys::kResets));
    // Set after the assignment above, which puts a whole new LevelSystem in place.
    levelSystem.resetImages = &resetImages;

    platform::Ads(world()).Initialize(gameId, testMode);

    InitMissions();
    InitUpgrades();

    if (!keys::TutorialShown(store)) world().scenes.LoadScene("Game");
}

void GlobalController::OnUpdate() {
    // With no scope open PutAside is null and never equals this, so the check only fires for the
    // controller that an open scope holds.
    if (GlobalScope::PutAside() == this)
        ScopeBroken("the world put aside ticked while another world's global state is live");
    auto& app = world().app;
    if (app.platform == platform::RuntimePlatform::Android && world().input.GetKeyUp(platform::Key::Escape))
        app.Quit();
}

void GlobalController::OnDestroy() {
    // A duplicate destroyed by OnCreate also comes through here; without the comparison it would
    // clear the pointer to the live controller.
    if (instance == this) instance = nullptr;
    GlobalScope::Forget(this);
}

void GlobalController::OrderCatalogs() {
    // Two stable passes: the catalog ends by rank first, then level, authored order kept.
    std::stable_sort(cars.begin(), cars.end(),
                     [](const Car& a, const Car& b) { return a.requiredLevel < b.requiredLevel; });
    // Works because the sort is stable. Cars with (rank, level) of (1,5), (0,20), (0,5) become
    // (1,5), (0,5), (0,20) after the first pass and (0,5), (0,20), (1,5) after this one. Swapping
    // the passes would make level the leading key.
    std::stable_sort(cars.begin(), cars.end(),
                     [](const Car& a, const Car& b) { return a.requiredReset < b.requiredReset; });
    std::stable_sort(upgrades.begin(), upgrades.end(), [](const Upgrade& a, const Upgrade& b) {
        return a.missionPointsRequired < b.missionPointsRequired;
    });
}

void GlobalController::RestoreCars() {
    auto& log = world().log;
    platform::ArrayPrefs prefs(*world().store, log);
    for (const int id : prefs.GetIntArray(keys::kUnlockedCars)) {
        auto it = std::find_if(cars.begin(), cars.end(), [id](const Car& c) { return c.id == id; });
        if (it == cars.end()) {
            // Only a profile from another build (or edited by hand) names a car we do not ship.
            log.Warning(fmt::format("Unlocked Cars: no car with id {} in the catalog; ignored.", id));
            continue;
        }
        // Flags are only ever switched on here, so a car authored as acquired stays so, and an id
        // listed twice does no harm.
        it->acquired = true;
    }

    const int selectedId = world().store->GetInt(keys::kSelectedCar);
    auto it =
        std::find_if(cars.begin(), cars.end(), [selectedId](const Car& c) { return c.id == selectedId; });
    if (it == cars.end()) {
        log.Warning(fmt::format("Selected Car: no car with id {} in the catalog; the starter car is used.",
                                selectedId));
        // The starter is looked up by id, not taken as the first element, because sorting may have
        // moved it.
        it = std::find_if(cars.begin(), cars.end(), [](const Car& c) { return c.id == 0; });
    }
    if (it == cars.end()) {
        log.Error("The car catalog has no starter car (id 0); no car is selected.");
        return;
    }
    it->selected = true;
    it->preview = true;
}

// Answers the first flagged car in catalog order. The pointer leads into `cars`, so it holds only
// while that array is neither reordered nor resized.
Car* GlobalController::SelectedCar() {
    for (auto& car : cars)
        if (car.selected) return &car;
    return nullptr;
}

// ------------------------------------------------------------------------------------ missions

std::string MissionEntry(const Mission& mission) {
    std::string entry;
    WriteMissionEntry(mission, entry);
    return entry;
}

// Old and new progress are stored as one sum: 300 from earlier runs and 50 from this one end the
// entry with ",350", which InitMissions reads back as old progress with new at 0. The seventh
// field is left out at 0, and a six-field entry reads back as no progress. Field order must match
// the indices used in InitMissions.
void WriteMissionEntry(const Mission& mission, std::string& out) {
    const auto& goals = mission.selectedDifficultyGoals;
    out.clear();
    fmt::format_to(std::back_inserter(out), "{},{},{},{},{},{}", mission.id, goals.goal, goals.coinsReward,
                   goals.expReward, static_cast<int>(mission.rarity), mission.completed ? 1 : 0);
    const int progress = AddAmount(goals.oldProgress, goals.newProgress);
    if (progress > 0) fmt::format_to(std::back_inserter(out), ",{}", progress);
}

int DifficultyIndex(int level, int steps) {
    if (steps <= 0) return 0;
    // 32-bit floats, as the brackets were tuned with them: 1-33, 34-66, 67-99 for three steps.
    const float bracket = 100.0f / static_cast<float>(steps);
    // With three steps a bracket is about 33.3: level 33 gives 0.99, rounded up to 1, so index 0;
    // level 34 gives 1.02, rounded up to 2, so index 1. The clamp catches level 0, which would
    // give -1, and levels past the last bracket.
    const int index = static_cast<int>(std::ceil(static_cast<float>(level) / bracket)) - 1;
    return std::clamp(index, 0, steps - 1);
}

// The limits are cumulative, so their order matters. Of 100 equally likely draws, 2 are Legendary,
// 4 Epic, 10 Rare, 30 Uncommon and 54 Common.
Rarity RarityForDraw(int r) {
    if (r < 2) return Rarity::Legendary;
    if (r < 6) return Rarity::Epic;
    if (r < 16) return Rarity::Rare;
    if (r < 46) return Rarity::Uncommon;
    return Rarity::Common;
}

void GlobalController::InitMissions() {
    auto& log = world().log;
    platform::ArrayPrefs prefs(*world().store, log);
    const auto entries = prefs.GetStringArray(keys::kMissions);

    // All or nothing: the first entry with too few fields, a non-number or an id missing from the
    // pool returns false, and the caller drops the missions already restored too. Entries met once
    // three missions are active are skipped unread.
    const auto restore = [&]() -> bool {
        for (const auto& entry : entries) {
            if (activeMissions.size() >= 3) continue;
            const auto fields = SplitCommas(entry);
            if (fields.size() < 6) return false;
            std::vector<int> values;
            values.reserve(fields.size());
            // Every field up to the seventh must parse; further fields are ignored.
            for (std::size_t i = 0; i < fields.size() && i < 7; ++i) {
                const auto v = ParseDecimal(fields[i]);
                if (!v) return false;
                values.push_back(*v);
            }
            const int id = values[0];
            auto tmpl = std::find_if(missionsPool.begin(), missionsPool.end(),
                                     [id](const Mission& m) { return m.id == id; });
            if (tmpl == missionsPool.end()) return false;
            Mission mission = tmpl->Clone();
            // The catalogue's ranges: a goal of 0 would be met by any run, and a reward beyond
            // them would keep the tally going for hours.
            mission.selectedDifficultyGoals.goal = Bound(values[1], 1, kMaxGoal);
            mission.selectedDifficultyGoals.coinsReward = Bound(values[2], 0, kMaxReward);
            mission.selectedDifficultyGoals.expReward = Bound(values[3], 0, kMaxReward);
            mission.rarity = static_cast<Rarity>(values[4]);
            mission.completed = values[5] == 1;
            mission.selectedDifficultyGoals.newProgress = 0;
            mission.selectedDifficultyGoals.oldProgress = values.size() >= 7 ? Amount(values[6]) : 0;
            activeMissions.push_back(std::move(mission));
        }
        return true;
    };

    if (!restore()) {
        log.Error("An error ocurred initializing missions. Missions will be resetted.");
        activeMissions.clear();
    }
    // Room for what play does with missions (a completion queues a copy for the banner, the
    // save retires the completed ones and draws new ones), so none of it allocates later.
    constexpr std::size_t kSpares = 8;
    std::size_t longest = 0;
    for (const auto& tmpl : missionsPool) longest = std::max(longest, tmpl.description.size());
    activeMissions.reserve(4);
    completedMissions.reserve(4);
    drawCandidates.reserve(missionsPool.size());
    spareMissions.reserve(kSpares);
    // Stops at six of the eight reserved places, leaving room for Retire, which discards what
    // doesn't fit. This fill precedes the draws below because AddNewMission takes its copies from
    // these spares.
    while (!missionsPool.empty() && spareMissions.size() < kSpares - 2) {
        Mission spare = missionsPool.front().Clone();
        spare.description.reserve(longest);
        spareMissions.push_back(std::move(spare));
    }
    while (activeMissions.size() < 3) {
        const auto before = activeMissions.size();
        AddNewMission();
        // A pool with only two distinct ids ends here with two active missions; without the break
        // the loop would never finish.
        if (activeMissions.size() == before) break;  // an empty pool: logged by AddNewMission
    }
    missionEntries.resize(4);
    for (auto& entry : missionEntries) entry.reserve(48);
    missionsValue.reserve(256);
    // Stores the result at once, so newly drawn missions are the same ones at the next start.
    SaveActiveMissions();
}

// Draws evenly among the pool missions whose id isn't active. A completed mission still in the
// active list counts as active, so it can't be drawn again until RemoveCompletedMissions has taken
// it out.
void GlobalController::AddNewMission() {
    std::vector<const Mission*>& candidates = drawCandidates;
    candidates.clear();
    candidates.reserve(missionsPool.size());
    for (const auto& tmpl : missionsPool) {
        const bool active = std::any_of(activeMissions.begin(), activeMissions.end(),
                                        [&](const Mission& m) { return m.id == tmpl.id; });
        if (!active) candidates.push_back(&tmpl);
    }
    if (candidates.empty()) {
        world().log.Error("The mission pool has no mission left to draw.");
        return;
    }
    auto& random = world().random;
    const int i = random.Range(0, static_cast<int>(candidates.size()));
    Mission mission = CopyOf(*candidates[static_cast<std::size_t>(i)]);
    mission.rarity = RarityForDraw(random.Range(0, 100));

    const auto& steps = *mission.difficultyGoals;
    // A mission without steps keeps the goals copied from its template. With three steps, level 40
    // picks index 1, the middle one.
    if (!steps.empty()) {
        const int index = DifficultyIndex(levelSystem.level, static_cast<int>(steps.size()));
        mission.selectedDifficultyGoals = steps[static_cast<std::size_t>(index)];
    }
    activeMissions.push_back(std::move(mission));
}

void GlobalController::SaveActiveMissions() {
    // The entries only ever grow in number, so each keeps the room of its last save.
    if (missionEntries.size() < activeMissions.size()) missionEntries.resize(activeMissions.size());
    for (std::size_t i = 0; i < activeMissions.size(); ++i)
        WriteMissionEntry(activeMissions[i], missionEntries[i]);
    // The span covers only as many entries as there are active missions, so leftover text in later
    // slots never reaches the store.
    platform::ArrayPrefs(*world().store, world().log)
        .SetStringArray(keys::kMissions,
                        std::span<const std::string>(missionEntries.data(), activeMissions.size()),
                        missionsValue);
}

Mission GlobalController::CopyOf(const Mission& source) {
    if (spareMissions.empty()) return source.Clone();
    Mission copy = std::move(spareMissions.back());
    spareMissions.pop_back();
    // Copy assignment lets the strings reuse the room the spare already holds. It also copies the
    // source's state, so the completed flag and the UI pointer are reset afterwards.
    copy = source;
    copy.completed = false;
    copy.missionUI = nullptr;
    return copy;
}

void GlobalController::Retire(Mission&& done) {
    // Pushes only within the reserved capacity, so the list never reallocates. When it is full,
    // `done` isn't moved from and stays with the caller.
    if (spareMissions.size() < spareMissions.capacity()) spareMissions.push_back(std::move(done));
}

int GlobalController::RemoveCompletedMissions() {
    int removed = 0;
    for (auto& mission : activeMissions)
        if (mission.completed) {
            ++removed;
            Retire(std::move(mission));
            // A moved-from mission's contents shouldn't be relied on, and the erase below selects
            // by this flag.
            mission.completed = true;  // still to be erased below
        }
    activeMissions.erase(std::remove_if(activeMissions.begin(), activeMissions.end(),
                                        [](const Mission& m) { return m.completed; }),
                         activeMissions.end());
    return removed;
}

void GlobalController::MissionCheck(MissionType type, int value1, int value2) {
    if (!missionsCount) return;
    // Only the first open mission of the type is served per call. Skipping completed ones keeps
    // later calls of the same run from completing a mission twice.
    auto it = std::find_if(activeMissions.begin(), activeMissions.end(),
                           [type](const Mission& m) { return m.type == type && !m.completed; });
    if (it == activeMissions.end()) return;
    Mission& mission = *it;
    auto& goals = mission.selectedDifficultyGoals;
    bool done = false;
    switch (type) {
        case MissionType::CollectCoins:
        case MissionType::TravelDistance:
        case MissionType::PickUpBoosts:
        case MissionType::ConeHit:
            done = value1 >= goals.goal;
            break;
        case MissionType::WinHelicopter:
            done = value1 > 0;
            break;
        case MissionType::DoNotCollectCoins:
        case MissionType::ConeAvoid:
            // The goal applies to the difference: 900 against 300 leaves 600, which meets a goal
            // of 500.
            done = value1 - value2 >= goals.goal;
            break;
        case MissionType::TravelDistanceAccumulative:
        case MissionType::CollectCoinsAccumulative:
        case MissionType::PickUpBoostsAccumulative:
            // Replaced, not added, so value1 must be the run's total so far and repeated calls
            // don't count twice. Old progress 800 with 250 this run makes 1050 and meets a goal of
            // 1000.
            goals.newProgress = value1;
            done = AddAmount(goals.oldProgress, goals.newProgress) >= goals.goal;
            break;
    }
    if (done) ShowMissionComplete(mission);
}

void GlobalController::ShowMissionComplete(Mission& mission) {
    // Set before the save so the stored entry carries the 1. The mission itself stays in the
    // active list; the banner works on a separate copy and survives its removal.
    mission.completed = true;
    completedMissions.push_back(CopyOf(mission));
    if (completedMissionAnimator) completedMissionAnimator->SetTrigger("Complete");
    SaveActiveMissions();
}

void GlobalController::ShowCompletedMission() {
    if (completedMissions.empty()) {
        world().log.Warning("ShowCompletedMission: no completed mission queued");
        return;
    }
    Mission& head = completedMissions.front();
    // CopyOf left this pointer null, so the banner's row is attached before the refresh.
    head.missionUI = completedMission;
    head.RefreshUI(false);
    if (audioManager) audioManager->Play("Whoosh Move 2");
}

void GlobalController::CompleteMission() {
    if (completedMissions.empty()) {
        world().log.Warning("CompleteMission: no completed mission queued");
        return;
    }
    if (completedMission && completedMission->icon) {
        completedMission->icon->sprite = missionCompleteIcon;
        completedMission->icon->color = confirmColor;
    }
    if (audioManager) audioManager->Play("Mission Complete");
    // The head's strings go back to the spares before the erase shifts the queue. MoveAway then
    // sees only the missions still waiting.
    Retire(std::move(completedMissions.front()));
    completedMissions.erase(completedMissions.begin());
}

void GlobalController::MoveAway() {
    if (audioManager) audioManager->Play("Whoosh Move 2");
    // CompleteMission has already removed the mission just shown, so a non-empty queue means
    // another is waiting and the trigger is set again for it.
    if (!completedMissions.empty() && completedMissionAnimator)
        completedMissionAnimator->SetTrigger("Complete");
}

// ------------------------------------------------------------------------------------ upgrades

void GlobalController::InitUpgrades() {
    auto& log = world().log;
    platform::ArrayPrefs prefs(*world().store, log);
    for (const auto& entry : prefs.GetStringArray(keys::kUpgrades)) {
        const auto fields = SplitCommas(entry);
        // The size test comes first so that an entry without a comma never reaches fields[1]; it
        // ends as nullopt and is skipped below.
        const auto id = fields.size() >= 2 ? ParseDecimal(fields[0]) : std::nullopt;
        const auto level = fields.size() >= 2 ? ParseDecimal(fields[1]) : std::nullopt;
        if (!id || !level) {
            // Only an edited profile holds such an entry; the upgrade keeps its level.
            log.Warning("upgrades: entry \"" + entry + "\" is not an id and a level; ignored.");
            continue;
        }
        auto it =
            std::find_if(upgrades.begin(), upgrades.end(), [&](const Upgrade& u) { return u.id == *id; });
        if (it == upgrades.end()) continue;
        // A stored level of 9 on an upgrade whose maxLevel is 5 becomes 5, and a negative one
        // becomes 0. Unlike with missions, one bad entry doesn't discard the others.
        it->level = std::clamp(*level, 0, it->maxLevel);
    }
}

float GlobalController::GetUpgradeValue(int id) const {
    for (const auto& upgrade : upgrades)
        if (upgrade.id == id) return upgrade.GetValue();
    return 0;
}

}  // namespace lr::profile
