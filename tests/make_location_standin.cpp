// Writes a location's stand-in data into a folder, to be opened by hand in the
// scene viewer or played with --game: make_location_standin <folder> [name].
// The CD goes below the folder, the Common files into <folder>/Common, the
// in-game menu beside them; each key's place and colour is printed.
#include "kit/location_standin.h"
#include "locations/loc14_manifest.h"
#include "locations/loc15_manifest.h"
#include "kit/synthetic_cd.h"

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Known {
    const char* name;
    std::function<qzt::test::LocationManifest()> manifest;
};

// Each location's manifest, by the name given on the command line.
const Known kManifests[] = {
    {"beispiel", qzt::test::exampleManifest},
    {"loc14", qzt::test::loc14Manifest},
    {"loc15", qzt::test::loc15Manifest},
};

}  // namespace

int main(int argc, char** argv) {
    const char* wanted = argc == 3 ? argv[2] : "beispiel";
    const Known* known = nullptr;
    for (const Known& k : kManifests)
        if (std::strcmp(k.name, wanted) == 0) known = &k;
    if (argc < 2 || argc > 3 || !known) {
        std::fprintf(stderr, "make_location_standin <Ordner> [Name]; Namen:");
        for (const Known& k : kManifests) std::fprintf(stderr, " %s", k.name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    const qzt::test::LocationManifest manifest = known->manifest();
    const qzt::test::StandinLayout layout = qzt::test::writeLocationStandin(manifest, argv[1]);
    qzt::test::SyntheticCd::writeMenu(argv[1]);
    std::printf("LOC%02d in %s, Common in %s/Common\n", manifest.location, argv[1], argv[1]);
    for (const auto& [key, colour] : layout.colours) {
        const qzt::test::Rgb rgb = qzt::test::rgbOf565(colour);
        std::printf("%-24s #%02X%02X%02X", key.c_str(), rgb.r, rgb.g, rgb.b);
        if (const auto it = layout.clickPoints.find(key); it != layout.clickPoints.end())
            std::printf("  Klickpunkt (%d, %d)", it->second.x, it->second.y);
        std::printf("\n");
    }
    return 0;
}
