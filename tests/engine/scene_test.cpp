#include "engine/scene.h"

#include "engine/engine_globals.h"
#include "kit/bmp_writer.h"
#include "kit/engine_fakes.h"
#include "kit/memory_file_system.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <gtest/gtest.h>

namespace qzt {
namespace {

using test::MemoryFileSystem;
using test::SznWriter;

constexpr uint16_t kBlue = rgb565(0, 0, 255);
constexpr uint16_t kRed = rgb565(255, 0, 0);
constexpr uint16_t kGreen = rgb565(0, 255, 0);
constexpr uint16_t kGrey = rgb565(64, 64, 64);

std::vector<uint8_t> solidTcc(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool holeInMiddle = false) {
    return test::tccEncode(test::tccPlanesOf(w, h, true, [=](uint32_t x, uint32_t y) {
               const bool hole = holeInMiddle && x == uint32_t(w / 2) && y == uint32_t(h / 2);
               return std::array<uint8_t, 4>{r, g, b, static_cast<uint8_t>(hole ? 0 : 255)};
           }))
        .bytes();
}

// A room of location 1: a grey background, depth map 200 with a near pillar.
struct Room {
    MemoryFileSystem cd;
    DataPaths paths{&cd, nullptr};
    EngineGlobals globals;
    test::FakeClock clock;
    test::RecordingHooks hooks;
    Surface565 surface{640, 420};
    std::unique_ptr<Scene> scene;

    Room() {
        clock.install(globals);
        hooks.install(globals);
        paths.setLocation(1);
        test::Bmp24 back(640, 360, std::vector<uint8_t>(640 * 360 * 3, 64));
        cd.add("GAME/LOC01/BACK.BMP", back.bytes());
        test::Zbf depth;
        depth.depth = test::depthWithBox(200, 100, 0, 110, 360, 60);
        cd.add("GAME/LOC01/Z.ZBF", depth.bytes());
        cd.add("GAME/LOC01/BLUE.TCC", solidTcc(40, 40, 0, 0, 255, true));
        cd.add("GAME/LOC01/RED.TCC", solidTcc(40, 40, 255, 0, 0));
        cd.add("GAME/LOC01/GREEN.TCC", solidTcc(40, 40, 0, 255, 0));
        cd.add("GAME/LOC01/LOC01.GER", "[AREA_TEXT]\nSchild=Ein Schild\nBLUE=NULL\n");
        scene = std::make_unique<Scene>(paths, globals, surface, 0, 0);
        scene->location = 1;
    }

    void load(const SznWriter& szn) {
        cd.add("GAME/LOC01/T.szn", szn.bytes());
        scene->load("T", 0xFFFF);
        scene->background->enable();
        for (Layer* layer : scene->layers)
            if (layer) layer->enable();
    }
    uint16_t at(int x, int y) const { return surface.pixels[static_cast<size_t>(y) * 640 + x]; }
};

SznWriter standardRoom() {
    SznWriter szn;
    szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF");
    szn.layer("Blau", "BLUE.TCC").key("X", 90).key("Y", 50).key("Z", 100);   // behind the pillar at 100..109
    szn.layer("Rot", "RED.TCC").key("X", 200).key("Y", 50).key("Z", 100);
    szn.layer("Gruen", "GREEN.TCC").key("X", 220).key("Y", 60).key("Z", 100);  // same depth, later slot
    szn.area("Schild", 500, 300, 400, 200).key("CursorType", 4);               // given reversed
    return szn;
}

TEST(Scene, LoadBuildsLayersAreasAndDepthCounts) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    ASSERT_TRUE(s.background);
    EXPECT_EQ(s.background->name, "Raum");
    ASSERT_TRUE(s.depthMap);
    EXPECT_EQ(s.layers[0]->name, "Blau");
    EXPECT_EQ(s.layers[2]->name, "Gruen");
    EXPECT_EQ(s.layers[3], nullptr);
    EXPECT_EQ(s.zCount[100], 3);
    EXPECT_EQ(s.minZ, 100);
    EXPECT_EQ(s.maxZ, 100);
    // Three layer areas named after the files, then the described one.
    EXPECT_EQ(s.areas[0]->name, "BLUE");
    EXPECT_EQ(s.areas[0]->text, "");  // "NULL" gives no text
    Area* sign = s.getArea("schild");
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->rect, (Rect{400, 200, 500, 300}));
    EXPECT_EQ(sign->cursor, 4u);
    EXPECT_EQ(sign->text, "Ein Schild");
    EXPECT_TRUE(s.getObject("ROT"));

    // A second load adds everything again in new slots.
    room.cd.add("GAME/LOC01/T.szn", standardRoom().bytes());
    s.load("T", 0xFFFF);
    EXPECT_EQ(s.layers[5]->name, "Gruen");
    EXPECT_EQ(s.zCount[100], 6);
}

