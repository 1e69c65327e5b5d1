#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace lr::road {

// What decides whether traffic can be driven through: how long the car takes to change lane
// (a new change starts only once it has settled), how far off the moment a player may start a
// change, and the boxes of the car and of a traffic car. The spawner fills it from the car, its
// lane animation's authored time and the traffic it really has (MapController::fairness).
struct FairnessModel {
    float laneChangeSeconds = 0;
    // A change may start this much early or late (seconds either way) and still get through.
    float timing = 0.05f;
    float carHalfLength = 0;
    float carHalfWidth = 0;
    float trafficHalfLength = 0;
    float trafficHalfWidth = 0;
    // Lane centres, left to right, evenly spaced.
    std::array<float, 3> laneX{};
    // The grid the plans are searched on (seconds); blocked spans are widened to it, never
    // narrowed, so a coarser grid only makes the verdict stricter. A stretch that would take
    // more than kMaxCells of it (a crawling car) is searched on a coarser one.
    float resolution = 0.002f;
    static constexpr int kMaxCells = 4000;

    // Distance along the road over which a traffic car in a lane touches the car in that lane:
    // the car is in the way while its centre is less than this from the traffic car's.
    float ReachZ() const { return carHalfLength + trafficHalfLength; }
    // The clear road, before a stretch, in which a car settled in any lane can make two changes
    // (the most any lane needs to reach any other), at the given speed.
    float LeadZ(float speed) const;
};

// One traffic car as the checker sees it: where it stands along the road and its lane (0 left).
struct Blocker {
    float z = 0;
    int lane = 0;
};

// Traffic that has to be read as one: between two stretches there is room enough for two lane
// changes, so a car leaves one stretch settled in whatever lane and can be in any lane it likes
// at the next. [first, first + count) of the blockers it was cut from.
struct Stretch {
    std::size_t first = 0;
    std::size_t count = 0;
    float startZ = 0;  // the start of its lead-in: a car settled here in any lane must get through
    float endZ = 0;    // the last blocker's z
};

// Room for the search, kept by whoever asks often: a run's frames take nothing from the heap
// once it has grown to the longest stretch met.
struct FairnessScratch {
    std::vector<char> blocked;
    std::array<std::vector<int>, 3> prefix;
    std::array<std::vector<unsigned char>, 3> reached;
    std::vector<Stretch> stretches;
    // Room for the longest search there is (Passable coarsens its grid for a long stretch).
    void Reserve();
};

// Cuts blockers sorted by z into stretches, at the given speed (into `out`, cleared first).
void Stretches(std::span<const Blocker> sorted, float speed, const FairnessModel& model,
               std::vector<Stretch>& out);
std::vector<Stretch> Stretches(std::span<const Blocker> sorted, float speed, const FairnessModel& model);

// True when, from each of the three lanes at the stretch's lead-in, some plan of lane changes
// gets past every blocker with each change started anywhere within +-timing of its moment.
// The car keeps the given speed throughout. Blockers sorted by z.
bool Passable(std::span<const Blocker> stretch, float speed, const FairnessModel& model, float timing,
              FairnessScratch* scratch = nullptr);

// The widest timing (seconds, to the millisecond, at most 0.25) with which the stretch is still
// passable; -1 when even perfect timing cannot get through.
float Slack(std::span<const Blocker> stretch, float speed, const FairnessModel& model,
            FairnessScratch* scratch = nullptr);

// Blockers of the stretches that contain any of [from, end): the ones whose fairness a new
// pattern laid from index `from` on can change.
std::span<const Blocker> StretchesFrom(std::span<const Blocker> sorted, std::size_t from, float speed,
                                       const FairnessModel& model);

}  // namespace lr::road
