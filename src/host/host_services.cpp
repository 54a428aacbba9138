// Host services handed to the engine through its hooks.
#include "host/host_services.h"

#include "data/cursor_image.h"
#include "engine/area.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "media/code_page.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <fstream>

namespace qzt {

void copySceneToScreen(const Surface565& scene, Surface565& screen, const Rect& r) {
    // Taking the smallest of the four limits keeps one column range valid for both surfaces, so
    // the copy below needs no further check per row.
    const int right = std::min({r.right, scene.width, 640, screen.width});
    for (int row = std::max(r.top, 0); row < r.bottom && row <= 419 && row < scene.height; ++row) {
        // The target row only grows, so once one falls below the screen none of the later rows can
        // fit.
        if (row + 60 >= screen.height) break;
        const int left = std::max(r.left, 0);
        if (left >= right) return;
        const uint16_t* from = scene.pixels.data() + static_cast<size_t>(row) * scene.width;
        uint16_t* to = screen.pixels.data() + static_cast<size_t>(row + 60) * screen.width;
        std::copy(from + left, from + right, to + left);
    }
}

void printEvent(const Scene& scene, const Event& event, int reason) {
    std::string name, text;
    // Types 1 to 60 stand for entries 0 to 59 of the area table; other types, and places without
    // an area, print with both texts empty.
    if (event.type >= 1 && event.type <= 60) {
        if (const Area* area = scene.areas[event.type - 1].get()) {
            name = cp1252ToUtf8(area->name);
            text = cp1252ToUtf8(area->text);
        }
    }
    std::fprintf(stderr, "Ereignis %d Typ 0x%02X %s %s\n", event.type, static_cast<unsigned>(reason), name.c_str(),
                 text.c_str());
}

void printExtractProgress(int done, int total) {
    // A total of 30 prints at 13, 26 and 30, so the last line shows the full count even when it is
    // no multiple of 13.
    if (done % 13 == 0 || done == total) std::fprintf(stderr, "  %d/%d\n", done, total);
}

bool writeScreenPpm(const std::filesystem::path& path, const Surface565& screen) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    char header[32];
    const int length = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", screen.width, screen.height);
    out.write(header, length);
    std::vector<uint8_t> rgb;
    rgb.reserve(screen.pixels.size() * 3);
    for (const uint16_t p : screen.pixels) {
        // Red 16 becomes 128 | 4 = 132 and red 31 becomes 248 | 7 = 255, so full intensity stays
        // full.
        rgb.push_back(static_cast<uint8_t>((p >> 11) << 3 | (p >> 13)));
        rgb.push_back(static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 9) & 3)));
        rgb.push_back(static_cast<uint8_t>((p & 31) << 3 | ((p >> 2) & 7)));
    }
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return static_cast<bool>(out);
}

Cursors::~Cursors() {
    for (SDL_Cursor* cursor : slots)
        if (cursor) SDL_DestroyCursor(cursor);
}

int Cursors::load(const PeResources& exe) {
    int made = 0;
    for (size_t slot = 0; slot < slots.size(); ++slot) {
        // Group 0 marks a slot without a cursor; it stays null, which the destructor skips.
        if (kGroup[slot] == 0) continue;
        const std::optional<CursorImage> image = loadCursor(exe, kGroup[slot]);
        // SDL wants a width that is a multiple of 8, as its rows are packed one bit per pixel.
        if (!image || image->width % 8 != 0) continue;
        const int rowBytes = image->width / 8;
        std::vector<uint8_t> data(static_cast<size_t>(rowBytes) * image->height);
        std::vector<uint8_t> mask(data.size());
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const uint8_t v = image->pixels[static_cast<size_t>(y) * image->width + x];
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
                // The leftmost pixel takes the highest bit: x = 10 goes to byte 1 of its row with
                // the bit 0x20.
                const size_t at = static_cast<size_t>(y) * rowBytes + x / 8;
                // SDL reads data and mask together: value 1 sets both bits and gives black, 2 sets
                // the mask alone and gives white, 3 sets the data alone and inverts what lies
                // below, and other values set neither and stay transparent.
                if (v == 1 || v == 3) data[at] |= bit;
                if (v == 1 || v == 2) mask[at] |= bit;
            }
        }
        slots[slot] = SDL_CreateCursor(data.data(), mask.data(), image->width, image->height, image->hotX,
                                       image->hotY);
        if (slots[slot]) ++made;
    }
    return made;
}

}  // namespace qzt