TEST(Scene, ComposeDrawsDepthOrderSlotOrderAlphaAndDepthTest) {
    Room room;
    room.load(standardRoom());
    ASSERT_TRUE(room.scene->compose(false));
    EXPECT_EQ(room.at(5, 5), kGrey);                       // background
    EXPECT_EQ(room.at(95, 60), kBlue);                     // in front of a far depth byte
    EXPECT_EQ(room.at(105, 60), kGrey);                    // the pillar (60) is nearer than depth 100
    EXPECT_EQ(room.at(90 + 20, 50 + 20), kGrey);           // a transparent pixel shows what is behind
    EXPECT_EQ(room.at(210, 55), kRed);
    EXPECT_EQ(room.at(230, 70), kGreen);                   // the later slot covers the earlier one
    EXPECT_EQ(room.at(5, 400), 0);                         // the strip below the room is not touched
    EXPECT_FALSE(room.scene->compose(false));              // nothing dirty, nothing drawn
    EXPECT_TRUE(room.scene->compose(true));
}

TEST(Scene, MovedLayerRedrawsTheUnionOfItsRectangles) {
    Room room;
    room.load(standardRoom());
    room.scene->compose(false);
    room.scene->presentRect = Rect{};
    Layer* red = room.scene->getObject("Rot");
    red->setPos(200, 150);
    room.globals.dirty = true;
    ASSERT_TRUE(room.scene->compose(false));
    EXPECT_EQ(room.at(210, 55), kGrey);  // the old place is repainted
    EXPECT_EQ(room.at(210, 155), kRed);
    // Old rectangle, new rectangle and the green layer that overlapped the old
    // one; the new alpha box is one row short until its draw records it whole.
    EXPECT_EQ(room.scene->presentRect, (Rect{200, 50, 260, 189}));
}

TEST(Scene, HitTestOrder) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    for (int i = 0; i < kAreaSlots && s.areas[i]; ++i) s.areas[i]->active = true;
    struct Case {
        int x, y;
        const char* area;
    } cases[] = {
        {230, 70, "RED"},    // overlapping at one depth: the lower slot wins though drawn under
        {95, 60, "BLUE"},
        {110, 70, nullptr},  // the blue layer's transparent centre lets the click through
        {450, 250, "Schild"},
        {5, 5, nullptr},
        {-5, 10, nullptr},   // never indexes the grid with a negative point
        {100000, 5, nullptr},
    };
    for (const Case& c : cases) {
        const Area* hit = s.hitTest(c.x, c.y);
        EXPECT_STREQ(hit ? hit->name.c_str() : "(none)", c.area ? c.area : "(none)") << c.x << "," << c.y;
    }
    s.getObject("Rot")->disable();
    EXPECT_EQ(s.hitTest(230, 70)->name, "GREEN");
}

TEST(Scene, AreasNamesGridAndRetirement) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    const std::string longName(51, 'x'), fifty(50, 'y');
    EXPECT_EQ(s.addArea(&longName, nullptr, 0)->name.size(), 49u);
    EXPECT_EQ(s.addArea(&fifty, nullptr, 0)->name.size(), 50u);

    std::fill(room.globals.hotspotGrid, room.globals.hotspotGrid + 3600, 0);
    Rect narrow{1, 1, 9, 9};  // columns 1 to 8 touch two cells in each direction
    s.addArea(nullptr, &narrow, 0);
    for (int cell : {0, 1, 80, 81}) EXPECT_EQ(room.globals.hotspotGrid[cell], 1) << cell;
    EXPECT_EQ(room.globals.hotspotGrid[2], 0);
    EXPECT_EQ(room.globals.hotspotGrid[160], 0);
    const std::string hero = "Revuvuz";
    Rect heroRect{200, 200, 300, 300};
    s.addArea(&hero, nullptr, 0)->markGrid(heroRect);
    EXPECT_EQ(room.globals.hotspotGrid[25 * 80 + 25], 0);

    // A removed layer's area stays allocated for pointers that still hold it.
    Layer* red = s.getObject("Rot");
    Area* redArea = red->area;
    s.hoverArea = redArea;
    ASSERT_TRUE(s.removeLayer(red));
    EXPECT_EQ(red->area, nullptr);
    EXPECT_EQ(s.retiredAreas.back().get(), redArea);
    EXPECT_EQ(s.hoverArea->name, "RED");
    EXPECT_EQ(s.zCount[100], 2);
}

// The background and one layer, whose updates the rate-class tests count.
SznWriter oneLayerRoom() {
    SznWriter szn;
    szn.background("Raum", "BACK.BMP");
    szn.layer("A", "RED.TCC");
    return szn;
}

TEST(Scene, UpdateRateClassesInOneWindow) {
    Room room;
    room.load(oneLayerRoom());
    Scene& s = *room.scene;
    Layer* layer = s.layers[0];
    // A long tween counts the updates the layer gets.
    struct Case {
        int fps, steps;
    } cases[] = {{20, 4}, {15, 3}, {10, 2}, {5, 1}};
    for (const Case& c : cases) {
        layer->fps = c.fps;
        layer->tweenTo(500, 0, 0, 0, 0, 0, 0, 1000, 0);
        room.clock.ms = s.windowStart + 200;  // a new window starts now
        s.update(true);
        const int afterFirst = 1000 - layer->tweenSteps;
        for (int t = 10; t < 200; t += 10) {
            room.clock.ms = s.windowStart + static_cast<uint32_t>(t);
            layer->needsRedraw = false;
            s.update(true);
        }
        EXPECT_EQ(1000 - layer->tweenSteps, c.steps) << c.fps << " fps";
        EXPECT_EQ(afterFirst, 1) << c.fps << " fps";
    }
    // After a pause the new window starts at the current time.
    room.clock.ms = s.windowStart + 1000;
    s.update(true);
    EXPECT_EQ(s.windowStart, room.clock.ms);
}

