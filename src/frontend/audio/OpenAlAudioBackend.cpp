/*
 * Turns play, stop, change and release calls for audio sources into OpenAL calls on one shared
 * context. Calls that touch OpenAL first go through MakeCurrent, which also turns them into no-ops
 * when no context was opened. Playing fetches a shared sample buffer for the clip, attaches it to
 * an AL source in the channel kept under the source's id, and lets Apply push volume, pitch and
 * mute before the sound starts. One-shots are not watched as they end: finished ones are collected
 * when the next one-shot is asked for, and a running sequence number tells which is oldest when
 * the limit is reached.
 */
#include "frontend/audio/OpenAlAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/World.h"
#include "platform/log/Log.h"

namespace dg {
namespace {

// The header keeps device and context as void*, so it needs no OpenAL include; these two casts
// restore the types.
ALCdevice* Device(void* p) {
    return static_cast<ALCdevice*>(p);
}
ALCcontext* Context(void* p) {
    return static_cast<ALCcontext*>(p);
}

// OpenAL has no reverse playback and no zero pitch; a stopped-still pitch plays very slowly.
float AlPitch(float pitch) {
    // The sign is dropped, so a pitch of -2 plays forwards at 2, and 0 becomes 1/1024.
    return std::max(std::fabs(pitch), 1.0f / 1024.0f);
}

float ChannelGain(const AudioSource& source) {
    return source.mute() ? 0.0f : source.volume();
}

// The order matters: OpenAL refuses to swap the buffer of a playing source, and refuses to delete
// a buffer that is still attached to one.
void DeleteSource(ALuint al) {
    alSourceStop(al);
    alSourcei(al, AL_BUFFER, 0);
    alDeleteSources(1, &al);
}

}  // namespace

// The members are set only once the context is current, so a non-null context_ means that start-up
// succeeded. Each early return first frees what it had opened.
OpenAlAudioBackend::OpenAlAudioBackend(Log& log) : log_(log) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        log_.Warning("No sound device could be opened; the game runs silently.");
        return;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        log_.Warning("The sound device would not start; the game runs silently.");
        return;
    }
    device_ = device;
    context_ = context;
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) {
        deviceName_ = name;
    }
    // The game's sound has no position: everything is heard as if at the listener.
    alDistanceModel(AL_NONE);
    log_.Info("Sound device: " + deviceName_);
}

// Sources go before buffers, because OpenAL will not delete a buffer in use; the context goes
// before its device.
OpenAlAudioBackend::~OpenAlAudioBackend() {
    if (!MakeCurrent()) {
        return;
    }
    for (auto& [id, channel] : channels_) {
        if (channel.main != 0) {
            DeleteSource(channel.main);
        }
        for (const OneShot& shot : channel.oneShots) {
            DeleteSource(shot.al);
        }
    }
    for (auto& [clip, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer.al);
    }
    for (ALuint al : retiredBuffers_) {
        alDeleteBuffers(1, &al);
    }
    // A context must not be current when it is destroyed. Another backend's context is left in
    // place.
    if (alcGetCurrentContext() == Context(context_)) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(Context(context_));
    alcCloseDevice(Device(device_));
}

bool OpenAlAudioBackend::MakeCurrent() const {
    if (!context_) {
        return false;
    }
    // Several worlds (tests) may each hold a backend; OpenAL has one current context.
    if (alcGetCurrentContext() != Context(context_)) {
        alcMakeContextCurrent(Context(context_));
    }
    return true;
}

