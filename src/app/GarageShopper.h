#pragma once

namespace lr::platform {
class World;
}
namespace lr::profile {
class GlobalController;
}

namespace lr::app {

// How the autopilot spends its coins between runs. The rule, simple on purpose so that a
// balance study can say what its players did: in the garage, buy the cheapest thing the
// balance affords, again and again until nothing is affordable; a sapphire upgrade is bought
// whenever the sapphires cover it (sapphires buy nothing else); among coin items an upgrade
// level wins a tie with a car, then catalogue order decides. An upgrade counts only while its
// mission points are met and it is below its top level, a car only while it is not owned, is
// sold for coins (not by video) and the rank and level allow it. A bought car is driven from
// the next run on. Every purchase goes through the garage's own confirmation, as a tap on
// its buttons would.
class GarageShopper {
public:
    explicit GarageShopper(platform::World& world) : world(world) {}

    // Something in the garage is affordable by the rule: worth a visit after this run.
    static bool WantsToShop(const profile::GlobalController& global);

    // Called every frame while the garage scene is up: one purchase per frame, then back to the
    // menu. True while the garage is up.
    bool Shop(double now);

    int purchases() const { return bought; }

private:
    // What the rule buys next: an upgrade id (kind 1) or a car id (kind 2); kind 0 is nothing.
    struct Choice {
        int kind = 0;
        int id = 0;
    };
    static Choice Next(const profile::GlobalController& global);

    platform::World& world;
    const void* garageSeen = nullptr;  // the garage behaviour of the visit in progress
    double arrivedAt = 0;
    bool leaving = false;
    int bought = 0;
};

}  // namespace lr::app
