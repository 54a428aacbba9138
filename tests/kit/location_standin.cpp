// The stand-in generator: every key of the manifest gets a colour and a cell
// of its own, so that pictures never cover each other and hotspots never
// overlap, and the hero stands in a corner that no cell uses.
#include "kit/location_standin.h"

#include "kit/avi_writer.h"
#include "kit/bmp_writer.h"
#include "kit/synthetic_cd.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/temp_dir.h"
#include "kit/walk_map.h"
#include "kit/wave_writer.h"
#include "kit/zbf_writer.h"
#include "locations/location_table.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

namespace qzt::test {

namespace {

// A16 files hold at most this many pictures; longer layers are films.
constexpr int kMaxA16Frames = 300;
// Sixteen columns and nine rows of 40 make 640 by 360, the size of the background pictures. The
// inset leaves each key 32 by 32 pixels, with 8 empty pixels between neighbours.
constexpr int kCell = 40, kInset = 4, kColumns = 16, kRows = 9;
// The hero and the companion stand below and right of this corner.
constexpr int kHeroCornerX = 480, kHeroCornerY = 160;
constexpr int kItemW = 64, kItemH = 60;
constexpr int kFilmW = 64, kFilmH = 48;
constexpr int kHeadFrames = 16, kHeadSize = 20;
constexpr uint16_t kHeadColour = 0xF81F;  // the hero's magenta
// Frame numbers of a film are tenths of a second.
constexpr int kFilmFps = 10;

// Row by row from the top left. Four columns by five rows of the 144 cells fall in the hero's
// corner, so 124 come back.
std::vector<Rect> cells() {
    std::vector<Rect> out;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int x = column * kCell, y = row * kCell;
            if (x >= kHeroCornerX && y >= kHeroCornerY) continue;
            out.push_back(Rect{x + kInset, y + kInset, x + kCell - kInset, y + kCell - kInset});
        }
    return out;
}

// Hands out colours no other key has; the hero's magenta family, black and
// the background are kept out.
class Palette {
public:
    // The multiplier is odd, so the low 16 bits run through all 65536 values before one repeats;
    // the first is 48422, or 0xBD26. Nothing is random: the same requests in the same order give
    // the same colours in every run.
    uint16_t next() {
        for (;;) {
            const auto pixel = static_cast<uint16_t>(++counter_ * 40503u + 7919u);
            // Full red and full blue with whatever green: 64 values, kHeadColour among them.
            const bool heroLike = (pixel >> 11) == 31 && (pixel & 31) == 31;
            if (pixel == 0 || pixel == kStandinBackground || heroLike || !used_.insert(pixel).second) continue;
            return pixel;
        }
    }

private:
    uint32_t counter_ = 0;
    std::set<uint16_t> used_;
};

std::array<uint8_t, 4> rgbaOf(uint16_t pixel) {
    const Rgb c = rgbOf565(pixel);
    return {c.r, c.g, c.b, 255};
}

TccRecord flatPicture(int w, int h, uint16_t pixel) {
    const auto rgba = rgbaOf(pixel);
    return tccEncode(tccPlanesOf(uint32_t(w), uint32_t(h), true, [rgba](uint32_t, uint32_t) { return rgba; }));
}

std::vector<uint8_t> flatBmp(uint16_t pixel) {
    Bmp24 bmp(640, 360);
    const Rgb c = rgbOf565(pixel);
    bmp.rgb.resize(size_t(640) * 360 * 3);
    for (size_t i = 0; i < bmp.rgb.size(); i += 3) {
        bmp.rgb[i] = c.r;
        bmp.rgb[i + 1] = c.g;
        bmp.rgb[i + 2] = c.b;
    }
    return bmp.bytes();
}

// WithoutPerspective gets the same map as Flat here; what sets it apart is the Zpos of 0 that
// writeLocationStandin gives the characters.
std::vector<uint8_t> walkZbf(StandinWalk walk) {
    Zbf map;
    map.depth = walk == StandinWalk::Perspective ? rampWalkMap(40, 200).depth : openWalkMap(kStandinFloor).depth;
    map.z0 = 10;
    map.y0 = 100;
    map.z1 = 200;
    map.y1 = 350;
    return map.bytes();
}

// ffmpeg takes a while per film, and tests make the same stand-in again and
// again: each film is made once per program run.
std::vector<uint8_t> solidAvi(const char* codec, int w, int h, int frames, uint16_t pixel) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, int, int, int, uint16_t>, std::vector<uint8_t>> made;
    // Held while the film is made, so a second thread that asks for the same one waits and then
    // finds it.
    const std::lock_guard lock(mutex);
    // One step both looks up and reserves the entry. The frame rate is the same for every film and
    // so not in the key; a new parameter that changes the bytes has to be.
    auto [it, added] = made.try_emplace({codec, w, h, frames, pixel});
    if (added)
        it->second = makeAvi({.codec = codec, .width = w, .height = h, .fps = kFilmFps, .frames = frames,
                              .solid = rgbOf565(pixel)});
    return it->second;
}

