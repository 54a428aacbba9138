// Writes the synthetic game CD of the end-to-end tests into a folder, so the
// viewer can be tried by hand: make_synthetic_cd <folder> [voll], where "voll"
// adds the hero, the help pictures with the hint page and the items.
#include "kit/synthetic_cd.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "voll") != 0)) {
        std::fprintf(stderr, "make_synthetic_cd <Ordner> [voll]\n");
        return 2;
    }
    qzt::test::SyntheticCd::Extras extras;
    if (argc == 3) {
        extras.heroFootX = 160;
        extras.help = true;
        extras.items = true;
    }
    qzt::test::SyntheticCd::write(argv[1], extras);
    return 0;
}
