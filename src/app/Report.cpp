/*
 * Follows the runs of a world and turns them into a JSON report. Observe opens a record when a
 * scene load brings a GameManager, then copies the run's counts into it on each call; the crash
 * adds its cause, and the end of the tally adds the balances. Purchases are found by comparing the
 * global state with what the previous call saw, and they go to the latest record. ReportJson joins
 * the records with the catalog and the profile, and WriteReport puts the text in a file.
 */
#include "app/Report.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "audio/ProfileKeys.h"
#include "heli/Helicopter.h"
#include "platform/core/FileWrite.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunOutcome.h"
#include "run/UIManager.h"

namespace lr::app {

// Counted afresh from the records, so a run whose crashed flag Observe takes back drops out again.
int RunTracker::crashes() const {
    int n = 0;
    for (const RunRecord& r : records) n += r.crashed ? 1 : 0;
    return n;
}

int RunTracker::tallied() const {
    int n = 0;
    for (const RunRecord& r : records) n += r.tallied ? 1 : 0;
    return n;
}

// Zero or fewer runs means no limit, so the answer is then false. A bot's run counts once it is
// tallied.
bool RunTracker::Played(int runs, bool autopilot, double now) const {
    if (runs <= 0) return false;
    if (autopilot) return tallied() >= runs;
    const RunRecord* last = records.empty() ? nullptr : &records.back();
    // A player's last run must still be crashed, and for long enough: with runs at 2 and the
    // second crash at 100 s, this turns true at 100 + kSettleSeconds. If a third run has begun by
    // then, it has to crash and settle too.
    return last && last->crashed && now - last->crashedAt >= kSettleSeconds && crashes() >= runs;
}

namespace {

// The number a label shows with its thousands separators; -1 when it shows none.
int ShownNumber(const platform::TextLabel* label) {
    if (!label) return -1;
    int value = 0;
    bool any = false;
    // Every character but a digit is skipped, so "1,234" grows as 1, 12, 123, 1234. The flag keeps
    // a shown "0" apart from a label without digits.
    for (char c : label->text()) {
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            any = true;
        }
    }
    return any ? value : -1;
}

// The tally is over once the dead screen's buttons work and the run counter is empty.
bool TallyOver(const run::GameManager& manager) {
    // The experience still to be paid out must be down to zero as well. Only the first dead screen
    // button is asked, and it has to exist.
    if (!manager.checkExpAndCoins || manager.newExperience > 0 || !manager.uiManager) return false;
    const auto& buttons = manager.uiManager->deadButtons;
    if (buttons.empty() || !buttons.front() || !buttons.front()->interactable) return false;
    // A manager without this label counts as having an empty counter.
    return !manager.newCoinText || manager.newCoinText->text().empty();
}

const char* MissionTypeName(missions::MissionType type) {
    using missions::MissionType;
    // There is no default case, so compilers that warn about unhandled enum values can point at a
    // type added later. A value outside the enum falls through to "Unknown".
    switch (type) {
        case MissionType::CollectCoins:
            return "CollectCoins";
        case MissionType::TravelDistance:
            return "TravelDistance";
        case MissionType::PickUpBoosts:
            return "PickUpBoosts";
        case MissionType::WinHelicopter:
            return "WinHelicopter";
        case MissionType::DoNotCollectCoins:
            return "DoNotCollectCoins";
        case MissionType::ConeHit:
            return "ConeHit";
        case MissionType::ConeAvoid:
            return "ConeAvoid";
        case MissionType::TravelDistanceAccumulative:
            return "TravelDistanceAccumulative";
        case MissionType::CollectCoinsAccumulative:
            return "CollectCoinsAccumulative";
        case MissionType::PickUpBoostsAccumulative:
            return "PickUpBoostsAccumulative";
    }
    return "Unknown";
}

const char* SectionName(run::GameSection section) {
    switch (section) {
        case run::GameSection::CarDodgeCar:
            return "CarDodgeCar";
        case run::GameSection::Missiles:
            return "Missiles";
        case run::GameSection::PreMissiles:
            return "PreMissiles";
    }
    return "Unknown";
}

const char* CurrencyName(profile::CurrencyType currency) {
    return currency == profile::CurrencyType::Sapphire ? "Sapphire" : "Coin";
}

// Writes the cells in stored order with a slash between rows: width 3 and cells 1 0 0 0 1 1 give
// "100/011". A cell other than 1 is written as 0.
std::string GridText(const road::Pattern& pattern) {
    std::string grid;
    const int width = pattern.Width();
    for (std::size_t i = 0; i < pattern.pattern.size(); ++i) {
        // The width test comes first because a remainder by zero is undefined; without a width the
        // grid is one unbroken row.
        if (width > 0 && i > 0 && i % static_cast<std::size_t>(width) == 0) grid += '/';
        grid += pattern.pattern[i] == 1 ? '1' : '0';
    }
    return grid;
}

// The first match in the order of these lists wins. The pointer leads into the map's own lists, so
// use it before they change.
const road::Pattern* FindPattern(const road::MapController& map, int number) {
    for (const auto* list : {&map.coinPatterns, &map.specialCoinPatterns, &map.enemyPatterns,
                             &map.conePatterns, &map.boostPatterns, &map.sapphireGemPatterns})
        for (const road::Pattern& p : *list)
            if (p.number == number) return &p;
    return nullptr;
}

}  // namespace

