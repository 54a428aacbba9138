#include "host/main_loop.h"

#include "host/options.h"
#include "kit/bmp_writer.h"
#include "kit/engine_fakes.h"
#include "kit/fake_presenter.h"
#include "kit/hotspot_room.h"
#include "kit/szn_writer.h"
#include "kit/tcc_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace qzt {
namespace {

// The viewer's loop over a room of a background and one layer, with a
// presenter that counts the frames it is handed.
struct LoopRig {
    test::HotspotRoom room;
    test::FakeClock clock;
    Surface565 screen{640, 480};
    Options options;
    test::FakePresenter presenter;
    std::unique_ptr<HostLoop> loop;

    LoopRig() {
        clock.install(room.globals);
        room.globals.eventProc = [](Event&, int) {};
        room.globals.screen = &screen;
        room.paths.setLocation(1);
        room.cd.add("GAME/LOC01/BACK.BMP", test::Bmp24(640, 360, std::vector<uint8_t>(640 * 360 * 3, 90)).bytes());
        room.cd.add("GAME/LOC01/BOX.TCC", test::tccEncode(test::tccPlanesOf(30, 20, true, [](uint32_t, uint32_t) {
                                              return std::array<uint8_t, 4>{250, 20, 20, 255};
                                          })).bytes());
        test::SznWriter szn;
        szn.background("Raum", "BACK.BMP");
        szn.layer("Kiste", "BOX.TCC").key("X", 100).key("Y", 100);
        room.cd.add("GAME/LOC01/T.szn", szn.bytes());
        Scene& scene = *room.scene;
        scene.load("T", 0xFFFF);
        scene.background->enable();
        scene.layers[0]->enable();
        options.frameMs = 0;
        loop = std::make_unique<HostLoop>(HostLoop{.options = options,
                                                   .ctx = *room.ctx,
                                                   .globals = room.globals,
                                                   .sceneSurface = room.surface,
                                                   .screen = screen,
                                                   .presenter = &presenter,
                                                   .commands = {}});
    }

    void step() {
        clock.advance(16);
        loop->stepFrame();
    }
};

TEST(HostLoop, HandsThePresenterOnlyFramesThatMayHaveChanged) {
    LoopRig rig;
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 1);
    for (int i = 0; i < 20; ++i) rig.step();
    EXPECT_EQ(rig.presenter.frames, 1);  // nothing was composed or written
    EXPECT_EQ(rig.presenter.plainPresents, 21);

    rig.room.scene->layers[0]->setPos(200, 100);
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 2);
    EXPECT_EQ(rig.screen.pixels[size_t(110 + 60) * 640 + 210], rgb565(250, 20, 20));

    // A write into the screen outside the frame step, as a video drawn
    // straight into it, is handed on too.
    ++rig.room.globals.screenChanges;
    rig.step();
    EXPECT_EQ(rig.presenter.frames, 3);
}

}  // namespace
}  // namespace qzt
