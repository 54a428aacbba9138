// parseCue over any text: the first data track, or none.
#include "fuzz_support.h"

#include "data/cue_sheet.h"
#include "data/file_system.h"
#include "kit/bin_cue_writer.h"

#include <string>

namespace qzt::fuzz {

void writeSeeds(Seeds& seeds) {
    // The name is built before add raises the count, so the four seeds are called one-track-0 to
    // one-track-3.
    for (const char* mode : {"MODE1/2048", "MODE1/2352", "MODE2/2352", "MODE2/2336"})
        seeds.add(std::string("one-track-") + std::to_string(seeds.count()), qzt::test::cueSheetText("CD 1.bin", mode));
    seeds.add("audio-first", "FILE \"game.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                             "  TRACK 02 MODE1/2352\n    INDEX 01 10:02:00\n");
    // Lower-case keywords, CRLF ends, an unquoted file name and a track that comes before any FILE
    // line.
    seeds.add("track-before-file", "TRACK 01 MODE1/2048\r\nfile game.iso binary\r\ntrack 02 mode2/2336\r\n");
}

}  // namespace qzt::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<qzt::CueTrack> track = qzt::parseCue(text, "/cd");
    if (track) {
        // The comparisons below are exact, so a mode in lower case has to be raised first.
        const std::string mode = qzt::toUpperAscii(track->mode);
        // Each mode fixes where the 2048 data bytes start: after 12 sync and 4 header bytes in
        // MODE1/2352 (16), after 8 subheader bytes more in MODE2/2352 (24), and at 8 in
        // MODE2/2336, which stores neither sync nor header.
        const bool known = (mode == "MODE1/2048" && track->sectorSize == 2048 && track->dataOffset == 0) ||
                           (mode == "MODE1/2352" && track->sectorSize == 2352 && track->dataOffset == 16) ||
                           (mode == "MODE2/2352" && track->sectorSize == 2352 && track->dataOffset == 24) ||
                           (mode == "MODE2/2336" && track->sectorSize == 2336 && track->dataOffset == 8);
        if (!known) __builtin_trap();
    }
    return 0;
}