ProfileRecord RunTracker::Profile() {
    ProfileRecord p;
    // Without a global controller the record keeps its default values.
    if (const auto* global = profile::GlobalController::instance) {
        p.coins = global->coins;
        p.sapphires = global->sapphires;
        p.level = global->levelSystem.level;
        p.rank = global->levelSystem.resets;
        p.missionPoints = global->missionPoints;
    }
    return p;
}

void RunTracker::Observe(platform::World& world) {
    // The count also changes when the same scene is loaded again, so each new try gets its own
    // record. The manager pointer is replaced here before anything reads it, since the old one
    // belonged to the scene before. In a scene without a GameManager it becomes null, and the rest
    // of the run's tracking is skipped.
    if (world.scenes.loadCount() != seenLoads) {
        seenLoads = world.scenes.loadCount();
        manager = world.FindObjectOfType<run::GameManager>(true);
        if (manager) {
            records.emplace_back();
            const auto* global = profile::GlobalController::instance;
            // The global number is a balance, not a count for the run. The run's share is the
            // difference: 40 now and 43 later make 3.
            sapphiresAtStart = global ? global->sapphires : 0;
            RunRecord& started = records.back();
            started.startedAt = world.time.time;
            // Forget the stretches of the run before, and start from where the spawner's counter
            // stands now, so road laid during the load is not taken for a new stretch.
            laidCount = 0;
            const auto* map = dynamic_cast<const road::MapController*>(manager->mapController);
            laidUpTo = map ? map->objectsDistanceCounter : 0;
            if (global) {
                // A first estimate with whole-number division: 2 resets and level 37 give 2 + 3 =
                // 5. The helicopter's own figure replaces it further down, if it comes to shoot.
                started.heliDifficulty = global->levelSystem.resets + global->levelSystem.level / 10;
                for (const missions::Mission& m : global->activeMissions)
                    started.missions.push_back({m.id, MissionTypeName(m.type)});
            }
        }
    }
    // Called before the early return, so that what is bought in a scene without a run is still
    // noticed.
    ObservePurchases();
    if (!manager || records.empty()) return;

    RunRecord& r = records.back();
    const run::Player* car = manager->playerComponent;
    const bool crashed = car && car->isDead;
    r.distance = manager->distanceTraveled;
    r.coins = manager->coinsCollected;
    r.boosts = manager->boostsCollected;
    r.cones = manager->conesHit;
    if (const auto* global = profile::GlobalController::instance)
        r.sapphires = global->sapphires - sapphiresAtStart;
    ObserveRoad(r);
    // Kept because r.crashed is overwritten below. In the very frame of the crash it is still
    // false, so missions completed in that frame count.
    const bool crashedBefore = r.crashed;
    if (!crashed) ObserveSpawner();
    // True only in the frame where the flag turns on. If the car drives again the flag goes back,
    // and a second crash takes its own time and coin count.
    if (crashed && !r.crashed) {
        r.crashedAt = world.time.time;
        r.coinsAtCrash = r.coins;
        ObserveCrash(r);
    }
    // Coins that arrive after the crash: 120 at the crash and 200 now give 80.
    if (crashed) r.videoCoins = std::max(0, r.coins - r.coinsAtCrash);
    r.crashed = crashed;
    // Missions complete only while the car drives; the save after the crash replaces them.
    if (!crashedBefore) {
        if (const auto* global = profile::GlobalController::instance) {
            r.missionsCompleted.clear();
            for (const missions::Mission& m : global->activeMissions)
                if (m.completed) r.missionsCompleted.push_back(m.id);
        }
    }

    // The tally ends with this counter at zero, so the highest value seen is the run's experience,
    // not the latest.
    if (crashed) r.experience = std::max(r.experience, manager->newExperience);
    // Read once, in the first frame the tally is over, so the label and the store are compared at
    // the same moment.
    if (crashed && !r.tallied && TallyOver(*manager)) {
        r.tallied = true;
        if (const auto* global = profile::GlobalController::instance) {
            r.level = global->levelSystem.level;
            r.rank = global->levelSystem.resets;
        }
        r.shownBalance = ShownNumber(manager->oldCoinText);
        // -1 stands for no store, or for a key the store does not have.
        r.storedBalance = world.store ? world.store->GetInt(keys::kCoins, -1) : -1;
    }

    // The helicopter still comes for a car that crashed during the warning and leaves after one
    // hit in the attack: what counts is how far the attack had got when the run ended.
    r.helicopter =
        run::HeliReachedIn(crashed ? manager->sectionAtCrash : manager->gameSection, manager->attackMet);
    // From the frame after the crash on, the difficulty stays as it was.
    if (crashedBefore) return;
    // The helicopter works its difficulty out when it starts aiming, after its fly-in.
    if (manager->gameSection == run::GameSection::Missiles)
        if (const heli::Helicopter* h = manager->helicopterComponent; h && h->shoots > 0)
            r.heliDifficulty = h->difficulty;
}

