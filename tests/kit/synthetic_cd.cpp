/*
 * Builds a small game CD on disk for tests: pictures, depth maps, animations, sounds and texts are
 * computed in memory, encoded by the kit's writers and saved through put. The functions share no
 * state but the folder itself and the constants of SyntheticCd, which place the shapes here and
 * tell tests where to probe. In each room a SznWriter collects the scene's entries and refers to
 * the pictures by file name, so both must agree. write() lays down the base room;
 * writeMotionRoom() reuses its background and maps and so needs it to have run, while the pattern
 * room and the menu bring their own files.
 */
#include "kit/synthetic_cd.h"

#include "kit/avi_writer.h"
#include "kit/bmp_writer.h"
#include "kit/filter_pictures.h"
#include "kit/help_files.h"
#include "kit/hlp_writer.h"
#include "kit/menu_scene.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/temp_dir.h"
#include "kit/wave_writer.h"
#include "kit/zbf_writer.h"

#include <string>
#include <vector>

namespace qzt::test {

namespace {

void put(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) { writeHostFile(path, bytes); }

// The characters go out byte for byte, with no terminator and no change of line ends, so the
// callers' literals must already hold the file's encoding and its CR LF pairs.
void put(const std::filesystem::path& path, const std::string& text) {
    writeHostFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Bit replication takes a 16-bit pixel to the 8-bit colour that the engine
// turns back into the same pixel.
void paste(Bmp24& bmp, const Rect& place, const Surface565& picture) {
    // Nothing is clipped: the picture must fit into the bitmap at the place's left top corner, or
    // the writes land in wrong rows or past the buffer. Only left and top of the place are used;
    // the size comes from the picture.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const uint16_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
            uint8_t* rgb = &bmp.rgb[(static_cast<size_t>(place.top + y) * bmp.width + place.left + x) * 3];
            // The top bits of each channel fill its empty low bits. For 0x8410 (red 16, green 32,
            // blue 16) red becomes 128 | 4 = 132, green 128 | 2 = 130 and blue 132; dropping the
            // low bits again gives 16, 32, 16.
            rgb[0] = static_cast<uint8_t>((p >> 11) << 3 | p >> 13);
            rgb[1] = static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 9) & 3));
            rgb[2] = static_cast<uint8_t>((p & 31) << 3 | ((p >> 2) & 7));
        }
}

}  // namespace

void SyntheticCd::writePatternRoom(const std::filesystem::path& folder) {
    const auto loc = folder / "GAME" / "LOC01";
    // Right and bottom are exclusive: the room picture from 432 to 640 is 208 wide and ends on the
    // bitmap's last column, 639.
    auto width = [](const Rect& r) { return r.right - r.left; };
    auto height = [](const Rect& r) { return r.bottom - r.top; };
    Bmp24 back(640, 360);
    // paste writes by index, so the buffer must have its full 691200 bytes before the first call.
    back.rgb.resize(640 * 360 * 3);
    paste(back, kChecker, checkerboard(width(kChecker), height(kChecker)));
    paste(back, kStairs1, staircase(width(kStairs1), height(kStairs1), 1));
    paste(back, kStairs2, staircase(width(kStairs2), height(kStairs2), 2));
    paste(back, kRoomPicture, syntheticRoom(width(kRoomPicture), height(kRoomPicture)));
    paste(back, kGrey, flatGrey(width(kGrey), height(kGrey), kGreyLevel));
    paste(back, kGradient, horizontalGradient(width(kGradient), height(kGradient), kGradientFrom, kGradientTo));
    const std::string file = std::string(kPatternScene) + ".BMP";
    put(loc / file, back.bytes());
    SznWriter szn;
    szn.background("Hintergrund", file);
    put(loc / (std::string(kPatternScene) + ".szn"), szn.bytes());
}

// Extras not named here keep their defaults, so this form gives no standing hero, help or items.
void SyntheticCd::write(const std::filesystem::path& folder, bool withAnimation, bool withWalkingHero) {
    Extras extras;
    extras.animation = withAnimation;
    extras.walkingHero = withWalkingHero;
    write(folder, extras);
}

