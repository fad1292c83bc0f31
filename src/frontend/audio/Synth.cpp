#include "frontend/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <sstream>
#include <utility>

#include "frontend/audio/Loudness.h"
#include "frontend/audio/Mixer.h"
#include "ui/audio/AudioManager.h"

namespace dg {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;
// Headroom so overlapping one-shots and the music rarely reach the mixer's limit.
constexpr float kPeak = 0.89f;

using Samples = std::vector<float>;

// Noise that sounds the same on every run: each clip seeds its own generator.
class Noise {
  public:
    // A zero state would stay zero through the shifts and XORs in Next, so a zero seed is replaced
    // by a fixed non-zero one.
    explicit Noise(uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
    // One xorshift step, then a rescale: dividing the 32-bit state by 2^31 gives 0 to 2, and
    // subtracting 1 centres it on -1 to 1.
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

// Smooths noise into rumble (low cutoff) or hiss (what is left after subtracting it).
class OnePole {
  public:
    // Turns a cutoff into the share of the gap to the input that Low closes per sample. At 22050
    // samples a second, 1800 Hz gives 1 - exp(-0.513), about 0.40. The floor of 1 Hz keeps the
    // share above zero, as a zero share would freeze the output. Only the coefficient changes, so
    // a cutoff may move in mid-sound without a jump.
    void SetCutoff(float hz, int rate) {
        a_ = 1.0f - std::exp(-kTwoPi * std::max(hz, 1.0f) / static_cast<float>(rate));
    }
    // Must be called once per sample, in order, because the result depends on the output before
    // it. Use a new filter for each buffer, or the end of one leaks into the start of the next.
    float Low(float x) {
        y_ += a_ * (x - y_);
        return y_;
    }

  private:
    float a_ = 1.0f;
    float y_ = 0.0f;
};

enum class Wave { Sine, Square, Triangle, Saw };

// One period of a sawtooth and of a triangle built from their harmonics, for every harmonic
// count a note may need: a note plays the richest one whose top harmonic stays under half the
// sample rate, so nothing folds back as off-key noise (aliasing). Built once, never changed.
class HarmonicTables {
  public:
    static constexpr int kSize = 4096;

    HarmonicTables() {
        // Every count up to 32 (the bright notes, above about 340 Hz), then steps of a few
        // semitones: a low note loses at most its faint top harmonics.
        for (int k = 1; k <= 32; ++k) {
            counts_.push_back(k);
        }
        for (const int k : {40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 512}) {
            counts_.push_back(k);
        }
        constexpr double pi = std::numbers::pi;
        std::vector<double> saw(kSize + 1, 0.0);
        std::vector<double> triangle(kSize + 1, 0.0);
        size_t next = 0;
        for (int k = 1; k <= counts_.back(); ++k) {
            for (size_t i = 0; i <= kSize; ++i) {
                const double x = 2.0 * pi * k * static_cast<double>(i) / kSize;
                // 2p - 1 and 4|p - 1/2| - 1 as their Fourier series.
                saw[i] -= std::sin(x) * 2.0 / (pi * k);
                if (k % 2 == 1) {
                    triangle[i] += std::cos(x) * 8.0 / (pi * pi * k * k);
                }
            }
            if (k == counts_[next]) {
                saws_.emplace_back(saw.begin(), saw.end());
                triangles_.emplace_back(triangle.begin(), triangle.end());
                ++next;
            }
        }
    }
    // p in [0, 1); dt: the phase advance per sample.
    float Saw(float p, float dt) const { return Look(saws_[Level(dt)], p); }
    float Triangle(float p, float dt) const { return Look(triangles_[Level(dt)], p); }

  private:
    size_t Level(float dt) const {
        const int fit = static_cast<int>(0.5f / std::max(dt, 1e-6f) - 1e-3f);
        const auto it = std::upper_bound(counts_.begin(), counts_.end(), fit);
        return it == counts_.begin() ? 0 : static_cast<size_t>(it - counts_.begin()) - 1;
    }
    static float Look(const std::vector<float>& table, float p) {
        const float x = p * static_cast<float>(kSize);
        const auto i = std::min(static_cast<size_t>(x), static_cast<size_t>(kSize - 1));
        const float frac = x - static_cast<float>(i);
        return table[i] + (table[i + 1] - table[i]) * frac;
    }

    std::vector<int> counts_;
    std::vector<std::vector<float>> saws_;
    std::vector<std::vector<float>> triangles_;
};

const HarmonicTables& Harmonics() {
    static const HarmonicTables tables;
    return tables;
}

// dt: the phase advance per sample (the frequency over the sample rate).
float Oscillate(Wave wave, float phase, float duty, float dt) {
    const float p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        case Wave::Square: {
            // A pulse is one sawtooth less another shifted by the duty cycle.
            const float shifted = p - duty + (p < duty ? 1.0f : 0.0f);
            return Harmonics().Saw(shifted, dt) - Harmonics().Saw(p, dt) + 2.0f * duty - 1.0f;
        }
        case Wave::Triangle:
            return Harmonics().Triangle(p, dt);
        case Wave::Saw:
            return Harmonics().Saw(p, dt);
    }
    return 0.0f;
}

// Equal temperament around note 69 at 440 Hz: each 12 notes double the frequency, so 81 gives 880
// Hz and 57 gives 220 Hz.
float MidiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Seconds to samples, rounded down: 0.07 s at 22050 is 1543.5, so 1543. The minimum of 1 means
// that a buffer sized with it is never empty and a fade length taken from it is not zero.
int Count(float seconds, int rate) {
    return std::max(1, static_cast<int>(seconds * static_cast<float>(rate)));
}

// A DC blocker: a 20 Hz high-pass. A loop is filtered twice round, keeping the second pass,
// so the filter starts where it ends and the loop point stays seamless.
void RemoveDc(Samples& samples, int rate, bool loops) {
    const float r = 1.0f - kTwoPi * 20.0f / static_cast<float>(rate);
    float x1 = 0.0f;
    float y1 = 0.0f;
    const auto pass = [&](bool write) {
        for (float& x : samples) {
            const float y = x - x1 + r * y1;
            x1 = x;
            y1 = y;
            if (write) {
                x = y;
            }
        }
    };
    if (loops) {
        pass(false);
    }
    pass(true);
    // What a short clip's filter leaves over (its tail had no time to settle) is taken out
    // under the clip's own envelope, so the clip still starts and ends at silence.
    double sum = 0.0;
    double weight = 0.0;
    for (const float x : samples) {
        sum += x;
        weight += std::fabs(x);
    }
    if (weight > 0.0) {
        for (float& x : samples) {
            x -= static_cast<float>(sum / weight) * std::fabs(x);
        }
    }
}

// Brings the clip to its loudness, then holds its peaks below the common peak with the
// mixer's own limiter; a few rounds, as limiting takes a little loudness back.
void Normalise(Samples& samples, int rate, float loudnessDb) {
    for (int round = 0; round < 3; ++round) {
        const float now = KWeightedLoudness(samples, rate);
        if (now <= -150.0f) {
            return;
        }
        const float gain = std::pow(10.0f, (loudnessDb - now) / 20.0f);
        PeakLimiter limiter(rate, kPeak, 0.002f, 0.04f);
        const size_t latency = limiter.latency();
        Samples out;
        out.reserve(samples.size());
        for (size_t i = 0; i < samples.size() + latency; ++i) {
            const float y = limiter.Process(i < samples.size() ? samples[i] * gain : 0.0f);
            if (i >= latency) {
                out.push_back(y);
            }
        }
        samples = std::move(out);
    }
}

// Every clip: no DC, at its loudness (LUFS-style, over the whole clip) and below the common
// peak, starting and ending at silence so it never clicks when it starts, stops or loops.
struct Finishing {
    float loudness = -16.0f;
    float fadeIn = 0.001f;
    float fadeOut = 0.004f;
    bool loops = false;
};

std::shared_ptr<const AudioClip> Finish(const std::string& name, int rate, Samples samples,
                                        const Finishing& how) {
    RemoveDc(samples, rate, how.loops);
    Normalise(samples, rate, how.loudness);
    const int n = static_cast<int>(samples.size());
    const int fadeIn = std::min(n / 2, Count(how.fadeIn, rate));
    const int fadeOut = std::min(n / 2, Count(how.fadeOut, rate));
    for (int i = 0; i < n; ++i) {
        float g = 1.0f;
        if (i < fadeIn) {
            g *= static_cast<float>(i) / static_cast<float>(fadeIn);
        }
        if (i >= n - fadeOut) {
            g *= static_cast<float>(n - 1 - i) / static_cast<float>(fadeOut);
        }
        samples[static_cast<size_t>(i)] *= g;
    }
    return AudioClip::Create(name, rate, std::move(samples));
}

// A tone whose frequency and loudness follow functions of time (seconds) from the clip start.
Samples Tone(int rate, float seconds, Wave wave, const std::function<float(float)>& hz,
             const std::function<float(float)>& amp, float duty = 0.5f) {
    Samples out(static_cast<size_t>(Count(seconds, rate)));
    float phase = 0.0f;
    const float dt = 1.0f / static_cast<float>(rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        const float step = hz(t) * dt;
        out[i] = Oscillate(wave, phase, duty, step) * amp(t);
        phase += step;
        phase -= std::floor(phase);
    }
    return out;
}

// Noise through a low-pass whose cutoff follows time; amp shapes it.
Samples FilteredNoise(int rate, float seconds, uint32_t seed,
                      const std::function<float(float)>& cutoff,
                      const std::function<float(float)>& amp) {
    Samples out(static_cast<size_t>(Count(seconds, rate)));
    Noise noise(seed);
    OnePole filter;
    const float dt = 1.0f / static_cast<float>(rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        // The cutoff is set again for each sample while the filter keeps its last output, so a
        // sweep is smooth rather than stepped.
        filter.SetCutoff(cutoff(t), rate);
        out[i] = filter.Low(noise.Next()) * amp(t);
    }
    return out;
}

// Adds in place and lengthens the target when the new part runs past its end, filling any gap with
// silence. Nothing is clipped here, so sums may go beyond 1 until Finish scales them; gains within
// a clip therefore set only the balance between its parts.
void Mix(Samples& into, const Samples& add, float gain = 1.0f, size_t at = 0) {
    if (into.size() < at + add.size()) {
        into.resize(at + add.size(), 0.0f);
    }
    for (size_t i = 0; i < add.size(); ++i) {
        into[at + i] += add[i] * gain;
    }
}

// Exponential fall from 1. A higher rate is shorter: Decay(38) is down to about a third after 26
// ms, while Decay(3) takes a third of a second. It never quite reaches 0, so the end of the clip
// still relies on the fade-out.
std::function<float(float)> Decay(float rate) {
    return [rate](float t) { return std::exp(-t * rate); };
}
std::function<float(float)> Constant(float v) {
    return [v](float) { return v; };
}
// Up in attack seconds, then down to nothing at length.
std::function<float(float)> Swell(float attack, float length) {
    // Swell(0.08, 0.9) gives 0.5 at 0.04 s, 1 at 0.08 s and 0.5 again at 0.49 s. An attack of 0
    // skips the first branch and so its division. The lower bound on the falling part covers a
    // length equal to or shorter than the attack, and the outer max keeps loudness from going
    // negative after the end.
    return [attack, length](float t) {
        if (t < attack) {
            return t / attack;
        }
        return std::max(0.0f, 1.0f - (t - attack) / std::max(1e-3f, length - attack));
    };
}

// ---- Effects --------------------------------------------------------------------------

// The channel plays it pitched down to about half speed (the pitch follows the rate of
// fire), so it is made short and bright: a crack, a mid-range bark and a little thump, heard
// as about a fifth of a second.
std::shared_ptr<const AudioClip> GunShot(int rate) {
    const float len = 0.1f;
    Samples s = FilteredNoise(
        rate, len, 11, [](float t) { return 9000.0f * std::exp(-t * 40.0f) + 1500.0f; },
        Decay(55.0f));
    Mix(s,
        FilteredNoise(
            rate, len, 12, [](float) { return 2200.0f; }, Decay(30.0f)),
        0.9f);
    Mix(s,
        Tone(
            rate, len, Wave::Sine, [](float t) { return 320.0f * std::exp(-t * 25.0f) + 110.0f; },
            Decay(35.0f)),
        0.5f);
    // A touch of saturation: the bark stays dense, not one spike.
    for (float& v : s) {
        v = std::tanh(2.5f * v);
    }
    return Finish("Gun Shot", rate, std::move(s), {-15.0f, 0.0005f});
}

std::shared_ptr<const AudioClip> RocketLaunch(int rate) {
    const float len = 0.9f;
    Samples s = FilteredNoise(
        rate, len, 23, [](float t) { return 300.0f + 3500.0f * t; }, Swell(0.08f, len));
    Mix(s,
        Tone(
            rate, len, Wave::Saw, [](float t) { return 90.0f + 260.0f * t; },
            [len](float t) { return 0.25f * (1.0f - t / len); }),
        1.0f);
    return Finish("Rocket Launch", rate, std::move(s), {-16.0f, 0.003f});
}

// A blast heard on small speakers too: the body sits in the mids (a band of noise from about
// 200 Hz to 1.5 kHz with crackle on top), over a short low thump.
std::shared_ptr<const AudioClip> RocketExplosion(int rate) {
    const float len = 1.5f;
    Samples s = FilteredNoise(
        rate, len, 37, [](float t) { return 400.0f + 3000.0f * std::exp(-t * 5.0f); }, Decay(3.5f));
    // Band-passed: the noise below 1.5 kHz minus its part below 200 Hz.
    OnePole below;
    below.SetCutoff(200.0f, rate);
    for (float& v : s) {
        v -= below.Low(v);
    }
    Noise crackle(38);
    const float dt = 1.0f / static_cast<float>(rate);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) * dt;
        const float n = crackle.Next();
        // Sparse sharp ticks, thinning out as the blast dies away.
        if (std::fabs(n) > 0.995f - 0.02f * std::exp(-t * 3.0f)) {
            s[i] += 0.8f * n * std::exp(-t * 2.5f);
        }
    }
    Mix(s,
        Tone(
            rate, 0.6f, Wave::Sine, [](float t) { return 90.0f * std::exp(-t * 3.0f) + 45.0f; },
            Decay(7.0f)),
        0.6f);
    for (float& v : s) {
        v = std::tanh(1.8f * v);
    }
    return Finish("Rocket Explosion", rate, std::move(s), {-14.0f, 0.0008f, 0.02f});
}

