// Saved-game fixtures, each field patched in at its offset.
#include "kit/save_writer.h"

#include "game/game_state.h"
#include "kit/byte_writer.h"

#include <algorithm>

namespace qzt::test {

// Offsets add up from the field sizes: version 4, name 30, seven numbers 28, 100 item flags 400
// and the state size 4 bring the state to 466. The remaining 16656 bytes are 4164 values. Items
// must be 0 to 99 and state indices 0 to 4163; whatever is not set stays zero.
std::vector<uint8_t> saveFileBytes(const SaveFields& f) {
    ByteWriter w;
    w.padTo(17122);
    w.patchLe32(0, static_cast<uint32_t>(f.version));
    // Longer names are cut at 30 bytes, and one of exactly 30 has no terminating zero.
    std::copy_n(f.name.begin(), std::min<size_t>(f.name.size(), 30), w.bytes.begin() + 4);
    const int32_t fields[] = {f.prevLocation, f.from, f.location, f.scene, f.heroX, f.heroY, f.heroDir};
    for (size_t i = 0; i < 7; ++i) w.patchLe32(34 + 4 * i, static_cast<uint32_t>(fields[i]));
    for (int item : f.heldItems) w.patchLe32(62 + 4 * static_cast<size_t>(item), 1);
    w.patchLe32(462, static_cast<uint32_t>(f.stateSize));
    for (const auto& [index, value] : f.state) w.patchLe32(466 + 4 * static_cast<size_t>(index), static_cast<uint32_t>(value));
    return w.bytes;
}

// Pairs each altered file with the message expected for it, or with none where extra bytes at the
// end are to be accepted.
std::vector<SaveVariant> saveVariants(const SaveFields& playable) {
    const std::vector<uint8_t> whole = saveFileBytes(playable);
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };
    SaveFields size = playable;
    // Only the stored number changes; the file keeps its full length, so the length message does
    // not apply.
    size.stateSize = 400;
    SaveFields elsewhere = playable;
    elsewhere.location = 13;
    SaveFields unknownScene = playable;
    unknownScene.scene = 2147483647;
    std::vector<uint8_t> longer = whole;
    longer.resize(whole.size() + 100, 0xAB);
    return {
        {"10 Bytes", cut(10), "Datei zu kurz: 10 statt 17122 Bytes"},
        {"halb", cut(whole.size() / 2), "Datei zu kurz: 8561 statt 17122 Bytes"},
        {"ein Byte zu kurz", cut(whole.size() - 1), "Datei zu kurz: 17121 statt 17122 Bytes"},
        {"Zustand 400", saveFileBytes(size), "Zustandsgröße 400 statt 16656"},
        {"Schauplatz 13", saveFileBytes(elsewhere), "Schauplatz 13 nicht vorhanden"},
        {"Szene 2147483647", saveFileBytes(unknownScene),
         "Szene 2147483647 in Schauplatz " + std::to_string(playable.location) + " nicht vorhanden"},
        {"länger", longer, std::nullopt},
    };
}

// Picks values at the edges: the last item, the last state index, negative numbers and a name with
// a single-byte umlaut.
SaveFields sampleSaveFields() {
    SaveFields f;
    f.name = "Vor der H\xF6hle";
    f.prevLocation = 10;
    f.from = 37;
    f.location = 11;
    f.scene = 38;
    f.heroX = 321;
    f.heroY = -4;
    f.heroDir = 5;
    f.heldItems = {3, 99};
    f.state = {{38, 12345}, {4103, -1}, {4163, 7}};
    return f;
}

// Keys are positions in the whole state, so flag i is found at kSceneValues + i.
std::map<int, int32_t> startFlags() {
    std::map<int, int32_t> state;
    for (int i = 0; i < kStoryFlags; ++i) state[kSceneValues + i] = kStart[size_t(i)];
    return state;
}

}  // namespace qzt::test
