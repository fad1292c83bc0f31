#pragma once

#include <span>

namespace dg {

// Loudness as ears (and BS.1770 meters) weigh it, over the whole of the samples: a high shelf
// around 1.7 kHz and a gentle cut of the deep bass before the mean square, in LUFS-style
// decibels (-200 for silence). Clips are levelled by it, and tests measure mixes with it.
float KWeightedLoudness(std::span<const float> samples, int sampleRate);

// Root mean square in decibels of full scale (-200 for silence).
float RmsDb(std::span<const float> samples);

}  // namespace dg