// Returns the AL buffer for a clip, uploading it on first use. The result is 0 when the clip has
// no samples, has no positive rate or fails to upload; callers take 0 as nothing to play.
unsigned int OpenAlAudioBackend::BufferFor(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) {
        const Buffer& b = it->second;
        if (b.data == clip.samples.data() && b.count == clip.samples.size() &&
            b.rate == clip.sampleRate) {
            return b.al;
        }
        // A source may still have the old buffer attached, so it is set aside here and not
        // deleted.
        retiredBuffers_.push_back(b.al);
        buffers_.erase(it);
    }
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        return 0;
    }
    // 16-bit is the one sample format every OpenAL has.
    std::vector<ALshort> pcm(clip.samples.size());
    for (size_t i = 0; i < pcm.size(); ++i) {
        const float s = std::clamp(clip.samples[i], -1.0f, 1.0f);
        // Clamping comes first so that the product fits 16 bits: 1.5 becomes 32767, -1 becomes
        // -32767 and 0.5 becomes 16384.
        pcm[i] = static_cast<ALshort>(std::lround(s * 32767.0f));
    }
    ALuint al = 0;
    alGenBuffers(1, &al);
    alBufferData(al, AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        log_.Warning("Sound clip " + clip.name + " could not be uploaded; it stays silent.");
        alDeleteBuffers(1, &al);
        return 0;
    }
    buffers_[&clip] = Buffer{al, clip.samples.data(), clip.samples.size(), clip.sampleRate};
    return al;
}

// Creates an empty channel when the source has none. Stop, Changed and Release use find instead,
// so they add no entries for sources that have not played.
OpenAlAudioBackend::Channel& OpenAlAudioBackend::ChannelOf(const AudioSource& source) {
    return channels_[source.id()];
}

// Looping is set on the main voice only; one-shots run to their end, which is what lets Reap
// collect them. Gains multiply: volume 0.5 with a one-shot scale of 0.4 gives 0.2, and mute gives
// 0 without stopping playback.
void OpenAlAudioBackend::Apply(const AudioSource& source, Channel& channel) const {
    const float gain = ChannelGain(source);
    const float pitch = AlPitch(source.pitch());
    if (channel.main != 0) {
        alSourcef(channel.main, AL_GAIN, gain);
        alSourcef(channel.main, AL_PITCH, pitch);
        alSourcei(channel.main, AL_LOOPING, source.loop() ? AL_TRUE : AL_FALSE);
    }
    for (const OneShot& shot : channel.oneShots) {
        alSourcef(shot.al, AL_GAIN, gain * shot.scale);
        alSourcef(shot.al, AL_PITCH, pitch);
    }
}

