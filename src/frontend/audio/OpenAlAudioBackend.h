#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "frontend/audio/MixingAudioBackend.h"

namespace dg {

class Log;
class World;

// The game's mixer heard through OpenAL Soft: one streaming AL source is fed, block by
// block, from a thread of its own, with the mixed and limited sound of every channel.
// Without a sound device every call is still mixed in the channels' state, and nothing is
// heard.
class OpenAlAudioBackend : public MixingAudioBackend {
  public:
    static constexpr size_t kMaxOneShots = Mixer::kMaxOneShots;
    // 256 samples a block, four blocks queued: under 50 ms from a shot to the speaker.
    static constexpr size_t kBlockSamples = 256;
    static constexpr int kQueuedBlocks = 4;

    // Opens the default device; with none the backend stays silent and says so in the log.
    explicit OpenAlAudioBackend(Log& log, int sampleRate = 22050);
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;
    ~OpenAlAudioBackend() override;

    bool available() const { return context_ != nullptr; }
    const std::string& deviceName() const { return deviceName_; }

    using Voice = Mixer::Voice;

  private:
    void Stream();
    bool Bind() const;

    Log& log_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string deviceName_;
    bool threadContexts_ = false;
    std::atomic<bool> stopping_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread stream_;
};

// Installs the OpenAL backend as the world's audio output (silent when no device opens).
OpenAlAudioBackend& InstallOpenAlAudio(World& world);

}  // namespace dg
