#pragma once

#include <mutex>
#include <span>
#include <vector>

#include "frontend/audio/Mixer.h"
#include "platform/audio/AudioBackend.h"

namespace dg {

// The audio sources heard through the game's own mixer. The game tells it of every change on
// the main thread; whoever plays the sound (the OpenAL stream's thread, or a test rendering a
// mix offline) pulls the mixed samples with Render. The two meet only under its lock.
class MixingAudioBackend : public AudioBackend {
  public:
    explicit MixingAudioBackend(int sampleRate);

    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void Changed(const AudioSource& source) override;
    void Release(const AudioSource& source) override;

    int sampleRate() const { return sampleRate_; }
    void Render(std::span<float> out);
    std::vector<Mixer::Voice> Voices() const;
    Mixer::Meter TakeMeter();
    void SetLimiterEnabled(bool on);

  private:
    static MixerChannel SettingsOf(const AudioSource& source);

    const int sampleRate_;
    mutable std::mutex mutex_;
    Mixer mixer_;
};

}  // namespace dg
