#include "platform/backends/openal/OpenAlMixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>

#include "platform/audio/SoundSource.h"

#ifdef LR_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace lr::platform {

namespace {

ALCdevice* Dev(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Ctx(void* p) {
    return static_cast<ALCcontext*>(p);
}

// OpenAL Soft resamples up to this pitch; below the floor a voice is held (paused) instead,
// because a pitch of 0 is not a valid OpenAL pitch.
constexpr float kMaxPitch = 255.0f;
constexpr float kHoldPitch = 1e-3f;

constexpr std::uint32_t kSlotBits = 8;

void PutLe(std::FILE* f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void WriteWavHeader(std::FILE* f, std::uint64_t frames, int channels) {
    const auto frameBytes = static_cast<std::uint32_t>(2 * channels);
    const std::uint32_t data =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(frames * frameBytes, 0xFFFFFFF0u));
    std::fwrite("RIFF", 1, 4, f);
    PutLe(f, 36 + data, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    PutLe(f, 16, 4);
    PutLe(f, 1, 2);  // PCM
    PutLe(f, static_cast<std::uint32_t>(channels), 2);
    PutLe(f, OpenAlMixer::kOutputRate, 4);
    PutLe(f, OpenAlMixer::kOutputRate * frameBytes, 4);
    PutLe(f, frameBytes, 2);
    PutLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    PutLe(f, data, 4);
}

// OpenAL Soft reads its driver list and configuration once, when the library initialises;
// this must run before the first ALC call of the process. Returns the folder of the
// configuration file, removed again once the device is open.
std::filesystem::path PrepareWaveDriver(const std::string& path) {
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec) / ("alsoft-wave-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    const auto conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = "
                        << std::filesystem::absolute(path, ec).string() << "\n";
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return dir;
}

#ifdef LR_HAVE_ALSA
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

// OpenAL Soft, and ALSA beneath it, report every device they try and fail to open on the
// terminal: without a sound card that is a page of library messages before the game's own
// one-line warning. Both are quieted before the first device opens, unless the player asked
// OpenAL for its log (ALSOFT_LOGLEVEL set).
void QuietAudioLibraries() {
    static bool done = false;
    if (done) return;
    done = true;
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    ::setenv("ALSOFT_LOGLEVEL", "0", 1);
#ifdef LR_HAVE_ALSA
    snd_lib_error_set_handler(QuietAlsa);
#endif
}

// The game's world is left-handed (+x to the right of +z, +y up), OpenAL's right-handed: the
// same place in OpenAL's terms has its z mirrored, for positions and directions alike.
void ToAl(const glm::vec3& v, ALfloat* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

// Where OpenAL is told a placed sound is. A stereo pair, let alone a phone's single speaker,
// cannot tell what is behind from what is ahead; OpenAL Soft's stereo decoder would only make
// what is behind 3.4 dB quieter. So a sound behind the listener is heard from its mirror image
// ahead: same side, same distance. And one farther than `farthest` is brought in to that
// distance, in the same direction: the clamp of the distance model, also where the web's
// OpenAL (Web Audio's inverse model) has none.
glm::vec3 HeardAt(const AudioMixer::ListenerPose& ears, const glm::vec3& at, float farthest) {
    glm::vec3 offset = at - ears.position;
    const float along = glm::dot(offset, ears.forward);
    if (along < 0) offset -= 2.0f * along * ears.forward;
    const float distance = glm::length(offset);
    if (distance > farthest && farthest > 0) offset *= farthest / distance;
    return ears.position + offset;
}

}  // namespace

OpenAlMixer::OpenAlMixer(Log& l, std::string path, int channels)
    : log(&l), audioOutPath(std::move(path)), outputChannels(channels == 1 ? 1 : 2) {
    QuietAudioLibraries();
    if (!OpenDevice()) {
        log->Warning("No sound device: playing silently");
        if (!audioOutPath.empty() && recordError.empty())
            recordError = "Cannot write the sound file " + audioOutPath + ": OpenAL could not open a device";
        CloseDevice();
        return;
    }
    alListenerf(AL_GAIN, kMasterGain);
    // Inverse distance, clamped at each source's reference and maximum distances: near sounds
    // keep their catalogue loudness, far ones fall off only so far. No Doppler: a sound's pitch
    // is the game's own (the engine's follows the speed).
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);
    slots.resize(kOneShotSources);
    for (Slot& s : slots) {
        alGenSources(1, &s.id);
        alSourcei(s.id, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    if (alGetError() != AL_NO_ERROR) log->Warning("OpenAL: could not create the one-shot sources");
}

void OpenAlMixer::Bind() const {
    if (context && alcGetCurrentContext() != Ctx(context)) alcMakeContextCurrent(Ctx(context));
}

void OpenAlMixer::SetMuted(bool muted) {
    if (!context) return;
    Bind();
    alListenerf(AL_GAIN, muted ? 0.0f : kMasterGain);
}

OpenAlMixer::~OpenAlMixer() {
    Bind();
    ReleaseAll();
    Finish();
    if (context) {
        for (Slot& s : slots) alDeleteSources(1, &s.id);
        for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.id);
        for (auto& [clip, b] : foldedBuffers) alDeleteBuffers(1, &b.id);
    }
    CloseDevice();
}

bool OpenAlMixer::OpenDevice() {
    if (!audioOutPath.empty()) {
        // Loopback needs no driver; the wave driver is only the fallback, but its setup has
        // to come before OpenAL looks at anything.
        const auto confDir = PrepareWaveDriver(audioOutPath);
        const bool hasLoopback = alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
        bool opened = false;
        if (hasLoopback) {
            opened = OpenLoopback();
        } else {
            log->Warning("OpenAL: no loopback device; recording " + audioOutPath + " in real time");
            opened = OpenDefault();
        }
        std::error_code ec;
        std::filesystem::remove_all(confDir, ec);
        return opened;
    }
    return OpenDefault();
}

bool OpenAlMixer::OpenDefault() {
    device = alcOpenDevice(nullptr);
    if (!device) return false;
    // Plain panning, no HRTF: a phone's single speaker sums the two channels, and a plain pan
    // sums back to the same sound. The output limiter keeps stacked effects from clipping.
    const bool soft = alcIsExtensionPresent(Dev(device), "ALC_SOFT_output_limiter") == ALC_TRUE;
    const ALCint attrs[] = {soft ? ALC_OUTPUT_LIMITER_SOFT : 0, ALC_TRUE, ALC_HRTF_SOFT, ALC_FALSE, 0};
    context = alcCreateContext(Dev(device), soft ? attrs : nullptr);
    return context && alcMakeContextCurrent(Ctx(context)) == ALC_TRUE;
}

bool OpenAlMixer::OpenLoopback() {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (!open || !renderSamples) return false;
    device = open(nullptr);
    if (!device) return false;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            outputChannels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            kOutputRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            0};
    limiter = std::make_unique<Limiter>(kOutputRate, outputChannels);
    context = alcCreateContext(Dev(device), attrs);
    if (!context || alcMakeContextCurrent(Ctx(context)) != ALC_TRUE) return false;
    errno = 0;
    wav = std::fopen(audioOutPath.c_str(), "wb");
    if (!wav) {
        RecordingFailed("cannot be opened for writing");
        return true;  // sound still runs, only unrecorded
    }
    WriteWavHeader(wav, 0, outputChannels);
    return true;
}

void OpenAlMixer::CloseDevice() {
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context));
        context = nullptr;
    }
    if (device) {
        alcCloseDevice(Dev(device));
        device = nullptr;
    }
    renderSamples = nullptr;
}