void SyntheticCd::write(const std::filesystem::path& folder, const Extras& extras) {
    const bool withAnimation = extras.animation;
    const bool withWalkingHero = extras.walkingHero;
    const auto loc = folder / "GAME" / "LOC01";
    const auto shared = folder / "GAME" / "COMMONCD";

    // Background: a horizontal red ramp over a constant green.
    Bmp24 back(640, 360);
    back.rgb.resize(640 * 360 * 3);
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 640; ++x) {
            uint8_t* p = &back.rgb[(static_cast<size_t>(y) * 640 + x) * 3];
            // Dividing by 639, the last column, lets the ramp reach both ends: column 0 gives 0,
            // column 320 gives 127 and column 639 gives 255.
            p[0] = static_cast<uint8_t>(x * 255 / 639);
            p[1] = kBackgroundGreen;
            p[2] = 0;
        }
    put(loc / "BACK.BMP", back.bytes());

    // Depth map: everything far (200) except a near pillar in front of the box.
    Zbf depth;
    // The pillar's 60 is nearer than the box's Z of 100, and the 200 around it is farther. The
    // pillar thus hides the box's left 20 columns (300 to 319) and leaves the other 60 visible.
    depth.depth = depthWithBox(200, kBoxX, kBoxY, kBoxX + 20, kBoxY + kBoxH, 60);
    depth.z0 = 10;
    depth.y0 = 100;
    depth.z1 = 200;
    depth.y1 = 350;
    put(loc / "7A.ZBF", depth.bytes());
    Zbf walk;
    // The floor is the 128 from row 200 down, with 0 above it. The heroes' Zpos is the same 128
    // and their feet, at rows 300 and 330, stand on it; moving the floor means moving them too.
    walk.depth = depthWithBox(0, 0, 200, 640, 360, 128);
    walk.z0 = 10;
    walk.y0 = 100;
    walk.z1 = 200;
    walk.y1 = 350;
    put(loc / "7AW.ZBF", walk.bytes());

    const TccPlanes lamp = tccPlanesOf(kLampSize, kLampSize, true, [](uint32_t x, uint32_t y) {
        const int dx = static_cast<int>(x) - kLampSize / 2, dy = static_cast<int>(y) - kLampSize / 2;
        // With a radius of 20 the test is against 400: (20, 1) gives 361 and is opaque, (20, 0)
        // gives exactly 400 and is transparent, as are the corners.
        const bool inside = dx * dx + dy * dy < (kLampSize / 2) * (kLampSize / 2);
        return std::array<uint8_t, 4>{255, 0, 0, static_cast<uint8_t>(inside ? 255 : 0)};
    });
    put(loc / "LAMP.TCC", tccEncode(lamp).bytes());
    const TccPlanes box = tccPlanesOf(kBoxW, kBoxH, true, [](uint32_t, uint32_t) {
        return std::array<uint8_t, 4>{0, 0, 255, 255};
    });
    put(loc / "BOX.TCC", tccEncode(box).bytes());

    SznWriter szn;
    szn.background("Hintergrund", "BACK.BMP").key("zBuf", "7A.ZBF").key("wBuf", "7AW.ZBF");
    szn.layer("Lampe", "LAMP.TCC").key("X", kLampX).key("Y", kLampY).key("Z", 50);
    szn.layer("Kiste", "BOX.TCC").key("X", kBoxX).key("Y", kBoxY).key("Z", 100);
    if (withAnimation) {
        // Twenty shades, so that a run of a few seconds never wraps back to the first.
        std::vector<TccRecord> frames;
        for (int i = 0; i < 20; ++i) {
            // The shade falls from 255 to 65. Steps of 10 are wider than the 8 values one level of
            // five-bit red covers, so neighbouring frames still differ in 16-bit colour.
            const auto shade = static_cast<uint8_t>(255 - 10 * i);
            frames.push_back(tccEncode(tccPlanesOf(kFireSize, kFireSize, true, [shade](uint32_t, uint32_t) {
                return std::array<uint8_t, 4>{shade, shade, 0, 255};
            })));
        }
        put(loc / "FIRE.A16", a16File(frames));
        szn.layer("Feuer", "FIRE.A16").key("X", kFireX).key("Y", kFireY).key("Z", 40).key("fps", 10);
    }
    // Both kinds of hero write HERO.A16 and open a character called Held, so a caller asks for one
    // of them, not both.
    if (withWalkingHero) {
        // Every picture up to the last standing one (104) is the same box;
        // the picture is placed by the foot point of actor type 0, (55, 162).
        constexpr uint32_t kWidth = 64, kHeight = 164;
        const TccRecord picture = tccEncode(tccPlanesOf(kWidth, kHeight, true, [](uint32_t x, uint32_t y) {
            // The box is 17 columns centred on the foot's column 55 and the 24 rows just above its
            // row 162. With the foot at (100, 300) it covers columns 92 to 108 and rows 276 to 299
            // of the room.
            const bool box = x >= 47 && y >= 138 && y < 162;
            return std::array<uint8_t, 4>{255, 255, 0, static_cast<uint8_t>(box ? 255 : 0)};
        }));
        put(loc / "HERO.A16", a16File(std::vector<TccRecord>(105, picture)));
        // 100 ms at 22050 samples a second are 2205 samples. The sign flips every 25 of them, so a
        // period is 50 samples, or 441 Hz.
        std::vector<int16_t> square(size_t(22050 * kStepMs / 1000));
        for (size_t i = 0; i < square.size(); ++i)
            square[i] = static_cast<int16_t>(i / 25 % 2 ? -kStepAmplitude : kStepAmplitude);
        put(loc / "STEPL.WAV", waveFile(WaveFormat(), pcm16(square)));
        put(loc / "STEPR.WAV", waveFile(WaveFormat(), pcm16(square)));
        // The walk map's depth at row 128 is the reference: zoom 100 all over
        // its flat floor, and walks go along paths.
        szn.character("Held", "HERO.A16").key("X", kHeroX).key("Y", kHeroY).key("Zpos", 128).key("ZoomVal", 100);
        // These keys continue the hero's entry and must stay ahead of the next entry opened.
        szn.key("SFXLeft", "STEPL.WAV").key("SFXRight", "STEPR.WAV");
    }
    szn.area("Tuer", kDoorLeft, kDoorTop, kDoorRight, kDoorBottom).key("CursorType", 3);
    // Zero is a valid foot column; only a negative one means no hero. The opaque frame spans rows
    // 138 to 307 of the room, since 8 of its 170 rows lie from the foot's row down.
    if (extras.heroFootX >= 0) {
        // One flat frame for every pose; the default figure type stands on its
        // foot point (55, 162).
        const TccRecord pose = tccEncode(tccPlanesOf(110, 170, true, [](uint32_t, uint32_t) {
            return std::array<uint8_t, 4>{255, 0, 255, 255};
        }));
        put(loc / "HERO.A16", a16File(std::vector<TccRecord>(110, pose)));
        szn.character("Held", "HERO.A16").key("X", extras.heroFootX).key("Y", kHeroFootY);
        szn.key("Zpos", 128).key("ZoomVal", 100);
    }
    // The scene is saved here, so an entry added to szn further down would not reach the file.
    put(loc / "7A.szn", szn.bytes());
    if (extras.help) {
        for (const auto& [name, bytes] : helpPictures()) put(shared / name, bytes);
        put(shared / (std::string(kHintId) + ".hlp"), hlpPage(kHintText, true));
    }
    if (extras.items) {
        const std::array<std::array<uint8_t, 4>, 2> colours{{{0, 255, 255, 255}, {255, 128, 0, 255}}};
        for (int item = 1; item <= 2; ++item) {
            const auto colour = colours[size_t(item - 1)];
            const TccRecord frame = tccEncode(tccPlanesOf(kItemWidth, kItemHeight, true, [colour](uint32_t, uint32_t) {
                return colour;
            }));
            // The fixed two zeros suit one-digit item numbers only; item 10 would become ITEM0010.
            put(shared / ("ITEM00" + std::to_string(item) + ".A16"), a16File(std::vector<TccRecord>(4, frame)));
        }
        put(shared / "DEFINVENT.GER", "[SPEECH]\r\nTEXT001=" + std::string(kItemName) + "\r\n");
    }

    // \xFC is a single-byte ü. A hex escape takes in every hex digit after it, so it works here
    // because r is none; before a letter from a to f the literal would have to be split.
    put(loc / "LOC01.GER", std::string("[AREA_TEXT]\r\nTuer=Eine T\xFCr\r\nLAMP=Die Lampe\r\n"));
    // One small file in each keeps both folders present when no extra puts anything there.
    put(folder / "GAME" / "COMMONCD" / "README.TXT", std::string("synthetic"));
    put(folder / "GAME" / "MENU" / "README.TXT", std::string("synthetic"));
}