// Short notes one after another: coins, pick-ups, jingles.
Samples Notes(int rate, const std::vector<std::pair<float, float>>& midiAndSeconds, Wave wave,
              float decay, float duty = 0.5f, float tailSeconds = 0.0f) {
    Samples out;
    size_t at = 0;
    for (size_t k = 0; k < midiAndSeconds.size(); ++k) {
        const auto [note, seconds] = midiAndSeconds[k];
        const bool last = k + 1 == midiAndSeconds.size();
        // Only the last note gets the tail. The offset below moves on by the written duration
        // alone, so the tail lengthens the clip without shifting any note.
        const float len = seconds + (last ? tailSeconds : 0.0f);
        const float hz = MidiHz(note);
        Mix(out, Tone(rate, len, wave, Constant(hz), Decay(decay), duty), 1.0f, at);
        at += static_cast<size_t>(Count(seconds, rate));
    }
    return out;
}

std::shared_ptr<const AudioClip> GoldEarn(int rate) {
    return Finish("Gold Earn", rate, Notes(rate, {{83, 0.07f}, {88, 0.28f}}, Wave::Square, 9.0f),
                  {-18.0f});
}

std::shared_ptr<const AudioClip> AmmoEarn(int rate) {
    Samples s;
    for (int k = 0; k < 3; ++k) {
        Mix(s,
            FilteredNoise(rate, 0.05f, 50 + static_cast<uint32_t>(k), Constant(5000.0f),
                          Decay(90.0f)),
            1.0f, static_cast<size_t>(Count(0.07f * static_cast<float>(k), rate)));
    }
    Mix(s, Notes(rate, {{76, 0.12f}, {81, 0.16f}}, Wave::Triangle, 14.0f), 0.6f,
        static_cast<size_t>(Count(0.2f, rate)));
    return Finish("Ammo Earn", rate, std::move(s), {-18.0f});
}

