#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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
#ifdef __EMSCRIPTEN__
    // The browser has no thread for the stream: the page feeds it once a display frame
    // (Pump), so it keeps about 90 ms queued.
    static constexpr int kQueuedBlocks = 8;
#else
    static constexpr int kQueuedBlocks = 4;
#endif

    // Opens the default device; with none the backend stays silent and says so in the log.
    explicit OpenAlAudioBackend(Log& log, int sampleRate = 22050);
    OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
    OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;
    ~OpenAlAudioBackend() override;

    bool available() const {
        return context_ != nullptr;
    }
    // Where no stream thread runs (the browser): refills the played blocks; call it once a
    // display frame. Does nothing elsewhere.
    void Pump();
    const std::string& deviceName() const {
        return deviceName_;
    }

    using Voice = Mixer::Voice;

  private:
    void Stream();
    bool Bind() const;
    // The stream's steps: its source and blocks made and playing, the played blocks mixed
    // again, and all of it let go. On the stream's thread, or on the page's.
    bool OpenStream();
    void Fill(unsigned int buffer);  // one block mixed and queued
    void Refill();
    void CloseStream();

    Log& log_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    std::string deviceName_;
    bool threadContexts_ = false;
    std::atomic<bool> stopping_{false};
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::thread stream_;
    bool streaming_ = false;
    unsigned int source_ = 0;  // ALuint
    std::array<unsigned int, kQueuedBlocks> buffers_{};
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
};

// Installs the OpenAL backend as the world's audio output (silent when no device opens).
OpenAlAudioBackend& InstallOpenAlAudio(World& world);

}  // namespace dg