void RunTracker::ObserveRoad(RunRecord& r) const {
    const auto* map = dynamic_cast<const road::MapController*>(manager->mapController);
    // The number of stretches met serves as the mark of change: while it equals the one in the
    // record, nothing is copied.
    if (!map || map->stretchesMet == r.stretches) return;
    // Makes the time count from the start of the run, cuts the distance to whole units and turns
    // the slack into milliseconds: 0.25 becomes 250. Any negative slack becomes -1.
    const auto stretch = [&](const road::MapController::Wall& w) {
        return RunRecord::RoadStretch{w.time - r.startedAt, static_cast<int>(w.distance),
                                      w.slack < 0 ? -1 : static_cast<int>(std::lround(w.slack * 1000.0f))};
    };
    r.stretches = map->stretchesMet;
    r.walls.clear();
    for (const auto& w : map->walls) r.walls.push_back(stretch(w));
    r.worstStretch = stretch(map->worst);
}

void RunTracker::ObserveCrash(RunRecord& r) {
    r.section = SectionName(manager->gameSection);
    const run::Player* car = manager->playerComponent;
    const platform::SceneObject* into = car ? car->crashedInto : nullptr;
    r.cause = run::EndedByHit(true, into);
    // Only a traffic hit is traced to a pattern. The climb starts at the touched object and stops
    // at the first ancestor for which PatternOf gives a number other than 0.
    if (r.cause == history::EndedBy::Traffic) {
        // The pool hands out the car's root; the body it has under it is what touched the car.
        if (const auto* map = dynamic_cast<const road::MapController*>(manager->mapController))
            for (const platform::SceneObject* o = into; o && !r.pattern; o = o->parent())
                if (const int number = map->PatternOf(*o)) {
                    r.pattern = number;
                    if (const road::Pattern* p = FindPattern(*map, number)) r.patternGrid = GridText(*p);
                    // Takes the position of the object that carries the number, not of the body
                    // that was touched, because the stretches are matched against the positions of
                    // pool objects.
                    r.previousPattern = PatternBefore(o->transform.position().z);
                    if (const road::Pattern* p = FindPattern(*map, r.previousPattern))
                        r.previousPatternGrid = GridText(*p);
                }
    }
}

