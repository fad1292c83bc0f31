/*
 * Mixes all voices in software, one block per Render. Play and PlayOneShot add a Playing voice
 * that shares a cached copy of its clip; Stop and stealing only start a fade, and the voice leaves
 * in a later Render. MixVoice resamples a voice into the effects or music bus, then the buses are
 * weighted, summed and passed through PeakLimiter. Settings are kept per channel and read again
 * for each block, so Set also reaches voices already sounding.
 */
#include "frontend/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dg {
namespace {

constexpr float kHalfPi = 1.57079632679f;
// Stops, steals and replaced clips fall silent over this long instead of being cut.
constexpr float kDeclickSeconds = 0.005f;
// Volume moves glide over about this long, so a dragged slider does not zipper.
constexpr float kGainGlideSeconds = 0.01f;

// The share of the remaining distance a smoother covers per sample, about 63% of it after
// `seconds`. For 0.01 s at 22050 Hz it is 1 - exp(-1/220.5), about 0.0045.
float PerSample(float seconds, int rate) {
    return 1.0f - std::exp(-1.0f / (seconds * static_cast<float>(rate)));
}

}  // namespace

// needed_, held_ and heldSum_ are sized from delay_, so delay_ must stay declared before them. At
// 22050 Hz the default 0.003 s gives 66 slots and a latency of 65 samples. heldSum_ starts as the
// sum of held_'s ones, so the gain begins at 1.
PeakLimiter::PeakLimiter(int sampleRate, float ceiling, float lookAheadSeconds,
                         float releaseSeconds)
    : ceiling_(ceiling),
      release_(PerSample(releaseSeconds, sampleRate)),
      delay_(std::max<size_t>(
                 2, static_cast<size_t>(lookAheadSeconds * static_cast<float>(sampleRate))),
             0.0f),
      needed_(delay_.size(), 1.0f),
      held_(delay_.size(), 1.0f),
      heldSum_(static_cast<double>(delay_.size())) {}

float PeakLimiter::Process(float x) {
    // The sample leaving now is the oldest of the window. Every envelope value in the window was
    // taken as the minimum over a stretch that holds it, so their average never lets it past
    // the ceiling, and the average ramps the gain down smoothly ahead of the peak.
    const size_t n = delay_.size();
    const float level = std::fabs(x);
    delay_[head_] = x;
    // With a ceiling of 0.891251, a sample of 1.782502 needs a gain of 0.5.
    needed_[head_] = level > ceiling_ ? ceiling_ / level : 1.0f;
    const float lowest = *std::min_element(needed_.begin(), needed_.end());
    // Drops at once to the lowest gain needed, but climbs back only by the release share.
    envelope_ = std::min(lowest, envelope_ + (1.0f - envelope_) * release_);
    // Swaps the oldest envelope value for the new one in the running sum, so it must run before
    // held_ is overwritten.
    heldSum_ += static_cast<double>(envelope_) - static_cast<double>(held_[head_]);
    held_[head_] = envelope_;
    // From here head_ points at the oldest input, written n - 1 calls ago, which is the one
    // returned.
    head_ = (head_ + 1) % n;
    if (head_ == 0) {
        // Re-summed once a window, so rounding never drifts.
        heldSum_ = 0.0;
        for (const float h : held_) {
            heldSum_ += static_cast<double>(h);
        }
    }
    const float gain = std::min(1.0f, static_cast<float>(heldSum_ / static_cast<double>(n)));
    minimumGain_ = std::min(minimumGain_, gain);
    return delay_[head_] * gain;
}

float PeakLimiter::TakeMinimumGain() {
    return std::exchange(minimumGain_, 1.0f);
}

// limiter_ is built from the clamped sampleRate_, so sampleRate_ must stay declared before it.
Mixer::Mixer(int sampleRate)
    : sampleRate_(std::max(1, sampleRate)), limiter_(sampleRate_, kCeiling) {}

void Mixer::Set(uint64_t channel, const MixerChannel& settings) {
    channels_[channel].settings = settings;
}

// A copy is reused only while sample pointer, count and rate all match. Replacing a cache entry
// does not disturb voices on the older copy, as each shares ownership of it.
Mixer::Sound Mixer::SoundOf(const AudioClip& clip) {
    auto it = cache_.find(&clip);
    if (it != cache_.end() && it->second.data == clip.samples.data() &&
        it->second.count == clip.samples.size() && it->second.sound.rate == clip.sampleRate) {
        return it->second.sound;
    }
    Sound sound{std::make_shared<const std::vector<float>>(clip.samples), clip.sampleRate,
                clip.name};
    cache_[&clip] = Cached{sound, clip.samples.data(), clip.samples.size()};
    return sound;
}

