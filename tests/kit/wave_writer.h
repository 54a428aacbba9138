// Builds RIFF/WAVE files chunk by chunk (also damaged ones) and ready-made
// `Wave` sounds for the mixer's tests and benchmarks.
#pragma once

#include "kit/byte_writer.h"
#include "media/wave.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace qzt::test {

// The fmt values of a fixture, changed one at a time: WaveFormat().bits(8).rate(11025).
struct WaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bitsPerSample = 16;
    std::optional<uint16_t> blockAlign;      // default: channels x bytes per sample
    std::optional<uint32_t> bytesPerSecond;  // default: rate x block align

    WaveFormat& tag(uint16_t v) { return formatTag = v, *this; }
    WaveFormat& channelCount(uint16_t v) { return channels = v, *this; }
    WaveFormat& stereo() { return channelCount(2); }
    WaveFormat& rate(uint32_t v) { return sampleRate = v, *this; }
    WaveFormat& bits(uint16_t v) { return bitsPerSample = v, *this; }
    WaveFormat& align(uint16_t v) { return blockAlign = v, *this; }
    WaveFormat& perSecond(uint32_t v) { return bytesPerSecond = v, *this; }

    uint16_t alignOrDefault() const { return blockAlign.value_or(uint16_t(channels * (bitsPerSample / 8))); }
    uint32_t bytesPerSecondOrDefault() const { return bytesPerSecond.value_or(sampleRate * alignOrDefault()); }
};

class WaveFileWriter {
public:
    WaveFileWriter();  // "RIFF", its size (filled in by bytes()), "WAVE"
    // A "fmt " chunk of 16 bytes plus `extraBytes` zero bytes.
    WaveFileWriter& fmt(const WaveFormat& format, size_t extraBytes = 0);
    WaveFileWriter& data(std::span<const uint8_t> samples);
    // Any chunk; an odd size gets its padding byte.
    WaveFileWriter& chunk(std::string_view id, std::span<const uint8_t> body);
    // A chunk declaring more bytes than the file holds: the file ends with it.
    WaveFileWriter& truncatedChunk(std::string_view id, uint32_t declaredSize, std::span<const uint8_t> body);
    std::vector<uint8_t> bytes() const;

private:
    ByteWriter out_;
};

// The common file: fmt, then data.
std::vector<uint8_t> waveFile(const WaveFormat& format, std::span<const uint8_t> samples);

// 16-bit sample values as little-endian bytes.
std::vector<uint8_t> pcm16(std::span<const int16_t> values);
inline std::vector<uint8_t> pcm16(std::initializer_list<int16_t> values) {
    return pcm16(std::span<const int16_t>(values.begin(), values.size()));
}

// The parsed `Wave` of that format and sample bytes; null when it does not parse.
std::shared_ptr<const Wave> makeWave(const WaveFormat& format, std::vector<uint8_t> samples);

// A file of `ms` milliseconds of silence, 8-bit mono at 1000 Hz: its size is its duration.
std::vector<uint8_t> millisecondWave(int ms);

}  // namespace qzt::test
