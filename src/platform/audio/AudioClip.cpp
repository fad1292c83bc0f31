/*
 * Builds clips that cannot be changed after creation and works out their duration.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace dg {

float AudioClip::length() const {
    // Divides in double and narrows afterwards: 22050 samples at 44100 per second give 0.5.
    return sampleRate > 0 ? static_cast<float>(static_cast<double>(samples.size()) / sampleRate)
                          : 0.0f;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, int sampleRate,
                                                   std::vector<float> samples) {
    return std::make_shared<const AudioClip>(
        AudioClip{std::move(name), sampleRate, std::move(samples)});
}

}  // namespace dg
