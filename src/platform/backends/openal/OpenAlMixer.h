#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/Limiter.h"
#include "platform/core/Log.h"

namespace lr::platform {

// The mixer on OpenAL Soft: one OpenAL source per SoundSource for its main voice, and a pool
// of sources shared by the one-shots (when all are busy the oldest one-shot goes silent; its
// clock runs on). One buffer per clip, kept while the mixer lives.
//
// audioOutPath empty: plays on the default output device. No device: one warning
// ("No sound device: playing silently") and the mixer runs its clock without output; the
// game goes on unchanged.
// audioOutPath set: renders the program's whole mixed output into that WAV file (16-bit
// stereo, 44100 Hz; outputChannels 1: mono, as a device with one speaker mixes it) instead of a device,
// through OpenAL Soft's loopback device: each frame renders exactly the frame's unscaled time of sound, so
// the file matches game time even when a headless run goes faster than real time. Without the loopback
// extension it falls back to OpenAL Soft's wave-file driver, which records in real time. The file is complete
// when the mixer is destroyed (with the world) or Finish() is called.
//
// The master bus: every source is mixed at kMasterGain (the listener's gain), which leaves
// headroom for effects that stack; OpenAL Soft's own output limiter keeps a device's output
// from clipping, and the recorded output also passes through a Limiter with its ceiling at
// −1 dBFS, so no recorded sample comes near full scale however much plays at once.
//
// Placed sounds: the listener takes the pose the mixer reads each frame; panning is plain
// amplitude panning (no HRTF, no delay between the channels), so the two channels sum to mono
// without any comb filtering, and a mono device hears every direction alike.
//
// Several may live at once (a watched replay's beside the game's), each on its own device and
// context; each makes its context current before it talks to OpenAL.
//
// The runner installs it once before any scene loads, e.g.
//     world.AddSystem(CreateOpenAlMixer(world.log, options.audioOut));
// and needs nothing per frame: the world's render phase advances it by the frame's unscaled
// delta time (World::Tick → OnRender). The log must outlive the mixer (the world's log does).
class OpenAlMixer final : public AudioMixer {
public:
    static constexpr int kOneShotSources = 16;
    static constexpr int kOutputRate = 44100;
    static constexpr float kMasterGain = 0.8f;

    OpenAlMixer(Log& log, std::string audioOutPath, int outputChannels = 2);
    ~OpenAlMixer() override;

    // Closes the WAV file (loopback output); later frames are no longer recorded.
    void Finish();

    // False when playing silently (no device).
    bool hasOutput() const { return context != nullptr; }
    bool rendersToFile() const { return wav != nullptr; }
    // With audioOutPath: empty while the file is being written whole, else why it is not (it
    // could not be opened, a write failed, no device could record it). Final after Finish().
    // Not logged: the program reports it once, as its exit reason.
    const std::string& recordingError() const { return recordError; }
    // Silences (or brings back) everything this mixer plays, its clock untouched: the game's
    // own sound while a replay plays in a world of its own.
    void SetMuted(bool muted);
    // The OpenAL source names behind a SoundSource (0 / empty when it has none).
    unsigned MainSourceOf(const SoundSource& source) const;
    std::vector<unsigned> OneShotSourcesOf(const SoundSource& source) const;

protected:
    void ChannelAdded(Channel&) override;
    void ChannelRemoved(Channel&) override;
    void VoiceStarted(Channel&, Voice&, bool isMain) override;
    void VoiceStopped(Channel&, Voice&, bool isMain) override;
    void VoiceSeeked(Channel&, Voice&) override;
    void BeforeAdvance(double seconds) override;

private:
    // Makes this mixer's context the current one: a replay watched beside the game has a mixer
    // of its own, and OpenAL's calls go to whichever context is current.
    void Bind() const;
    struct Slot {
        unsigned id = 0;
        std::uint32_t generation = 0;
        bool busy = false;
        std::uint64_t startedAt = 0;
    };
    struct ClipBuffer {
        std::shared_ptr<const SoundClip> clip;
        unsigned id = 0;
    };

    bool OpenDevice();
    bool OpenLoopback();
    bool OpenDefault();
    void CloseDevice();
    unsigned BufferFor(const std::shared_ptr<const SoundClip>& clip);
    unsigned SourceOf(const Voice& voice, bool isMain, const Channel& channel) const;
    void Apply(unsigned id, const SoundSource& source, float volumeScale, bool loop,
               const SoundPlacement& place);
    void RenderFrames(double seconds);
    void RecordingFailed(const std::string& what);

    Log* log;
    std::string audioOutPath;
    int outputChannels = 2;  // of the recorded output
    // OpenAL's ALCdevice and ALCcontext, kept opaque so game code never sees OpenAL headers.
    void* device = nullptr;
    void* context = nullptr;
    void* renderSamples = nullptr;  // alcRenderSamplesSOFT
    std::FILE* wav = nullptr;
    std::string recordError;
    std::uint64_t wavFrames = 0;
    double renderDebt = 0;
    std::vector<float> renderBuffer;  // the loopback renders floats, limited before 16 bits
    std::vector<std::int16_t> pcmBuffer;
    std::unique_ptr<Limiter> limiter;
    std::vector<Slot> slots;
    std::uint64_t oneShotCounter = 0;
    std::unordered_map<const SoundClip*, ClipBuffer> buffers;
    std::unordered_map<const SoundClip*, ClipBuffer> foldedBuffers;  // stereo clips for mono output
    std::unordered_map<unsigned, bool> held;  // sources paused because their pitch is 0
};

std::unique_ptr<AudioMixer> CreateOpenAlMixer(Log& log, const std::string& audioOutPath = {},
                                              int outputChannels = 2);

}  // namespace lr::platform