void OpenAlMixer::RecordingFailed(const std::string& what) {
    recordError = "Cannot write the sound file " + audioOutPath + ": " + what +
                  (errno ? std::string(": ") + std::strerror(errno) : std::string());
}

void OpenAlMixer::Finish() {
    if (!wav) return;
    // Buffered samples reach the disk here: a full disk shows at the flush or the close.
    errno = 0;
    bool ok = std::fflush(wav) == 0 && std::ferror(wav) == 0 && std::fseek(wav, 0, SEEK_SET) == 0;
    if (ok) {
        WriteWavHeader(wav, wavFrames, outputChannels);
        ok = std::fflush(wav) == 0 && std::ferror(wav) == 0;
    }
    ok = std::fclose(wav) == 0 && ok;
    wav = nullptr;
    if (!ok) {
        RecordingFailed("writing failed");
        return;
    }
    log->Info("Sound written to " + audioOutPath + " (" + std::to_string(wavFrames / kOutputRate) + " s)");
}

unsigned OpenAlMixer::BufferFor(const std::shared_ptr<const SoundClip>& clip) {
    // A stereo clip plays its own two channels whatever the placing says, so mono output
    // gets it folded into one.
    const bool fold = mono() && clip->channels == 2;
    auto& cache = fold ? foldedBuffers : buffers;
    auto it = cache.find(clip.get());
    if (it != cache.end()) return it->second.id;
    const auto sample = [&](std::size_t i) {
        const float s = clip->samples[i];
        return std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    };
    std::vector<std::int16_t> pcm(fold ? clip->samples.size() / 2 : clip->samples.size());
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        const float s = fold ? 0.5f * (sample(2 * i) + sample(2 * i + 1)) : sample(i);
        pcm[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, clip->channels == 2 && !fold ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) log->Warning("OpenAL: could not load the sound " + clip->name);
    cache.emplace(clip.get(), ClipBuffer{clip, id});
    return id;
}

