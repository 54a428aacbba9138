// Decoding of TCC records into planes, and frame access over A16 files. The
// records are decoded straight from the file bytes; planes are reused.
#include "media/tcc_image.h"

#include "data/byte_reader.h"

#include <algorithm>
#include <cstring>

namespace qzt {

namespace {

void setDecodeError(std::string* error, const char* text) {
    if (error) *error = text;
}

// Decodes one stream into its plane. A fresh plane counts as all zero without
// having been cleared: skips write zeros and the rest after the last packet
// is zeroed, also after a failure. Since everything past the write position
// is written again later, small packets of a fresh plane are stored as whole
// 32-byte blocks, which saves the length-dependent copy per packet.
template <bool kFresh>
bool decodeStream(std::span<const uint8_t> stream, std::span<uint8_t> plane) {
    constexpr size_t kBlock = 32;
    const uint8_t* in = stream.data();
    const size_t inSize = stream.size();
    uint8_t* out = plane.data();
    const size_t outSize = plane.size();
    size_t pos = 0;
    size_t at = 0;
    bool ok = true;
    while (pos < inSize) {
        if (inSize - pos < 2) {
            ok = false;
            break;
        }
        const uint8_t flag = in[pos];
        const size_t count = in[pos + 1];
        pos += 2;
        if (count > outSize - at) {
            ok = false;
            break;
        }
        const bool block = kFresh && count <= kBlock && outSize - at >= kBlock;
        if (flag & 0x01) {
            if (pos >= inSize) {
                ok = false;
                break;
            }
            std::memset(out + at, in[pos], block ? kBlock : count);
            ++pos;
        } else if (!(flag & 0x02)) {
            if (count > inSize - pos) {
                ok = false;
                break;
            }
            if (block && inSize - pos >= kBlock)
                std::memcpy(out + at, in + pos, kBlock);
            else
                std::memcpy(out + at, in + pos, count);
            pos += count;
        } else if (kFresh) {
            std::memset(out + at, 0, block ? kBlock : count);
        }
        at += count;
    }
    if (kFresh) std::memset(out + at, 0, outSize - at);
    return ok;
}

bool decodeInto(std::span<const uint8_t> bytes, uint64_t offset, TccPlanes& planes, bool init,
                std::string* error) {
    TccHeader header;
    if (!tccReadHeader(bytes, offset, header)) {
        setDecodeError(error, "TCC-Kopf abgeschnitten");
        return false;
    }
    const uint64_t streamStart = offset + kTccHeaderSize;
    if (header.width < 1 || header.width > kTccMaxSide || header.height < 1 || header.height > kTccMaxSide ||
        header.streamBytes() > bytes.size() - streamStart) {
        setDecodeError(error, "TCC-Kopf unplausibel");
        return false;
    }
    const size_t pixels = size_t(header.width) * header.height;
    std::vector<uint8_t>* allPlanes[] = {&planes.red, &planes.green, &planes.blue, &planes.alpha};
    const int planeCount = header.alphaSize != 0 ? 4 : 3;
    if (init) {
        planes.width = header.width;
        planes.height = header.height;
        // Not cleared here: each fresh stream decode writes its whole plane.
        // resize keeps the capacity, so same-sized pictures reuse the planes.
        for (int c = 0; c < planeCount; ++c) allPlanes[c]->resize(pixels + kTccPlaneSpare);
        if (planeCount == 3) planes.alpha.clear();
    } else if (planes.width != header.width || planes.height != header.height) {
        setDecodeError(error, "A16: Bildgröße wechselt");
        return false;
    }
    // A fresh picture that fails part-way is zero in the planes not reached.
    const auto fail = [&](int plane, const char* text) {
        if (init)
            for (int c = plane + 1; c < planeCount; ++c) std::fill(allPlanes[c]->begin(), allPlanes[c]->end(), 0);
        setDecodeError(error, text);
        return false;
    };

    const uint32_t sizes[] = {header.redSize, header.greenSize, header.blueSize, header.alphaSize};
    uint64_t pos = streamStart;
    for (int c = 0; c < 4; ++c) {
        if (c == 3) {
            if (header.alphaSize == 0) return true;
            // Possible only over an earlier picture that had no alpha.
            if (planes.alpha.empty()) return fail(c, "A16: Alpha erst in einem Folgebild");
        }
        const auto stream = bytes.subspan(size_t(pos), sizes[c]);
        pos += sizes[c];
        std::vector<uint8_t>& plane = *allPlanes[c];
        const bool ok = init ? decodeStream<true>(stream, plane) : decodeStream<false>(stream, plane);
        if (!ok) return fail(c, c == 3 ? "Alpha-RLE fehlerhaft" : "TCC-RLE fehlerhaft");
        if (c < 3 && (header.flags & kTccFlag4Bit)) tccExpand4(plane, pixels);
    }
    return true;
}

}  // namespace

bool tccReadHeader(std::span<const uint8_t> bytes, uint64_t offset, TccHeader& header) {
    if (offset > bytes.size() || bytes.size() - offset < kTccHeaderSize) return false;
    ByteReader reader(bytes.subspan(size_t(offset), kTccHeaderSize));
    header.flags = reader.readLe32();
    header.redSize = reader.readLe32();
    header.greenSize = reader.readLe32();
    header.blueSize = reader.readLe32();
    header.alphaSize = reader.readLe32();
    header.width = reader.readLe32();
    header.height = reader.readLe32();
    return true;
}

bool tccRleDecode(std::span<const uint8_t> stream, std::span<uint8_t> plane) {
    return decodeStream<false>(stream, plane);
}

void tccExpand4(std::span<uint8_t> plane, size_t count) {
    count = std::min(count, plane.size());
    // From the end, so that no packed byte is overwritten before it is read.
    for (size_t i = count; i >= 2; i -= 2) {
        const uint8_t packed = plane[(i - 2) / 2];
        plane[i - 2] = packed & 0xF0;
        plane[i - 1] = static_cast<uint8_t>(packed << 4);
    }
}

void TccColorAdd::apply(TccPlanes& planes) const {
    const size_t pixels = planes.pixelCount();
    if (pixels == 0) return;
    const int adds[] = {red, green, blue};
    std::vector<uint8_t>* colourPlanes[] = {&planes.red, &planes.green, &planes.blue};
    for (int c = 0; c < 3; ++c) {
        if (adds[c] == 0) continue;
        uint8_t table[256];
        for (int v = 0; v < 256; ++v)
            table[v] = static_cast<uint8_t>(std::clamp<int64_t>(int64_t(v) + adds[c], 0, 255));
        std::vector<uint8_t>& plane = *colourPlanes[c];
        const size_t n = std::min(pixels, plane.size());
        for (size_t i = 0; i < n; ++i) plane[i] = table[plane[i]];
    }
}

bool TccImage::load(std::span<const uint8_t> bytes, std::string* error) {
    return decodeInto(bytes, 0, planes, true, error);
}

bool tccRedecode(std::span<const uint8_t> bytes, TccPlanes& planes, const TccColorAdd& add) {
    if (!decodeInto(bytes, 0, planes, false, nullptr)) return false;
    add.apply(planes);
    return true;
}

bool A16Anim::load(std::vector<uint8_t> bytes, std::string* error) {
    data = std::move(bytes);
    frameOffset.fill(-1);
    keyFrame.fill(false);
    frameCount = 0;

    const auto completeRecordAt = [this](uint64_t offset, TccHeader& header) {
        return tccReadHeader(data, offset, header) &&
               header.streamBytes() <= data.size() - offset - kTccHeaderSize;
    };
    TccHeader header;
    if (!completeRecordAt(0, header)) {
        setDecodeError(error, "A16 ohne Bilder");
        return false;
    }
    uint64_t offset = 0;
    while (frameCount < kMaxA16Frames && completeRecordAt(offset, header)) {
        frameOffset[frameCount] = int64_t(offset);
        keyFrame[frameCount] = (header.flags & kTccFlagDelta) == 0;
        ++frameCount;
        offset += kTccHeaderSize + header.streamBytes();
    }

    if (!decodeAt(0, true)) {
        setDecodeError(error, "A16: Bild 0 fehlerhaft");
        return false;
    }
    pending = true;
    curFrame = 0;
    return true;
}

bool A16Anim::decodeAt(int64_t offset, bool init) {
    TccHeader header;
    if (offset < 0 || !tccReadHeader(data, uint64_t(offset), header)) return false;
    // Set before decoding so that a failed record is passed over by the next step.
    dataSize = int64_t(header.streamBytes());
    dataPos = offset + kTccHeaderSize;
    if (!decodeOver(offset, init)) return false;
    ++decodedCount;
    return true;
}

// A delta record rewrites only what changed, so it is decoded over the frame
// without its add, and the add is applied afterwards to the whole picture.
// Otherwise the unchanged pixels would take the add once more with every frame.
bool A16Anim::decodeOver(int64_t record, bool init) {
    std::vector<uint8_t>* colour[] = {&planes.red, &planes.green, &planes.blue};
    if (addShown && !init)
        for (int c = 0; c < 3; ++c)
            if (plainColour[c].size() == colour[c]->size()) *colour[c] = plainColour[c];
    const bool ok = decodeInto(data, uint64_t(record), planes, init, nullptr);
    addShown = colorAdd != TccColorAdd{};
    if (addShown) {
        for (int c = 0; c < 3; ++c) plainColour[c] = *colour[c];
        colorAdd.apply(planes);
    }
    return ok;
}

// The record after the current one, decoded over the current picture.
bool A16Anim::decodeFollowing() {
    const int64_t size = int64_t(data.size());
    // Saturated at the end: a finished animation may be stepped forever.
    dataPos = std::min(dataPos + dataSize, size);
    if (dataPos >= size || size - dataPos < int64_t(kTccHeaderSize)) return false;
    return decodeAt(dataPos, false);
}

bool A16Anim::next() {
    if (dataPos == -1) return false;
    if (pending) {
        pending = false;
        return true;
    }
    if (!decodeFollowing()) return false;
    ++curFrame;
    return true;
}

bool A16Anim::seek(int frame) {
    if (frame < 1) {
        dataPos = 0;
        dataSize = 0;
        curFrame = -1;
        pending = false;
        return true;
    }
    if (frame >= kMaxA16Frames) return false;
    if (frame == curFrame) {
        pending = true;
        return true;
    }
    if (frame == curFrame + 1) {
        pending = false;
        return true;
    }
    if (keyFrame[frame]) {
        dataPos = frameOffset[frame];
        dataSize = 0;
        pending = false;
        curFrame = frame - 1;
        return true;
    }
    int key = 0;
    for (int k = frame - 1; k >= 1; --k) {
        if (keyFrame[k]) {
            key = k;
            break;
        }
    }
    int start = key;
    if (curFrame > key && curFrame < frame) {
        start = curFrame + 1;
    } else {
        dataPos = frameOffset[key];
        dataSize = 0;
    }
    pending = false;
    // A record that cannot be decoded is passed over; the step count stays.
    for (int f = start; f < frame; ++f) decodeFollowing();
    pending = false;
    curFrame = frame - 1;
    return true;
}

void A16Anim::rewind() {
    if (data.size() >= kTccHeaderSize) decodeAt(0, false);
    curFrame = 0;
}

void A16Anim::setColor(const TccColorAdd& add, bool redecode) {
    colorAdd = add;
    if (!redecode || dataPos == -1) return;
    if (dataSize == 0) {
        decodeAt(dataPos, false);
        return;
    }
    if (dataPos < int64_t(kTccHeaderSize) || dataPos >= int64_t(data.size())) return;
    const int64_t record = dataPos - kTccHeaderSize;
    TccHeader header;
    if (!tccReadHeader(data, uint64_t(record), header)) return;
    dataSize = int64_t(header.streamBytes());
    if (!decodeOver(record, false)) return;
    ++decodedCount;
}

void A16Anim::clearAlphaRows(int rows) {
    if (planes.alpha.empty() || rows <= 0) return;
    const size_t count = std::min(uint64_t(rows) * planes.width, uint64_t(planes.alpha.size()));
    std::fill_n(planes.alpha.begin(), count, uint8_t(0));
}

}  // namespace qzt
