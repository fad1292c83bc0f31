#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace dg {

// Holds the mix below its ceiling without clipping: it looks a few milliseconds ahead, so its
// gain is already down when a peak arrives, and lets go slowly, so nothing pumps or crackles.
// Delays the signal by its look-ahead.
class PeakLimiter {
  public:
    PeakLimiter(int sampleRate, float ceiling, float lookAheadSeconds = 0.003f,
                float releaseSeconds = 0.12f);
    float Process(float x);
    // The lowest gain applied since the last call (1 when it never acted).
    float TakeMinimumGain();
    size_t latency() const { return delay_.size() - 1; }

  private:
    float ceiling_;
    float release_;
    std::vector<float> delay_;   // the last inputs, oldest at head_
    std::vector<float> needed_;  // the gain each of them needs
    std::vector<float> held_;    // the released envelope, averaged over the look-ahead
    size_t head_ = 0;
    float envelope_ = 1.0f;
    double heldSum_;
    float minimumGain_ = 1.0f;
};

// How a channel (one audio source) is heard.
struct MixerChannel {
    AudioBus bus = AudioBus::Effects;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
};

// The game's own mixer: every clip of every channel is summed in software, on the effects bus
// or the music bus, and the sum goes through one limiter, so no mix the game can make clips.
// Music changes cross-fade; stops, steals and volume moves ramp so they never click.
// Not thread-safe: its owner serialises calls.
class Mixer {
  public:
    // Voices of one-shots over all channels; past it the oldest one-shot makes room.
    static constexpr size_t kMaxOneShots = 48;
    // -1 dBFS: the loudest sample the mix ever reaches.
    static constexpr float kCeiling = 0.891251f;
    // A new music track rises while the old one falls, on the mixer's (real) time.
    static constexpr float kCrossFadeSeconds = 2.0f;
    // Music sits under the effects: its bus plays this much below them at equal volumes.
    static constexpr float kMusicBusGain = 0.5f;
    static constexpr float kEffectsBusGain = 1.0f;

    explicit Mixer(int sampleRate);

    int sampleRate() const { return sampleRate_; }

    void Set(uint64_t channel, const MixerChannel& settings);
    // The channel's own clip from its start; a clip already playing on it fades out (a whole
    // cross-fade on the music bus, a few milliseconds elsewhere).
    void Play(uint64_t channel, const AudioClip& clip);
    void Stop(uint64_t channel);
    void PlayOneShot(uint64_t channel, const AudioClip& clip, float volumeScale);
    void Release(uint64_t channel);

    void Render(std::span<float> out);

    // For measurements: without the limiter the mix is only summed (and may pass full scale).
    void SetLimiterEnabled(bool on) { limiterOn_ = on; }
    struct Meter {
        float peakBeforeLimiter = 0.0f;
        float peakOut = 0.0f;
        float minimumLimiterGain = 1.0f;
    };
    // Since the last call.
    Meter TakeMeter();

    struct Voice {
        uint64_t source = 0;  // the channel
        bool oneShot = false;
        std::string clip;
        float gain = 0.0f;  // the channel's volume times the one-shot's scale
        float pitch = 1.0f;
        bool looping = false;
        bool playing = false;
    };
    // Each channel's own clip (playing or stopped) and its sounding one-shots; voices on their
    // way out are left out.
    std::vector<Voice> Voices() const;

  private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    struct Sound {
        Samples samples;
        int rate = 0;
        std::string name;
    };
    struct Playing {
        uint64_t channel = 0;
        Sound sound;
        bool oneShot = false;
        bool main = false;  // the channel's own clip, not a fading predecessor
        float scale = 1.0f;
        double position = 0.0;  // in the clip's samples
        float gain = 0.0f;      // smoothed towards the channel's level
        float fade = 1.0f;      // 0..1, heard through an equal-power curve
        float fadeStep = 0.0f;  // per output sample; negative fades out
        uint64_t sequence = 0;
    };
    struct Channel {
        MixerChannel settings;
        std::string clip;  // its own clip, for Voices
        bool playing = false;
    };

    Sound SoundOf(const AudioClip& clip);
    void FadeOut(Playing& voice, float seconds) const;
    void StealOldestOneShot();
    // Mixes one voice into its bus; false once it has ended.
    bool MixVoice(Playing& voice, std::span<float> bus);

    int sampleRate_;
    std::unordered_map<uint64_t, Channel> channels_;
    std::vector<Playing> voices_;
    struct Cached {
        Sound sound;
        const float* data = nullptr;
        size_t count = 0;
    };
    // Clips copied once; a clip freed and another made at the same address is copied anew.
    std::unordered_map<const AudioClip*, Cached> cache_;
    std::vector<float> effectsBus_;
    std::vector<float> musicBus_;
    PeakLimiter limiter_;
    bool limiterOn_ = true;
    Meter meter_;
    uint64_t nextSequence_ = 1;
};

}  // namespace dg