std::shared_ptr<const AudioClip> RocketEarn(int rate) {
    Samples s = Tone(
        rate, 0.45f, Wave::Square, [](float t) { return 220.0f * std::pow(4.0f, t / 0.45f); },
        Swell(0.02f, 0.45f), 0.25f);
    return Finish("Rocket Earn", rate, std::move(s), {-18.0f});
}

std::vector<std::shared_ptr<const AudioClip>> Powerups(int rate) {
    std::vector<std::shared_ptr<const AudioClip>> out;
    out.push_back(Finish(
        "Powerup 1", rate,
        Notes(rate, {{72, 0.07f}, {76, 0.07f}, {79, 0.07f}, {84, 0.3f}}, Wave::Square, 6.0f, 0.25f),
        {-17.0f}));
    out.push_back(
        Finish("Powerup 2", rate,
               Notes(rate, {{69, 0.06f}, {72, 0.06f}, {76, 0.06f}, {79, 0.06f}, {81, 0.35f}},
                     Wave::Triangle, 5.0f),
               {-17.0f}));
    // A rising shimmer: a sweep with fast vibrato.
    out.push_back(Finish(
        "Powerup 3", rate,
        Tone(
            rate, 0.7f, Wave::Square,
            [](float t) { return 400.0f + 900.0f * t + 40.0f * std::sin(kTwoPi * 18.0f * t); },
            Swell(0.05f, 0.7f), 0.3f),
        {-17.0f}));
    return out;
}

