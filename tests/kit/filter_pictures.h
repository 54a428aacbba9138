// Small 16-bit pictures for the picture filter tests: patterns whose look after
// a filter can be measured (crisp pixels, staircase edges, scanlines, bands),
// and a synthetic room that shows a filter's whole character at a glance.
#pragma once

#include "media/surface565.h"

#include <cstdint>

namespace qzt::test {

// Black and white pixels in turn, white at (0, 0).
Surface565 checkerboard(int width, int height);

// White below a line that drops one pixel every `run` columns (45 degrees for
// run 1), black above: the staircase that edge-directed scalers smooth.
Surface565 staircase(int width, int height, int run);

Surface565 flatGrey(int width, int height, uint8_t level);

// Grey from `from` at the left to `to` at the right: 16-bit colour turns a
// shallow one into a few wide bands.
Surface565 horizontalGradient(int width, int height, uint8_t from, uint8_t to);

// A sky gradient, a sun, a roof at two slopes, a checkered floor, thin lines
// and a block of text-like marks.
Surface565 syntheticRoom(int width, int height);

}  // namespace qzt::test
