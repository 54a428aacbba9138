/*
 * Drives the inventory strip through a Scene and compares its state, raised events and pixels with
 * worked-out values. Item files are encoded in memory in known colours, so one sampled pixel tells
 * which item, frame and brightness was drawn. The hover and click helpers take frame coordinates,
 * 60 rows below those of the 640 by 420 scene surface, and run the scene's dispatch after each
 * pointer call. The second fixture adds a 640 by 480 screen and a font, so that the copy and the
 * name drawn over it can be checked too.
 */
#include "engine/inventory_bar.h"

#include "engine/anim_layer.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "engine/status_line.h"
#include "kit/engine_fakes.h"
#include "kit/font_files.h"
#include "kit/memory_file_system.h"
#include "kit/tcc_writer.h"
#include "media/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace qzt::inventory_bar_test {
namespace {

using test::RecordingHooks;
using Fired = RecordingHooks::Fired;

constexpr int kStripY = 450;  // a frame row inside the strip
constexpr int kNamesKey = 4100;

// Each item and frame has its own colour: red tells the item, green the frame.
std::array<uint8_t, 4> colourOf(int item, int frame) {
    // Red moves in steps of 8, which the five red bits of RGB565 still tell apart: item 1 gives
    // 136, item 15 gives 248. Item 16 wraps round to 128, so items 16 apart look alike.
    return {uint8_t(128 + (item % 16) * 8), uint8_t(frame == 0 ? 64 : 192), 136, 255};
}

// The pixel a cell must hold. A dimmed strip adds -128 to each channel and stops at 0, so item 1
// in frame 0, (136, 64, 136), becomes (8, 0, 8) before packing.
uint16_t shown(int item, int frame, bool bright) {
    const auto c = colourOf(item, frame);
    const int add = bright ? 0 : -128;
    return rgb565(uint8_t(std::max(c[0] + add, 0)), uint8_t(std::max(c[1] + add, 0)), uint8_t(std::max(c[2] + add, 0)));
}

// A two-frame item animation of one cell, key frames only.
std::vector<uint8_t> itemAnim(int item) {
    std::vector<test::TccRecord> frames;
    for (int f = 0; f < 2; ++f)
        frames.push_back(test::tccEncode(
            test::tccPlanesOf(64, 60, false, [&](uint32_t, uint32_t) { return colourOf(item, f); })));
    return test::a16File(frames);
}

// A 40-frame item animation of one cell: a key frame, then delta frames that
// each move one bright column and leave everything else to the frame before.
std::array<uint8_t, 4> movingColumn(uint32_t x, int frame) {
    if (x == uint32_t(frame)) return {250, 240, 230, 255};
    return {200, 170, 140, 255};
}

std::vector<uint8_t> deltaItemAnim() {
    std::vector<test::TccRecord> frames;
    TccPlanes previous;
    for (int f = 0; f < 40; ++f) {
        TccPlanes picture = test::tccPlanesOf(64, 60, false, [&](uint32_t x, uint32_t) { return movingColumn(x, f); });
        // Each delta is made against the picture before it, so previous may be replaced only after
        // the encoding. Frame 5 differs from frame 4 in columns 4 and 5 alone.
        frames.push_back(f == 0 ? test::tccEncode(picture) : test::tccEncode(picture, &previous));
        previous = std::move(picture);
    }
    return test::a16File(frames);
}

std::string itemFile(int item) {
    char name[40];
    std::snprintf(name, sizeof name, "GAME/MENU/Item%03d.A16", item);
    return name;
}

class Strip : public ::testing::Test {
protected:
    void SetUp() override {
        hooks.install(globals);
        globals.eventVariant = 1;
        globals.handlers[kNamesKey] = {nullptr, [this](Event& e, int r) { hooks.events.push_back({e.number, r, e.type}); }};
        freshScene();
    }
    // Gives a bar with nothing held and no handlers, while globals, surface, hooks and files carry
    // over. The location is marked active because the strip takes no clicks otherwise.
    void freshScene() {
        scene = std::make_unique<Scene>(paths, globals, surface, 0, 0);
        scene->locationActive = true;
    }
    InventoryBar& bar() { return *scene->inventory; }
    // Each file goes in before its item, since the bar refuses an item whose animation does not
    // load. A failed ASSERT leaves only this helper, and the calling test goes on.
    void hold(std::initializer_list<int> items) {
        for (int item : items) {
            cd.add(itemFile(item), itemAnim(item));
            ASSERT_TRUE(bar().add(item)) << item;
        }
    }
    // Pointer motion and clicks in frame coordinates, each followed by the
    // end-of-frame dispatch that fires what they marked.
    void hover(int x, int y = kStripY) {
        scene->onMouseMove(x, y);
        scene->dispatchEvents();
    }
    void click(int x, int y = kStripY) {
        scene->onClick(x, y);
        scene->dispatchEvents();
    }
    // Samples the middle of a cell on the scene surface: row 390 and, for index 9, column 9 * 64 +
    // 32 = 608. The index counts visible cells, not entries, so it ignores scrolling.
    uint16_t cell(int index) const { return surface.pixels[size_t(390) * 640 + index * 64 + 32]; }