// A roar: a sawtooth falling in pitch, rough with a fast tremble and breath noise.
std::shared_ptr<const AudioClip> Roar(const std::string& name, int rate, float len, float fromHz,
                                      float toHz, float growlHz, uint32_t seed) {
    Samples s = Tone(
        rate, len, Wave::Saw,
        [=](float t) {
            const float k = t / len;
            return fromHz + (toHz - fromHz) * k * k + 12.0f * std::sin(kTwoPi * 6.0f * t);
        },
        [=](float t) {
            return Swell(0.06f, len)(t) * (0.75f + 0.25f * std::sin(kTwoPi * growlHz * t));
        });
    OnePole warm;
    warm.SetCutoff(fromHz * 6.0f, rate);
    for (float& v : s) {
        v = warm.Low(v);
    }
    Mix(s, FilteredNoise(rate, len, seed, Constant(fromHz * 4.0f), Swell(0.1f, len)), 0.5f);
    return Finish(name, rate, std::move(s), {-16.0f, 0.003f, 0.02f});
}

std::shared_ptr<const AudioClip> Fugitive(int rate) {
    // Two-tone alarm, three times.
    Samples s;
    for (int k = 0; k < 6; ++k) {
        const float hz = k % 2 == 0 ? 880.0f : 660.0f;
        Mix(s, Tone(rate, 0.15f, Wave::Square, Constant(hz), Constant(0.6f)), 1.0f,
            static_cast<size_t>(Count(0.15f * static_cast<float>(k), rate)));
    }
    return Finish("Fugitive", rate, std::move(s), {-15.0f, 0.002f, 0.01f});
}

