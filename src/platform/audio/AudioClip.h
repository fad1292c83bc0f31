#pragma once

#include <memory>
#include <string>
#include <vector>

namespace dg {

// A mono sound in 32-bit float samples, shared by every source that plays it.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    size_t sampleCount() const { return samples.size(); }
    // Seconds; 0 for a clip without a usable sample rate.
    float length() const;

    static std::shared_ptr<const AudioClip> Create(std::string name, int sampleRate,
                                                   std::vector<float> samples);
};

}  // namespace dg