std::vector<uint8_t> textBytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

// A channel of 31 must become 255, not 248, so the low bits are filled from the channel's own top
// bits. For 0x2104 the channels are 4, 8 and 4: red is 32 | 1 = 33, green 32 | 0 = 32, blue 32 | 1
// = 33.
Rgb rgbOf565(uint16_t p) {
    return {static_cast<uint8_t>((p >> 11) << 3 | p >> 13), static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 9) & 3)),
            static_cast<uint8_t>((p & 31) << 3 | ((p >> 2) & 7))};
}

// Colours are distinct only within one generated layout: each generator call starts its own
// palette, so keys of two locations can carry the same colour.
void StandinLayout::add(const StandinLayout& other) {
    clickPoints.insert(other.clickPoints.begin(), other.clickPoints.end());
    colours.insert(other.colours.begin(), other.colours.end());
    filmFrames.insert(other.filmFrames.begin(), other.filmFrames.end());
    places.insert(other.places.begin(), other.places.end());
}

// Colours are drawn in the order the keys turn up: each scene's layers and areas, then films,
// backgrounds and items. A key put into the middle of a manifest changes the colours after it, so
// read them from the returned layout.
StandinLayout writeLocationStandin(const LocationManifest& m, const StandinSink& sink) {
    StandinLayout layout;
    Palette palette;
    char folderName[32];
    std::snprintf(folderName, sizeof folderName, "GAME/LOC%02d/", m.location);
    const std::string folder = folderName;
    auto cd = [&](const std::string& name, const std::vector<uint8_t>& bytes) { sink(StandinPlace::Cd, folder + name, bytes); };
    // A key met again, for example in a second scene, keeps its first colour; only a new key draws
    // from the palette.
    auto colourOf = [&](const std::string& key) {
        auto [it, added] = layout.colours.emplace(key, 0);
        if (added) it->second = palette.next();
        return it->second;
    };
    auto film = [&](const std::string& file, int frames, int w, int h, uint16_t pixel, const char* codec) {
        cd(file, solidAvi(codec, w, h, frames, pixel));
        layout.filmFrames[file] = frames;
    };

    bool anyHero = false;
    const std::vector<Rect> places = cells();
    for (const StandinScene& scene : m.scenes) {
        SznWriter szn;
        const std::string back = scene.name + "_BG.BMP";
        cd(back, flatBmp(kStandinBackground));
        szn.background(scene.name + "_Hintergrund", back).key("zBuf", scene.name + ".ZBF");
        cd(scene.name + ".ZBF", Zbf{.depth = std::vector<uint8_t>(640 * 360, 255)}.bytes());
        // Each scene starts again at the first cell, so keys of different scenes may share a
        // place. For a key used in two scenes the layout keeps the later place.
        size_t cell = 0;
        auto place = [&](const std::string& key) {
            // The 125th key of a scene wraps round to the first cell.
            const Rect r = places[cell++ % places.size()];
            layout.places[key] = r;
            // The first cell spans 4 to 36 both ways, so its click point is x 20 and y 20 + 60 =
            // 80: the room begins at row 60 of the frame, while places stay in room coordinates.
            layout.clickPoints[key] = ClickPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60};
            return r;
        };
        for (const StandinLayer& layer : scene.layers) {
            const Rect r = place(layer.key);
            const uint16_t pixel = colourOf(layer.key);
            const int w = r.right - r.left, h = r.bottom - r.top;
            std::string file;
            // Exactly 300 frames still make an A16; 301 make a film.
            if (!layer.animated) {
                file = layer.key + ".TCC";
                cd(file, flatPicture(w, h, pixel).bytes());
            } else if (layer.frames <= kMaxA16Frames) {
                file = layer.key + ".A16";
                // An animated layer with a frame count of zero or less still gets one picture.
                cd(file, a16File(std::vector<TccRecord>(size_t(std::max(layer.frames, 1)), flatPicture(w, h, pixel))));
            } else {
                file = layer.key + ".AVI";
                film(file, layer.frames, w, h, pixel, "rawvideo");
            }
            szn.layer(layer.key, file).key("X", r.left).key("Y", r.top).key("Z", layer.depth);
            if (layer.animated) szn.key("fps", kFilmFps);
            if (layer.loadCond) szn.key("LoadCond", int(layer.loadCond));
        }
        for (const std::string& area : scene.areas) {
            const Rect r = place(area);
            // Nothing is drawn for an area; the call only enters its colour in the layout.
            colourOf(area);
            szn.area(area, r.left, r.top, r.right, r.bottom);
        }
        if (scene.hero) {
            anyHero = true;
            szn.section(scene.name + "_Hintergrund").key("wBuf", scene.name + "W.ZBF");
            cd(scene.name + "W.ZBF", walkZbf(scene.walk));
            const int zpos = scene.walk == StandinWalk::WithoutPerspective ? 0 : kStandinFloor;
            szn.character("Held", "HERO.A16").key("Type", 0).key("X", kStandinHeroX).key("Y", kStandinHeroY);
            szn.key("Zpos", zpos).key("ZoomVal", 100).key("Direction", 0);
            if (m.companion) {
                szn.character("Begleiter", "HERO.A16").key("Type", 0).key("X", kStandinCompanionX);
                szn.key("Y", kStandinCompanionY).key("Zpos", zpos).key("ZoomVal", 100);
            }
        }
        cd(scene.name + ".szn", szn.bytes());
    }
    // One file serves the characters of every scene, so it is written once, after the loop, and
    // only if some scene has a hero.
    if (anyHero) {
        cd("HERO.A16", SyntheticCd::walkerA16());
        // The head the hero talks with, found beside his pictures.
        cd("HEROTalk.A16", a16File(std::vector<TccRecord>(kHeadFrames, flatPicture(kHeadSize, kHeadSize, kHeadColour))));
    }

    for (const StandinFilm& f : m.films) film(f.key + ".AVI", f.frames, kFilmW, kFilmH, colourOf(f.key), "mpeg4");
    for (const std::string& b : m.backgrounds) cd(b + ".BMP", flatBmp(colourOf(b)));
    for (const std::string& s : m.sounds) cd(s + ".WAV", millisecondWave(100));

    std::string text = "[SPEECH]\r\n";
    for (const std::string& line : m.voiceLines) {
        cd(line + ".WAV", millisecondWave(300));
        text += line + "=Text " + line + "\r\n";
    }
    text += "[AREA_TEXT]\r\n";
    for (const StandinScene& scene : m.scenes)
        for (const std::string& area : scene.areas) text += area + "=" + area + "\r\n";
    char textName[16];
    std::snprintf(textName, sizeof textName, "LOC%02d.GER", m.location);
    cd(textName, textBytes(text));

    std::string items = "[SPEECH]\r\n";
    for (int item = 1; item <= kStandinItems; ++item) {
        char name[16];
        std::snprintf(name, sizeof name, "Item%03d", item);
        const TccRecord frame = flatPicture(kItemW, kItemH, colourOf(name));
        sink(StandinPlace::Common, std::string(name) + ".A16", a16File(std::vector<TccRecord>(4, frame)));
        // The name, and what the hero says of it with and without himself in the room.
        char line[160];
        // Item 7 gives TEXT007=Gegenstand 7, INVENT007=Das ist 7. and INVENT007H=Das ist 7.
        std::snprintf(line, sizeof line, "TEXT%03d=Gegenstand %d\r\nINVENT%03d=Das ist %d.\r\nINVENT%03dH=Das ist %d.\r\n",
                      item, item, item, item, item, item);
        // The text has to be copied out here, as the same buffer then takes the two sound file
        // names.
        items += line;
        std::snprintf(line, sizeof line, "INVENT%03d.WAV", item);
        sink(StandinPlace::Common, line, millisecondWave(300));
        std::snprintf(line, sizeof line, "INVENT%03dH.WAV", item);
        sink(StandinPlace::Common, line, millisecondWave(300));
    }
    sink(StandinPlace::Common, "DefInvent.GER", textBytes(items));
    return layout;
}