// Fades from the present level, so a track still rising also reaches zero after `seconds`. From 1
// over 0.005 s at 22050 Hz the step is -1/110.25, about -0.009. Clearing main keeps the dying
// voice from marking its channel as stopped in Render.
void Mixer::FadeOut(Playing& voice, float seconds) const {
    voice.main = false;
    voice.fadeStep = -voice.fade / std::max(1.0f, seconds * static_cast<float>(sampleRate_));
}

void Mixer::Play(uint64_t channel, const AudioClip& clip) {
    Channel& ch = channels_[channel];
    const bool music = ch.settings.bus == AudioBus::Music;
    bool replaced = false;
    for (Playing& v : voices_) {
        if (v.channel == channel && v.main) {
            FadeOut(v, music ? kCrossFadeSeconds : kDeclickSeconds);
            replaced = true;
        }
    }
    ch.clip = clip.name;
    ch.playing = false;
    // An empty clip still fades out the one before it and leaves its name on the channel, but no
    // voice starts.
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        return;
    }
    Playing p;
    p.channel = channel;
    p.sound = SoundOf(clip);
    p.main = true;
    p.gain = ch.settings.mute ? 0.0f : ch.settings.volume;
    p.sequence = nextSequence_++;
    if (music && replaced) {
        // MixVoice adds the step before it tests for zero, so starting at 0 does not end the
        // voice. At 22050 Hz the step is 1/44100.
        p.fade = 0.0f;
        p.fadeStep = 1.0f / (kCrossFadeSeconds * static_cast<float>(sampleRate_));
    }
    voices_.push_back(std::move(p));
    ch.playing = true;
}

void Mixer::Stop(uint64_t channel) {
    for (Playing& v : voices_) {
        if (v.channel == channel && v.fadeStep >= 0.0f) {
            FadeOut(v, kDeclickSeconds);
        }
    }
    if (const auto it = channels_.find(channel); it != channels_.end()) {
        it->second.playing = false;
    }
}

void Mixer::StealOldestOneShot() {
    Playing* oldest = nullptr;
    for (Playing& v : voices_) {
        // Passes over voices already fading, so several steals before the next Render pick
        // different ones.
        if (v.oneShot && v.fadeStep >= 0.0f && (!oldest || v.sequence < oldest->sequence)) {
            oldest = &v;
        }
    }
    if (oldest) {
        FadeOut(*oldest, kDeclickSeconds);
    }
}

void Mixer::PlayOneShot(uint64_t channel, const AudioClip& clip, float volumeScale) {
    if (clip.samples.empty() || clip.sampleRate <= 0) {
        return;
    }
    const auto sounding = std::count_if(voices_.begin(), voices_.end(), [](const Playing& v) {
        return v.oneShot && v.fadeStep >= 0.0f;
    });
    // With 48 sounding, one starts to fade and the new one makes 48 again. Fading voices are not
    // counted, so voices_ may briefly hold more.
    if (static_cast<size_t>(sounding) >= kMaxOneShots) {
        StealOldestOneShot();
    }
    const MixerChannel& settings = channels_[channel].settings;
    Playing p;
    p.channel = channel;
    p.sound = SoundOf(clip);
    p.oneShot = true;
    p.scale = std::max(0.0f, volumeScale);
    p.gain = settings.mute ? 0.0f : settings.volume * p.scale;
    p.sequence = nextSequence_++;
    voices_.push_back(std::move(p));
}

void Mixer::Release(uint64_t channel) {
    // The source's object is gone: nothing of it may sound on.
    std::erase_if(voices_, [channel](const Playing& v) { return v.channel == channel; });
    // Voices looks channels up with at(), so a channel may only go together with its voices.
    channels_.erase(channel);
}