unsigned OpenAlMixer::SourceOf(const Voice& voice, bool isMain, const Channel& channel) const {
    if (isMain) return channel.backend;
    if (voice.backend == 0) return 0;
    const std::uint32_t index = (voice.backend & ((1u << kSlotBits) - 1)) - 1;
    const std::uint32_t generation = voice.backend >> kSlotBits;
    if (index >= slots.size() || slots[index].generation != generation || !slots[index].busy) return 0;
    return slots[index].id;
}

void OpenAlMixer::Apply(unsigned id, const SoundSource& source, float volumeScale, bool loop,
                        const SoundPlacement& place) {
    const float gain = source.mute ? 0.0f : std::max(0.0f, source.volume * source.gainScale * volumeScale);
    alSourcef(id, AL_GAIN, std::isfinite(gain) ? gain : 0.0f);
    alSourcei(id, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    const bool inWorld = place.inWorld && std::isfinite(place.position.x) &&
                         std::isfinite(place.position.y) && std::isfinite(place.position.z);
    const float reference =
        std::isfinite(source.referenceDistance) ? std::max(source.referenceDistance, 0.0f) : 1.0f;
    const float farthest =
        std::isfinite(source.maxDistance) ? std::max(source.maxDistance, reference) : reference;
    const float rolloff = std::isfinite(source.rolloff) ? std::max(source.rolloff, 0.0f) : 1.0f;
    ALfloat at[3] = {0, 0, 0};
    if (inWorld && mono()) {
        // Straight ahead at the distance it is heard from: panned to the middle, softened as
        // far as it is away.
        const glm::vec3 heard = HeardAt(listenerPose(), place.position, farthest);
        at[2] = -glm::length(heard - listenerPose().position);
    } else if (inWorld) {
        ToAl(HeardAt(listenerPose(), place.position, farthest), at);
    }
    alSourcei(id, AL_SOURCE_RELATIVE, inWorld && !mono() ? AL_FALSE : AL_TRUE);
    alSourcefv(id, AL_POSITION, at);
    if (inWorld) {
        alSourcef(id, AL_REFERENCE_DISTANCE, reference);
        alSourcef(id, AL_MAX_DISTANCE, farthest);
        alSourcef(id, AL_ROLLOFF_FACTOR, rolloff);
    }
    const float pitch = std::isfinite(source.pitch) ? source.pitch : 1.0f;
    bool& isHeld = held[id];
    if (pitch < kHoldPitch) {
        // A source OpenAL already finished stays finished: holding it would replay it.
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) alSourcePause(id);
        if (state != AL_STOPPED) isHeld = true;
        return;
    }
    alSourcef(id, AL_PITCH, std::min(pitch, kMaxPitch));
    if (isHeld) {
        isHeld = false;
        alSourcePlay(id);  // resumes a paused source; starts an initial one at its offset
    }
}

void OpenAlMixer::ChannelAdded(Channel& channel) {
    if (!context) return;
    Bind();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        log->Warning("OpenAL: out of sources; a sound plays silently");
        return;
    }
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    channel.backend = id;
}

void OpenAlMixer::ChannelRemoved(Channel& channel) {
    if (!context || channel.backend == 0) return;
    Bind();
    ALuint id = channel.backend;
    alSourceStop(id);
    alDeleteSources(1, &id);
    held.erase(id);
    channel.backend = 0;
}