void RunTracker::ObserveSpawner() {
    const auto* map = manager ? dynamic_cast<const road::MapController*>(manager->mapController) : nullptr;
    // An unchanged counter means that nothing was laid since the last look.
    if (!map || map->objectsDistanceCounter == laidUpTo) return;
    // One pattern or empty step a frame at most; the oldest stretches, far behind the car, go.
    if (laidCount == laid.size()) {
        // When the list is full everything moves down one place over the oldest entry. The entries
        // thus stay in the order they were laid, which PatternBefore needs to walk backwards.
        std::move(laid.begin() + 1, laid.end(), laid.begin());
        --laidCount;
    }
    // A counter that went from 120 to 150 is stored as (120, 150), and the next stretch begins at
    // 150.
    laid[laidCount++] = {laidUpTo, map->objectsDistanceCounter};
    laidUpTo = map->objectsDistanceCounter;
}

// Finds the stretch that holds z, then goes back from it to the nearest one that has an object
// with a pattern number. With stretches (100, 120], (120, 150] and (150, 180] and z at 180, it
// tries the middle one first and, if that was an empty step, the first. The answer is 0 when none
// has a number.
int RunTracker::PatternBefore(float z) const {
    const auto* map = dynamic_cast<const road::MapController*>(manager->mapController);
    if (!map) return 0;
    // Objects stand at the far end of their row, so a pattern's objects lie in (from, to].
    std::size_t hit = laidCount;
    // If no stretch holds z, hit stays at laidCount and the search begins with the newest. The
    // small margin allows for float rounding at the far end.
    for (std::size_t i = 0; i < laidCount; ++i)
        if (z > laid[i].first && z <= laid[i].second + 1e-3f) hit = i;
    // The test comes before the decrement, so hit 2 tries 1 and then 0, and the unsigned index is
    // never used after it wraps.
    for (std::size_t k = hit; k-- > 0;) {
        const auto [from, to] = laid[k];
        for (const road::ObjectPool* pool :
             {map->enemiesPool, map->conesPool, map->coinsPool, map->boostsPool, map->sapphireGemPool}) {
            if (!pool) continue;
            // Objects are matched by where they stand now, so one that the pool has since placed
            // farther on no longer counts for its old stretch.
            for (const platform::SceneObject* o : pool->pool) {
                const float at = o->transform.position().z;
                if (at > from && at <= to + 1e-3f)
                    if (const int number = map->PatternOf(*o)) return number;
            }
        }
    }
    return 0;
}

