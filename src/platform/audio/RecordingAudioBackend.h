#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dg {

// One request a source made, with the source's settings at that moment.
struct AudioRequest {
    enum class Kind { Play, Stop, OneShot, Changed, Release };

    Kind kind = Kind::Play;
    uint64_t source = 0;
    std::string object;  // name of the source's object
    std::string clip;    // the one-shot's clip for OneShot, else the source's clip (or empty)
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    float volumeScale = 1.0f;  // OneShot only

    // The level the player would hear: the source's volume times the one-shot's scale.
    float heardVolume() const { return mute ? 0.0f : volume * volumeScale; }
};

// Tests: keeps every request so they can assert on what was asked for.
class RecordingAudioBackend : public AudioBackend {
  public:
    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void Changed(const AudioSource& source) override;
    void Release(const AudioSource& source) override;

    std::vector<AudioRequest> Of(AudioRequest::Kind kind) const;
    void Clear() { requests.clear(); }

    std::vector<AudioRequest> requests;

  private:
    void Record(AudioRequest::Kind kind, const AudioSource& source);
};

}  // namespace dg
