#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dg {

class Log;
class World;

// The game's audio sources heard through OpenAL Soft. Each source becomes one channel: an AL
// source for its own clip (loop, gain, pitch) and a handful of AL sources for its one-shots,
// each remembering its volume scale, so volume changes reach what is already playing. Clips
// are uploaded once and shared. Without a sound device every call is accepted and nothing is
// heard.
class OpenAlAudioBackend : public AudioBackend {
  public:
    // Voices of one-shots over all channels; past it the oldest one-shot makes room.
    static constexpr size_t kMaxOneShots = 48;

    // Opens the default device; with none the backend stays silent and says so in the log.
    explicit OpenAlAudioBackend(Log& log);
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;
    ~OpenAlAudioBackend() override;

    bool available() const { return context_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }

    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void Changed(const AudioSource& source) override;
    void Release(const AudioSource& source) override;

    // What the device is told, read back from OpenAL: for tests and the debug overlay.
    struct Voice {
        uint64_t source = 0;
        bool oneShot = false;
        std::string clip;
        float gain = 0.0f;
        float pitch = 1.0f;
        bool looping = false;
        bool playing = false;
    };
    std::vector<Voice> Voices() const;

  private:
    struct OneShot {
        unsigned int al = 0;
        float scale = 1.0f;
        std::string clip;
        uint64_t sequence = 0;  // lower started earlier
    };
    struct Channel {
        unsigned int main = 0;  // 0 until the source first plays its own clip
        std::string clip;
        std::vector<OneShot> oneShots;
    };
    struct Buffer {
        unsigned int al = 0;
        // The clip's samples as they were uploaded: a clip freed and another made at the
        // same address is uploaded anew rather than played from the stale buffer.
        const float* data = nullptr;
        size_t count = 0;
        int rate = 0;
    };

    bool MakeCurrent() const;
    unsigned int BufferFor(const AudioClip& clip);
    Channel& ChannelOf(const AudioSource& source);
    void Apply(const AudioSource& source, Channel& channel) const;
    // Frees the one-shots that have finished; answers how many are still playing.
    size_t Reap();
    void StealOldestOneShot();

    Log& log_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string deviceName_;
    std::unordered_map<uint64_t, Channel> channels_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    // Buffers replaced while a voice may still be playing them; freed with the backend.
    std::vector<unsigned int> retiredBuffers_;
    uint64_t nextSequence_ = 1;
};

// Installs the OpenAL backend as the world's audio output (silent when no device opens).
OpenAlAudioBackend& InstallOpenAlAudio(World& world);

}  // namespace dg