void RunTracker::ObservePurchases() {
    const auto* global = profile::GlobalController::instance;
    if (!global) return;
    const auto& upgrades = global->upgrades;
    const auto& cars = global->cars;
    // Different sizes mean there is nothing to compare with yet. That call only takes the present
    // levels and cars as the baseline; otherwise everything already owned would be reported as
    // bought.
    const bool first = upgradeLevels.size() != upgrades.size() || carsOwned.size() != cars.size();
    if (first) {
        upgradeLevels.assign(upgrades.size(), 0);
        carsOwned.assign(cars.size(), 0);
    }
    // Before the first run there is no record to charge. The levels below still move on, so such a
    // purchase is not put on a later run.
    RunRecord* last = records.empty() ? nullptr : &records.back();
    for (std::size_t i = 0; i < upgrades.size(); ++i) {
        const profile::Upgrade& u = upgrades[i];
        // One level at a time, each at the price it had when it was bought.
        for (int level = upgradeLevels[i] + 1; !first && last && level <= u.level; ++level) {
            // The price depends on the level the upgrade is at, so it is asked of a copy set one
            // level lower. Going from 2 to 4 gives two purchases: level 3 at the price of level 2,
            // and level 4 at the price of level 3.
            profile::Upgrade before = u;
            before.level = level - 1;
            last->purchases.push_back(
                {"upgrade", u.id, u.name, level, before.GetPrice(), CurrencyName(u.currency)});
        }
        upgradeLevels[i] = u.level;
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
        const profile::Car& c = cars[i];
        // A car is reported once, when it turns from not owned to owned. One that an ad can unlock
        // is entered at price 0, whatever its listed price.
        if (!first && last && c.acquired && !carsOwned[i])
            last->purchases.push_back({"car", c.id, c.name, 0, c.unlockableWithAd ? 0 : c.price, "Coin"});
        carsOwned[i] = c.acquired ? 1 : 0;
    }
}

namespace {
// A backslash goes before each quote and each backslash, as JSON asks, so that neither ends the
// string early nor changes the character after it.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Returns members without braces around them, for EndOfRunJson to place inside the run's object.
// The doubled braces in the format text print single ones.
std::string RoadJson(const RunRecord& r) {
    const auto one = [](const RunRecord::RoadStretch& w) {
        return fmt::format("{{\"time\": {:.2f}, \"distance\": {}, \"slackMs\": {}}}", w.time, w.distance,
                           w.slackMs);
    };
    std::string walls;
    for (const auto& w : r.walls) walls += (walls.empty() ? "" : ", ") + one(w);
    // With no stretch met there is no worst one, so null is written instead of a record of zeros.
    return fmt::format("\"walls\": [{}], \"stretches\": {}, \"worstStretch\": {}", walls, r.stretches,
                       r.stretches ? one(r.worstStretch) : "null");
}

// Also a bare list of members, which ReportJson puts at the end of each run. Each list item writes
// its comma before itself, unless its list is still empty.
std::string EndOfRunJson(const RunRecord& r) {
    std::string missions, completed, purchases;
    for (const auto& m : r.missions)
        missions +=
            fmt::format("{}{{\"id\": {}, \"type\": {}}}", missions.empty() ? "" : ", ", m.id, Quoted(m.type));
    for (int id : r.missionsCompleted) completed += fmt::format("{}{}", completed.empty() ? "" : ", ", id);
    for (const auto& p : r.purchases)
        purchases += fmt::format(
            "{}{{\"kind\": {}, \"id\": {}, \"name\": {}, \"level\": {}, \"price\": {}, \"currency\": {}}}",
            purchases.empty() ? "" : ", ", Quoted(p.kind), p.id, Quoted(p.name), p.level, p.price,
            Quoted(p.currency));
    // The names sit in the format text and the values in the argument list, matched by order
    // alone, so change both together. A run that has not crashed gets the duration 0.
    return fmt::format(
        "\"cause\": {}, \"pattern\": {}, \"patternGrid\": {}, \"previousPattern\": {}, "
        "\"previousPatternGrid\": {}, "
        "\"videoCoins\": {}, \"section\": {}, \"heliDifficulty\": {}, "
        "\"duration\": {:.2f}, \"missions\": [{}], \"missionsCompleted\": [{}], \"purchases\": [{}], {}",
        Quoted(history::Text(r.cause)), r.pattern, Quoted(r.patternGrid), r.previousPattern,
        Quoted(r.previousPatternGrid), r.videoCoins, Quoted(r.section), r.heliDifficulty,
        r.crashed ? r.crashedAt - r.startedAt : 0.0, missions, completed, purchases, RoadJson(r));
}

std::string CatalogJson() {
    std::string upgrades, cars;
    if (const auto* global = profile::GlobalController::instance) {
        for (const profile::Upgrade& u : global->upgrades) {
            std::string prices;
            // A copy, so that stepping through the levels leaves the player's own upgrade as it
            // is. The price at index i is what the step from level i to i + 1 costs, so a maxLevel
            // of 3 gives three prices.
            profile::Upgrade at = u;
            for (int level = 0; level < u.maxLevel; ++level) {
                at.level = level;
                prices += fmt::format("{}{}", prices.empty() ? "" : ", ", at.GetPrice());
            }
            upgrades += fmt::format(
                "{}\n      {{\"id\": {}, \"name\": {}, \"currency\": {}, \"missionPointsRequired\": {}, "
                "\"prices\": [{}]}}",
                upgrades.empty() ? "" : ",", u.id, Quoted(u.name), Quoted(CurrencyName(u.currency)),
                u.missionPointsRequired, prices);
        }
        for (const profile::Car& c : global->cars)
            cars += fmt::format(
                "{}\n      {{\"id\": {}, \"name\": {}, \"price\": {}, \"requiredLevel\": {}, "
                "\"requiredReset\": {}, \"unlockableWithAd\": {}}}",
                cars.empty() ? "" : ",", c.id, Quoted(c.name), c.price, c.requiredLevel, c.requiredReset,
                c.unlockableWithAd ? "true" : "false");
    }
    // Without a global controller both lists are empty, but the window is still written. The text
    // ends with a comma because the profile follows it in ReportJson.
    return fmt::format(
        "  \"catalog\": {{\n    \"heliWindow\": [{}, {}],\n    \"upgrades\": [{}],\n    \"cars\": [{}]\n  "
        "}},\n",
        run::GameManager::kHeliFrom, run::GameManager::kHeliBelow, upgrades, cars);
}

}  // namespace