std::shared_ptr<const AudioClip> LevelWin(int rate) {
    Samples s = Notes(rate, {{72, 0.12f}, {76, 0.12f}, {79, 0.12f}, {84, 0.5f}}, Wave::Square, 2.5f,
                      0.5f, 0.6f);
    Mix(s, Notes(rate, {{60, 0.36f}, {67, 1.1f}}, Wave::Triangle, 1.8f), 0.8f);
    return Finish("Level Win", rate, std::move(s), {-14.0f, 0.002f, 0.05f});
}

std::shared_ptr<const AudioClip> LevelLose(int rate) {
    Samples s =
        Notes(rate, {{67, 0.3f}, {66, 0.3f}, {65, 0.3f}, {64, 0.9f}}, Wave::Saw, 1.6f, 0.5f, 0.3f);
    OnePole dull;
    dull.SetCutoff(1800.0f, rate);
    for (float& v : s) {
        v = dull.Low(v);
    }
    Mix(s, Notes(rate, {{40, 2.1f}}, Wave::Triangle, 1.0f), 0.7f);
    return Finish("Level Lose", rate, std::move(s), {-15.0f, 0.002f, 0.05f});
}

std::shared_ptr<const AudioClip> MenuClick(int rate) {
    return Finish("Menu Click", rate,
                  Tone(rate, 0.04f, Wave::Sine, Constant(1800.0f), Decay(120.0f)),
                  {-17.0f, 0.0005f});
}

std::shared_ptr<const AudioClip> OutOfAmmo(int rate) {
    // The dry click of an empty gun, twice, then a low warning buzz.
    Samples s;
    for (int k = 0; k < 2; ++k) {
        Mix(s,
            FilteredNoise(rate, 0.03f, 70 + static_cast<uint32_t>(k), Constant(7000.0f),
                          Decay(200.0f)),
            1.0f, static_cast<size_t>(Count(0.12f * static_cast<float>(k), rate)));
    }
    Mix(s, Tone(rate, 0.35f, Wave::Square, Constant(110.0f), Swell(0.02f, 0.35f), 0.3f), 0.35f,
        static_cast<size_t>(Count(0.26f, rate)));
    return Finish("Out Of Ammo", rate, std::move(s), {-16.0f});
}

// ---- Music ------------------------------------------------------------------------------

// One line of a track written as steps: a note name ("A4", "C#5", "Bb3"), "." for a rest,
// "-" to hold the note before.
struct Line {
    // The field order matters, because the tracks below fill lines by position: wave, gain, duty,
    // decay, steps.
    Wave wave = Wave::Square;
    float gain = 0.3f;
    float duty = 0.5f;
    float decay = 3.0f;  // per second, while a note sounds
    std::string steps;
};

// Expects an upper-case letter from A to G, at most one '#' or 'b', then a single octave digit;
// the letter indexes the table directly. The table counts semitones above C, since octave numbers
// change at C and not at A. A4 gives 12 * 5 + 9 = 69, and Bb2 gives 12 * 3 + 11 - 1 = 46.
float ParseNote(const std::string& token) {
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int note = kSemitone[token[0] - 'A'];
    size_t i = 1;
    if (i < token.size() && token[i] == '#') {
        ++note;
        ++i;
    } else if (i < token.size() && token[i] == 'b') {
        --note;
        ++i;
    }
    const int octave = token[i] - '0';
    return static_cast<float>(12 * (octave + 1) + note);
}

