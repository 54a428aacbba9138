#include "engine/scene.h"

#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/actor.h"
#include "kit/anim_fixtures.h"
#include "kit/bmp_writer.h"
#include "kit/byte_writer.h"
#include "kit/engine_fakes.h"
#include "kit/memory_file_system.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"
#include "kit/zbf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>

namespace qzt::scene_test {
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

// Every alpha from 0 to 255 and colours that change from pixel to pixel: a
// layer drawn twice over itself, or not redrawn where it should be, shows.
std::vector<uint8_t> softTcc(int w, int h) {
    return test::tccEncode(test::tccPlanesOf(w, h, true, [=](uint32_t x, uint32_t y) {
               return std::array<uint8_t, 4>{uint8_t(x * 5), uint8_t(y * 3), uint8_t(x ^ y),
                                             uint8_t((x * 255 / uint32_t(w) + y * 97) % 256)};
           }))
        .bytes();
}

bool contains(const Rect& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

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
    // Old rectangle and new rectangle, the alpha box's last column and row
    // included; the green layer that overlapped the old one is redrawn only
    // inside them.
    EXPECT_EQ(room.scene->presentRect, (Rect{200, 50, 240, 190}));
}

// Two rooms built alike and changed alike: one composes as the host loop
// does, the other repaints all of itself every frame. Soft alpha edges show a
// layer that is drawn twice over itself or not redrawn where it should be.
TEST(Scene, ComposedFramesMatchAFullRepaintInRandomScenes) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        SznWriter szn;
        szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF");
        static constexpr const char* kFiles[] = {"BLUE.TCC", "RED.TCC", "SOFT.TCC", "TALL.TCC"};
        const int layerCount = pick(4, 16);
        for (int i = 0; i < layerCount; ++i) {
            // At 255 a layer is drawn opaque, and an opaque draw puts a zoomed
            // picture down at its own size, beyond its rectangle: no zoom there.
            const int z = pick(0, 9) == 0 ? 255 : pick(1, 250);
            szn.layer("L" + std::to_string(i), kFiles[pick(0, 3)])
                .key("X", pick(-30, 620))
                .key("Y", pick(-30, 340))
                .key("Z", z)
                .key("DirtyAlpha", pick(0, 1))
                .key("ZBuffered", pick(0, 3) != 0)
                .key("ZoomVal", z != 255 && pick(0, 4) == 0 ? 60 : 100);
        }
        Room parts, whole;
        for (Room* room : {&parts, &whole}) {
            room->cd.add("GAME/LOC01/SOFT.TCC", softTcc(70, 50));
            room->cd.add("GAME/LOC01/TALL.TCC", softTcc(30, 120));
            room->load(szn);
        }
        std::vector<uint16_t> shown = parts.surface.pixels;
        for (int frame = 0; frame < 40; ++frame) {
            const int op = pick(0, 6);
            const int slot = pick(0, layerCount - 1);
            const int dx = pick(-40, 40), dy = pick(-30, 30), x = pick(-30, 620), y = pick(-30, 340);
            const double z = pick(1, 250);
            for (Room* room : {&parts, &whole}) {
                Layer* layer = room->scene->layers[slot];
                if (!layer) continue;
                if (op <= 2) {
                    layer->setPos(int(layer->x) + dx, int(layer->y) + dy);
                } else if (op == 3) {
                    layer->setZ(z);
                    layer->setPos(x, y);
                } else if (op == 4) {
                    if (layer->visible) layer->disable();
                    else layer->enable();
                }
                room->clock.advance(16);
            }
            whole.scene->invalidateAll();
            for (Room* room : {&parts, &whole}) room->scene->update(true);
            const bool composed = parts.scene->compose(false);
            whole.scene->compose(false);
            const Rect present = parts.scene->presentRect;
            int differ = 0, unreported = 0;
            for (int py = 0; py < 360; ++py)
                for (int px = 0; px < 640; ++px) {
                    differ += parts.at(px, py) != whole.at(px, py);
                    const size_t i = size_t(py) * 640 + size_t(px);
                    unreported += parts.surface.pixels[i] != shown[i] && !contains(present, px, py);
                }
            EXPECT_EQ(differ, 0) << "seed " << seed << ", frame " << frame;
            EXPECT_EQ(unreported, 0) << "seed " << seed << ", frame " << frame;
            if (composed) parts.scene->presentRect = Rect{};
            shown = parts.surface.pixels;
        }
    }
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

