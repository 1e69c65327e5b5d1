#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioMixer.h"
#include "platform/core/Log.h"

namespace lr::platform {

// The mixer on OpenAL Soft.
//
// audioOutPath empty: plays on the default output device. No device: one warning
// ("No sound device: playing silently") and the mixer runs its clock without output; the
// game goes on unchanged.
// audioOutPath set: renders the program's whole mixed output into that WAV file (16-bit
// stereo, 44100 Hz) instead of a device. Each frame renders exactly the frame's unscaled time
// of sound, so the file matches game time even when a headless run goes faster than real time.
// The file is complete when the mixer is destroyed (with the world) or Finish() is called.
//
// The runner installs it once before any scene loads, e.g.
//     world.AddSystem(CreateOpenAlMixer(world.log, options.audioOut));
// and needs nothing per frame: the world's render phase advances it by the frame's unscaled
// delta time (World::Tick → OnRender). The log must outlive the mixer (the world's log does).
std::unique_ptr<AudioMixer> CreateOpenAlMixer(Log& log, const std::string& audioOutPath = {});

}  // namespace lr::platform
