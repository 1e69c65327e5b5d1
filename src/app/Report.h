#pragma once

#include <string>
#include <vector>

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
    // "not reached", "warning", "attack" or "survived"
    std::string helicopter = "not reached";
    // The end of the run: the experience it earned (the save's newExperience), and once the
    // tally is over the level and rank it left, the balance the screen showed and the one
    // stored.
    int experience = 0;
    bool tallied = false;
    int level = 0;
    int rank = 0;
    int shownBalance = -1;
    int storedBalance = -1;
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
    // The current run's game manager (nullptr outside the game scene).
    run::GameManager* current() const { return manager; }

    static ProfileRecord Profile();

private:
    std::vector<RunRecord> records;
    run::GameManager* manager = nullptr;
    int seenLoads = -1;
    int sapphiresAtStart = 0;
    bool attackSeen = false;
};

std::string ReportJson(const std::vector<RunRecord>& runs, const ProfileRecord& profile);
// False and a message when the file cannot be written.
bool WriteReport(const std::string& path, const std::vector<RunRecord>& runs, const ProfileRecord& profile,
                 std::string& error);

}  // namespace lr::app