// Each rate class makes its 1, 2, 3 or 4 steps per 200 ms window whatever the
// frame rate: a slice that falls between two frames is made up at the next.
TEST(Scene, UpdateRateClassesAtAnyFrameRate) {
    struct Case {
        int fps, perSecond;
        uint32_t frameNum, frameDen;  // one frame every frameNum / frameDen ms
    } cases[] = {
        {5, 5, 50, 3},   {10, 10, 50, 3},  {15, 15, 50, 3},  {20, 20, 50, 3},
        {5, 5, 50, 1},   {10, 10, 50, 1},  {15, 15, 50, 1},  {20, 20, 50, 1},
        {5, 5, 200, 1},  {10, 10, 200, 1}, {15, 15, 200, 1}, {20, 20, 200, 1},
    };
    for (const Case& c : cases) {
        Room room;
        room.load(oneLayerRoom());
        Scene& s = *room.scene;
        Layer* layer = s.layers[0];
        layer->fps = c.fps;
        layer->tweenTo(500, 0, 0, 0, 0, 0, 0, 10000, 0);
        const uint32_t start = s.windowStart;
        int countedFrom = 0;
        // One second to settle, then one second counted.
        for (uint32_t k = 0;; ++k) {
            const uint32_t t = k * c.frameNum / c.frameDen;
            if (t >= 2000) break;
            if (t >= 1000 && countedFrom == 0) countedFrom = layer->tweenSteps;
            room.clock.ms = start + t;
            layer->needsRedraw = false;
            s.update(true);
        }
        EXPECT_EQ(countedFrom - layer->tweenSteps, c.perSecond)
            << c.fps << " fps, frames every " << c.frameNum << "/" << c.frameDen << " ms";
    }
}

TEST(Scene, InfoTextShowsAfterTheDelayAndHidesLater) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    Area* sign = s.getArea("Schild");
    sign->active = true;
    EXPECT_EQ(s.onMouseMove(450, 310), 4u);  // frame coordinates: scene y + 60
    room.clock.advance(249);
    pollTimers(room.globals);
    s.dispatchEvents();
    EXPECT_FALSE(room.globals.infoTextShown);
    room.clock.advance(1);
    pollTimers(room.globals);
    s.dispatchEvents();
    EXPECT_TRUE(room.globals.infoTextShown);
    EXPECT_EQ(s.onMouseMove(455, 312), 4u);  // moving within the area keeps the name
    EXPECT_TRUE(room.globals.infoTextShown);
    room.clock.advance(2000);
    pollTimers(room.globals);
    s.dispatchEvents();
    EXPECT_FALSE(room.globals.infoTextShown);
    EXPECT_EQ(s.hoverArea, nullptr);
}

TEST(Scene, ClicksMarkAreasOrTheFloor) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    s.locationActive = true;
    Area* sign = s.getArea("Schild");
    sign->active = true;
    sign->event->bind(7);
    s.setClickEvent(1000);
    s.onClick(450, 310);
    s.onClick(5, 65);
    s.dispatchEvents();
    ASSERT_EQ(room.hooks.events.size(), 2u);
    EXPECT_EQ(room.hooks.events[0], (test::RecordingHooks::Fired{1000, kFreeClick, 1000}));
    EXPECT_EQ(room.hooks.events[1], (test::RecordingHooks::Fired{7, kAreaClick, 7}));

    s.inputEnabled = false;
    s.onClick(450, 310);
    s.dispatchEvents();
    EXPECT_EQ(room.hooks.events.size(), 2u);
}

TEST(Scene, ResetEmptiesTheRoomAndLocksInput) {
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    s.reset();
    EXPECT_FALSE(s.loaded);
    EXPECT_FALSE(s.inputEnabled);
    EXPECT_EQ(s.layers[0], nullptr);
    EXPECT_EQ(s.areas[0], nullptr);
    EXPECT_EQ(s.maxZ, 1);
    EXPECT_EQ(s.minZ, 255);
    s.setHero(nullptr);  // locations do this; nothing to walk on
}

TEST(Scene, FrameRectColourAndRoomUnion) {
    Room room;
    room.load(standardRoom());
    room.scene->compose(false);
    room.scene->frameRect(Rect{10, 10, 20, 20}, 0x0000FF);
    EXPECT_EQ(room.at(10, 15), 0xF800);
    EXPECT_EQ(room.at(15, 19), 0xF800);
    EXPECT_EQ(room.at(15, 15), kGrey);
}

}  // namespace
}  // namespace qzt