void OpenAlMixer::VoiceStarted(Channel& channel, Voice& voice, bool isMain) {
    if (!context) return;
    Bind();
    unsigned id = 0;
    if (isMain) {
        id = channel.backend;
    } else {
        auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return !s.busy; });
        if (free == slots.end())
            free = std::min_element(slots.begin(), slots.end(),
                                    [](const Slot& a, const Slot& b) { return a.startedAt < b.startedAt; });
        free->busy = true;
        free->generation = (free->generation + 1) & ((1u << (32 - kSlotBits)) - 1);
        free->startedAt = ++oneShotCounter;
        voice.backend =
            (free->generation << kSlotBits) | static_cast<std::uint32_t>(free - slots.begin() + 1);
        id = free->id;
    }
    if (id == 0) return;
    alSourceRewind(id);  // back to the initial state, so a voice started at pitch 0 can be held
    alSourcei(id, AL_BUFFER, static_cast<ALint>(BufferFor(voice.clip)));
    alSourcef(id, AL_SEC_OFFSET, static_cast<float>(voice.position));
    held[id] = false;
    Apply(id, *channel.source, voice.volumeScale, isMain && channel.source->loop, voice.place);
    if (!held[id]) alSourcePlay(id);
}

void OpenAlMixer::VoiceStopped(Channel& channel, Voice& voice, bool isMain) {
    if (!context) return;
    Bind();
    const unsigned id = SourceOf(voice, isMain, channel);
    if (id == 0) return;
    alSourceStop(id);
    held[id] = false;
    if (!isMain) {
        alSourcei(id, AL_BUFFER, 0);  // a free pool source holds no clip
        slots[(voice.backend & ((1u << kSlotBits) - 1)) - 1].busy = false;
        voice.backend = 0;
    }
}

void OpenAlMixer::VoiceSeeked(Channel& channel, Voice& voice) {
    if (!context || channel.backend == 0) return;
    Bind();
    alSourcef(channel.backend, AL_SEC_OFFSET, static_cast<float>(voice.position));
}

void OpenAlMixer::BeforeAdvance(double seconds) {
    if (!context) return;
    Bind();
    const ListenerPose& ears = listenerPose();
    ALfloat position[3], orientation[6];
    ToAl(ears.position, position);
    ToAl(ears.forward, orientation);
    ToAl(ears.up, orientation + 3);
    alListenerfv(AL_POSITION, position);
    alListenerfv(AL_ORIENTATION, orientation);
    for (auto& [src, ch] : Channels()) {
        if (ch.main.playing && ch.backend)
            Apply(ch.backend, *ch.source, 1.0f, ch.source->loop, ch.main.place);
        for (Voice& v : ch.oneShots)
            if (const unsigned id = SourceOf(v, false, ch))
                Apply(id, *ch.source, v.volumeScale, false, v.place);
    }
    if (renderSamples && seconds > 0) RenderFrames(seconds);
}

void OpenAlMixer::RenderFrames(double seconds) {
    renderDebt += seconds * kOutputRate;
    const auto frames = static_cast<std::size_t>(renderDebt);
    if (frames == 0) return;
    renderDebt -= static_cast<double>(frames);
    renderBuffer.resize(frames * static_cast<std::size_t>(outputChannels));
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples)(Dev(device), renderBuffer.data(),
                                                            static_cast<ALCsizei>(frames));
    limiter->Process(renderBuffer.data(), frames);
    if (wav) {
        pcmBuffer.resize(renderBuffer.size());
        for (std::size_t i = 0; i < renderBuffer.size(); ++i)
            pcmBuffer[i] = static_cast<std::int16_t>(std::lround(renderBuffer[i] * 32767.0f));
        errno = 0;
        if (std::fwrite(pcmBuffer.data(), sizeof(std::int16_t), pcmBuffer.size(), wav) != pcmBuffer.size()) {
            // Recording stops at the first failed write; the game plays on with sound.
            RecordingFailed("writing failed");
            std::fclose(wav);
            wav = nullptr;
            return;
        }
        wavFrames += frames;
    }
}

unsigned OpenAlMixer::MainSourceOf(const SoundSource& source) const {
    const Channel* ch = Find(source);
    return ch ? ch->backend : 0;
}

std::vector<unsigned> OpenAlMixer::OneShotSourcesOf(const SoundSource& source) const {
    std::vector<unsigned> ids;
    if (const Channel* ch = Find(source))
        for (const Voice& v : ch->oneShots)
            if (const unsigned id = SourceOf(v, false, *ch)) ids.push_back(id);
    return ids;
}

std::unique_ptr<AudioMixer> CreateOpenAlMixer(Log& log, const std::string& audioOutPath, int outputChannels) {
    return std::make_unique<OpenAlMixer>(log, audioOutPath, outputChannels);
}

}  // namespace lr::platform
