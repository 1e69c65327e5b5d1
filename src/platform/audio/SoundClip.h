#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace lr::platform {

// A sound asset held in memory: interleaved float samples in [-1, 1], one or two channels.
struct SoundClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;  // 1 mono, 2 stereo (interleaved left, right)
    std::vector<float> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // Length in seconds at pitch 1.
    double length() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

}  // namespace lr::platform
