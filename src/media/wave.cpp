// The WAV parser: walks the RIFF chunks for the first "fmt " and "data" chunk.
#include "media/wave.h"

#include "data/byte_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qzt {

namespace {

// Four bytes of chunk id followed by a little-endian 32-bit size that does not count these 8
// bytes.
constexpr uint64_t kChunkHeaderSize = 8;
constexpr uint64_t kFmtSize = 16;

// The array length of 5 admits four-character ids only; the literal's terminating zero is not
// compared. An id that would reach past the end is a mismatch, not a read.
bool hasId(std::span<const uint8_t> bytes, uint64_t offset, const char (&id)[5]) {
    return offset + 4 <= bytes.size() && std::memcmp(bytes.data() + offset, id, 4) == 0;
}

std::optional<Wave> noWave(std::string* error, const char* reason) {
    if (error) *error = reason;
    return std::nullopt;
}

}  // namespace

std::optional<Wave> parseWave(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || !hasId(bytes, 0, "RIFF") || !hasId(bytes, 8, "WAVE"))
        return noWave(error, "kein RIFF/WAVE");
    if (bytes.size() < 20) return noWave(error, "fmt- oder data-Block fehlt");

    Wave wave;
    bool haveFmt = false;
    bool haveData = false;
    const uint64_t total = bytes.size();
    uint64_t offset = 12;
    while (offset + kChunkHeaderSize <= total) {
        // The loop condition guarantees the four size bytes. Offsets are 64-bit, so even a size of
        // 0xFFFFFFFF cannot wrap the sums below.
        const uint64_t size = *ByteReader::le32At(bytes, offset + 4);
        const uint64_t start = offset + kChunkHeaderSize;
        const bool isData = hasId(bytes, offset, "data");
        if (start + size > total && !isData) return noWave(error, "Block abgeschnitten");

        if (hasId(bytes, offset, "fmt ") && !haveFmt) {
            if (size < kFmtSize) return noWave(error, "fmt zu kurz");
            // Only the first 16 bytes are read, in stored order; a longer chunk's extension is
            // passed over by the step at the loop's end.
            ByteReader fmt(bytes.subspan(start, kFmtSize));
            wave.formatTag = fmt.readLe16();
            wave.channels = fmt.readLe16();
            wave.sampleRate = fmt.readLe32();
            wave.bytesPerSecond = fmt.readLe32();
            wave.blockAlign = fmt.readLe16();
            wave.bitsPerSample = fmt.readLe16();
            haveFmt = true;
        } else if (isData && !haveData) {
            // start is at most total here, so the subtraction cannot wrap. A chunk claiming 1000
            // bytes with 600 left yields 600.
            const uint64_t present = std::min(size, total - start);
            const auto data = bytes.subspan(start, present);
            wave.samples.assign(data.begin(), data.end());
            haveData = true;
        }
        // Chunks are padded to even length: size 5 advances 8 + 5 + 1 = 14 bytes.
        offset = start + size + (size & 1);
    }
    if (!haveFmt || !haveData) return noWave(error, "fmt- oder data-Block fehlt");

    // Checked after the walk, so either chunk may come first. Refusing a zero byte rate also
    // protects the division below.
    if (wave.formatTag != 1 || (wave.bitsPerSample != 8 && wave.bitsPerSample != 16) ||
        (wave.channels != 1 && wave.channels != 2) || wave.bytesPerSecond == 0)
        return noWave(error, "nur PCM 8/16 Bit mono/stereo unterstützt");

    // A tiny bytes-per-second value would make the length overflow 32 bits.
    const uint64_t ms = uint64_t(wave.samples.size()) * 1000 / wave.bytesPerSecond;
    wave.durationMs = static_cast<uint32_t>(std::min<uint64_t>(ms, std::numeric_limits<uint32_t>::max()));
    return wave;
}

}  // namespace qzt
