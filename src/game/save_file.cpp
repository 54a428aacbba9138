// Writing and reading the bytes of a saved game, field by field in file order.
#include "game/save_file.h"

#include "data/byte_reader.h"
#include "data/host_file.h"

#include <algorithm>
#include <cstdio>

namespace qzt {

namespace {

void putLe32(std::vector<uint8_t>& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The game's file stream stops at the end without failing, so a field cut
// short takes only the bytes that are there over the start of its old value.
void readOver(ByteReader& in, int32_t& value) {
    const std::span<const uint8_t> bytes = in.readBytes(std::min<size_t>(4, in.remaining()));
    auto v = static_cast<uint32_t>(value);
    for (size_t i = 0; i < bytes.size(); ++i) v = (v & ~(0xFFu << (8 * i))) | uint32_t(bytes[i]) << (8 * i);
    value = static_cast<int32_t>(v);
}

}  // namespace

std::vector<uint8_t> encodeSave(const SaveFile& file) {
    std::vector<uint8_t> out;
    out.reserve(kSaveFileBytes);
    putLe32(out, file.version);
    out.insert(out.end(), file.name.begin(), file.name.end());
    for (int32_t v : {file.prevLocation, file.from, file.location, file.scene, file.heroX, file.heroY, file.heroDir})
        putLe32(out, v);
    for (int32_t v : file.items) putLe32(out, v);
    putLe32(out, file.stateSize);
    for (int32_t v : file.state) putLe32(out, v);
    return out;
}

bool decodeSave(std::span<const uint8_t> bytes, SaveFile& file, std::string* error) {
    ByteReader in(bytes);
    // A version cut short would be judged by whatever value was there
    // before; such a file is not a saved game.
    if (in.remaining() < 4) {
        if (error) *error = "Datei zu kurz für einen Spielstand";
        return false;
    }
    file.version = in.readLeS32();
    if (file.version != kSaveVersion) {
        if (error) {
            char text[64];
            std::snprintf(text, sizeof text, "Spielstand-Version %d statt 1", file.version);
            *error = text;
        }
        return false;
    }
    const std::span<const uint8_t> name = in.readBytes(std::min<size_t>(kSaveNameBytes, in.remaining()));
    std::copy(name.begin(), name.end(), file.name.begin());
    for (int32_t* v : {&file.prevLocation, &file.from, &file.location, &file.scene, &file.heroX, &file.heroY,
                       &file.heroDir})
        readOver(in, *v);
    for (int32_t& item : file.items) {
        item = 0;
        readOver(in, item);
    }
    file.stateSize = 0;
    readOver(in, file.stateSize);
    int32_t left = std::clamp(file.stateSize, 0, kSaveStateBytes);
    for (int32_t& value : file.state) {
        if (left <= 0) break;
        if (left >= 4) {
            readOver(in, value);
        } else {
            // A state size that is no multiple of 4 ends inside a value.
            ByteReader part(in.readBytes(std::min<size_t>(static_cast<size_t>(left), in.remaining())));
            readOver(part, value);
        }
        left -= 4;
    }
    return true;
}

SaveHeader readSaveHeader(std::span<const uint8_t> bytes) {
    SaveHeader header;
    ByteReader in(bytes);
    if (in.remaining() >= 4) {
        header.version = in.readLeS32();
        header.versionRead = true;
    } else {
        // Not all four bytes: what is there still counts, as the game reads it.
        readOver(in, header.version);
        return header;
    }
    const std::span<const uint8_t> name = in.readBytes(std::min<size_t>(kSaveNameBytes, in.remaining()));
    std::copy(name.begin(), name.end(), header.name.begin());
    header.nameLength = static_cast<int>(name.size());
    return header;
}

std::optional<SaveHeader> readSaveHeader(const std::filesystem::path& path) {
    HostFile file;
    if (!file.open(path, nullptr)) return std::nullopt;
    uint8_t bytes[kSaveNameAt + kSaveNameBytes];
    return readSaveHeader(std::span<const uint8_t>(bytes, file.readUpTo(0, bytes, sizeof bytes)));
}

std::string saveName(std::span<const char, kSaveNameBytes> name) {
    const auto end = std::find(name.begin(), name.end(), '\0');
    return std::string(name.begin(), end);
}

void copySaveName(std::span<char, kSaveNameBytes> name, std::string_view text) {
    const size_t n = std::min<size_t>(text.size(), kSaveNameBytes - 1);
    std::copy_n(text.begin(), n, name.begin());
    name[n] = '\0';
}

}  // namespace qzt
