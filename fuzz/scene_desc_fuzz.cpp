// readSceneDesc over any scene-description text, with every load mask the
// program uses, and the layer kinds of the names it found.
#include "fuzz_support.h"

#include "data/ini_file.h"
#include "kit/szn_writer.h"
#include "media/scene_desc.h"

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    qzt::test::SznWriter szn;
    szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF").key("wBuf", "W.ZBF");
    // LoadCond 2 shares no bit with the masks 0 and 1 tried below, but does with 0xFFFF and
    // 0xFFFFFFFF.
    szn.layer("Lampe", "LAMP.TCC").key("X", 100).key("Y", -5).key("Z", 50).key("LoadCond", 2);
    szn.layer("Feuer", "FIRE.A16").key("Z", 255).key("Fps", 15);
    szn.layer("Film", "FILM.AVI");
    szn.area("Tuer", 520, 40, 600, 200).key("CursorType", 4);
    szn.character("Held", "HERO.A16").key("X", 300).key("Y", 330).key("SfxLeft", "STEP1.WAV");
    szn.nextLayer("NULL");
    // No area of this name is added above, so the seed names one that it lacks.
    szn.nextArea("Fehlt");
    seeds.add("room", szn.bytes());
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qzt::IniFile ini;
    ini.parse({data, size});
    for (unsigned mask : {0u, 1u, 0xFFFFu, 0xFFFFFFFFu}) {
        const qzt::SceneDesc desc = qzt::readSceneDesc(ini, mask);
        // The kinds are dropped and nothing is asserted, so only a crash, a hang or a sanitizer
        // report counts as a finding.
        for (const auto& layer : desc.layers) qzt::layerKindFromName(layer.file);
        // A description may come without a background, hence the test before the dereference.
        if (desc.background) qzt::layerKindFromName(desc.background->file);
    }
    return 0;
}
