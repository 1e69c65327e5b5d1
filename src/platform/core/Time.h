#pragma once

#include <cstdint>

namespace lr::platform {

// The world's clocks. Inside fixed steps deltaTime reads as fixedDeltaTime, so a behaviour
// written for either callback measures its own step.
struct Time {
    float deltaTime = 0;          // scaled, clamped frame time (fixedDeltaTime inside fixed steps)
    float unscaledDeltaTime = 0;  // real frame time, clamped to maximumDeltaTime
    float realDeltaTime = 0;      // the frame time the world was ticked with, as given
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float timeScale = 1;
    double time = 0;                  // scaled time since start
    double unscaledTime = 0;          // clamped real time since start
    double realtimeSinceStartup = 0;  // real time since start, never scaled or clamped
    double fixedTime = 0;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace lr::platform