// An actor's area, once a script makes it active, is hit where the actor is
// drawn among the layers: behind a nearer layer, in front of a farther one and
// of the layers of its own depth; an inactive one lets the click through.
TEST(Scene, ActorsAreHitWhereTheyAreDrawn) {
    Room room;
    room.cd.add("GAME/LOC01/HERO.A16", test::numberedA16(110));
    SznWriter szn;
    szn.background("Raum", "BACK.BMP");
    szn.layer("Nah", "RED.TCC").key("Z", 10);
    szn.layer("Fern", "GREEN.TCC").key("Z", 50);
    szn.character("Held", "HERO.A16");
    szn.character("Gefaehrtin", "HERO.A16");
    room.load(szn);
    Scene& s = *room.scene;
    ASSERT_TRUE(s.actors[1]);
    Actor& her = *s.actors[1];
    her.visible = true;
    her.setPosition(320, 260, true);
    const Rect body = her.area->rect;
    ASSERT_FALSE(body.empty());
    const int x = (body.left + body.right) / 2, y = (body.top + body.bottom) / 2;
    Layer* nah = s.getObject("Nah");
    Layer* fern = s.getObject("Fern");
    for (Layer* layer : {nah, fern}) {
        layer->setPos(x - 20, y - 20);
        layer->area->active = true;
    }
    EXPECT_EQ(s.hitTest(x, y), nah->area) << "her area is not active yet";
    her.area->active = true;
    struct Case {
        bool nearLayerShown;
        double z;
        const Area* hit;
    } cases[] = {
        {true, 5, her.area},  {true, 10, her.area},  {true, 30, nah->area},     {true, 50, nah->area},
        {true, 200, nah->area}, {true, -3, nah->area}, {false, 30, her.area},    {false, 50, her.area},
        {false, 51, fern->area}, {false, 200, fern->area},
    };
    for (const Case& c : cases) {
        if (c.nearLayerShown) nah->enable();
        else nah->disable();
        her.z = c.z;
        EXPECT_EQ(s.hitTest(x, y), c.hit) << "depth " << c.z << (c.nearLayerShown ? "" : ", near layer hidden");
    }
    her.visible = false;
    her.z = 5;
    EXPECT_EQ(s.hitTest(x, y), fern->area) << "a hidden actor is not hit";
}

// The hit test as a walk over every depth from minZ to maxZ, each time
// through all layers, then depth 255, then the bare areas: the order a faster
// hit test must keep.
const Area* scanHit(const Scene& s, int x, int y) {
    auto hits = [&](const Area& area) {
        if (!area.active || x < area.rect.left || x >= area.rect.right || y < area.rect.top || y >= area.rect.bottom)
            return false;
        return !area.layer || !area.layer->isTransparentAt(x, y);
    };
    if (!s.isMenu) {
        const int64_t cell = int64_t(y / 8) * kHotspotGridColumns + x / 8;
        if (x < 0 || y < 0 || cell >= kHotspotGridSize || s.globals->hotspotGrid[cell] == 0) return nullptr;
    }
    for (unsigned depth = static_cast<unsigned>(s.minZ); depth <= static_cast<unsigned>(s.maxZ); ++depth) {
        if (depth >= 255) break;
        if (s.zCount[depth] == 0) continue;
        for (Layer* layer : s.layers) {
            if (!layer) break;
            if (layer->visible && static_cast<int>(layer->z) == static_cast<int>(depth) && layer->area &&
                hits(*layer->area))
                return layer->area;
        }
    }
    for (Layer* layer : s.layers) {
        if (!layer) break;
        if (layer->visible && layer->z == 255 && layer->area && hits(*layer->area)) return layer->area;
    }
    for (const auto& area : s.areas) {
        if (!area) break;
        if (!area->layer && area->active && contains(area->rect, x, y)) return area.get();
    }
    return nullptr;
}

