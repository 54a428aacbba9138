// RIFF/WAVE fixture writer.
#include "kit/wave_writer.h"

namespace qzt::test {

// The zero holds the place of the RIFF size, which bytes() fills in.
WaveFileWriter::WaveFileWriter() { out_.text("RIFF").le32(0).text("WAVE"); }

// `extraBytes` lengthens the body beyond its 16 bytes of fields, and chunk() counts them in the
// size.
WaveFileWriter& WaveFileWriter::fmt(const WaveFormat& format, size_t extraBytes) {
    ByteWriter body;
    body.le16(format.formatTag)
        .le16(format.channels)
        .le32(format.sampleRate)
        .le32(format.bytesPerSecondOrDefault())
        .le16(format.alignOrDefault())
        .le16(format.bitsPerSample)
        .fill(extraBytes);
    return chunk("fmt ", body.bytes);
}

WaveFileWriter& WaveFileWriter::data(std::span<const uint8_t> samples) { return chunk("data", samples); }

WaveFileWriter& WaveFileWriter::chunk(std::string_view id, std::span<const uint8_t> body) {
    out_.text(id).le32(uint32_t(body.size())).raw(body);
    // RIFF chunks start at even offsets. The padding byte is not part of the stored size: a body
    // of 3 bytes says 3 but takes 4.
    if (body.size() % 2) out_.u8(0);
    return *this;
}

// The declared size is written as given, whatever the body's length, and no padding follows.
WaveFileWriter& WaveFileWriter::truncatedChunk(std::string_view id, uint32_t declaredSize,
                                               std::span<const uint8_t> body) {
    out_.text(id).le32(declaredSize).raw(body);
    return *this;
}

// Patches a copy, so more chunks can be added afterwards. The size leaves out the first 8 bytes: a
// file of 144 bytes stores 136.
std::vector<uint8_t> WaveFileWriter::bytes() const {
    ByteWriter file = out_;
    file.patchLe32(4, uint32_t(file.size() - 8));
    return file.bytes;
}

std::vector<uint8_t> waveFile(const WaveFormat& format, std::span<const uint8_t> samples) {
    return WaveFileWriter().fmt(format).data(samples).bytes();
}

std::vector<uint8_t> pcm16(std::span<const int16_t> values) {
    ByteWriter out;
    for (int16_t v : values) out.le16(uint16_t(v));
    return out.bytes;
}

// Goes through the real file format and parseWave; the result is null if the parser rejects the
// file.
std::shared_ptr<const Wave> makeWave(const WaveFormat& format, std::vector<uint8_t> samples) {
    std::optional<Wave> wave = parseWave(waveFile(format, samples));
    return wave ? std::make_shared<const Wave>(std::move(*wave)) : nullptr;
}

// At 1000 samples a second each sample lasts one millisecond, and 128 is silence in unsigned 8-bit
// audio. A negative length counts as 0.
std::vector<uint8_t> millisecondWave(int ms) {
    return waveFile(WaveFormat().bits(8).rate(1000), std::vector<uint8_t>(size_t(ms < 0 ? 0 : ms), 128));
}

}  // namespace qzt::test
