#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "frontend/audio/Mixer.h"
#include "platform/audio/AudioBackend.h"

namespace dg {

class World;

// One request of a source, stamped with the world's real time when it was made.
struct MixEvent {
    enum class Kind { Play, Stop, OneShot, Changed, Release };
    double time = 0.0;
    Kind kind = Kind::Changed;
    uint64_t source = 0;
    MixerChannel settings;
    const AudioClip* clip = nullptr;  // Play and OneShot; the game keeps its clips alive
    float volumeScale = 1.0f;
};

// Hears the game like the sound device does, but keeps every request with its time, so the
// same mix can be played again later through the game's own mixer: at other slider settings,
// with or without the limiter, into a file to measure.
class MixRecorder : public AudioBackend {
  public:
    explicit MixRecorder(const World& world) : world_(world) {}

    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void Changed(const AudioSource& source) override;
    void Release(const AudioSource& source) override;

    std::vector<MixEvent> events;

  private:
    void Record(MixEvent::Kind kind, const AudioSource& source, const AudioClip* clip = nullptr,
                float volumeScale = 1.0f);
    const World& world_;
};

// Plays recorded events back into a mixer, rendering the time between them. A copy carries on
// from the same moment, so a long recording is played once up to where it matters and the
// copies render only the stretch that is measured.
class MixReplay {
  public:
    // Changes a channel's settings on their way into the mixer (a slider setting, say).
    using Override = std::function<MixerChannel(uint64_t source, MixerChannel settings)>;

    MixReplay(const std::vector<MixEvent>& events, int sampleRate);

    Mixer& mixer() { return mixer_; }
    double seconds() const;
    void SetOverride(Override override);
    // Plays every event before `time`; the samples rendered on the way are appended to out
    // when it is given.
    void RenderUntil(double time, std::vector<float>* out = nullptr);

  private:
    void Apply(const MixEvent& e);
    void RenderSamples(size_t count, std::vector<float>* out);

    const std::vector<MixEvent>* events_;
    Mixer mixer_;
    size_t next_ = 0;
    size_t rendered_ = 0;
    Override override_;
    std::unordered_map<uint64_t, MixerChannel> settings_;  // as recorded
};

}  // namespace dg