// In the one scene the 12-frame layer becomes an A16 and the 320-frame one an AVI; the hero is
// there by default. Keys take cells in order, so 090_Tuer, the fourth, spans x 124 to 156 and is
// clicked at (140, 80).
LocationManifest exampleManifest() {
    return LocationManifest{
        .location = 9,
        .scenes = {{.name = "90",
                    .layers = {{.key = "90_Tisch", .depth = 80},
                               {.key = "90_Kerze", .animated = true, .frames = 12, .depth = 60},
                               {.key = "90_Wasser", .animated = true, .frames = 320, .depth = 90}},
                    .areas = {"090_Tuer", "090_Fenster"}}},
        .films = {{.key = "90_Abspann", .frames = 40}},
        .backgrounds = {"90_Nacht"},
        .sounds = {"Sfx_Tropfen"},
        .voiceLines = {"090_ROD_01"},
    };
}

StandinSink folderSink(const std::filesystem::path& folder) {
    return [folder](StandinPlace place, const std::string& path, std::span<const uint8_t> bytes) {
        // Host names are UTF-8; the game's keys are Windows-1252, whose
        // letters of the upper half are Latin-1's.
        std::string utf8;
        // Read as unsigned, since a plain char may be negative and would then pass as below 0x80.
        for (unsigned char c : path) {
            if (c < 0x80) {
                utf8 += char(c);
            } else {
                // A byte from 0x80 up becomes two: 0xFC gives 0xC0 | 3 = 0xC3 and then 0x80 | 0x3C
                // = 0xBC.
                utf8 += char(0xC0 | c >> 6);
                utf8 += char(0x80 | (c & 0x3F));
            }
        }
        const auto root = place == StandinPlace::Cd ? folder : folder / "Common";
        writeHostFile(root / std::filesystem::u8path(utf8), bytes);
    };
}

