/*
 * Turns each backend call into a value record appended to one list in call order. Record takes the
 * snapshot, the interface methods only choose its kind, and Of filters the list.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace dg {

// Copies values and keeps no reference, so an entry stays readable after its source is gone. A
// source without a clip gives an empty clip name.
void RecordingAudioBackend::Record(AudioRequest::Kind kind, const AudioSource& source) {
    AudioRequest r;
    r.kind = kind;
    r.source = source.id();
    r.object = source.gameObject().name;
    r.clip = source.clip ? source.clip->name : std::string();
    r.volume = source.volume();
    r.pitch = source.pitch();
    r.loop = source.loop();
    r.mute = source.mute();
    requests.push_back(std::move(r));
}

void RecordingAudioBackend::Play(const AudioSource& source) {
    Record(AudioRequest::Kind::Play, source);
}

void RecordingAudioBackend::Stop(const AudioSource& source) {
    Record(AudioRequest::Kind::Stop, source);
}

void RecordingAudioBackend::PlayOneShot(const AudioSource& source, const AudioClip& clip,
                                        float volumeScale) {
    Record(AudioRequest::Kind::OneShot, source);
    // Record has just appended this request, so back() is the one to correct: the one-shot's clip
    // replaces the source's own.
    requests.back().clip = clip.name;
    requests.back().volumeScale = volumeScale;
}

void RecordingAudioBackend::Changed(const AudioSource& source) {
    Record(AudioRequest::Kind::Changed, source);
}

void RecordingAudioBackend::Release(const AudioSource& source) {
    Record(AudioRequest::Kind::Release, source);
}

// Returns copies in request order, which a later Clear does not affect.
std::vector<AudioRequest> RecordingAudioBackend::Of(AudioRequest::Kind kind) const {
    std::vector<AudioRequest> out;
    for (const AudioRequest& r : requests) {
        if (r.kind == kind) {
            out.push_back(r);
        }
    }
    return out;
}

}  // namespace dg
