#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/engine/Component.h"

namespace dg {

class AudioBackend;

// The mixer bus a source is heard on: effects and music are levelled apart before they meet.
enum class AudioBus { Effects, Music };

// One playback channel on an object: a clip of its own (looping or not) and any number of
// overlapping one-shots. Audio runs on real time, as a sound keeps playing while the game is
// paused; pitch speeds playback up or down.
class AudioSource : public Behaviour<AudioSource> {
  public:
    // Read when Play starts it; changing it does not change what is playing.
    std::shared_ptr<const AudioClip> clip;
    // Read whenever the source plays; a backend without buses mixes every source alike.
    AudioBus outputBus = AudioBus::Effects;

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // clamped to [-3, 3]
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    bool mute() const { return mute_; }
    void SetMute(bool on);

    void Play();
    void Stop();
    void PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale = 1.0f);
    // The source's own clip; one-shots do not count. A clip that does not loop stops by
    // itself once its length has played.
    bool isPlaying() const { return playing_; }
    // Seconds into the playing clip.
    float time() const { return time_; }

    // Never reused within a world; 0 until the source is awake.
    uint64_t id() const { return id_; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    AudioBackend* Backend() const;
    bool CanPlay(const char* what) const;
    void NotifyChanged() const;

    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playing_ = false;
    float time_ = 0.0f;
    uint64_t id_ = 0;
};

}  // namespace dg
