// The services the host lends the engine: the scene-to-screen copy, the
// viewer's event print, the dumps, the extraction progress and the cursors.
#pragma once

#include "data/pe_resources.h"
#include "media/surface565.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Cursor;

namespace qzt {

class Scene;
struct Event;

// Copies a scene-surface rectangle into the screen 60 rows lower; rows past
// the scene's 420 and columns past 640 are left out.
void copySceneToScreen(const Surface565& scene, Surface565& screen, const Rect& r);

// The scene viewer's event procedure: one line per event.
void printEvent(const Scene& scene, const Event& event, int reason);

void printExtractProgress(int done, int total);

// The screen as binary PPM, each channel widened by repeating its top bits.
bool writeScreenPpm(const std::filesystem::path& path, const Surface565& screen);

// The game's mouse cursors, by the slot a hotspot reports.
struct Cursors {
    Cursors() = default;
    Cursors(const Cursors&) = delete;
    Cursors& operator=(const Cursors&) = delete;
    ~Cursors();

    // Makes the cursors from the executable's resources; the count made.
    int load(const PeResources& exe);

    std::array<SDL_Cursor*, 12> slots{};
    int current = 99;
    static constexpr std::array<unsigned, 12> kGroup{149, 151, 152, 153, 154, 0, 155, 156, 157, 158, 159, 150};
};

}  // namespace qzt
