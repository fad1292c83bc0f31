/*
 * Guards one Mixer with a mutex, so the thread that sends requests and the one that renders take
 * turns. Play, PlayOneShot and Changed first copy the source's present settings into the mixer.
 * Render holds the lock for its whole block, so a request takes effect between blocks and its
 * caller may wait that long.
 */
#include "frontend/audio/MixingAudioBackend.h"

#include "platform/audio/AudioSource.h"

namespace dg {

MixingAudioBackend::MixingAudioBackend(int sampleRate)
    : sampleRate_(sampleRate), mixer_(sampleRate) {}

MixerChannel MixingAudioBackend::SettingsOf(const AudioSource& source) {
    return MixerChannel{source.outputBus, source.volume(), source.pitch(), source.loop(),
                        source.mute()};
}

void MixingAudioBackend::Play(const AudioSource& source) {
    if (!source.clip) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // Set comes first, because Mixer::Play reads the bus, volume and mute to choose the fade and
    // the starting gain.
    mixer_.Set(source.id(), SettingsOf(source));
    mixer_.Play(source.id(), *source.clip);
}

void MixingAudioBackend::Stop(const AudioSource& source) {
    const std::lock_guard lock(mutex_);
    mixer_.Stop(source.id());
}

void MixingAudioBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                     float volumeScale) {
    const std::lock_guard lock(mutex_);
    mixer_.Set(source.id(), SettingsOf(source));
    mixer_.PlayOneShot(source.id(), clip, volumeScale);
}

void MixingAudioBackend::Changed(const AudioSource& source) {
    const std::lock_guard lock(mutex_);
    mixer_.Set(source.id(), SettingsOf(source));
}

void MixingAudioBackend::Release(const AudioSource& source) {
    const std::lock_guard lock(mutex_);
    mixer_.Release(source.id());
}

void MixingAudioBackend::Render(std::span<float> out) {
    const std::lock_guard lock(mutex_);
    mixer_.Render(out);
}

std::vector<Mixer::Voice> MixingAudioBackend::Voices() const {
    const std::lock_guard lock(mutex_);
    return mixer_.Voices();
}

Mixer::Meter MixingAudioBackend::TakeMeter() {
    const std::lock_guard lock(mutex_);
    return mixer_.TakeMeter();
}

void MixingAudioBackend::SetLimiterEnabled(bool on) {
    const std::lock_guard lock(mutex_);
    mixer_.SetLimiterEnabled(on);
}

}  // namespace dg
