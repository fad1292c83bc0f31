/*
 * Keeps a channel's playback state and passes its requests on to the world's audio backend.
 * Playback time is counted here frame by frame and not read back from the backend, so isPlaying
 * and time also work in silent runs. Awake draws the id; until then Backend returns null, and the
 * setters just store their values.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/math/Mathf.h"

namespace dg {

void AudioSource::SetVolume(float v) {
    volume_ = Mathf::Clamp01(v);
    NotifyChanged();
}

void AudioSource::SetPitch(float p) {
    pitch_ = Mathf::Clamp(p, -3.0f, 3.0f);
    NotifyChanged();
}

void AudioSource::SetLoop(bool on) {
    loop_ = on;
    NotifyChanged();
}

void AudioSource::SetMute(bool on) {
    mute_ = on;
    NotifyChanged();
}

void AudioSource::Play() {
    // A missing clip is ignored without a warning; CanPlay logs only for a disabled or not yet
    // awake source.
    if (!clip || !CanPlay("Play")) {
        return;
    }
    playing_ = true;
    time_ = 0.0f;
    Backend()->Play(*this);
}

void AudioSource::Stop() {
    if (AudioBackend* backend = Backend()) {
        playing_ = false;
        time_ = 0.0f;
        backend->Stop(*this);
    }
}

void AudioSource::PlayOneShot(const std::shared_ptr<const AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        world().log.Warning("PlayOneShot was called with a null AudioClip.");
        return;
    }
    if (CanPlay("PlayOneShot")) {
        Backend()->PlayOneShot(*this, *oneShot, volumeScale);
    }
}

void AudioSource::Awake() {
    // A copy of a playing source is a new channel that has not started yet.
    playing_ = false;
    time_ = 0.0f;
    id_ = world().Subsystem<AudioSystem>().NewSourceId();
}

void AudioSource::OnDisable() {
    // One-shots fall silent with the source too, so the backend hears of it even when the
    // source's own clip is not playing.
    Stop();
}

void AudioSource::Update() {
    if (!playing_) {
        return;
    }
    // The absolute value lets a negative pitch advance too: a 0.1 s frame at pitch -2 adds 0.2. At
    // pitch 0 the clock stands still and the clip never ends.
    time_ += world().time.unscaledDeltaTime * std::fabs(pitch_);
    const float length = clip ? clip->length() : 0.0f;
    if (time_ < length) {
        return;
    }
    if (loop_ && length > 0.0f) {
        // Keeps the overshoot, so a 2.0 s loop that reached 2.3 goes on from 0.3.
        time_ = Mathf::Repeat(time_, length);
    } else {
        playing_ = false;
        time_ = 0.0f;
    }
}

void AudioSource::OnDestroy() {
    if (AudioBackend* backend = Backend()) {
        backend->Release(*this);
    }
}

AudioBackend* AudioSource::Backend() const {
    if (id_ == 0) {
        return nullptr;
    }
    return &world().Subsystem<AudioSystem>().backend();
}

bool AudioSource::CanPlay(const char* what) const {
    // Callers use Backend() unchecked after this returns true; the id test is what makes that
    // pointer non-null.
    if (isActiveAndEnabled() && id_ != 0) {
        return true;
    }
    world().log.Warning(std::string(what) + " was called on a disabled audio source.");
    return false;
}

void AudioSource::NotifyChanged() const {
    if (AudioBackend* backend = Backend()) {
        backend->Changed(*this);
    }
}

}  // namespace dg