struct Drums {
    std::string kick, snare, hat;  // 'x' hits on a step
};

// Filled by position too. A track lasts steps / stepsPerBeat beats, and patterns shorter than
// steps repeat to fill it.
struct TrackPlan {
    std::string name;
    float bpm = 120.0f;
    int stepsPerBeat = 2;
    int steps = 64;
    std::vector<Line> lines;
    Drums drums;
    uint32_t seed = 1;
};

// Splits on whitespace. The patterns below are string literals joined by the compiler, so each
// piece but the last must end with a space; without it "F2" and "C3" would fuse into one token and
// the line would lose a step.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string t;
    while (in >> t) {
        out.push_back(t);
    }
    return out;
}

void RenderLine(Samples& out, const Line& line, int steps, float stepSeconds, int rate) {
    const std::vector<std::string> tokens = Tokens(line.steps);
    // The modulo below needs at least one token, so an empty line is left silent.
    if (tokens.empty()) {
        return;
    }
    for (int i = 0; i < steps; ++i) {
        const std::string& token = tokens[static_cast<size_t>(i) % tokens.size()];
        // A hold is skipped here because the note that began earlier has already counted it in its
        // length.
        if (token == "." || token == "-") {
            continue;
        }
        int held = 1;
        // Looks ahead for holds, wrapping with the pattern but stopping at the end of the track.
        // In "E5 - A5" the E5 gets held = 2, so at 0.25 s a step it lasts 0.5 s.
        while (i + held < steps && tokens[static_cast<size_t>(i + held) % tokens.size()] == "-") {
            ++held;
        }
        const float len = stepSeconds * static_cast<float>(held);
        const float hz = MidiHz(ParseNote(token));
        const float decay = line.decay;
        // Finish fades only the ends of the whole track, so each note needs its own short attack
        // and release to avoid clicks in between. The 30% cap leaves very short notes some body
        // before they fade.
        const float release = std::min(0.03f, len * 0.3f);
        Samples note = Tone(
            rate, len, line.wave, Constant(hz),
            [=](float t) {
                const float attack = std::min(1.0f, t / 0.004f);
                const float tail = std::clamp((len - t) / release, 0.0f, 1.0f);
                return attack * tail * std::exp(-t * decay);
            },
            line.duty);
        // The offset is computed from the step number rather than summed, so rounding does not
        // build up. RenderDrums uses the same formula, which keeps notes and drums on the same
        // sample.
        Mix(out, note, line.gain,
            static_cast<size_t>(Count(stepSeconds * static_cast<float>(i), rate)));
    }
}

void RenderDrums(Samples& out, const Drums& drums, int steps, float stepSeconds, int rate,
                 uint32_t seed) {
    const auto hit = [&](const std::string& pattern, int i) {
        // An empty pattern means that the drum is not played, and the check also protects the
        // modulo from a zero size.
        return !pattern.empty() && pattern[static_cast<size_t>(i) % pattern.size()] == 'x';
    };
    for (int i = 0; i < steps; ++i) {
        const size_t at = static_cast<size_t>(Count(stepSeconds * static_cast<float>(i), rate));
        // Each step gets its own noise seed, so repeated hits differ slightly yet come out the
        // same in every render. The hat adds 7 so that it does not share its noise with a snare on
        // the same step.
        const uint32_t s = seed * 977u + static_cast<uint32_t>(i);
        if (hit(drums.kick, i)) {
            Mix(out,
                Tone(
                    rate, 0.18f, Wave::Sine,
                    [](float t) { return 50.0f + 120.0f * std::exp(-t * 30.0f); }, Decay(16.0f)),
                0.55f, at);
        }
        if (hit(drums.snare, i)) {
            Mix(out, FilteredNoise(rate, 0.14f, s, Constant(4000.0f), Decay(24.0f)), 0.3f, at);
        }
        if (hit(drums.hat, i)) {
            Samples hat = FilteredNoise(rate, 0.04f, s + 7, Constant(9000.0f), Decay(90.0f));
            // High-passed: the noise minus its own low part.
            OnePole low;
            low.SetCutoff(3000.0f, rate);
            for (float& v : hat) {
                v -= low.Low(v);
            }
            Mix(out, hat, 0.35f, at);
        }
    }
}

