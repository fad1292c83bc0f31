/*
 * Streams the mixer's output through one OpenAL source and a small ring of buffers. The
 * constructor opens device and context, then starts a thread running Stream; under Emscripten it
 * opens the stream itself and leaves refilling to Pump. OpenStream fills and queues the buffers,
 * Refill renders anew into those already played, and CloseStream frees them. The destructor ends
 * the stream before it destroys the context.
 */
#include "frontend/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <chrono>
#include <vector>

#include "frontend/audio/WavExport.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace dg {
namespace {

ALCdevice* Device(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Context(void* p) {
    return static_cast<ALCcontext*>(p);
}

using SetThreadContext = ALCboolean (*)(ALCcontext*);

SetThreadContext ThreadContextFunction() {
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") != ALC_TRUE) {
        return nullptr;
    }
    return reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
}

}  // namespace

OpenAlAudioBackend::OpenAlAudioBackend(Log& log, int sampleRate)
    : MixingAudioBackend(sampleRate), log_(log) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log_.Warning("No sound device could be opened; the game runs silently.");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context) {
        alcCloseDevice(device);
        log_.Warning("The sound device would not start; the game runs silently.");
        return;
    }
    device_ = device;
    context_ = context;
    // Several backends (tests) may live at once: each stream binds its context to its own
    // thread where OpenAL allows it.
    threadContexts_ = ThreadContextFunction() != nullptr;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) {
        deviceName_ = name;
    }
    log_.Info("Sound device: " + deviceName_);
#ifdef __EMSCRIPTEN__
    OpenStream();
#else
    // Started last, as the thread reads context_ and threadContexts_ without a lock.
    stream_ = std::thread([this] { Stream(); });
#endif
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    // Without a context no stream was started, and the constructor has already closed any device
    // it opened.
    if (!context_) {
        return;
    }
    stopping_ = true;
    wake_.notify_all();
    if (stream_.joinable()) {
        // The thread uses the context and the base class's mixer, so it must finish before either
        // goes.
        stream_.join();
    } else {
        CloseStream();
    }
    // The context is detached before it is destroyed, and the device is closed last because it
    // cannot close while it still has a context.
    if (alcGetCurrentContext() == Context(context_)) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

// Without the thread-local extension the context becomes current for the whole process, not just
// for this thread.
bool OpenAlAudioBackend::Bind() const {
    if (threadContexts_) {
        return ThreadContextFunction()(Context(context_)) == ALC_TRUE;
    }
    return alcMakeContextCurrent(Context(context_)) == ALC_TRUE;
}

void OpenAlAudioBackend::Stream() {
    if (!OpenStream()) {
        return;  // silent, as without a device
    }
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        Refill();
        // Polls every 3 ms, well within the 11.6 ms that 256 samples last at 22050 Hz. A missed
        // notify therefore delays shutdown by only about one wait.
        wake_.wait_for(lock, std::chrono::milliseconds(3));
    }
    CloseStream();
}

void OpenAlAudioBackend::Pump() {
    // streaming_ stays false when OpenStream failed, so there is no source to refill.
    if (!stream_.joinable() && streaming_) {
        Refill();
    }
}

bool OpenAlAudioBackend::OpenStream() {
    if (!Bind()) {
        return false;
    }
    // The game's sound has no position: everything is heard as if at the listener.
    alDistanceModel(AL_NONE);
    alGenSources(1, &source_);
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alGenBuffers(kQueuedBlocks, buffers_.data());
    mix_.assign(kBlockSamples, 0.0f);
    pcm_.assign(kBlockSamples, 0);
    // The whole queue is filled before playback starts: four blocks of 256 are 1024 samples, about
    // 46 ms at 22050 Hz.
    for (const ALuint buffer : buffers_) {
        Fill(buffer);
    }
    alSourcePlay(source_);
    streaming_ = true;
    return true;
}

void OpenAlAudioBackend::Fill(unsigned int buffer) {
    Render(mix_);
    for (size_t i = 0; i < mix_.size(); ++i) {
        pcm_[i] = ToPcm16(mix_[i]);
    }
    alBufferData(buffer, AL_FORMAT_MONO16, pcm_.data(),
                 static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), sampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
}

void OpenAlAudioBackend::Refill() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        // A buffer must leave the queue before Fill, as OpenAL rejects new data for one still
        // queued.
        alSourceUnqueueBuffers(source_, 1, &buffer);
        Fill(buffer);
    }
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // Starved (the machine stalled): carry on from what is queued.
        alSourcePlay(source_);
    }
}

void OpenAlAudioBackend::CloseStream() {
    if (!streaming_) {
        return;
    }
    streaming_ = false;
    // The order matters: the source is stopped so it can drop its queue, and buffers can be
    // deleted only when no source holds them.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    alDeleteBuffers(kQueuedBlocks, buffers_.data());
    if (threadContexts_) {
        ThreadContextFunction()(nullptr);
    } else {
        alcMakeContextCurrent(nullptr);
    }
}

OpenAlAudioBackend& InstallOpenAlAudio(World& world) {
    return world.Subsystem<AudioSystem>().UseBackend<OpenAlAudioBackend>(world.log);
}

}  // namespace dg
