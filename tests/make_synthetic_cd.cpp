// Writes the synthetic game CD of the end-to-end tests into a folder, so the
// viewer can be tried by hand: make_synthetic_cd <folder> (with the pattern
// room "MUSTER" beside the room "7A").
#include "kit/synthetic_cd.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "make_synthetic_cd <Ordner>\n");
        return 2;
    }
    qzt::test::SyntheticCd::write(argv[1]);
    qzt::test::SyntheticCd::writePatternRoom(argv[1]);
    return 0;
}
