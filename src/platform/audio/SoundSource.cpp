#include "platform/audio/SoundSource.h"

#include "platform/audio/AudioMixer.h"
#include "platform/core/World.h"

namespace lr::platform {

SoundSource::~SoundSource() {
    // The world tears objects down before its systems, so the mixer is still there.
    if (mixer) mixer->Forget(*this);
}

AudioMixer& SoundSource::Mixer() const {
    if (!mixer) mixer = &MixerOf(world());
    return *mixer;
}

void SoundSource::Play() {
    Mixer().Play(*this);
}

void SoundSource::Stop() {
    if (mixer) mixer->Stop(*this);
}

void SoundSource::PlayOneShot(std::shared_ptr<const SoundClip> oneShotClip, float volumeScale) {
    PlayOneShot(std::move(oneShotClip), placement(), volumeScale);
}

void SoundSource::PlayOneShot(std::shared_ptr<const SoundClip> oneShotClip, const SoundPlacement& place,
                              float volumeScale) {
    if (!oneShotClip) {
        world().log.Warning("PlayOneShot was called with no clip");
        return;
    }
    Mixer().PlayOneShot(*this, std::move(oneShotClip), volumeScale, place);
}

void SoundSource::Place(const SoundPlacement& place) {
    Mixer().Place(*this, place);
}

SoundPlacement SoundSource::placement() const {
    return mixer ? mixer->PlacementOf(*this) : SoundPlacement{};
}

bool SoundSource::isPlaying() const {
    return mixer && (mixer->IsMainPlaying(*this) || mixer->OneShotsPlaying(*this) > 0);
}
bool SoundSource::isMainVoicePlaying() const {
    return mixer && mixer->IsMainPlaying(*this);
}
int SoundSource::oneShotsPlaying() const {
    return mixer ? mixer->OneShotsPlaying(*this) : 0;
}
float SoundSource::time() const {
    return mixer ? static_cast<float>(mixer->Position(*this)) : 0.0f;
}
void SoundSource::SetTime(float seconds) {
    if (mixer) mixer->Seek(*this, seconds);
}

void SoundSource::Reserve() {
    // A burst of pickups overlaps a few copies of the same sound.
    constexpr std::size_t kOneShots = 16;
    Mixer().Prepare(*this, kOneShots);
}

void SoundSource::OnCreate() {
    Mixer();  // settle the world's mixer now rather than in the middle of a frame's hooks
    if (playOnAwake && clip && !isMainVoicePlaying()) Play();
}

void SoundSource::OnEnable() {
    if (created() && playOnAwake && clip && !isMainVoicePlaying()) Play();
}

// A disabled source is silent, as in any engine; it does not resume by itself.
void SoundSource::OnDisable() {
    Stop();
}

void SoundSource::OnDestroy() {
    if (mixer) mixer->Forget(*this);
    mixer = nullptr;
}

}  // namespace lr::platform
