/*
 * Logs audio requests with their times and plays them back through a Mixer. MixRecorder turns
 * backend calls into MixEvents that hold the channel's settings at that moment. MixReplay walks
 * such a list in order: RenderUntil renders up to an event's sample, Apply hands the event to the
 * mixer, and rendered_ counts the samples made so far. The replay only points at the list, so the
 * list must outlive it and its copies.
 */
#include "frontend/audio/MixRecording.h"

#include <cmath>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"

namespace dg {

void MixRecorder::Record(MixEvent::Kind kind, const AudioSource& source, const AudioClip* clip,
                         float volumeScale) {
    // Settings are copied, as the source may change before the replay; the clip is kept only as a
    // pointer.
    events.push_back(MixEvent{world_.time.unscaledTimeExact, kind, source.id(),
                              MixerChannel{source.outputBus, source.volume(), source.pitch(),
                                           source.loop(), source.mute()},
                              clip, volumeScale});
}

void MixRecorder::Play(const AudioSource& source) {
    if (source.clip) {
        Record(MixEvent::Kind::Play, source, source.clip.get());
    }
}

void MixRecorder::Stop(const AudioSource& source) {
    Record(MixEvent::Kind::Stop, source);
}

void MixRecorder::PlayOneShot(const AudioSource& source, const AudioClip& clip, float volumeScale) {
    Record(MixEvent::Kind::OneShot, source, &clip, volumeScale);
}

void MixRecorder::Changed(const AudioSource& source) {
    Record(MixEvent::Kind::Changed, source);
}

void MixRecorder::Release(const AudioSource& source) {
    Record(MixEvent::Kind::Release, source);
}

MixReplay::MixReplay(const std::vector<MixEvent>& events, int sampleRate)
    : events_(&events), mixer_(sampleRate) {}

double MixReplay::seconds() const {
    return static_cast<double>(rendered_) / mixer_.sampleRate();
}

// Works from the recorded settings, not from what the mixer holds, so overrides do not pile up:
// halving a volume of 0.8 twice still gives 0.4. An empty function brings the recording back.
void MixReplay::SetOverride(Override override) {
    override_ = std::move(override);
    for (const auto& [source, settings] : settings_) {
        mixer_.Set(source, override_ ? override_(source, settings) : settings);
    }
}

void MixReplay::Apply(const MixEvent& e) {
    // Returns early, because the lines below would create the channel again.
    if (e.kind == MixEvent::Kind::Release) {
        settings_.erase(e.source);
        mixer_.Release(e.source);
        return;
    }
    settings_[e.source] = e.settings;
    mixer_.Set(e.source, override_ ? override_(e.source, e.settings) : e.settings);
    if (e.kind == MixEvent::Kind::Play && e.clip) {
        mixer_.Play(e.source, *e.clip);
    } else if (e.kind == MixEvent::Kind::OneShot && e.clip) {
        mixer_.PlayOneShot(e.source, *e.clip, e.volumeScale);
    } else if (e.kind == MixEvent::Kind::Stop) {
        mixer_.Stop(e.source);
    }
}

void MixReplay::RenderSamples(size_t count, std::vector<float>* out) {
    std::vector<float> block(count);
    mixer_.Render(block);
    rendered_ += count;
    if (out) {
        out->insert(out->end(), block.begin(), block.end());
    }
}

// Times become absolute sample indexes, so rounding does not add up over many events: 0.5001 s at
// 22050 Hz is sample 11027. An event exactly at `time` waits for a later call.
void MixReplay::RenderUntil(double time, std::vector<float>* out) {
    const auto sampleAt = [this](double t) {
        return static_cast<size_t>(std::max(0.0, std::floor(t * mixer_.sampleRate())));
    };
    const std::vector<MixEvent>& events = *events_;
    for (; next_ < events.size() && events[next_].time < time; ++next_) {
        const size_t at = sampleAt(events[next_].time);
        if (at > rendered_) {
            RenderSamples(at - rendered_, out);
        }
        Apply(events[next_]);
    }
    const size_t end = sampleAt(time);
    if (end > rendered_) {
        RenderSamples(end - rendered_, out);
    }
}

}  // namespace dg