bool Mixer::MixVoice(Playing& voice, std::span<float> bus) {
    const auto it = channels_.find(voice.channel);
    if (it == channels_.end()) {
        return false;
    }
    const MixerChannel& ch = it->second.settings;
    const float target = ch.mute ? 0.0f : ch.volume * voice.scale;
    // A fading predecessor loops on too, or a short track would fall silent mid-fade.
    const bool loop = !voice.oneShot && ch.loop;
    // Clip samples per output sample: a 44100 Hz clip at pitch 0.5 on a 22050 Hz mixer steps by 1.
    // Only the size of the pitch counts, not its sign, and the floor keeps a pitch of zero moving.
    const double step = static_cast<double>(voice.sound.rate) / sampleRate_ *
                        std::max(std::fabs(static_cast<double>(ch.pitch)), 1.0 / 1024.0);
    const std::vector<float>& data = *voice.sound.samples;
    const size_t n = data.size();
    const float glide = PerSample(kGainGlideSeconds, sampleRate_);
    for (float& out : bus) {
        if (voice.position >= static_cast<double>(n)) {
            if (!loop) {
                return false;
            }
            // Keeps the overshoot, so loops stay in time: position 100.5 in a clip of 100 samples
            // becomes 0.5.
            voice.position = std::fmod(voice.position, static_cast<double>(n));
        }
        const auto i = static_cast<size_t>(voice.position);
        const auto frac = static_cast<float>(voice.position - static_cast<double>(i));
        // Position 2.25 between samples 0.4 and 0.8 gives 0.5. After the last sample a loop blends
        // into its first, other voices into silence.
        const float next = i + 1 < n ? data[i + 1] : (loop ? data[0] : 0.0f);
        const float sample = data[i] + (next - data[i]) * frac;
        voice.gain += (target - voice.gain) * glide;
        float shape = 1.0f;
        if (voice.fadeStep != 0.0f) {
            voice.fade = std::clamp(voice.fade + voice.fadeStep, 0.0f, 1.0f);
            if (voice.fade <= 0.0f) {
                return false;
            }
            if (voice.fade >= 1.0f) {
                voice.fadeStep = 0.0f;
            }
        }
        if (voice.fade < 1.0f) {
            // Equal power: a cross-fade holds the loudness through its middle.
            shape = std::sin(voice.fade * kHalfPi);
        }
        out += sample * voice.gain * shape;
        voice.position += step;
    }
    return true;
}

void Mixer::Render(std::span<float> out) {
    effectsBus_.assign(out.size(), 0.0f);
    musicBus_.assign(out.size(), 0.0f);
    std::erase_if(voices_, [this](Playing& v) {
        const auto it = channels_.find(v.channel);
        const bool music = it != channels_.end() && it->second.settings.bus == AudioBus::Music;
        if (MixVoice(v, music ? std::span<float>(musicBus_) : std::span<float>(effectsBus_))) {
            return false;
        }
        // FadeOut clears main, so only a clip that ran to its own end gets here.
        if (v.main && it != channels_.end()) {
            it->second.playing = false;
        }
        return true;
    });
    for (size_t i = 0; i < out.size(); ++i) {
        // Effects at 0.7 and music at 0.8 give 0.7 + 0.4 = 1.1, which is over the ceiling and left
        // to the limiter.
        const float x = effectsBus_[i] * kEffectsBusGain + musicBus_[i] * kMusicBusGain;
        meter_.peakBeforeLimiter = std::max(meter_.peakBeforeLimiter, std::fabs(x));
        // The limiter already holds the ceiling; the clamp only catches float rounding.
        out[i] = limiterOn_ ? std::clamp(limiter_.Process(x), -kCeiling, kCeiling) : x;
        meter_.peakOut = std::max(meter_.peakOut, std::fabs(out[i]));
    }
}

Mixer::Meter Mixer::TakeMeter() {
    Meter m = meter_;
    m.minimumLimiterGain = limiter_.TakeMinimumGain();
    meter_ = Meter{};
    return m;
}

std::vector<Mixer::Voice> Mixer::Voices() const {
    std::vector<Voice> out;
    for (const auto& [id, ch] : channels_) {
        const MixerChannel& s = ch.settings;
        const float gain = s.mute ? 0.0f : s.volume;
        if (!ch.clip.empty()) {
            out.push_back(Voice{id, false, ch.clip, gain, s.pitch, s.loop, ch.playing});
        }
    }
    for (const Playing& v : voices_) {
        if (!v.oneShot || v.fadeStep < 0.0f) {
            continue;
        }
        const MixerChannel& s = channels_.at(v.channel).settings;
        out.push_back(Voice{v.channel, true, v.sound.name, s.mute ? 0.0f : s.volume * v.scale,
                            s.pitch, false, true});
    }
    // channels_ has no fixed order, so sorting makes the list repeatable, with a channel's own
    // clip ahead of its one-shots. The stable sort keeps those in the order they began.
    std::stable_sort(out.begin(), out.end(), [](const Voice& a, const Voice& b) {
        return a.source != b.source ? a.source < b.source : a.oneShot < b.oneShot;
    });
    return out;
}

}  // namespace dg