TEST(Scene, HitTestNamesTheAreaOfTheDepthScanInRandomRooms) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        Room room;
        room.cd.add("GAME/LOC01/SOFT.TCC", softTcc(70, 50));
        SznWriter szn;
        szn.background("Raum", "BACK.BMP");
        static constexpr const char* kFiles[] = {"BLUE.TCC", "RED.TCC", "GREEN.TCC", "SOFT.TCC"};
        const int layerCount = pick(0, 14);
        for (int i = 0; i < layerCount; ++i) {
            // Few depths, so that layers share them; some at 255 or out of the walk's range.
            const int z = std::array{0, 3, 3, 40, 40, 41, 200, 254, 255, 255}[size_t(pick(0, 9))];
            szn.layer("L" + std::to_string(i), kFiles[pick(0, 3)])
                .key("X", pick(-20, 600))
                .key("Y", pick(-20, 330))
                .key("Z", z)
                .key("ZoomVal", pick(0, 3) == 0 ? 150 : 100);
        }
        for (int i = 0; i < pick(0, 6); ++i) {
            const int x = pick(0, 560), y = pick(0, 300);
            szn.area("B" + std::to_string(i), x, y, x + pick(1, 120), y + pick(1, 80));
        }
        room.load(szn);
        Scene& s = *room.scene;
        for (int i = 0; i < kAreaSlots && s.areas[i]; ++i) s.areas[i]->active = pick(0, 3) != 0;
        for (Layer* layer : s.layers) {
            if (!layer) break;
            if (pick(0, 4) == 0) layer->disable();
            // Moved depths leave minZ and maxZ behind, as the game's counts do.
            if (pick(0, 4) == 0) layer->setZ(std::array{2.0, 41.5, 120.0, 255.0}[size_t(pick(0, 3))]);
        }
        s.update(false);
        s.isMenu = seed % 3 == 0;
        int wrong = 0, wrongInRows = 0;
        const Scene::HitOrder order = s.hitOrder();
        for (int y = 0; y < 360; ++y) {
            const Scene::HitOrder row = order.spanning(y);
            for (int x = 0; x < 640; ++x) {
                const Area* expected = scanHit(s, x, y);
                wrong += s.hitTest(x, y) != expected;
                wrongInRows += s.hitTest(x, y, row) != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << "seed " << seed;
        EXPECT_EQ(wrongInRows, 0) << "seed " << seed;
    }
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

// Numbers at the int limits in a description or a depth map: the room loads
// and composes, with depths and positions brought into range.
TEST(Scene, ExtremeNumbersFromTheFilesStayInRange) {
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* what;
        int zA, zB, x, y;
        int32_t mapY0;
        int minZ, maxZ;
    } cases[] = {
        {"depths at both limits", kMax, kMin, 10, 10, 0, -1, 256},
        {"depths just outside the drawn range", 256, -1, 10, 10, 0, -1, 256},
        {"positions near the top limit", 50, 60, kMax - 5, kMax - 1, 0, 50, 60},
        {"positions at the bottom limit", 50, 60, kMin, kMin, 0, 50, 60},
        {"depth map reference row at the bottom limit", 50, 60, 10, 10, kMin, 50, 60},
        {"depth map reference row at the top limit", 50, 60, 10, 10, kMax, 50, 60},
    };
    for (const Case& c : cases) {
        Room room;
        test::Zbf walk;
        walk.depth.assign(640 * 360, 120);
        walk.y0 = c.mapY0;
        walk.z0 = 1;
        walk.y1 = 300;
        walk.z1 = 2;
        room.cd.add("GAME/LOC01/W.ZBF", walk.bytes());
        room.cd.add("GAME/LOC01/HERO.A16", test::numberedA16(110));
        SznWriter szn;
        szn.background("Raum", "BACK.BMP").key("zBuf", "Z.ZBF").key("wBuf", "W.ZBF");
        szn.layer("Eins", "RED.TCC").key("X", c.x).key("Y", c.y).key("Z", c.zA).key("ZoomVal", kMax);
        szn.layer("Zwei", "BLUE.TCC").key("X", c.x).key("Y", c.y).key("Z", c.zB);
        szn.layer("Drei", "HERO.A16").key("Z", c.zA).key("fps", kMin);
        szn.layer("Vier", "HERO.A16").key("Z", c.zB).key("fps", kMax);
        szn.area("Weit", kMin, kMin, kMax, kMax);
        szn.character("Held", "HERO.A16").key("X", c.x).key("Y", c.y).key("Zpos", c.mapY0 == 0 ? kMin : 200);
        room.load(szn);
        Scene& s = *room.scene;
        EXPECT_EQ(s.minZ, c.minZ) << c.what;
        EXPECT_EQ(s.maxZ, c.maxZ) << c.what;
        ASSERT_TRUE(s.walkMap) << c.what;
        ASSERT_TRUE(s.actors[0]) << c.what;
        s.actors[0]->visible = true;
        s.actors[0]->setPosition(320, 300, true);
        EXPECT_TRUE(std::isfinite(s.actors[0]->refDepth)) << c.what;
        s.update(true);
        EXPECT_TRUE(s.compose(true)) << c.what;
        for (Layer* layer : s.layers) {
            if (!layer) break;
            const Rect r = layer->getRect();
            EXPECT_LE(r.left, r.right) << c.what;
            EXPECT_LE(r.top, r.bottom) << c.what;
        }
    }
}

