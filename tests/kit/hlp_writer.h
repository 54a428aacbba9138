// Fixture writer for hint pages: the text as stored, plain or scrambled with
// the game's one-byte mask.
#pragma once

#include "media/hlp_decode.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace qzt::test {

inline std::vector<uint8_t> hlpPage(std::string_view text, bool scrambled) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (scrambled)
        for (uint8_t& b : bytes) b ^= kHlpMask;
    return bytes;
}

}  // namespace qzt::test
