// IsoFileSystem over a damaged image: open it, then walk, list and read the
// whole tree. Byte 0 picks the track layout (a plain image or a BIN track of
// one of the CUE modes); the rest is the image from sector 16 on, the first 16
// sectors being left zero because nothing reads them.
#include "fuzz_support.h"

#include "data/iso_file_system.h"
#include "kit/bin_cue_writer.h"
#include "kit/iso_writer.h"

#include <array>
#include <string>
#include <vector>

namespace {

struct Layout {
    const char* mode;  // null: a plain ".iso" image
    uint32_t sectorSize;
};

constexpr std::array<Layout, 5> kLayouts{{
    {nullptr, 2048},
    {"MODE1/2048", 2048},
    {"MODE1/2352", 2352},
    {"MODE2/2352", 2352},
    {"MODE2/2336", 2336},
}};
constexpr uint32_t kSystemSectors = 16;
// A folder may name itself or an ancestor; the walk stops somewhere. Every
// name is resolved from the root again, so a deep walk costs most of a run.
constexpr int kMaxDepth = 4;
constexpr size_t kMaxVisits = 64;

void walk(const qzt::IsoFileSystem& fs, const std::string& folder, int depth, size_t& visits) {
    for (const std::string& name : fs.list(folder)) {
        if (++visits > kMaxVisits) return;
        const std::string path = folder.empty() ? name : folder + "/" + name;
        const qzt::IsoFileSystem::Entry* entry = fs.find(path);
        if (!entry) continue;
        if (entry->isDir) {
            fs.exists(qzt::toUpperAscii(path));
            if (fs.read(path)) __builtin_trap();
            if (depth < kMaxDepth) walk(fs, path, depth + 1, visits);
        } else if (auto bytes = fs.read(path); bytes && bytes->size() != entry->size) {
            __builtin_trap();
        }
    }
}

}  // namespace

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    using namespace qzt::test;
    const IsoNode tree = isoDir("", {
        isoFile("README.TXT;1", "Hallo"),
        isoDir("GAME", {isoDir("LOC01", {isoFile("SCENE.INI;1", "[Szene]\nName=7A\n")}),
                        isoFile("A.;1", std::string(3000, 'a'))}),
        isoDir("SETUP", {isoFile("DATA1.CAB;1", "ISc(")}),
    });
    IsoNode joliet = tree;
    joliet.children[0].jolietName = "Lies mich – Bitte.txt";
    IsoOptions withJoliet;
    withJoliet.joliet = true;
    const std::vector<std::vector<uint8_t>> images = {writeIsoImage(tree), writeIsoImage(joliet, withJoliet)};
    for (size_t image = 0; image < images.size(); ++image) {
        for (uint8_t layout = 0; layout < kLayouts.size(); ++layout) {
            const Layout& l = kLayouts[layout];
            const std::vector<uint8_t> track = l.mode ? wrapIsoAsBin(images[image], l.mode) : images[image];
            std::vector<uint8_t> input{layout};
            input.insert(input.end(), track.begin() + kSystemSectors * l.sectorSize, track.end());
            seeds.add("image" + std::to_string(image) + "-layout" + std::to_string(layout), input);
        }
    }
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const Layout& layout = kLayouts[data[0] % kLayouts.size()];
    const std::span<const uint8_t> image(data + 1, size - 1);
    const size_t systemArea = size_t(kSystemSectors) * layout.sectorSize;

    const std::filesystem::path& dir = qzt::fuzz::scratchDir();
    std::filesystem::path open = dir / "image.iso";
    if (layout.mode) {
        const std::string sheet = qzt::test::cueSheetText("image.bin", layout.mode);
        open = dir / "image.cue";
        if (!qzt::fuzz::writeScratchFile(open, {reinterpret_cast<const uint8_t*>(sheet.data()), sheet.size()}))
            return 0;
        if (!qzt::fuzz::writeScratchFile(dir / "image.bin", image, systemArea)) return 0;
    } else if (!qzt::fuzz::writeScratchFile(open, image, systemArea)) {
        return 0;
    }

    std::string error;
    const std::unique_ptr<qzt::IsoFileSystem> fs = qzt::IsoFileSystem::open(open, &error);
    if (!fs) {
        if (error.empty()) __builtin_trap();  // a failure always says why
        return 0;
    }
    size_t visits = 0;
    walk(*fs, "", 0, visits);
    fs->read("GAME/../README.TXT");
    fs->list("\\GAME\\.\\");
    return 0;
}
