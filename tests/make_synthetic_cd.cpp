// Writes the synthetic game CD of the end-to-end tests into a folder, so the
// viewer and the game menu can be tried by hand:
// make_synthetic_cd <folder> [voll|--hero], where "voll" adds the standing
// hero, the help pictures with the hint page and the items, and "--hero" the
// walking hero with its step sounds. The scenes "7B" (a film layer and a hero),
// "7C" (a half-height film), the pattern room "MUSTER" and the menu are
// always added.
#include "kit/synthetic_cd.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage = "make_synthetic_cd <Ordner> [voll|--hero]\n";

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const bool full = argc == 3 && std::strcmp(argv[2], "voll") == 0;
    const bool hero = argc == 3 && std::strcmp(argv[2], "--hero") == 0;
    // A folder whose name looks like an option is a mistyped option.
    if (argc < 2 || argc > 3 || argv[1][0] == '-' || (argc == 3 && !full && !hero)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    qzt::test::SyntheticCd::Extras extras;
    if (full) {
        extras.heroFootX = 160;
        extras.help = true;
        extras.items = true;
    }
    extras.walkingHero = hero;
    qzt::test::SyntheticCd::write(argv[1], extras);
    qzt::test::SyntheticCd::writeMotionRoom(argv[1]);
    qzt::test::SyntheticCd::writeMenu(argv[1]);
    qzt::test::SyntheticCd::writePatternRoom(argv[1]);
    return 0;
}
