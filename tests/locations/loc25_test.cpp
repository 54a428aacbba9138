// The final battle on its stand-in: the opening, the heads brought out by
// the wizard, the winning order up to the ending, the misses, the frames of
// a hit, and battles that begin with the order already set.
#include "locations/loc25.h"

#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/event.h"
#include "engine/scene.h"
#include "game/speech.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"
#include "locations/loc25_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qzt::loc25_test {
namespace {

using test::LocationHarness;
using Line = LocationHarness::Line;

constexpr int kBattle = 25, kAsked = 104, kBattleScene = 105, kFromMachineRoom = 96;
constexpr int kEnding = 41, kEndingScene = 112;

// The heads by their events 11 to 18.
const char* const kHeads[] = {"S105_DraHead", "S105_MadHead", "S105_SabHead", "S105_JasHead",
                              "S105_LouHead", "S105_RanHead", "S105_CynHead", "S105_SanHead"};
const char* head(int event) { return kHeads[event - 11]; }
const std::vector<int> kWinning = {12, 13, 17, 15, 18, 11};

bool shown(const LocationHarness& h, const char* name) {
    const Layer* l = h.layer(name);
    return l && l->visible;
}

int headsShown(const LocationHarness& h) {
    return int(std::count_if(std::begin(kHeads), std::end(kHeads), [&](const char* n) { return shown(h, n); }));
}

// Every head shown, its area active and bound to its event.
void expectHeadsOut(const LocationHarness& h) {
    for (int event = 11; event <= 18; ++event) {
        const Layer* l = h.layer(head(event));
        ASSERT_TRUE(l) << head(event);
        EXPECT_TRUE(l->visible) << head(event);
        ASSERT_TRUE(l->area);
        EXPECT_TRUE(l->area->active) << head(event);
        EXPECT_EQ(l->area->event->number, event) << head(event);
    }
}

// The wizard floating again. After his own attack he can be clicked; after
// a hit he floats in anew and the heads are what the player clicks.
void expectWizardFloats(const LocationHarness& h, bool clickable = true) {
    const auto* wizard = dynamic_cast<const AnimLayer*>(h.layer("S105_WizWalk"));
    ASSERT_TRUE(wizard);
    EXPECT_TRUE(wizard->visible && wizard->looping);
    ASSERT_TRUE(wizard->area);
    EXPECT_EQ(wizard->area->active, clickable);
    EXPECT_TRUE(h.inputOn());
}

// While the wizard's line runs a click would only end it.
bool lineOver(LocationHarness& h) { return h.runUntil([&] { return !h.host.globals.speechActive; }, 300); }

bool clickHead(LocationHarness& h, int event) { return lineOver(h) && h.clickArea(head(event)); }

TEST(Loc25, FromTheWizardsApproachThroughTheSixHitsToTheEnding) {
    LocationHarness h(test::loc25Manifest(), test::HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(kBattle, kAsked, kFromMachineRoom, {}, {3, 5, 8, 9, 10, 11, 24, 26}));
    EXPECT_EQ(h.scene(), kBattleScene);
    EXPECT_EQ(h.host.ctx.game->sceneNumber, kBattleScene);
    EXPECT_EQ(h.inventory(), (std::vector<int>{3}));
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc25_Cyberspace"}));
    const Layer* wizard = h.layer("S105_WizWalk");
    ASSERT_TRUE(wizard);
    EXPECT_EQ(wizard->x, 357);
    EXPECT_EQ(wizard->y, 42);
    EXPECT_EQ(wizard->zoom, 100);
    expectWizardFloats(h);
    EXPECT_TRUE(shown(h, "S105_Rod"));
    EXPECT_FALSE(shown(h, "S105_RodMorph"));
    EXPECT_EQ(headsShown(h), 0);

    // The first click on him brings the heads out, one after another.
    std::vector<std::pair<std::string, uint32_t>> appeared;
    h.duringFrame = [&](int) {
        for (const char* n : kHeads)
            if (shown(h, n) && std::none_of(appeared.begin(), appeared.end(), [&](auto& a) { return a.first == n; }))
                appeared.emplace_back(n, h.host.clock.ms);
    };
    ASSERT_TRUE(h.clickArea("S105_WizWalk"));
    h.duringFrame(0);  // the last head comes in the click's own frame step
    h.duringFrame = nullptr;
    EXPECT_EQ(h.spoken, (std::vector<Line>{{"105_MEG_01", ""}}));
    ASSERT_EQ(appeared.size(), 8u);
    // Seen at the frames' starts, 20 ms apart on the harness's clock.
    for (size_t i = 0; i < appeared.size(); ++i) {
        EXPECT_EQ(appeared[i].first, kHeads[i]);
        if (i) { EXPECT_GE(appeared[i].second - appeared[i - 1].second, 80u) << kHeads[i]; }
    }
    EXPECT_GE(appeared.back().second - appeared.front().second, 700u - 20u);
    expectHeadsOut(h);
    EXPECT_EQ(h.flag(flagHeadsOrder), 1);
    expectWizardFloats(h);

    for (size_t i = 0; i + 1 < kWinning.size(); ++i) {
        SCOPED_TRACE(head(kWinning[i]));
        ASSERT_TRUE(clickHead(h, kWinning[i]));
        EXPECT_EQ(h.flag(flagHeadsOrder), int(i) + 2);
        expectWizardFloats(h, false);
        EXPECT_EQ(wizard->x, 357);
        EXPECT_EQ(wizard->y, 42);
        EXPECT_TRUE(shown(h, "S105_Rod"));
        expectHeadsOut(h);
    }

    // The sixth hit: the heads go one after another, and the ending is asked for.
    std::vector<std::string> vanished;
    h.duringFrame = [&](int) {
        for (const char* n : kHeads)
            if (!shown(h, n) && std::find(vanished.begin(), vanished.end(), n) == vanished.end())
                vanished.push_back(n);
    };
    ASSERT_TRUE(clickHead(h, kWinning.back()));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(kEnding, kEndingScene); }));
    EXPECT_EQ(vanished, (std::vector<std::string>(std::begin(kHeads), std::end(kHeads))));
    EXPECT_EQ(h.flag(flagHeadsOrder), 7);
    EXPECT_EQ(h.switches().front().from, kBattleScene);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc25, AHeadOutOfTurnLetsTheWizardStrikeBackAndTheOrderStartsAgain) {
    const struct {
        int order, event;
    } cases[] = {
        {1, 13}, {1, 11}, {1, 14}, {1, 16}, {2, 12}, {2, 14}, {3, 15}, {4, 16}, {5, 11}, {6, 18}, {6, 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.order) + " " + head(c.event));
        LocationHarness h(test::loc25Manifest());
        ASSERT_TRUE(h.startGame(kBattle, kAsked, kFromMachineRoom, {{flagHeadsOrder, c.order}}));
        bool struckBack = false;
        h.duringFrame = [&](int) { struckBack = struckBack || shown(h, "S105_WizAttack"); };
        ASSERT_TRUE(clickHead(h, c.event));
        EXPECT_TRUE(struckBack);
        EXPECT_EQ(h.flag(flagHeadsOrder), 1);
        EXPECT_FALSE(shown(h, "S105_WizAttack"));
        EXPECT_TRUE(shown(h, "S105_Rod"));
        for (const char* attack : {"S105_DraAttack", "S105_MadAttack", "S105_SabAttack", "S105_LouAttack",
                                   "S105_SanAttack", "S105_CynAttack", "S105_Jas", "S105_Ran"})
            EXPECT_FALSE(shown(h, attack)) << attack;
        expectWizardFloats(h);
        expectHeadsOut(h);
        EXPECT_TRUE(h.switches().empty());
        // The right head for order 1 hits again.
        ASSERT_TRUE(clickHead(h, 12));
        EXPECT_EQ(h.flag(flagHeadsOrder), 2);
    }
}

