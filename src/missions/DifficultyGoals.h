#pragma once

namespace lr::missions {

// One difficulty step of a mission; an active mission owns its selected copy.
struct DifficultyGoals {
    int goal = 0;
    int coinsReward = 0;
    int expReward = 0;
    int missionPointsReward = 0;  // authored and copied along; nothing pays it
    int oldProgress = 0;          // banked by earlier runs (accumulative missions)
    int newProgress = 0;          // this run's count (accumulative missions)
};

}  // namespace lr::missions