StandinLayout writeLocationStandin(const LocationManifest& manifest, const std::filesystem::path& folder) {
    // A road out of the stand-in enters the next location's room, empty, as
    // the harness's stand-in script plays it: a location whose folder no CD
    // holds would end the game there.
    constexpr int kHighestLocation = 41;
    for (int location = 1; location <= kHighestLocation; ++location) {
        char placeholder[32];
        std::snprintf(placeholder, sizeof placeholder, "GAME/LOC%02d/LIESMICH.TXT", location);
        // Passes over numbers without a class, the location about to be written and placeholders
        // already there, so several manifests can be written into one folder in turn.
        if (hasLocationClass(location) && location != manifest.location && !std::filesystem::exists(folder / placeholder))
            writeHostFile(folder / placeholder, std::span<const uint8_t>());
    }
    return writeLocationStandin(manifest, folderSink(folder));
}

StandinFiles writeStandinFiles(const std::vector<LocationManifest>& manifests) {
    StandinFiles out;
    for (const LocationManifest& manifest : manifests) {
        out.locations.insert(manifest.location);
        out.layout.add(writeLocationStandin(
            manifest, [&out](StandinPlace place, const std::string& path, std::span<const uint8_t> bytes) {
                // The span can point at a temporary of the generator that is gone soon after the
                // sink returns, so the bytes are copied.
                out.files.push_back({place, path, std::vector<uint8_t>(bytes.begin(), bytes.end())});
            }));
    }
    return out;
}

}  // namespace qzt::test
