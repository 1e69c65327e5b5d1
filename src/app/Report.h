#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "history/RunOutcome.h"

namespace lr::platform {
class World;
}
namespace lr::run {
class GameManager;
}

namespace lr::app {

// One run as the report tells it.
struct RunRecord {
    int distance = 0;
    int coins = 0;
    int sapphires = 0;
    int boosts = 0;
    int cones = 0;
    bool crashed = false;
    double crashedAt = -1;  // game time of the crash
    history::HeliReached helicopter = history::HeliReached::NotReached;
    // The end of the run: the experience it earned (the save's newExperience), and once the
    // tally is over the level and rank it left, the balance the screen showed and the one
    // stored.
    int experience = 0;
    bool tallied = false;
    int level = 0;
    int rank = 0;
    int shownBalance = -1;
    int storedBalance = -1;

    // What ended the run; None while the car still drives.
    history::EndedBy cause = history::EndedBy::None;
    // The spawn pattern that placed the traffic car hit (its registration number and its grid,
    // rows nearest first, separated by '/'); 0 and "" for any other end.
    int pattern = 0;
    std::string patternGrid;
    // The pattern laid just before that one (empty stretches of road skipped): a crash is often
    // made unavoidable by the two together. 0 and "" when unknown or for any other end.
    int previousPattern = 0;
    std::string previousPatternGrid;
    // Coins the tripling video added after the crash (0 when none was watched); `coins` includes
    // them.
    int videoCoins = 0;
    int coinsAtCrash = 0;
    // The section the crash happened in: "CarDodgeCar", "PreMissiles" or "Missiles".
    std::string section;
    // The helicopter's difficulty: the one its attack used, or for a run that did not see the
    // attack the one it would have met (rank + level / 10).
    int heliDifficulty = 0;
    double startedAt = 0;  // game time when the run's scene loaded
    // The active missions when the run started (template id and type) and the ids of those the
    // run completed.
    struct MissionSeen {
        int id = 0;
        std::string type;
    };
    std::vector<MissionSeen> missions;
    std::vector<int> missionsCompleted;
    // Garage purchases made after this run, before the next one.
    struct Purchase {
        std::string kind;  // "upgrade" or "car"
        int id = 0;
        std::string name;
        int level = 0;  // the upgrade level bought (cars: 0)
        int price = 0;
        std::string currency;  // "Coin" or "Sapphire"
    };
    std::vector<Purchase> purchases;
    // The road as the car met it (road/RoadFairness): each stretch of traffic that needed
    // better than the fair timing, and the tightest stretch of the run. Times are seconds since
    // the run began; slack is the widest timing the stretch allows (ms, -1: nothing passes).
    struct RoadStretch {
        double time = 0;
        int distance = 0;
        int slackMs = 0;
    };
    std::vector<RoadStretch> walls;
    int stretches = 0;
    RoadStretch worstStretch;
};

struct ProfileRecord {
    int coins = 0;
    int sapphires = 0;
    int level = 1;
    int rank = 0;
    int missionPoints = 0;
};

// Watches the game scene frame by frame and keeps a record of every run: a run begins with
// each load of the game scene and ends with the next load or with the program.
class RunTracker {
public:
    void Observe(platform::World& world);

    const std::vector<RunRecord>& runs() const { return records; }
    int crashes() const;
    // Runs whose end-of-run tally is over.
    int tallied() const;
    // A crashed run's end-of-run save is done this long (game time) after the crash.
    static constexpr double kSettleSeconds = 3.0;
    // With --runs N: whether N runs are played by game time `now`. The autopilot's runs count
    // once their tally is over; a player's once its crash has settled.
    bool Played(int runs, bool autopilot, double now) const;
    // The current run's game manager (nullptr outside the game scene).
    run::GameManager* current() const { return manager; }

    static ProfileRecord Profile();

private:
    std::vector<RunRecord> records;
    run::GameManager* manager = nullptr;
    int seenLoads = -1;
    int sapphiresAtStart = 0;
    // Upgrade levels and owned cars as last seen, to notice purchases wherever they are made.
    std::vector<int> upgradeLevels;
    std::vector<char> carsOwned;
    void ObservePurchases();
    void ObserveCrash(RunRecord& r);
    // The stretches of road the spawner filled, one per pattern (or empty step) in the order
    // laid, as [from, to) in z: what the report needs to name the pattern before the one hit.
    std::array<std::pair<float, float>, 64> laid{};
    std::size_t laidCount = 0;
    float laidUpTo = 0;
    void ObserveSpawner();
    int PatternBefore(float z) const;
    void ObserveRoad(RunRecord& r) const;
};

// The report also carries the catalog the runs were played with (upgrade prices by level, cars,
// the helicopter's distance window), so whoever reads it needs no copy of the data files.
std::string ReportJson(const std::vector<RunRecord>& runs, const ProfileRecord& profile);
// False and a message when the file cannot be written.
bool WriteReport(const std::string& path, const std::vector<RunRecord>& runs, const ProfileRecord& profile,
                 std::string& error);

}  // namespace lr::app