std::string ReportJson(const std::vector<RunRecord>& runs, const ProfileRecord& profile) {
    std::string out = "{\n  \"runs\": [";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& r = runs[i];
        out += fmt::format(
            "{}\n    {{\"distance\": {}, \"coins\": {}, \"sapphires\": {}, \"boosts\": {}, \"cones\": {}, "
            "\"crashed\": {}, \"helicopter\": {}, \"experience\": {}, \"tallied\": {}, \"level\": {}, "
            "\"rank\": {}, \"shownBalance\": {}, \"storedBalance\": {}, {}}}",
            i ? "," : "", r.distance, r.coins, r.sapphires, r.boosts, r.cones, r.crashed ? "true" : "false",
            Quoted(history::Text(r.helicopter)), r.experience, r.tallied ? "true" : "false", r.level, r.rank,
            r.shownBalance, r.storedBalance, EndOfRunJson(r));
    }
    // Without runs the bracket closes on the same line, which gives an empty list.
    out += runs.empty() ? "],\n" : "\n  ],\n";
    out += CatalogJson();
    out += fmt::format(
        "  \"profile\": {{\"coins\": {}, \"sapphires\": {}, \"level\": {}, \"rank\": {}, \"missionPoints\": "
        "{}}}\n}}\n",
        profile.coins, profile.sapphires, profile.level, profile.rank, profile.missionPoints);
    return out;
}

bool WriteReport(const std::string& path, const std::vector<RunRecord>& runs, const ProfileRecord& profile,
                 std::string& error) {
    // The whole text is made before the file is touched; the result and the error are those of
    // WriteWholeFile.
    return platform::WriteWholeFile(path, ReportJson(runs, profile), error);
}

}  // namespace lr::app
