// Stand-in data for one location, generated from a small manifest copied by
// hand from the location's member tables: scene descriptions whose layers and
// areas each have a colour and a place of their own, a walking hero on a walk
// map, films, sounds, voice lines with their text file, and the Common
// folder's item pictures. Nothing of it comes from the game.
#pragma once

#include "kit/avi_writer.h"
#include "media/surface565.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace qzt::test {

// A layer of a scene description. A still layer is a TCC picture, an
// animated one an A16 of `frames` pictures, or an AVI beyond the A16's 300.
struct StandinLayer {
    std::string key = {};
    bool animated = false;
    int frames = 1;
    unsigned loadCond = 0;  // the variant-mask bits that must be set for it to load
    int depth = 100;
};

// Flat: perspective with zoom 100 all over; Perspective: a floor that rises
// from the back to the front; WithoutPerspective: the flat map, but the hero
// has no reference row, so only scripts change his size.
enum class StandinWalk { Flat, Perspective, WithoutPerspective };

struct StandinScene {
    std::string name = {};  // the description's name, "47" or "52"
    std::vector<StandinLayer> layers = {};
    std::vector<std::string> areas = {};
    bool hero = true;  // a hero (and the companion, if the location has one) on a walk map
    StandinWalk walk = StandinWalk::Flat;
};

// An owned film, opened with Scene::loadAnim.
struct StandinFilm {
    std::string key = {};
    int frames = 1;
};

struct LocationManifest {
    int location = 0;
    std::vector<StandinScene> scenes = {};
    bool companion = false;
    std::vector<StandinFilm> films = {};
    std::vector<std::string> backgrounds = {};  // extra BMP pictures
    std::vector<std::string> sounds = {};     // sounds and music, each a WAV
    std::vector<std::string> voiceLines = {};   // a text in "SPEECH" and a WAV each
};

struct ClickPoint {
    int x = 0, y = 0;
};

// Where the generator put things.
struct StandinLayout {
    // Centre of each layer's and area's place, in frame coordinates (the room
    // is rows 60 to 419 of the frame), by key.
    std::map<std::string, ClickPoint> clickPoints;
    // Each key's own colour: layers, areas (not drawn), films, backgrounds, items.
    std::map<std::string, uint16_t> colours;
    // Frame counts of every AVI (films and long layers), by file name.
    std::map<std::string, int> filmFrames;
    std::map<std::string, Rect> places;  // room coordinates, right and bottom exclusive
    // Another location's layout beside this one; a key both have keeps this one's.
    void add(const StandinLayout& other);
};

// The hero's foot point in every scene with a hero, in room coordinates, and
// the companion's.
constexpr int kStandinHeroX = 590, kStandinHeroY = 340;
constexpr int kStandinCompanionX = 520, kStandinCompanionY = 340;
// The walk-map value of the flat floor: zoom 100 all over.
constexpr uint8_t kStandinFloor = 128;
constexpr int kStandinItems = 27;
constexpr uint16_t kStandinBackground = 0x2104;  // a dark grey no key is given

enum class StandinPlace { Cd, Common };
using StandinSink = std::function<void(StandinPlace place, const std::string& path, std::span<const uint8_t> bytes)>;

// Writes every file through the sink; paths on the CD start with "GAME/".
// Films and long layers need Debian's ffmpeg command.
StandinLayout writeLocationStandin(const LocationManifest& manifest, const StandinSink& sink);
// Into a folder: the CD below `folder`, the Common files in `folder`/Common,
// and a placeholder folder for every other location with a class.
StandinLayout writeLocationStandin(const LocationManifest& manifest, const std::filesystem::path& folder);

// The sink that writes into a folder: the CD below it, the Common files in
// `folder`/Common, names outside ASCII as UTF-8.
StandinSink folderSink(const std::filesystem::path& folder);

// Stand-ins written once and kept, for several harnesses or a folder: the
// films take ffmpeg's time.
struct StandinFiles {
    struct File {
        StandinPlace place;
        std::string path;
        std::vector<uint8_t> bytes;
    };
    std::vector<File> files;
    StandinLayout layout;
    std::set<int> locations;
};
StandinFiles writeStandinFiles(const std::vector<LocationManifest>& manifests);

// A small manifest of location 9, scene "90", with one of each kind: a still
// layer, an A16 layer, a layer long enough to be an AVI, two areas, a hero,
// a film, a background, a sound and a voice line.
LocationManifest exampleManifest();

// The 8-bit colour the engine turns back into the pixel (each channel's top
// bits repeated), as the dumps show it.
Rgb rgbOf565(uint16_t pixel);

}  // namespace qzt::test
