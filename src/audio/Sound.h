#pragma once

#include <memory>
#include <string>

#include "audio/GamePhase.h"
#include "platform/audio/SoundPlacement.h"

namespace lr::platform {
struct SoundClip;
class SoundSource;
}  // namespace lr::platform

namespace lr::audio {

// One named sound of the catalogue. Everything but `source` is authored.
struct Sound {
    std::string name;
    GamePhase gamePhase = GamePhase::None;
    std::shared_ptr<const platform::SoundClip> clip;
    float volume = 1;  // also what a fade-out or a full stop restores
    bool loop = false;
    bool isMusic = false;
    float fadeInTime = 1;
    float fadeOutTime = 1;
    // The sound's own source, added to the manager's object when the manager is created.
    platform::SoundSource* source = nullptr;
    // Asked for before its clip was made: played as soon as the clip arrives.
    bool playWhenReady = false;
    bool fadeInWhenReady = false;  // a song: starts with its fade-in
    int oneShotsWhenReady = 0;
    // Where the latest of those one-shots was asked for: a point, never an object that might
    // be gone by the time the clip is there.
    platform::SoundPlacement oneShotPlaceWhenReady;
};

}  // namespace lr::audio