// A damaged file the room leaves out is named on one line with its reason;
// a room left without its background keeps the reason for the caller.
TEST(Scene, DamagedFilesAreNamedWithTheirReason) {
    struct Case {
        const char* what;
        const char* file;  // replaced by a few bytes that are no picture or map
        const char* line;  // the warning, empty for none
        const char* backgroundError;
    } cases[] = {
        {"layer picture", "GAME/LOC01/RED.TCC", "Ebene GAME/LOC01/RED.TCC nicht geladen: ", ""},
        {"depth map", "GAME/LOC01/Z.ZBF", "Karte GAME/LOC01/Z.ZBF nicht geladen: ZBF zu kurz\n", ""},
        {"background", "GAME/LOC01/BACK.BMP", "", "Hintergrund GAME/LOC01/BACK.BMP: "},
    };
    for (const Case& c : cases) {
        Room room;
        room.cd.add(c.file, test::bytesOf("kaputt"));
        room.cd.add("GAME/LOC01/T.szn", standardRoom().bytes());
        testing::internal::CaptureStderr();
        room.scene->load("T", 0xFFFF);
        const std::string err = testing::internal::GetCapturedStderr();
        if (*c.line) EXPECT_EQ(err.substr(0, std::string(c.line).size()), c.line) << c.what << ": " << err;
        else EXPECT_EQ(err, "") << c.what;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), *c.line ? 1 : 0) << c.what << ": " << err;
        const std::string& why = room.scene->backgroundError;
        EXPECT_EQ(why.substr(0, std::string(c.backgroundError).size()), c.backgroundError) << c.what;
        EXPECT_EQ(why.empty(), !*c.backgroundError) << c.what << ": " << why;
        EXPECT_EQ(room.scene->background == nullptr, *c.backgroundError != 0) << c.what;
    }
    // Rooms without a background at all say why.
    for (const auto& [what, szn, reason] : {std::tuple{"no description", "", "Fehlt.szn nicht gefunden"},
                                             std::tuple{"no background entry", "[GENERAL]\n", "keine Angabe des Hintergrunds"},
                                             std::tuple{"background not found", "[GENERAL]\nBackground1=R\n[R]\nFilename=WEG.BMP\n",
                                                        "Hintergrund WEG.BMP nicht gefunden"}}) {
        Room room;
        if (*szn) room.cd.add("GAME/LOC01/Fehlt.szn", szn);
        room.scene->load("Fehlt", 0xFFFF);
        EXPECT_EQ(room.scene->backgroundError, reason) << what;
    }
}

TEST(Scene, WhatScriptsDoToTheRoom) {
    auto own = std::make_unique<Layer>();
    Room room;
    room.load(standardRoom());
    Scene& s = *room.scene;
    for (Layer* layer : s.layers)
        if (layer) layer->enable();
    s.getArea("Schild")->active = true;
    s.inputEnabled = true;
    s.disableAll();
    EXPECT_FALSE(s.inputEnabled);
    EXPECT_FALSE(s.background->visible);
    for (Layer* layer : s.layers)
        if (layer) {
            EXPECT_FALSE(layer->visible) << layer->name;
        }
    for (const auto& area : s.areas)
        if (area) {
            EXPECT_FALSE(area->active) << area->name;
        }

    // A layer the script owns joins the slots with an area of its name; a
    // missing one is refused.
    own->name = "Eigen";
    own->z = 50;
    ASSERT_TRUE(s.insertLayer(own.get()));
    EXPECT_EQ(s.getObject("EIGEN"), own.get());
    ASSERT_TRUE(own->area);
    EXPECT_EQ(s.getArea("eigen"), own->area);
    EXPECT_FALSE(s.insertLayer(nullptr));
    EXPECT_TRUE(s.removeLayer(own.get()));
    EXPECT_FALSE(s.getObject("Eigen"));
    EXPECT_FALSE(s.removeLayer(nullptr));

    // Backgrounds: null leaves the old one to its owner, a new one is owned by the scene.
    Layer* described = s.background;
    s.setBackground(nullptr);
    EXPECT_EQ(s.background, nullptr);
    EXPECT_TRUE(s.createBackground(room.paths.findFile("BACK", "BMP")));
    EXPECT_NE(s.background, described);
    EXPECT_EQ(s.background->name, "BACK");
    EXPECT_EQ(s.ownedBackgrounds.size(), 2u);
    EXPECT_FALSE(s.createBackground(std::nullopt));
    EXPECT_EQ(s.background, nullptr);
    EXPECT_FALSE(s.loadAnim("Fehlt"));
}

}  // namespace
}  // namespace qzt::scene_test
