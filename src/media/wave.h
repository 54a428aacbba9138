// RIFF/WAVE files of uncompressed PCM, the form of every sound of the game,
// decoded into a `Wave` that a sound object and its mixer voice share.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qzt {

// Immutable once parsed; shared through std::shared_ptr<const Wave> so that the
// sound object and the mixer voice can let go of it in either order.
struct Wave {
    uint32_t formatTag = 0;      // always 1 (PCM) when parsed
    uint32_t channels = 0;       // 1 or 2
    uint32_t sampleRate = 0;     // frames per second as stored
    uint32_t bitsPerSample = 0;  // 8 or 16
    uint32_t blockAlign = 0;     // bytes per frame as stored, not recomputed
    uint32_t bytesPerSecond = 0; // never 0 when parsed
    // Frames one after the other, channels interleaved (left first); 8-bit
    // samples unsigned with 128 as silence, 16-bit samples signed little-endian.
    std::vector<uint8_t> samples;
    uint32_t durationMs = 0;     // samples.size() * 1000 / bytesPerSecond, truncated
};

// Strict only about what the mixer relies on; unknown chunks are skipped and a
// data chunk that runs past the end keeps the bytes that are there.
std::optional<Wave> parseWave(std::span<const uint8_t> bytes, std::string* error = nullptr);

}  // namespace qzt
