// Writes locations' stand-in data into a folder, to be opened by hand in the
// scene viewer or played with --game: make_location_standin <folder> [name...].
// The CD goes below the folder, the Common files into <folder>/Common, the
// in-game menu beside them; each key's place and colour is printed. Several
// names put their locations side by side, for a road that crosses them.
#include "kit/game_standin.h"
#include "kit/location_standin.h"
#include "kit/synthetic_cd.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using qzt::test::KnownManifest;

void usage(std::FILE* to) {
    std::fprintf(to, "make_location_standin <Ordner> [Name...]; Namen:");
    for (const KnownManifest& k : qzt::test::knownManifests()) std::fprintf(to, " %s", k.name);
    std::fprintf(to, "\n");
}

const KnownManifest* find(const char* name) {
    for (const KnownManifest& k : qzt::test::knownManifests())
        if (std::strcmp(k.name, name) == 0) return &k;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        usage(stdout);
        return 0;
    }
    std::vector<const KnownManifest*> wanted;
    for (int i = 2; i < argc; ++i) wanted.push_back(find(argv[i]));
    if (argc == 2) wanted.push_back(find("beispiel"));
    // A folder whose name looks like an option is a mistyped option.
    if (argc < 2 || argv[1][0] == '-' || std::find(wanted.begin(), wanted.end(), nullptr) != wanted.end()) {
        usage(stderr);
        return 2;
    }
    for (const KnownManifest* known : wanted) {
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
