#!/usr/bin/env python3
"""Makes the two lookup pictures of the hqx filter: hq2x.png (256x64) and
hq4x.png (256x256), RGBA, written into src/render/shaders/hqx/resources.

Column x is a pixel's neighbour bits from the first pass (w1 1, w2 2, w3 4,
w4 8, w6 16, w7 32, w8 64, w9 128 for the neighbours top left to bottom right;
set = differs from the pixel); row y is part * 16 + the corner bits (top left
1, top right 2, bottom left 4, bottom right 8; set = the two neighbours beside
that corner differ from each other), with part = row * scale + column of the
output pixel inside the source pixel. Red and green are the weights, in
255ths, of the horizontal and the vertical neighbour on the part's side; the
rest is the pixel itself.

The weights come from the geometry of the edges the bits imply: where both
neighbours beside a corner differ from the pixel but not from each other, and
the diagonal one differs too, an edge cuts that corner, along a 45-degree line
or, when the other region goes on along one side only, a flatter or steeper
one (a thin line passing the corner is drawn across it the same way); each part takes the other region's colour in proportion to how much of
it lies beyond the line. Neighbours that do not differ are mixed in a little
near their side, which softens noise without blurring any edge.

Run: python3 tools/gen_hqx_lut.py
"""

import os
import struct
import zlib

# Per corner (sign x, sign y): bits of the horizontal, vertical and diagonal
# neighbours, the corner's cross bit, and the neighbours that continue the
# vertical neighbour's row and the horizontal neighbour's column away from it.
CORNERS = {
    (-1, -1): dict(h=8, v=2, d=1, cross=1, v_on=4, h_on=32),
    (1, -1): dict(h=16, v=2, d=4, cross=2, v_on=1, h_on=128),
    (-1, 1): dict(h=8, v=64, d=32, cross=4, v_on=128, h_on=1),
    (1, 1): dict(h=16, v=64, d=128, cross=8, v_on=32, h_on=4),
}

SAMPLES = 16  # per axis and part, for the area beyond an edge line


def corner_cut(pattern, cross, corner):
    """The extents (along the horizontal border, along the vertical border)
    of the line that cuts this corner, or None."""
    c = CORNERS[corner]
    if not (pattern & c["h"] and pattern & c["v"]) or cross & c["cross"]:
        return None
    if not pattern & c["d"]:
        # The diagonal neighbour is like the pixel: two thin lines cross at
        # this corner. The one through the two neighbours is drawn across the
        # corner only when the pixel lies outside it, its other two
        # neighbours being like itself; a checkerboard stays as it is.
        other = CORNERS[(-corner[0], -corner[1])]
        if pattern & (other["h"] | other["v"]):
            return None
    along_row = bool(pattern & c["v_on"])
    along_column = bool(pattern & c["h_on"])
    if along_row and not along_column:
        return (1.0, 0.5)
    if along_column and not along_row:
        return (0.5, 1.0)
    return (0.5, 0.5)


def weights(pattern, cross, scale, part_x, part_y):
    side = (-1 if 2 * part_x < scale - 1 else 1, -1 if 2 * part_y < scale - 1 else 1)
    own = CORNERS[side]
    w_h = 0.0
    w_v = 0.0

    # Cut corners: the area of this part beyond each line goes to the
    # neighbours it shares with that corner.
    for corner in CORNERS:
        cut = corner_cut(pattern, cross, corner)
        if cut is None:
            continue
        reach_x, reach_y = cut
        cx = 0.0 if corner[0] < 0 else 1.0
        cy = 0.0 if corner[1] < 0 else 1.0
        beyond = 0
        for sy in range(SAMPLES):
            for sx in range(SAMPLES):
                x = (part_x + (sx + 0.5) / SAMPLES) / scale
                y = (part_y + (sy + 0.5) / SAMPLES) / scale
                if abs(x - cx) / reach_x + abs(y - cy) / reach_y < 1.0:
                    beyond += 1
        area = beyond / (SAMPLES * SAMPLES)
        if area == 0.0:
            continue
        if corner == side:
            # A flatter line leaves more of the other region above or below.
            w_h += area * reach_y / (reach_x + reach_y)
            w_v += area * reach_x / (reach_x + reach_y)
        elif corner[1] == side[1]:
            w_v += area  # same row of corners: the shared vertical neighbour
        elif corner[0] == side[0]:
            w_h += area

    # Similar neighbours, mixed in near their side.
    centre_x = (part_x + 0.5) / scale
    centre_y = (part_y + 0.5) / scale
    to_side_x = centre_x if side[0] < 0 else 1.0 - centre_x
    to_side_y = centre_y if side[1] < 0 else 1.0 - centre_y
    if not pattern & own["h"]:
        w_h += max(0.0, 0.5 - to_side_x) * 0.5
    if not pattern & own["v"]:
        w_v += max(0.0, 0.5 - to_side_y) * 0.5

    total = w_h + w_v
    if total > 1.0:
        w_h /= total
        w_v /= total
    r = round(w_h * 255)
    g = min(round(w_v * 255), 255 - r)
    return r, g


def table(scale):
    rows = []
    for part in range(scale * scale):
        part_x, part_y = part % scale, part // scale
        for cross in range(16):
            row = bytearray()
            for pattern in range(256):
                r, g = weights(pattern, cross, scale, part_x, part_y)
                row += bytes((r, g, 0, 255))
            rows.append(bytes(row))
    return rows


def png(width, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", width, len(rows), 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "src", "render", "shaders", "hqx", "resources")
    os.makedirs(out, exist_ok=True)
    for scale in (2, 4):
        with open(os.path.join(out, "hq%dx.png" % scale), "wb") as f:
            f.write(png(256, table(scale)))


if __name__ == "__main__":
    main()