    test::MemoryFileSystem cd;
    DataPaths paths{&cd, nullptr};
    EngineGlobals globals;
    RecordingHooks hooks;
    Surface565 surface{640, 420};
    // Declared last so that it is destroyed first, while the objects handed to its constructor
    // still exist.
    std::unique_ptr<Scene> scene;
};

TEST_F(Strip, HeldItemsAddRemoveAndClear) {
    hold({3, 5, 8});
    EXPECT_EQ(bar().count, 3);
    EXPECT_TRUE(bar().has(5));
    EXPECT_FALSE(bar().has(4));
    EXPECT_EQ(bar().outRect, (Rect{0, 360, 192, 420}));
    const InventoryBar::Entry& first = bar().entries[0];
    EXPECT_EQ(first.layer->name, "Item003");
    EXPECT_TRUE(first.layer->visible);
    EXPECT_TRUE(first.layer->playing);
    EXPECT_EQ(first.layer->playState, 2) << "started to play once and rewind";

    EXPECT_TRUE(bar().add(5)) << "held already";
    EXPECT_EQ(bar().count, 3);
    EXPECT_FALSE(bar().add(9)) << "no animation file";
    cd.add(itemFile(9), std::string_view("kein A16"));
    EXPECT_FALSE(bar().add(9)) << "a file that does not load";
    EXPECT_EQ(bar().count, 3);
    EXPECT_EQ(bar().find(9), -1);

    EXPECT_EQ(bar().takeOutputRect(), (Rect{0, 360, 192, 420}));
    // The nonzero fill makes blanking visible: cell 9 lies beyond the held items, so redrawing
    // those alone would leave it at 0x1234.
    surface.fill(0, 360, 640, 420, 0x1234);
    EXPECT_TRUE(bar().remove(3));
    EXPECT_FALSE(bar().remove(3));
    EXPECT_EQ(bar().count, 2);
    EXPECT_EQ(bar().find(5), 0) << "later entries move down";
    EXPECT_EQ(bar().entries[1].layer->name, "Item008");
    EXPECT_EQ(bar().entries[2].item, 0);
    EXPECT_FALSE(bar().entries[2].layer);
    EXPECT_EQ(cell(9), 0) << "the strip is blanked";
    // The cells to the right of the remaining items must be copied too, so the full width goes out
    // once. Then the rectangle shrinks to two cells, 2 * 64 = 128.
    EXPECT_EQ(bar().takeOutputRect(), (Rect{0, 360, 640, 420})) << "the whole strip once";
    EXPECT_EQ(bar().takeOutputRect(), (Rect{0, 360, 128, 420}));

    bar().clear();
    EXPECT_EQ(bar().count, 0);
    EXPECT_EQ(bar().outRect, Rect{});
    EXPECT_FALSE(bar().has(5));
    hold({8});
    EXPECT_EQ(bar().find(8), 0) << "clear then add starts at entry 0";
}

TEST_F(Strip, FiftyEntriesAtMost) {
    // File 51 exists as well, so the last add can fail only for want of room.
    for (int item = 1; item <= 51; ++item) cd.add(itemFile(item), itemAnim(item));
    for (int item = 1; item <= 50; ++item) ASSERT_TRUE(bar().add(item)) << item;
    EXPECT_FALSE(bar().add(51));
    EXPECT_EQ(bar().count, 50);
    EXPECT_EQ(bar().outRect, (Rect{0, 360, 640, 420}));
}

TEST_F(Strip, ScrollsAtTheEdgesOneEntryPerEvent) {
    // One item more than the ten cells that fit in 640 pixels, which leaves a single step to
    // scroll.
    hold({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    hover(636);
    EXPECT_EQ(bar().scroll, 1);
    EXPECT_EQ(bar().textIndex, -1) << "a scrolling event does nothing else";
    hover(637);
    EXPECT_EQ(bar().scroll, 1) << "ten entries left: no further";
    // Column 637 lies in cell 9, and a scroll of 1 makes that entry 10.
    EXPECT_EQ(bar().textIndex, 10) << "the event goes on to the last cell";

    ASSERT_TRUE(bar().draw());
    // Scrolled by one, cell c shows entry c + 1, which holds item c + 2. No update has run, so
    // each item is on frame 0.
    for (int c = 0; c < 10; ++c) EXPECT_EQ(cell(c), shown(c + 2, 0, true)) << "cell " << c;

    hover(3);
    EXPECT_EQ(bar().scroll, 0);
    hover(4);
    EXPECT_EQ(bar().scroll, 0);
    EXPECT_EQ(bar().textIndex, 0);
}

TEST_F(Strip, HoverShowsTheNameAndPlaysTheItem) {
    cd.add("GAME/MENU/DefInvent.GER", std::string_view("[SPEECH]\r\nTEXT001=Seil\r\nTEXT002=NULL\r\n"));
    hold({1, 2, 7});

    hover(10);
    EXPECT_TRUE(bar().hovered);
    EXPECT_EQ(bar().textIndex, 0);
    EXPECT_EQ(globals.statusText, "Seil");
    EXPECT_EQ(hooks.statusTexts.back(), (std::pair<Rect, std::string>{{40, 424, 600, 475}, "Seil"}));
    AnimLayer& rope = *bar().entries[0].layer;
    EXPECT_TRUE(rope.looping);
    EXPECT_TRUE(rope.playing);

    hover(20);  // the same cell: nothing new
    EXPECT_EQ(hooks.statusTexts.size(), 1u);

    hover(70);
    EXPECT_TRUE(rope.finished) << "the previous item stops";
    EXPECT_FALSE(rope.playing);
    EXPECT_EQ(globals.statusText, "[TEXT002]") << "a name given as NULL";
    hover(140);
    EXPECT_EQ(globals.statusText, "[TEXT007]") << "a name missing";

    // Removing the named item resets the index; the name stays until the
    // pointer leaves the strip.
    ASSERT_TRUE(bar().remove(7));
    EXPECT_EQ(bar().textIndex, -1);
    EXPECT_EQ(globals.statusText, "[TEXT007]");
    // Drops earlier blits so that only the one made on leaving is compared. It is the status box
    // in surface rows: 424 - 60 = 364 and 475 - 60 = 415.
    hooks.blits.clear();
    hover(300, 200);
    EXPECT_FALSE(bar().hovered);
    EXPECT_EQ(globals.statusText, "");
    EXPECT_EQ(hooks.blits, (std::vector<Rect>{{40, 364, 600, 415}}));
}

TEST_F(Strip, WithoutTheTextFileEveryNameIsItsKey) {
    hold({7});
    hover(5);
    EXPECT_EQ(globals.statusText, "[TEXT007]");
}

TEST_F(Strip, ClicksRaiseTheUseEventOrDescribe) {
    // One way to set up the bar, one click and what must come of it. Column 70 lies in cell 1 and
    // hits item 2; column 10 hits item 1.
    struct Case {
        const char* what;
        std::function<void(InventoryBar&, std::vector<int>&)> setUp;
        int clickX;
        std::vector<Fired> events;
        std::vector<int> described;
    } cases[] = {
        {"a use handler raises its number with the item",
         [](InventoryBar& b, std::vector<int>&) { b.setUseHandler(77); }, 70, {{77, 2, 77}}, {}},
        {"an item event goes through the forwarding number",
         [](InventoryBar& b, std::vector<int>& d) {
             // The first argument is the number that item events are sent through; the item's own
             // event, 55, arrives as the other two recorded values.
             b.setDescribe(kNamesKey, [&d](int item) { d.push_back(item); });
             b.setItemEvent(2, 55);
         },
         70, {{kNamesKey, 55, 55}}, {}},
        {"with item events, an item without one is described",
         [](InventoryBar& b, std::vector<int>& d) {
             b.setDescribe(kNamesKey, [&d](int item) { d.push_back(item); });
             b.setItemEvent(2, 55);
         },
         10, {}, {1}},
        {"a use handler of its own turns item events off",
         [](InventoryBar& b, std::vector<int>& d) {
             b.setDescribe(kNamesKey, [&d](int item) { d.push_back(item); });
             b.setItemEvent(2, 55);
             // Must follow setItemEvent, because the case shows the later use handler overriding
             // an item event already set.
             b.setUseHandler(77);
         },
         70, {{77, 2, 77}}, {}},
        {"no use event: described",
         [](InventoryBar& b, std::vector<int>& d) { b.setDescribe(0, [&d](int item) { d.push_back(item); }); }, 10,
         {}, {1}},
        {"after a location's teardown clicks come to nothing",
         [](InventoryBar& b, std::vector<int>& d) {
             b.setDescribe(kNamesKey, [&d](int item) { d.push_back(item); });
             b.setItemEvent(2, 55);
             // Takes back each kind of registration. The click then raises and describes nothing,
             // yet it still selects the item.
             b.setUseHandler(0);
             b.clearItemEvents();
             b.setDescribe(0, nullptr);
         },
         70, {}, {}},
    };
    for (const Case& c : cases) {
        // Handlers belong to the bar, so each case needs a new one. The callbacks refer to
        // described, which lasts for one pass; the next pass replaces the bar before it clicks.
        freshScene();
        hold({1, 2});
        std::vector<int> described;
        c.setUp(bar(), described);
        hooks.events.clear();
        click(c.clickX);
        EXPECT_EQ(hooks.events, c.events) << c.what;
        EXPECT_EQ(described, c.described) << c.what;
        EXPECT_EQ(bar().selectedItem, c.clickX < 64 ? 1 : 2) << c.what;
    }
}

// Darkened and playing through its frames, a delta-framed item shows each
// frame with the strip's add applied once, however often it is drawn.
TEST_F(Strip, DeltaFramedItemShowsEachFrameWithOneAdd) {
    cd.add(itemFile(3), deltaItemAnim());
    ASSERT_TRUE(bar().add(3));
    const AnimLayer& layer = *bar().entries[0].layer;
    scene->loaded = true;
    for (int step = 0; step < 40; ++step) {
        scene->update(false);
        bar().dirty = true;
        ASSERT_TRUE(bar().draw());
        // The frame is read from the layer, not worked out from step, so the check does not depend
        // on the playing rate.
        const int frame = layer.anim.curFrame;
        int wrong = 0;
        for (int y = 360; y < 420; ++y)
            for (int x = 0; x < 64; ++x) {
                // The strip is dimmed, so (200, 170, 140) must show as (72, 42, 12). Were the add
                // kept in the picture the next delta builds on, the untouched 72 would fall to 0
                // one frame later.
                const auto c = movingColumn(uint32_t(x), frame);
                const uint16_t expected = rgb565(uint8_t(std::max(c[0] - 128, 0)), uint8_t(std::max(c[1] - 128, 0)),
                                                 uint8_t(std::max(c[2] - 128, 0)));
                if (surface.pixels[size_t(y) * 640 + x] != expected) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "step " << step << ", frame " << frame;
    }
}

TEST_F(Strip, NoEntryOutsideTheHeldOnes) {
    hold({1, 2});
    std::vector<int> described;
    bar().setDescribe(0, [&](int item) { described.push_back(item); });
    for (int x : {-64, -1000, 128, 639}) {
        // Set directly and sent straight to the bar, past the scene's hit test, so the bar's own
        // bounds are tried. Column -64 gives index -1, and 128 gives 2, one past the two held.
        scene->mouseX = x;
        bar().onAreaEvent(kAreaClick);
        bar().onAreaEvent(kAreaHover);
    }
    EXPECT_TRUE(described.empty());
    EXPECT_EQ(bar().textIndex, -1);
    EXPECT_EQ(bar().selectedItem, 0);

    // The strip is no hotspot while no location runs.
    scene->locationActive = false;
    click(10);
    EXPECT_TRUE(described.empty());
    EXPECT_EQ(scene->hitTest(10, 390), nullptr);
}

// The frame step's part: the strip drawn, copied to the screen, and the
// status line drawn again over it, with the status font the host uses.
class StripOnScreen : public Strip {
protected:
    void SetUp() override {
        // Goes first because it installs the recording hooks; the two callbacks set below must be
        // the ones that remain.
        Strip::SetUp();
        ASSERT_TRUE(font.open(test::liberationSans(), 12, nullptr));
        screen.fill(0, 0, 640, 480, 0);
        // Clips to the surface, then shifts down 60 rows: strip row 360 lands on screen row 420.
        globals.blitSceneRect = [this](const Rect& r) {
            for (int y = std::max(r.top, 0); y < std::min(r.bottom, 420); ++y)
                for (int x = std::max(r.left, 0); x < std::min(r.right, 640); ++x)
                    screen.pixels[size_t(y + 60) * 640 + x] = surface.pixels[size_t(y) * 640 + x];
        };
        globals.drawStatusText = [this](const Rect& r, const std::string& text) {
            drawTextWordBreak(font, screen, r, text, 0xFFFF);
        };
    }
    void frameStep() {
        if (!bar().draw()) return;
        // The copy comes before the text, or it would cover the name. Take the rectangle once a
        // step, since a pending whole-strip one is handed out a single time.
        globals.blitSceneRect(bar().takeOutputRect());
        rendererRedrawStatusText(globals);
    }
    uint16_t at(int x, int y) const { return screen.pixels[size_t(y) * 640 + x]; }
    Rect whiteBox() const {
        // Starts inside out, so the first white pixel sets all four sides; with none the box stays
        // empty. Right and bottom are one past the last pixel. Cell colours cannot be mistaken for
        // text, as their blue is at most 136.
        Rect box{640, 480, 0, 0};
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (at(x, y) == 0xFFFF)
                    box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                           std::max(box.bottom, y + 1)};
        return box.empty() ? Rect{} : box;
    }

    Font font;
    Surface565 screen{640, 480};
};

TEST_F(StripOnScreen, TheHoveredNameLiesOverTheStrip) {
    cd.add("GAME/MENU/DefInvent.GER", std::string_view("[SPEECH]\r\nTEXT005=Ein langes Seil aus Hanf\r\n"));
    hold({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    frameStep();
    EXPECT_EQ(at(32, 470), shown(1, 0, false)) << "darkened while the pointer is elsewhere";
    EXPECT_EQ(whiteBox(), Rect{});

    hover(4 * 64 + 20);
    frameStep();
    const Rect text = whiteBox();
    ASSERT_FALSE(text.empty());
    EXPECT_GE(text.left, 40);
    EXPECT_LE(text.right, 600);
    EXPECT_GE(text.top, 424);
    EXPECT_LE(text.bottom, 424 + font.cellHeight());
    // The status box runs from 40 to 600, so a centred name has its middle at 320.
    EXPECT_NEAR((text.left + text.right) / 2.0, 320, 2);
    // Between the letters the cells show through at full brightness.
    int cellPixels = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = text.left; x < text.right; ++x) {
            // A pixel here is either pure white or an untouched cell, where x / 64 + 1 is the
            // item: column 300 belongs to item 5. A font with blended edges would fail.
            const uint16_t p = at(x, y);
            if (p == 0xFFFF) continue;
            EXPECT_EQ(p, shown(x / 64 + 1, 0, true)) << x << "," << y;
            ++cellPixels;
        }
    EXPECT_GT(cellPixels, 0);

    hover(300, 200);
    frameStep();
    EXPECT_EQ(whiteBox(), Rect{}) << "the name is erased when the pointer leaves";
    EXPECT_EQ(at(5 * 64 + 10, 430), shown(6, 0, false));
}

TEST_F(StripOnScreen, TheHoveredItemAnimates) {
    hold({1, 2});
    hover(70);
    scene->loaded = true;  // the bar's tick runs in the scene's update
    for (int i = 0; i < 4; ++i) scene->update(false);
    frameStep();
    // Four steps: an item added plays its two frames once, rewinds and rests
    // on the first; the hovered one loops and shows its second frame again.
    EXPECT_EQ(at(32, 450), shown(1, 0, true));
    // Both cells are bright, since hovering lights the whole strip, but only the hovered item
    // plays on.
    EXPECT_EQ(at(96, 450), shown(2, 1, true));
}

}  // namespace
}  // namespace qzt::inventory_bar_test
