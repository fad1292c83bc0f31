/*
 * Saves synthesised clips as mono 16-bit PCM WAV files and reads such files back. An export goes
 * through each clip in turn, converting its float samples to integers, deriving a file name from
 * the clip name and writing a 44-byte header followed by the samples. The reader expects that same
 * fixed header layout, so the writer's field order and the reader's offsets must change together.
 * Failures to write or to recognise a file surface as exceptions.
 */
#include "frontend/audio/WavExport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "frontend/audio/Synth.h"

namespace dg {
namespace {

// Shifting bytes out low first gives WAV's little-endian order on any host: 0x12345678 is written
// as 78 56 34 12.
void PutU32(std::ofstream& out, uint32_t v) {
    const std::array<char, 4> b{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                                static_cast<char>((v >> 16) & 0xFF),
                                static_cast<char>((v >> 24) & 0xFF)};
    out.write(b.data(), 4);
}

void PutU16(std::ofstream& out, uint16_t v) {
    const std::array<char, 2> b{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
    out.write(b.data(), 2);
}

// No bounds check: ReadWav16 tests for 44 bytes before using any offset. Each byte is widened
// before its shift, as a top byte shifted by 24 would not fit a signed int.
uint32_t GetU32(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint32_t>(d[at]) | static_cast<uint32_t>(d[at + 1]) << 8 |
           static_cast<uint32_t>(d[at + 2]) << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}

uint16_t GetU16(const std::vector<unsigned char>& d, size_t at) {
    return static_cast<uint16_t>(d[at] | d[at + 1] << 8);
}

}  // namespace

int16_t ToPcm16(float sample) {
    // NaN and infinities become silence; clamping keeps the rounded value within int16_t. Scaling
    // is symmetric, so -1 gives -32767, not -32768.
    const float s = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
    return static_cast<int16_t>(std::lround(s * 32767.0f));
}

std::vector<int16_t> ToPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    // The lambda selects the single-sample overload; the bare name would be ambiguous here.
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) { return ToPcm16(s); });
    return pcm;
}

void WriteWav16(const std::filesystem::path& file, int sampleRate,
                const std::vector<int16_t>& pcm) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto bytes = static_cast<uint32_t>(pcm.size() * sizeof(int16_t));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    PutU32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, 1);  // mono
    PutU32(out, static_cast<uint32_t>(sampleRate));
    // Bytes per second: 22050 samples of 2 bytes give 44100.
    PutU32(out, static_cast<uint32_t>(sampleRate) * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    out.write("data", 4);
    PutU32(out, bytes);
    for (const int16_t s : pcm) {
        PutU16(out, static_cast<uint16_t>(s));
    }
    // Flushing first lets the one check below also catch errors in buffered data, besides a failed
    // open.
    out.flush();
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

std::vector<int16_t> ReadWav16(const std::filesystem::path& file, int& sampleRate) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // The size test comes first and short-circuits, so an unopened or short file throws before any
    // offset is read.
    if (d.size() < 44 || std::string(d.begin(), d.begin() + 4) != "RIFF" ||
        std::string(d.begin() + 8, d.begin() + 16) != "WAVEfmt " || GetU16(d, 20) != 1 ||
        GetU16(d, 22) != 1 || GetU16(d, 34) != 16 ||
        std::string(d.begin() + 36, d.begin() + 40) != "data") {
        throw std::runtime_error(file.string() + " is not a mono 16-bit PCM WAV file");
    }
    sampleRate = static_cast<int>(GetU32(d, 24));
    // A file cut short yields the samples it has, and an odd last byte is dropped.
    const size_t count = std::min<size_t>(GetU32(d, 40), d.size() - 44) / 2;
    std::vector<int16_t> pcm(count);
    for (size_t i = 0; i < count; ++i) {
        pcm[i] = static_cast<int16_t>(GetU16(d, 44 + 2 * i));
    }
    return pcm;
}

// Runs of other characters collapse to one dash, with none at either end: "Gun Shot" becomes
// "gun-shot.wav".
std::string WavFileName(const std::string& clipName) {
    std::string out;
    for (const char c : clipName) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!out.empty() && out.back() != '-') {
            out += '-';
        }
    }
    while (!out.empty() && out.back() == '-') {
        out.pop_back();
    }
    return out + ".wav";
}

std::vector<std::filesystem::path> ExportSounds(const GameSounds& sounds,
                                                const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> written;
    // All() has already dropped null clips, so each can be dereferenced. Names that reduce to the
    // same file name would overwrite each other.
    for (const GameSounds::ClipRef& clip : sounds.All()) {
        const std::filesystem::path file = folder / WavFileName(clip->name);
        WriteWav16(file, clip->sampleRate, ToPcm16(clip->samples));
        written.push_back(file);
    }
    return written;
}

}  // namespace dg
