/*
 * Walks the loaded game data and demands a synthesized clip of non-zero length for each sound in
 * it, so a catalogue name the synthesizer lacks fails here.
 */
#include <gtest/gtest.h>

#include "content/DataLoader.h"
#include "content/SoundLibrary.h"

namespace lr::audio {
namespace {

TEST(SoundCatalogue, EveryShippedSoundHasASynthesizedClip) {
    std::string error;
    const auto* data = content::LoadedGameData(&error);
    ASSERT_NE(data, nullptr) << error;
    for (const auto& sound : data->sounds) {
        const auto clip = content::SynthesizedClip(sound.name);
        ASSERT_NE(clip, nullptr) << sound.name;
        EXPECT_GT(clip->length(), 0.0) << sound.name;
    }
}

}  // namespace
}  // namespace lr::audio