TEST(Loc25, AHitPlaysItsAttackUpToItsOrderThenToTheEnd) {
    const struct {
        int order, event;
        const char* attack;
        bool wizardTween;
        int explodesX, explodesY, explodesZoom;
    } cases[] = {
        {1, 12, "S105_MadAttack", true, 118, -73, 150},
        {4, 15, "S105_LouAttack", true, 118, -73, 150},
        {6, 11, "S105_DraAttack", false, 271, -21, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attack);
        LocationHarness h(test::loc25Manifest());
        ASSERT_TRUE(h.startGame(kBattle, kAsked, kFromMachineRoom, {{flagHeadsOrder, c.order}}));
        std::vector<std::pair<int, int>> ranges;
        double wizardZoom = 0;
        bool explodesPlaced = false;
        h.duringFrame = [&](int) {
            const auto* attack = dynamic_cast<const AnimLayer*>(h.layer(c.attack));
            if (!attack) return;  // the battle is over
            if (attack->playing && (ranges.empty() || ranges.back() != std::pair{attack->rangeFrom, attack->rangeTo}))
                ranges.emplace_back(attack->rangeFrom, attack->rangeTo);
            wizardZoom = std::max(wizardZoom, h.layer("S105_WizWalk")->zoom);
            const Layer* explodes = h.layer("S105_WizExplodes");
            if (explodes->visible)
                explodesPlaced = explodes->x == c.explodesX && explodes->y == c.explodesY &&
                                 explodes->zoom == c.explodesZoom;
        };
        ASSERT_TRUE(clickHead(h, c.event));
        h.duringFrame = nullptr;
        EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, c.order - 1}, {c.order, -1}}));
        EXPECT_EQ(wizardZoom == 150, c.wizardTween);
        EXPECT_TRUE(explodesPlaced);
        EXPECT_EQ(h.flag(flagHeadsOrder), c.order == 6 ? 7 : c.order + 1);
        EXPECT_FALSE(shown(h, c.attack));
        if (c.order == 6) {
            EXPECT_TRUE(h.runUntil([&] { return h.exitReached(kEnding, kEndingScene); }));
        } else {
            expectWizardFloats(h, false);
            EXPECT_EQ(h.layer("S105_WizWalk")->zoom, 100);
        }
    }
}

