// Writes locations' stand-in data into a folder, to be opened by hand in the
// scene viewer or played with --game: make_location_standin <folder> [name...].
// The CD goes below the folder, the Common files into <folder>/Common, the
// in-game menu beside them; each key's place and colour is printed. Several
// names put their locations side by side, for a road that crosses them.
#include "kit/location_standin.h"
#include "kit/synthetic_cd.h"
#include "locations/loc01_manifest.h"
#include "locations/loc02_manifest.h"
#include "locations/loc03_manifest.h"
#include "locations/loc04_manifest.h"
#include "locations/loc05_manifest.h"
#include "locations/loc06_manifest.h"
#include "locations/loc07_manifest.h"
#include "locations/loc08_manifest.h"
#include "locations/loc09_manifest.h"
#include "locations/loc10_manifest.h"
#include "locations/loc12_manifest.h"
#include "locations/loc14_manifest.h"
#include "locations/loc15_manifest.h"
#include "locations/loc16_manifest.h"
#include "locations/loc17_manifest.h"
#include "locations/loc18_manifest.h"
#include "locations/loc19_manifest.h"
#include "locations/loc20_manifest.h"
#include "locations/loc21_manifest.h"
#include "locations/loc22_manifest.h"
#include "locations/loc23_manifest.h"
#include "locations/loc24_manifest.h"
#include "locations/loc25_manifest.h"
#include "locations/loc26_manifest.h"
#include "locations/loc27_manifest.h"
#include "locations/loc28_manifest.h"
#include "locations/loc29_manifest.h"
#include "locations/loc30_manifest.h"
#include "locations/loc31_manifest.h"
#include "locations/loc35_manifest.h"
#include "locations/loc37_manifest.h"
#include "locations/loc40_manifest.h"
#include "locations/loc41_manifest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

struct Known {
    const char* name;
    std::function<qzt::test::LocationManifest()> manifest;
};

// Each location's manifest, by the name given on the command line.
const Known kManifests[] = {
    {"beispiel", qzt::test::exampleManifest},
    {"loc01", qzt::test::loc01Manifest},
    {"loc02", qzt::test::loc02Manifest},
    {"loc03", qzt::test::loc03Manifest},
    {"loc04", qzt::test::loc04Manifest},
    {"loc05", qzt::test::loc05Manifest},
    {"loc06", qzt::test::loc06Manifest},
    {"loc07", qzt::test::loc07Manifest},
    {"loc08", qzt::test::loc08Manifest},
    {"loc09", qzt::test::loc09Manifest},
    {"loc10", qzt::test::loc10Manifest},
    {"loc12", qzt::test::loc12Manifest},
    {"loc14", qzt::test::loc14Manifest},
    {"loc15", qzt::test::loc15Manifest},
    {"loc16", qzt::test::loc16Manifest},
    {"loc17", qzt::test::loc17Manifest},
    {"loc18", qzt::test::loc18Manifest},
    {"loc19", qzt::test::loc19Manifest},
    {"loc20", qzt::test::loc20Manifest},
    {"loc21", qzt::test::loc21Manifest},
    {"loc22", qzt::test::loc22Manifest},
    {"loc23", qzt::test::loc23Manifest},
    {"loc24", qzt::test::loc24Manifest},
    {"loc25", qzt::test::loc25Manifest},
    {"loc26", qzt::test::loc26Manifest},
    {"loc27", qzt::test::loc27Manifest},
    {"loc28", qzt::test::loc28Manifest},
    {"loc29", qzt::test::loc29Manifest},
    {"loc30", qzt::test::loc30Manifest},
    {"loc31", qzt::test::loc31Manifest},
    {"loc35", qzt::test::loc35Manifest},
    {"loc37", qzt::test::loc37Manifest},
    {"loc40", qzt::test::loc40Manifest},
    {"loc41", qzt::test::loc41Manifest},
};

void usage(std::FILE* to) {
    std::fprintf(to, "make_location_standin <Ordner> [Name...]; Namen:");
    for (const Known& k : kManifests) std::fprintf(to, " %s", k.name);
    std::fprintf(to, "\n");
}

const Known* find(const char* name) {
    for (const Known& k : kManifests)
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    std::vector<const Known*> wanted;
    for (int i = 2; i < argc; ++i) wanted.push_back(find(argv[i]));
    if (argc == 2) wanted.push_back(find("beispiel"));
    // A folder whose name looks like an option is a mistyped option.
    if (argc < 2 || argv[1][0] == '-' || std::find(wanted.begin(), wanted.end(), nullptr) != wanted.end()) {
        usage(stderr);
        return 2;
    }
    for (const Known* known : wanted) {
        const qzt::test::LocationManifest manifest = known->manifest();
        const qzt::test::StandinLayout layout = qzt::test::writeLocationStandin(manifest, argv[1]);
        std::printf("LOC%02d in %s, Common in %s/Common\n", manifest.location, argv[1], argv[1]);
        for (const auto& [key, colour] : layout.colours) {
            const qzt::test::Rgb rgb = qzt::test::rgbOf565(colour);
            std::printf("%-24s #%02X%02X%02X", key.c_str(), rgb.r, rgb.g, rgb.b);
            if (const auto it = layout.clickPoints.find(key); it != layout.clickPoints.end())
                std::printf("  Klickpunkt (%d, %d)", it->second.x, it->second.y);
            std::printf("\n");
        }
    }
    qzt::test::SyntheticCd::writeMenu(argv[1]);
    return 0;
}
