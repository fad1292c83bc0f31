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
    stream_ = std::thread([this] { Stream(); });
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!context_) {
        return;
    }
    stopping_ = true;
    wake_.notify_all();
    stream_.join();
    if (alcGetCurrentContext() == Context(context_)) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

bool OpenAlAudioBackend::Bind() const {
    if (threadContexts_) {
        return ThreadContextFunction()(Context(context_)) == ALC_TRUE;
    }
    return alcMakeContextCurrent(Context(context_)) == ALC_TRUE;
}

void OpenAlAudioBackend::Stream() {
    if (!Bind()) {
        return;  // silent, as without a device
    }
    // The game's sound has no position: everything is heard as if at the listener.
    alDistanceModel(AL_NONE);
    ALuint source = 0;
    alGenSources(1, &source);
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    std::array<ALuint, kQueuedBlocks> buffers{};
    alGenBuffers(kQueuedBlocks, buffers.data());
    std::vector<float> mix(kBlockSamples);
    std::vector<int16_t> pcm(kBlockSamples);
    const auto fill = [&](ALuint buffer) {
        Render(mix);
        for (size_t i = 0; i < mix.size(); ++i) {
            pcm[i] = ToPcm16(mix[i]);
        }
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), sampleRate());
        alSourceQueueBuffers(source, 1, &buffer);
    };
    for (const ALuint buffer : buffers) {
        fill(buffer);
    }
    alSourcePlay(source);
    std::unique_lock lock(wakeMutex_);
    while (!stopping_) {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            fill(buffer);
        }
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // Starved (the machine stalled): carry on from what is queued.
            alSourcePlay(source);
        }
        wake_.wait_for(lock, std::chrono::milliseconds(3));
    }
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(kQueuedBlocks, buffers.data());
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