void OpenAlAudioBackend::Play(const AudioSource& source) {
    if (!source.clip || !MakeCurrent()) {
        return;
    }
    Channel& channel = ChannelOf(source);
    const ALuint buffer = BufferFor(*source.clip);
    if (channel.main == 0) {
        alGenSources(1, &channel.main);
        alSourcei(channel.main, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    // Stopping first allows the buffer to be replaced and makes a repeated Play start from the
    // beginning. A buffer of 0 detaches the previous clip, so the channel falls silent.
    alSourceStop(channel.main);
    alSourcei(channel.main, AL_BUFFER, static_cast<ALint>(buffer));
    channel.clip = source.clip->name;
    Apply(source, channel);
    if (buffer != 0) {
        alSourcePlay(channel.main);
    }
}

// The main AL source is kept for the next Play, while one-shots are deleted since each belongs to
// a single sound.
void OpenAlAudioBackend::Stop(const AudioSource& source) {
    if (!MakeCurrent()) {
        return;
    }
    const auto it = channels_.find(source.id());
    if (it == channels_.end()) {
        return;
    }
    Channel& channel = it->second;
    if (channel.main != 0) {
        alSourceStop(channel.main);
    }
    for (const OneShot& shot : channel.oneShots) {
        DeleteSource(shot.al);
    }
    channel.oneShots.clear();
}

size_t OpenAlAudioBackend::Reap() {
    size_t playing = 0;
    for (auto& [id, channel] : channels_) {
        std::erase_if(channel.oneShots, [](const OneShot& shot) {
            ALint state = AL_STOPPED;
            alGetSourcei(shot.al, AL_SOURCE_STATE, &state);
            // A source that has been set up but not yet started reports AL_INITIAL and counts as
            // live.
            if (state == AL_PLAYING || state == AL_INITIAL) {
                return false;
            }
            DeleteSource(shot.al);
            return true;
        });
        playing += channel.oneShots.size();
    }
    return playing;
}

// Searches all channels for the lowest sequence number, and does nothing when there are no
// one-shots.
void OpenAlAudioBackend::StealOldestOneShot() {
    Channel* oldestChannel = nullptr;
    size_t oldestIndex = 0;
    uint64_t oldest = std::numeric_limits<uint64_t>::max();
    for (auto& [id, channel] : channels_) {
        for (size_t i = 0; i < channel.oneShots.size(); ++i) {
            if (channel.oneShots[i].sequence < oldest) {
                oldest = channel.oneShots[i].sequence;
                oldestChannel = &channel;
                oldestIndex = i;
            }
        }
    }
    if (oldestChannel) {
        DeleteSource(oldestChannel->oneShots[oldestIndex].al);
        oldestChannel->oneShots.erase(oldestChannel->oneShots.begin() +
                                      static_cast<std::ptrdiff_t>(oldestIndex));
    }
}

void OpenAlAudioBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                     float volumeScale) {
    if (!MakeCurrent()) {
        return;
    }
    const ALuint buffer = BufferFor(clip);
    if (buffer == 0) {
        return;
    }
    // Finished voices are cleared before counting, so a live one is cut only when needed: with 48
    // still playing, one is dropped and the new one brings the total back to 48.
    if (Reap() >= kMaxOneShots) {
        StealOldestOneShot();
    }
    OneShot shot;
    alGenSources(1, &shot.al);
    if (alGetError() != AL_NO_ERROR) {
        // The device ran out of voices; this one-shot goes unheard.
        return;
    }
    shot.scale = std::max(0.0f, volumeScale);
    shot.clip = clip.name;
    shot.sequence = nextSequence_++;
    alSourcei(shot.al, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(shot.al, AL_BUFFER, static_cast<ALint>(buffer));
    Channel& channel = ChannelOf(source);
    channel.oneShots.push_back(shot);
    // Gain and pitch are set before playback, so the sound does not begin at OpenAL's defaults.
    Apply(source, channel);
    alSourcePlay(shot.al);
}

void OpenAlAudioBackend::Changed(const AudioSource& source) {
    if (!MakeCurrent()) {
        return;
    }
    const auto it = channels_.find(source.id());
    if (it != channels_.end()) {
        Apply(source, it->second);
    }
}

void OpenAlAudioBackend::Release(const AudioSource& source) {
    if (!MakeCurrent()) {
        return;
    }
    const auto it = channels_.find(source.id());
    if (it == channels_.end()) {
        return;
    }
    if (it->second.main != 0) {
        DeleteSource(it->second.main);
    }
    for (const OneShot& shot : it->second.oneShots) {
        DeleteSource(shot.al);
    }
    // Only the channel goes; the clip buffers stay, as other sources may share them.
    channels_.erase(it);
}

std::vector<OpenAlAudioBackend::Voice> OpenAlAudioBackend::Voices() const {
    std::vector<Voice> out;
    if (!MakeCurrent()) {
        return out;
    }
    const auto read = [](ALuint al, Voice& v) {
        alGetSourcef(al, AL_GAIN, &v.gain);
        alGetSourcef(al, AL_PITCH, &v.pitch);
        ALint looping = AL_FALSE;
        alGetSourcei(al, AL_LOOPING, &looping);
        v.looping = looping == AL_TRUE;
        ALint state = AL_STOPPED;
        alGetSourcei(al, AL_SOURCE_STATE, &state);
        v.playing = state == AL_PLAYING;
    };
    for (const auto& [id, channel] : channels_) {
        if (channel.main != 0) {
            Voice v{id, false, channel.clip};
            read(channel.main, v);
            out.push_back(v);
        }
        for (const OneShot& shot : channel.oneShots) {
            Voice v{id, true, shot.clip};
            read(shot.al, v);
            out.push_back(v);
        }
    }
    // The map has no useful order, so voices are sorted by source id with the main voice first.
    // The stable sort keeps one-shots in the order they were started.
    std::stable_sort(out.begin(), out.end(), [](const Voice& a, const Voice& b) {
        return a.source != b.source ? a.source < b.source : a.oneShot < b.oneShot;
    });
    return out;
}

// The backend keeps a reference to the world's log, so the log must outlive it.
OpenAlAudioBackend& InstallOpenAlAudio(World& world) {
    return world.Subsystem<AudioSystem>().UseBackend<OpenAlAudioBackend>(world.log);
}

}  // namespace dg