std::shared_ptr<const AudioClip> RenderTrack(const TrackPlan& plan, int rate) {
    const float stepSeconds = 60.0f / plan.bpm / static_cast<float>(plan.stepsPerBeat);
    const size_t length =
        static_cast<size_t>(Count(stepSeconds * static_cast<float>(plan.steps), rate));
    Samples out(length, 0.0f);
    for (const Line& line : plan.lines) {
        RenderLine(out, line, plan.steps, stepSeconds, rate);
    }
    RenderDrums(out, plan.drums, plan.steps, stepSeconds, rate, plan.seed);
    // Tails of the last notes would spill past the loop point; the loop is exactly the bars.
    out.resize(length);
    return Finish(plan.name, rate, std::move(out), {-17.0f, 0.005f, 0.01f, true});
}

TrackPlan CanyonPatrol() {
    // A minor, driving eighths: Am F C G.
    TrackPlan p{"Canyon Patrol", 120.0f, 2, 64, {}, {}, 3};
    p.lines.push_back({Wave::Triangle, 0.55f, 0.5f, 2.0f,
                       "A2 A2 A3 A2 A2 A2 A3 A2 F2 F2 F3 F2 F2 F2 F3 F2 "
                       "C3 C3 C4 C3 C3 C3 C4 C3 G2 G2 G3 G2 G2 G2 G3 G2"});
    p.lines.push_back({Wave::Square, 0.22f, 0.25f, 2.5f,
                       "E5 - A5 - C6 - B5 A5 C6 - A5 - F5 - . . "
                       "G5 - E5 - C5 - D5 E5 D5 - B4 - G4 - . . "
                       "E5 - A5 - C6 - B5 A5 C6 - E6 - D6 C6 B5 A5 "
                       "G5 - B5 - D6 - C6 B5 A5 - - - . . . ."});
    p.lines.push_back({Wave::Square, 0.08f, 0.125f, 8.0f,
                       "A4 C5 E5 C5 A4 C5 E5 C5 F4 A4 C5 A4 F4 A4 C5 A4 "
                       "C5 E5 G5 E5 C5 E5 G5 E5 G4 B4 D5 B4 G4 B4 D5 B4"});
    p.drums = {"x...x...", "..x...x.", "xxxxxxxx"};
    return p;
}

TrackPlan NightWatch() {
    // Slow and wide: Dm Bb F C as soft triangle pads under a sparse bell.
    TrackPlan p{"Night Watch", 84.0f, 2, 64, {}, {}, 5};
    p.lines.push_back({Wave::Triangle, 0.3f, 0.5f, 0.4f,
                       "D3 - - - - - - - Bb2 - - - - - - - F2 - - - - - - - C3 - - - - - - -"});
    p.lines.push_back({Wave::Triangle, 0.2f, 0.5f, 0.5f,
                       "F4 - - - - - - - D4 - - - - - - - A4 - - - - - - - G4 - - - - - - -"});
    p.lines.push_back({Wave::Sine, 0.25f, 0.5f, 4.0f,
                       "A5 . . D6 . . C6 . F5 . . . Bb5 . A5 . "
                       "C6 . . A5 . . G5 . E5 . . . G5 . . . "
                       "A5 . . D6 . . E6 . F6 . . . E6 . D6 . "
                       "C6 . . A5 . . G5 . A5 . . . . . . ."});
    p.drums = {"x.......x.......", "", "....x.......x..."};
    return p;
}

TrackPlan LastStand() {
    // E minor at a gallop: Em C D B7, bass in sixteenths.
    TrackPlan p{"Last Stand", 150.0f, 4, 128, {}, {}, 7};
    p.lines.push_back({Wave::Saw, 0.25f, 0.5f, 6.0f,
                       "E2 E2 E3 E2 E2 E2 E3 E2 E2 E2 E3 E2 E2 E2 E3 E2 "
                       "C2 C2 C3 C2 C2 C2 C3 C2 D2 D2 D3 D2 D2 D2 D3 D2 "
                       "E2 E2 E3 E2 E2 E2 E3 E2 E2 E2 E3 E2 E2 E2 E3 E2 "
                       "C2 C2 C3 C2 D2 D2 D3 D2 B1 B1 B2 B1 B1 B1 B2 B1"});
    p.lines.push_back({Wave::Square, 0.2f, 0.5f, 1.5f,
                       "E5 - - - G5 - - - B5 - - - A5 - G5 - "
                       "E5 - - - G5 - - - A5 - - - F#5 - - - "
                       "E5 - - - G5 - - - B5 - - - E6 - D6 - "
                       "C6 - - - B5 - A5 - B5 - - - D#5 - - -"});
    p.drums = {"x...x...x...x...", "....x.......x...", "x.x.x.x.x.x.x.x."};
    return p;
}

}  // namespace