TEST(Loc25, TheWizardClickedAgainOnlyAttacks) {
    LocationHarness h(test::loc25Manifest());
    ASSERT_TRUE(h.startGame(kBattle, kAsked, kFromMachineRoom));
    ASSERT_TRUE(h.clickArea("S105_WizWalk"));
    ASSERT_TRUE(lineOver(h));
    bool headsHidden = false, struckBack = false;
    h.duringFrame = [&](int) {
        headsHidden = headsHidden || headsShown(h) < 8;
        struckBack = struckBack || shown(h, "S105_WizAttack");
    };
    ASSERT_TRUE(h.clickArea("S105_WizWalk"));
    h.duringFrame = nullptr;
    EXPECT_TRUE(struckBack);
    EXPECT_FALSE(headsHidden);
    EXPECT_EQ(h.flag(flagHeadsOrder), 1);
    EXPECT_TRUE(h.host.globals.speechActive);
    EXPECT_EQ(h.host.ctx.game->speech->text, "Text 105_MEG_01");
    expectWizardFloats(h);
    expectHeadsOut(h);
    // And the battle goes on.
    ASSERT_TRUE(clickHead(h, 12));
    EXPECT_EQ(h.flag(flagHeadsOrder), 2);
}

// A game loaded (or started) during the battle: an order from 1 to 6 goes on
// with the heads out at once; any other value waits for the wizard's click.
TEST(Loc25, ABattleBegunWithAnOrderResumesOrStartsAfresh) {
    const struct {
        const char* what;
        int order;
        bool restored;
        std::vector<int> toWin;
    } cases[] = {
        {"order 3", 3, false, {17, 15, 18, 11}},
        {"order 3 from a save", 3, true, {17, 15, 18, 11}},
        {"order 6", 6, false, {11}},
        {"order 9", 9, false, {}},
        {"order -1", -1, false, {}},
        {"order 7, the battle won", 7, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LocationHarness h(test::loc25Manifest());
        const LocationHarness::Flags flags = {{flagHeadsOrder, c.order}};
        if (c.restored) ASSERT_TRUE(h.restore(kBattle, kAsked, kFromMachineRoom, flags, {}, {}));
        else ASSERT_TRUE(h.startGame(kBattle, kAsked, kFromMachineRoom, flags));
        ASSERT_TRUE(h.runUntil([&] { return h.inputOn(); }, 200));
        if (c.toWin.empty()) {
            EXPECT_EQ(h.flag(flagHeadsOrder), 0);
            EXPECT_EQ(headsShown(h), 0);
            ASSERT_TRUE(h.clickArea("S105_WizWalk"));
            EXPECT_EQ(h.flag(flagHeadsOrder), 1);
            expectHeadsOut(h);
            continue;
        }
        EXPECT_EQ(h.flag(flagHeadsOrder), c.order);
        expectHeadsOut(h);
        for (int event : c.toWin) ASSERT_TRUE(clickHead(h, event)) << head(event);
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(kEnding, kEndingScene); }));
        EXPECT_EQ(h.flag(flagHeadsOrder), 7);
    }
}

// The real program: the battle comes up and a click on the wizard reaches
// him. The whole battle to the credits is played by the walkthrough, in the
// program too.
TEST(Loc25, RealProgramStartsTheBattleAndTheWizardTakesAClick) {
    test::LocationManifest manifest = test::loc25Manifest();
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(manifest, folder.path());
    // The wizard floats in to (357, 42) and stays there; 400 frames of
    // 10 ms leave him time to arrive.
    const Rect wizardCell = layout.places.at("S105_WizWalk");
    const int wizardX = 357 + (wizardCell.right - wizardCell.left) / 2;
    const int wizardY = 42 + (wizardCell.bottom - wizardCell.top) / 2 + 60;
    const test::ProgramResult result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        {"--game", "25", "104", "96", "--debug", "--fixed-step", "10", "--frames", "450", "--click-at", "400",
         std::to_string(wizardX), std::to_string(wizardY)});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const size_t battle = result.err.find("Schauplatz 25 / Szene 105\n");
    ASSERT_NE(battle, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("→ S105_WizWalk", battle), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc25_test
