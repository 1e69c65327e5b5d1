#pragma once

#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace lr::history {

// Where a car was, frame by frame, through one run: a recording, so a ghost drawn from it
// drives exactly as that run did and touches nothing. Times are game seconds since the run's
// scene loaded (a pause stands still in both runs alike).
struct GhostPath {
    struct Sample {
        double time = 0;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    std::vector<Sample> samples;
    // The road it drove ("YYYY-MM-DD"): a ghost only joins a run of the same daily road.
    std::string daily;
    // Who drove it, for the label over the car ("your best", a board's name).
    std::string driver;
    int distance = 0;
    int car = 0;  // the catalogue id of the car it drove

    // The placement at `time`, interpolated between the two samples around it; before the
    // first sample the first, after the last the last (a crashed ghost stays where it crashed).
    // `cursor` remembers where the last look-up ended, so a run that moves forward costs a step
    // or two a frame instead of a search.
    Sample At(double time, std::size_t& cursor) const;
};

}  // namespace lr::history
