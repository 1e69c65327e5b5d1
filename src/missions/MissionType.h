#pragma once

namespace lr::missions {

// The value decides the progress rule (GlobalController::MissionCheck).
enum class MissionType {
    CollectCoins = 0,
    TravelDistance = 1,
    PickUpBoosts = 2,
    WinHelicopter = 3,
    DoNotCollectCoins = 4,
    ConeHit = 5,
    ConeAvoid = 6,
    TravelDistanceAccumulative = 7,
    CollectCoinsAccumulative = 8,
    PickUpBoostsAccumulative = 9,
};

}  // namespace lr::missions
