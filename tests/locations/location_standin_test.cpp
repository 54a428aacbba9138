// The location stand-in: what the generator writes loads as the scene the
// manifest describes, and the real program's scene viewer shows its colours
// where the manifest's layout put them.
#include "kit/fake_host.h"
#include "kit/fake_video.h"
#include "kit/location_standin.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "media/avi_image.h"

#include <gtest/gtest.h>

namespace qzt::location_standin_test {
namespace {

using test::LocationManifest;
using test::StandinLayout;
using test::TempDir;

// Edges that merely touch do not count: spans 0 to 10 and 10 to 20 give 10 < 10, which is false.
bool overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct LoadedStandin {
    explicit LoadedStandin(const LocationManifest& manifest) {
        layout = test::writeLocationStandin(manifest, [this](test::StandinPlace, const std::string& path,
                                                             std::span<const uint8_t> bytes) {
            // Stores a copy of the bytes, so the host does not depend on the generator's buffer.
            host.files.add(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        });
        videos.frames = layout.filmFrames;
        host.globals.openVideo = videos.hook();
        host.paths.setLocation(manifest.location);
    }
    test::FakeHost host;
    test::FakeVideoFactory videos;
    StandinLayout layout;
};

TEST(LocationStandin, LoadsAsTheSceneOfItsManifest) {
    LocationManifest manifest = test::exampleManifest();
    // A variant layer and a second room without a hero on a perspective floor.
    manifest.scenes[0].layers.push_back({.key = "90_Vorhang", .loadCond = 2, .depth = 40});
    manifest.scenes.push_back({.name = "91", .areas = {"091_Leiter"}, .hero = false});
    manifest.scenes.push_back({.name = "92", .walk = test::StandinWalk::Perspective});
    // The manifest must be complete by now, because the files are generated from it in this
    // constructor.
    LoadedStandin s(manifest);
    Scene& scene = s.host.scene;

    // Without bit 1 the variant layer stays out; with it, it comes in.
    ASSERT_TRUE(scene.load("90", 1));
    // The layer's condition is 2, and 1 & 2 is 0, while 0xffff & 2 is not.
    EXPECT_EQ(scene.getObject("90_Vorhang"), nullptr);
    // Clears the scene before it is loaded again; the later loads in this test do the same.
    scene.reset();
    ASSERT_TRUE(scene.load("90", 0xffff));
    ASSERT_NE(scene.background, nullptr);
    for (const test::StandinLayer& entry : manifest.scenes[0].layers) {
        const Layer* layer = scene.getObject(entry.key);
        ASSERT_NE(layer, nullptr) << entry.key;
        EXPECT_EQ(layer->animated, entry.animated) << entry.key;
        EXPECT_EQ(layer->z, entry.depth) << entry.key;
    }
    // The long layer is a film of the manifest's length.
    ASSERT_FALSE(s.videos.paths.empty());
    EXPECT_NE(s.videos.paths.back().find("90_Wasser.AVI"), std::string::npos);
    // The static_cast checks nothing at run time; it relies on this layer being an AnimLayer.
    const AnimLayer* water = static_cast<AnimLayer*>(scene.getObject("90_Wasser"));
    ASSERT_NE(water->video, nullptr);
    EXPECT_EQ(water->video->last, 320);
    for (const std::string& name : manifest.scenes[0].areas) {
        Area* area = scene.getArea(name);
        ASSERT_NE(area, nullptr) << name;
        // No location class runs here to switch the area on, so the test does it before asking for
        // a hit.
        area->active = true;
        const test::ClickPoint p = s.layout.clickPoints.at(name);
        // Click points are window positions and the scene begins 60 rows lower, so window row 60
        // is scene row 0 and row 419 is scene row 359.
        EXPECT_EQ(scene.hitTest(p.x, p.y - 60), area) << name;
        EXPECT_GE(p.y, 60);
        EXPECT_LT(p.y, 420);
    }
    // Areas and layers share one map of places, so they are checked together: an area hidden under
    // a layer would also count as an overlap.
    std::vector<std::string> keys = manifest.scenes[0].areas;
    for (const test::StandinLayer& layer : manifest.scenes[0].layers) keys.push_back(layer.key);
    // Starting b after a compares each pair once and no rectangle with itself.
    for (size_t a = 0; a < keys.size(); ++a)
        for (size_t b = a + 1; b < keys.size(); ++b)
            EXPECT_FALSE(overlap(s.layout.places.at(keys[a]), s.layout.places.at(keys[b]))) << keys[a] << " / " << keys[b];

    // The hero walks on the flat floor and arrives.
    Actor* hero = scene.actors[0];
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->footX, test::kStandinHeroX);
    scene.loaded = true;
    hero->visible = true;
    // The 0 stands where a location script passes its beginWait() value; no script waits here, so
    // arrival is seen by polling footX.
    hero->walkTo(100, 300, 0, -1);
    // At most 2000 steps of 20, or 40000 on the fake clock, so a hero who never arrives fails the
    // checks below instead of hanging the test. The loop watches footX only, which is why footY is
    // checked afterwards.
    for (int i = 0; i < 2000 && hero->footX != 100; ++i) {
        s.host.clock.advance(20);
        scene.update(true);
    }
    EXPECT_EQ(hero->footX, 100);
    EXPECT_EQ(hero->footY, 300);

    scene.reset();
    ASSERT_TRUE(scene.load("91", 0xffff));
    EXPECT_EQ(scene.actors[0], nullptr);
    EXPECT_NE(scene.getArea("091_Leiter"), nullptr);

    // The perspective floor rises from the back of the room to the front.
    scene.reset();
    ASSERT_TRUE(scene.load("92", 0xffff));
    ASSERT_NE(scene.walkMap, nullptr);
    ASSERT_NE(scene.actors[0], nullptr);
    // The map is stored row by row, 640 entries each, so these are column 0 of rows 10 and 350.
    EXPECT_LT(scene.walkMap->depth[10 * 640], scene.walkMap->depth[350 * 640]);
}

TEST(LocationStandin, SceneViewerShowsTheColoursWhereTheManifestPutThem) {
    TempDir home, folder;
    const LocationManifest manifest = test::exampleManifest();
    const StandinLayout layout = test::writeLocationStandin(manifest, folder.path());
    const auto dump = folder / "bild.ppm";
    const auto result = test::runBorkwin({.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
                                         {"--loc", "9", "--scene", "90", "--frames", "5", "--dump", pathToUtf8(dump)});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("LOC09/90: 2 animierte Ebenen, 0 nicht unterstützt, 6 Bereiche\n"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("Figur 0: Held Typ 0 Fuß (590, 340) Z 128 Zoom 100.0 Richtung 0 Kopf ja\n"),
              std::string::npos)
        << result.err;

    // A dump that cannot be read becomes an empty vector and fails the size check below, before
    // any pixel is indexed.
    const auto bytes = readFile(dump).value_or(std::vector<uint8_t>{});
    // The binary PPM header "P6", "640 480", "255" with its line ends takes 3 + 8 + 4 = 15 bytes.
    constexpr size_t kHeader = 15;
    ASSERT_EQ(bytes.size(), kHeader + 640 * 480 * 3);
    // Rows run from the top with three bytes per pixel: (10, 2) starts at 15 + (2 * 640 + 10) * 3
    // = 3885. The dump covers the whole window, so click points are used without taking off 60.
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &bytes[kHeader + (size_t(y) * 640 + size_t(x)) * 3];
        return test::Rgb{p[0], p[1], p[2]};
    };
    // Films may round their colours; five, six, five bits must agree.
    auto same565 = [](test::Rgb a, test::Rgb b) { return a.r >> 3 == b.r >> 3 && a.g >> 2 == b.g >> 2 && a.b >> 3 == b.b >> 3; };
    for (const test::StandinLayer& layer : manifest.scenes[0].layers) {
        const test::ClickPoint p = layout.clickPoints.at(layer.key);
        // The layout holds 565 colours, so the wanted one is expanded to 8 bits per part before
        // comparing. Red values 200 and 207 still agree, both giving 25 after the shift by 3.
        const test::Rgb want = test::rgbOf565(layout.colours.at(layer.key)), got = pixel(p.x, p.y);
        // The int conversions print the colour parts as numbers instead of characters.
        EXPECT_TRUE(same565(got, want)) << layer.key << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                        << " statt " << int(want.r) << "," << int(want.g) << "," << int(want.b);
    }
    // Areas are not drawn: the background shows through.
    const test::ClickPoint door = layout.clickPoints.at("090_Tuer");
    EXPECT_TRUE(same565(pixel(door.x, door.y), test::rgbOf565(test::kStandinBackground)));
}

}  // namespace
}  // namespace qzt::location_standin_test
