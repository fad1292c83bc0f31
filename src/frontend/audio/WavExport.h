#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace dg {

struct GameSounds;

// Float samples as the sound device gets them: clamped to full scale, rounded to 16 bits.
std::vector<int16_t> ToPcm16(const std::vector<float>& samples);
int16_t ToPcm16(float sample);

// A mono 16-bit PCM WAV file; throws std::runtime_error naming the file when it cannot be written.
void WriteWav16(const std::filesystem::path& file, int sampleRate, const std::vector<int16_t>& pcm);
// Reads back what WriteWav16 writes (mono 16-bit PCM); throws on anything else.
std::vector<int16_t> ReadWav16(const std::filesystem::path& file, int& sampleRate);

// "Gun Shot" -> "gun-shot.wav": names that need no quoting in a shell.
std::string WavFileName(const std::string& clipName);

// Writes every clip and music track into folder (created when missing), each exactly as the
// mixer plays it; answers the files written, in the order of the game's fields.
std::vector<std::filesystem::path> ExportSounds(const GameSounds& sounds,
                                                const std::filesystem::path& folder);

}  // namespace dg
