#pragma once

#include <string>

namespace lr::run {

// What the run asks of the road, so that the run never includes road/: the road's pieces read
// the car and the run controller, and implement these two.

// The road spawner, as the helicopter section sees it.
class RoadSpawner {
public:
    // Nothing new is laid while the helicopter is announced; the authored chances come back
    // when it has gone.
    virtual void SilenceChances() = 0;
    virtual void ResetChances() = 0;
    // Takes traffic, cones and boosts off the road for the attack; coins and gems stay.
    virtual void ClearHazards() = 0;

protected:
    ~RoadSpawner() = default;
};

// A coin or gem the car drives through.
class Pickup {
public:
    // "coins" or "sapphires": what the pickup credits.
    virtual const std::string& PickupName() const = 0;
    virtual void Collect() = 0;

protected:
    ~Pickup() = default;
};

}  // namespace lr::run
