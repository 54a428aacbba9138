// A whole room from a damaged scene description and depth map: loaded into a
// scene, its actors placed, updated, composed and pointed at, as a location
// does. The input carries the map's reference pairs and a depth pattern in
// front of the description, since a real map is larger than any input.
#include "fuzz_support.h"

#include "data/byte_reader.h"
#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "kit/anim_fixtures.h"
#include "kit/bmp_writer.h"
#include "kit/memory_file_system.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <algorithm>
#include <bit>
#include <limits>

namespace {

constexpr size_t kMapFieldsBytes = 16;  // z0, y0, z1, y1 as in a depth map's header

// The description follows the map fields, a pattern length byte and the pattern.
std::vector<uint8_t> roomInput(float z0, int32_t y0, float z1, int32_t y1, std::vector<uint8_t> pattern,
                               const qzt::test::SznWriter& szn) {
    std::vector<uint8_t> out;
    for (uint32_t v : {std::bit_cast<uint32_t>(z0), uint32_t(y0), std::bit_cast<uint32_t>(z1), uint32_t(y1)})
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
    out.push_back(uint8_t(pattern.size()));
    out.insert(out.end(), pattern.begin(), pattern.end());
    const std::vector<uint8_t> text = szn.bytes();
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

qzt::test::SznWriter sampleRoom() {
    qzt::test::SznWriter szn;
    szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF").key("wBuf", "Z.ZBF");
    szn.layer("Lampe", "LAMP.TCC").key("X", 100).key("Y", 50).key("Z", 50).key("ZoomVal", 150);
    szn.layer("Feuer", "FIRE.A16").key("Z", 200).key("fps", 15).key("DirtyAlpha", 1);
    szn.area("Tuer", 520, 40, 600, 200).key("CursorType", 4);
    szn.character("Held", "HERO.A16").key("X", 300).key("Y", 330).key("Zpos", 300).key("ZoomVal", 80);
    return szn;
}

}  // namespace

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    seeds.add("room", roomInput(10, 100, 200, 350, {120, 130, 0, 255}, sampleRoom()));
    qzt::test::SznWriter extreme = sampleRoom();
    extreme.layer("Weit", "LAMP.TCC").key("X", std::numeric_limits<int>::max()).key("Y", std::numeric_limits<int>::min());
    extreme.key("Z", std::numeric_limits<int>::max());
    extreme.layer("Nah", "LAMP.TCC").key("Z", std::numeric_limits<int>::min());
    seeds.add("extreme", roomInput(0, std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int32_t>::max(),
                                   {1}, extreme));
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qzt;
    const std::span<const uint8_t> input(data, size);
    if (size < kMapFieldsBytes + 1) return 0;
    // The room's pictures are small and fixed; only the numbers vary. The map
    // and the frame are large: one of each for all inputs keeps ASan from
    // mapping fresh pages for every run, so the map file is made once and only
    // its reference pairs and depth bytes are written again, in place.
    static test::MemoryFileSystem cd = [] {
        test::MemoryFileSystem fixed;
        fixed.add("GAME/LOC01/BACK.BMP", test::Bmp24(64, 36).bytes());
        fixed.add("GAME/LOC01/LAMP.TCC", test::tccEncode(test::tccSamplePicture(12, 8)).bytes());
        fixed.add("GAME/LOC01/FIRE.A16", test::numberedA16(3, 6, 4));
        fixed.add("GAME/LOC01/HERO.A16", test::numberedA16(110));
        fixed.add("GAME/LOC01/Z.ZBF", test::Zbf{}.bytes());
        return fixed;
    }();
    static const size_t kHeaderBytes = test::Zbf{}.headerSize;
    static std::vector<uint8_t>& mapFile = cd.fileBytes("GAME/LOC01/Z.ZBF");
    std::copy(input.begin(), input.begin() + kMapFieldsBytes, mapFile.begin() + 4);  // after the header's size
    const size_t patternBytes = std::min<size_t>(input[kMapFieldsBytes], size - kMapFieldsBytes - 1);
    const std::span<const uint8_t> pattern = input.subspan(kMapFieldsBytes + 1, patternBytes);
    const std::span<uint8_t> depth(mapFile.data() + kHeaderBytes, mapFile.size() - kHeaderBytes);
    if (pattern.empty()) {
        std::fill(depth.begin(), depth.end(), uint8_t(0));
    }
    else {
        // The pattern repeated by doubling what is written already.
        size_t filled = std::min(pattern.size(), depth.size());
        std::copy_n(pattern.begin(), filled, depth.begin());
        while (filled < depth.size()) {
            const size_t n = std::min(filled, depth.size() - filled);
            std::copy_n(depth.begin(), n, depth.begin() + ptrdiff_t(filled));
            filled += n;
        }
    }
    const std::span<const uint8_t> description = input.subspan(kMapFieldsBytes + 1 + patternBytes);

    cd.add("GAME/LOC01/R.szn", std::vector<uint8_t>(description.begin(), description.end()));

    DataPaths paths{&cd, nullptr};
    paths.setLocation(1);
    EngineGlobals globals;
    uint32_t now = 0;
    globals.now = [&now] { return now; };
    static Surface565 surface{640, 420};
    Scene scene(paths, globals, surface, 0, 0);
    scene.load("R", 0xFFFFFFFFu);
    if (scene.background) scene.background->enable();
    for (Layer* layer : scene.layers)
        if (layer) layer->enable();
    for (Actor* actor : scene.actors) {
        if (!actor) continue;
        actor->visible = true;
        actor->setPosition(320, 300, true);
        actor->setPosition(actor->footX, actor->footY + 7, false);
    }
    for (int step = 0; step < 3; ++step) {
        now += 70;
        scene.update(true);
        scene.compose(step == 0);
    }
    for (auto [x, y] : {std::pair{0, 0}, {320, 200}, {639, 359}, {-5, 1000}}) {
        scene.onMouseMove(x, y);
        scene.hitTest(x, y);
    }
    return 0;
}
