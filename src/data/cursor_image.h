// The game's mouse cursors, decoded from the one-bit cursor resources of its
// executable into one value per pixel that the host turns into system cursors.
#pragma once

#include "data/pe_resources.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qzt {

struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    // Rows from the top: 0 transparent, 1 black, 2 white, 3 inverted screen.
    std::vector<uint8_t> pixels;
};

// The first one-bit member of the cursor group that decodes.
std::optional<CursorImage> loadCursor(const PeResources& res, uint32_t group);

}  // namespace qzt