namespace synth {

// Built once on first use and kept until the program ends, so the reference stays valid. The
// spellings match the comparisons in GameSounds::ForSoundId; a new id has to be added in both
// places.
const std::vector<std::string>& SoundIds() {
    static const std::vector<std::string> kIds = {
        "LevelWin",  "LevelLose", "RocketExplosion", "GoldEarn",   "Powerup",  "RocketLaunch",
        "OutOfAmmo", "Fugitive",  "AmmoEarn",        "RocketEarn", "MenuClick"};
    return kIds;
}

}  // namespace synth

std::vector<std::shared_ptr<const AudioClip>> ComposeMusic(int sampleRate) {
    return {RenderTrack(CanyonPatrol(), sampleRate), RenderTrack(NightWatch(), sampleRate),
            RenderTrack(LastStand(), sampleRate)};
}

GameSounds SynthesiseGameSounds(int sampleRate) {
    const int r = sampleRate;
    GameSounds s;
    s.gunShot = GunShot(r);
    s.rocketLaunch = RocketLaunch(r);
    s.rocketExplosion = RocketExplosion(r);
    s.menuClick = MenuClick(r);
    s.levelWin = LevelWin(r);
    s.levelLose = LevelLose(r);
    s.goldEarn = GoldEarn(r);
    s.ammoEarn = AmmoEarn(r);
    s.rocketEarn = RocketEarn(r);
    s.fugitive = Fugitive(r);
    s.outOfAmmo = OutOfAmmo(r);
    s.powerups = Powerups(r);
    // Small deaths are short and high with a fast growl, big ones long and low with a slow growl.
    // Each seed is different, so the breath noise varies between them.
    s.smallDeaths = {Roar("Small Death 1", r, 0.55f, 520.0f, 260.0f, 28.0f, 101),
                     Roar("Small Death 2", r, 0.5f, 440.0f, 300.0f, 34.0f, 102),
                     Roar("Small Death 3", r, 0.6f, 600.0f, 240.0f, 22.0f, 103)};
    s.bigDeaths = {Roar("Big Death 1", r, 1.3f, 180.0f, 70.0f, 14.0f, 201),
                   Roar("Big Death 2", r, 1.5f, 150.0f, 55.0f, 11.0f, 202)};
    s.music = ComposeMusic(r);
    return s;
}

// Matches the id exactly, including case. "Powerup" returns all three variants, other known ids a
// single clip. Gun shots, deaths and music have no id here and reach the audio manager only
// through AssignTo.
std::vector<GameSounds::ClipRef> GameSounds::ForSoundId(const std::string& id) const {
    if (id == "LevelWin")
        return {levelWin};
    if (id == "LevelLose")
        return {levelLose};
    if (id == "RocketExplosion")
        return {rocketExplosion};
    if (id == "GoldEarn")
        return {goldEarn};
    if (id == "Powerup")
        return powerups;
    if (id == "RocketLaunch")
        return {rocketLaunch};
    if (id == "OutOfAmmo")
        return {outOfAmmo};
    if (id == "Fugitive")
        return {fugitive};
    if (id == "AmmoEarn")
        return {ammoEarn};
    if (id == "RocketEarn")
        return {rocketEarn};
    if (id == "MenuClick")
        return {menuClick};
    return {};
}

std::vector<GameSounds::ClipRef> GameSounds::All() const {
    std::vector<ClipRef> all = {gunShot,    rocketLaunch, rocketExplosion, menuClick,
                                levelWin,   levelLose,    goldEarn,        ammoEarn,
                                rocketEarn, fugitive,     outOfAmmo};
    for (const std::vector<ClipRef>* list : {&powerups, &smallDeaths, &bigDeaths, &music}) {
        all.insert(all.end(), list->begin(), list->end());
    }
    std::erase(all, nullptr);
    return all;
}

// Leaves this set unchanged, so ForSoundId still works afterwards. A clip field added to
// GameSounds also needs a line here.
void GameSounds::AssignTo(AudioManager& audio) const {
    audio.smallDeathSound = smallDeaths;
    audio.bigDeathSound = bigDeaths;
    audio.powerupSound = powerups;
    audio.gameMusic = music;
    audio.gunShotClip = gunShot;
    audio.rocketLaunchClip = rocketLaunch;
    audio.rocketExplosionClip = rocketExplosion;
    audio.menuClickSound = menuClick;
    audio.levelWinSound = levelWin;
    audio.levelLoseSound = levelLose;
    audio.goldEarnSound = goldEarn;
    audio.ammoEarnSound = ammoEarn;
    audio.rocketEarnSound = rocketEarn;
    audio.fugitiveSound = fugitive;
    audio.outOfAmmoSound = outOfAmmo;
}

}  // namespace dg
