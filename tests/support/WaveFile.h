#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace lr::test {

// The samples of a 16-bit wave file the mixer recorded (channels interleaved), full scale 1.
inline std::vector<float> ReadWave(const std::filesystem::path& wav) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                 (static_cast<std::uint8_t>(bytes[i + 1]) << 8));
        samples.push_back(static_cast<float>(v) / 32768.0f);
    }
    return samples;
}

// Root mean square in dB of full scale (-120 for silence or nothing).
inline double Decibels(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return 10 * std::log10(std::max(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1)), 1e-12));
}

}  // namespace lr::test
