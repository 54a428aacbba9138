// The whole game's stand-in from every location's manifest.
#include "kit/game_standin.h"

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

#include <string_view>

namespace qzt::test {

// Built on the first call and kept for the process, so the returned reference stays valid. Each
// entry holds the function rather than its result, so going through the names builds no manifest.
const std::vector<KnownManifest>& knownManifests() {
    static const std::vector<KnownManifest> known = {
        {"beispiel", exampleManifest},
        {"loc01", loc01Manifest},
        {"loc02", loc02Manifest},
        {"loc03", loc03Manifest},
        {"loc04", loc04Manifest},
        {"loc05", loc05Manifest},
        {"loc06", loc06Manifest},
        {"loc07", loc07Manifest},
        {"loc08", loc08Manifest},
        {"loc09", loc09Manifest},
        {"loc10", loc10Manifest},
        {"loc12", loc12Manifest},
        {"loc14", loc14Manifest},
        {"loc15", loc15Manifest},
        {"loc16", loc16Manifest},
        {"loc17", loc17Manifest},
        {"loc18", loc18Manifest},
        {"loc19", loc19Manifest},
        {"loc20", loc20Manifest},
        {"loc21", loc21Manifest},
        {"loc22", loc22Manifest},
        {"loc23", loc23Manifest},
        {"loc24", loc24Manifest},
        {"loc25", loc25Manifest},
        {"loc26", loc26Manifest},
        {"loc27", loc27Manifest},
        {"loc28", loc28Manifest},
        {"loc29", loc29Manifest},
        {"loc30", loc30Manifest},
        {"loc31", loc31Manifest},
        {"loc35", loc35Manifest},
        {"loc37", loc37Manifest},
        {"loc40", loc40Manifest},
        {"loc41", loc41Manifest},
    };
    return known;
}

// Runs each manifest function anew, so the caller gets manifests of its own to change.
std::vector<LocationManifest> gameManifests() {
    std::vector<LocationManifest> manifests;
    // The name is a plain char pointer; wrapping it in a string_view compares the characters and
    // not the addresses.
    for (const KnownManifest& known : knownManifests())
        if (std::string_view(known.name) != "beispiel") manifests.push_back(known.manifest());
    return manifests;
}

const StandinFiles& gameStandin() {
    // The initialiser of a function static runs once, on the first call, and a second thread
    // arriving meanwhile waits for it. Later calls skip both the manifests and the writing.
    static const StandinFiles files = writeStandinFiles(gameManifests());
    return files;
}

StandinLayout writeGameStandin(const std::filesystem::path& folder) {
    const StandinFiles& standin = gameStandin();
    const StandinSink sink = folderSink(folder);
    for (const StandinFiles::File& file : standin.files) sink(file.place, file.path, file.bytes);
    SyntheticCd::writeMenu(folder);
    return standin.layout;
}

}  // namespace qzt::test
