#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace lr::test {

// The 16-bit PCM of a wave file the mixer recorded (channels interleaved), its header checked:
// a RIFF/WAVE file of 16-bit PCM whose data chunk is the rest of the file.
inline std::vector<std::int16_t> ReadWav(const std::filesystem::path& path, int& channels, int& rate) {
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 4), "WAVE");
    EXPECT_EQ(u16(20), 1);
    channels = u16(22);
    rate = static_cast<int>(u32(24));
    EXPECT_EQ(u16(34), 16);
    const std::uint32_t dataBytes = u32(40);
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    std::vector<std::int16_t> pcm(std::min<std::size_t>(dataBytes, bytes.size() - 44) / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
    return pcm;
}

// The same samples scaled to full scale 1.
inline std::vector<float> ReadWave(const std::filesystem::path& path) {
    int channels = 0, rate = 0;
    const auto pcm = ReadWav(path, channels, rate);
    std::vector<float> samples(pcm.size());
    std::transform(pcm.begin(), pcm.end(), samples.begin(),
                   [](std::int16_t v) { return static_cast<float>(v) / 32768.0f; });
    return samples;
}

// Root mean square in dB of full scale (-120 for silence or nothing).
inline double Decibels(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return 10 * std::log10(std::max(sum / static_cast<double>(std::max<std::size_t>(s.size(), 1)), 1e-12));
}

}  // namespace lr::test