std::vector<uint8_t> SyntheticCd::walkerA16() {
    // Eight directions of twelve walking pictures (0 to 95), then the standing
    // ones (97 to 104); the green of the figure tells the pictures apart.
    constexpr int kPictureW = 110, kPictureH = 170, kPictures = 105;
    std::vector<TccRecord> frames;
    for (int i = 0; i < kPictures; ++i) {
        // Picture 25 has green 50 and is picture 1 of direction 2, counting from 0 (25 = 2 * 12 +
        // 1). The last, 104, has 208; the byte would overflow from picture 128 on.
        const auto green = static_cast<uint8_t>(2 * i);
        frames.push_back(tccEncode(tccPlanesOf(kPictureW, kPictureH, true, [green](uint32_t x, uint32_t y) {
            const bool body = int(x) >= kHeroBodyLeft && int(x) < kHeroBodyRight && int(y) >= kHeroBodyTop &&
                              int(y) < kHeroBodyBottom;
            return std::array<uint8_t, 4>{255, green, 255, static_cast<uint8_t>(body ? 255 : 0)};
        })));
    }
    return a16File(frames);
}

void SyntheticCd::writeMotionRoom(const std::filesystem::path& folder) {
    const auto loc = folder / "GAME" / "LOC01";
    put(loc / "FILM.AVI",
        makeAvi({.width = kFilmW, .height = kFilmH, .fps = kFilmFps, .frames = kFilmFrames, .redStep = kFilmRedStep}));

    put(loc / "WALKER.A16", walkerA16());

    SznWriter szn;
    // These three files come from write(); nothing here creates them.
    szn.background("Hintergrund", "BACK.BMP").key("zBuf", "7A.ZBF").key("wBuf", "7AW.ZBF");
    szn.layer("Film", "FILM.AVI").key("X", kFilmX).key("Y", kFilmY).key("Z", 30).key("fps", kFilmFps);
    // The body covers columns 105 to 134 and rows 198 to 330 of the room, well below the film,
    // which ends at row 91, so neither hides the other.
    szn.character("Held", "WALKER.A16")
        .key("Type", 0)
        .key("X", kMotionHeroFootX)
        .key("Y", kMotionHeroFootY)
        .key("Zpos", kHeroWalkValue)
        .key("ZoomVal", 100)
        .key("Direction", 0);
    put(loc / (std::string(kMotionScene) + ".szn"), szn.bytes());

    put(loc / "WIDE.AVI", makeAvi({.codec = "mpeg4",
                                   .width = 640,
                                   .height = 180,
                                   .fps = kFilmFps,
                                   .frames = kWideFrames,
                                   .redStep = kWideRedStep}));
    SznWriter film;
    film.background("Film", "WIDE.AVI").key("fps", kFilmFps);
    put(loc / (std::string(kFilmScene) + ".szn"), film.bytes());
}

void SyntheticCd::writeMenu(const std::filesystem::path& folder) {
    // The paths are joined to the CD's root, so they have to carry their own GAME/MENU part.
    for (const auto& [path, bytes] : MenuScene::files()) put(folder / path, bytes);
}

}  // namespace qzt::test
