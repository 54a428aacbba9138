// Writes the synthetic game CD of the end-to-end tests into a folder, so the
// viewer can be tried by hand: make_synthetic_cd <folder> [--hero] (the room
// with the walking hero and its step sounds).
#include "kit/synthetic_cd.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool hero = argc == 3 && std::strcmp(argv[2], "--hero") == 0;
    if (argc != 2 && !hero) {
        std::fprintf(stderr, "make_synthetic_cd <Ordner> [--hero]\n");
        return 2;
    }
    qzt::test::SyntheticCd::write(argv[1], true, hero);
    return 0;
}
