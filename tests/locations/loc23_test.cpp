// The pirate ship's deck on its stand-in: the boarding, the boxes both ways,
// the rattled door, the companion opening it, the way into the cabin and a
// walk there, a restored deck, the escape from the cabin, the sound cues,
// an origin no case knows, missing films and the real program.
#include "locations/loc23.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/path_finder.h"
#include "engine/scene.h"
#include "kit/location_harness.h"
#include "kit/run_program.h"
#include "kit/scripted_location.h"
#include "kit/synthetic_cd.h"
#include "kit/temp_dir.h"
#include "locations/loc23_manifest.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace qzt::loc23_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;

// Drives the deck through the harness and checks it from outside: story flags, spoken keys,
// visible layers, armed areas, blocked floor and the switch to the next location. A test enters
// with a scene, an origin and flags, lets the scripts come to rest and then looks; callbacks run
// during the frames catch what is over by then, such as films and hidden figures. Two flags carry
// the state: the boxes stand left at 1 and right at 2, the door is shut at 0 and open at 1. The
// last test takes the same road in the real program and reads its error output.
const LocationHarness::Flags kFreshDeck = {{flagShipBoxesSide, 1}, {flagShipDoorOpen, 0}};

// A point of each blocked strip that lies in no other.
constexpr int kBoxesX = 540, kBoxesY = 260;
// Blocked while the door is shut and free once it is open.
constexpr int kDoorX = 400, kDoorY = 215;
// The reverse of the strip at the door: free while the door is shut, blocked once it is open.
constexpr int kBesideX = 300, kBesideY = 256;

// Input alone is not enough, since a line may still be spoken or a script may still wait. The game
// pointer is tested before waitsBusy() because it can be null.
bool idle(LocationHarness& h) {
    return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
}

// A layer that does not exist counts as hidden, so a false result alone does not prove that the
// layer was loaded.
bool shown(const LocationHarness& h, const char* name) {
    const Layer* l = h.layer(name);
    return l && l->visible;
}

// An area that does not exist counts as unarmed. A check for false gains its weight from a check
// for true on the same name elsewhere in the road.
bool active(const LocationHarness& h, const char* name) {
    const Area* a = h.area(name);
    return a && a->active;
}

// Blocked strips as (boxes, at the door, beside the door).
std::tuple<bool, bool, bool> blocked(const LocationHarness& h) {
    // pathCellFree() answers for free cells, so each result is negated: true in the tuple means
    // that the hero cannot stand there.
    const PathGrid& grid = h.host.globals.pathGrid;
    return {!pathCellFree(grid, kBoxesX, kBoxesY), !pathCellFree(grid, kDoorX, kDoorY),
            !pathCellFree(grid, kBesideX, kBesideY)};
}

// Waits for rest before the click, because a click during a script would be lost, and again after
// it. A click that leads out of the deck may never come to rest here, so a pending switch request
// ends the second wait too. A failed ASSERT leaves only this helper, not the calling test; the
// trace names the area.
void clickAndSettle(LocationHarness& h, const char* area) {
    SCOPED_TRACE(area);
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    ASSERT_TRUE(h.clickArea(area));
    ASSERT_TRUE(h.runUntil([&] { return idle(h) || h.request().pending; }));
}

// The companion as a free-standing figure: where, how large, which frame.
std::tuple<double, double, double, int> sabPlace(const LocationHarness& h) {
    // Without the layer the result is all zeros, which matches none of the places the tests
    // expect.
    const AnimLayer* sab = dynamic_cast<const AnimLayer*>(h.layer("SabWalk"));
    if (!sab) return {};
    return {sab->x, sab->y, sab->zoom, sab->frame};
}

// A sound's file name without its folders.
std::string upper(const AudioBuffer* sound) {
    // A cue without a sound gives an empty name. For a name without a slash find_last_of() returns
    // npos, and npos + 1 wraps to 0, so the whole name is kept.
    if (!sound) return {};
    const std::string path = toUpperAscii(sound->name);
    return path.substr(path.find_last_of('/') + 1);
}

// The cabin as far as the road needs it: a room with a hero who walks.
test::LocationManifest cabin() { return {.location = 24, .scenes = {{.name = "S103"}}}; }

// Plays the whole road in one harness, so each stage starts from the flags and positions that the
// stage before it left. The cabin's manifest is added because the hero has to walk there after the
// switch.
TEST(Loc23, FromTheHarbourOnBoardPastTheBoxesAndTheDoorIntoTheCabin) {
    LocationHarness h({test::loc23Manifest(), cabin()}, HarnessSound::Mixer);
    bool cabinWalked = false;
    // Stands in for the cabin's script. It acts on the start event only, loads the room and
    // fetches its hero before it uses him. Without a hero cabinWalked stays false, and the wait
    // after the switch fails.
    h.host.locations[24] = [&](test::ScriptedLocation& room, int type) {
        if (type != test::kStartEvent) return;
        room.scene.load("S103", 0xffff);
        room.getViewObjects();
        if (!room.hero) return;
        room.hero->walkTo(300, 330, room.beginWait(), -1);
        cabinWalked = room.wait();
    };
    std::vector<std::string> films;
    bool heroAsLayer = false;
    // Notes a film only when its name differs from the last one, so a film shown over many frames
    // gives one entry.
    h.duringFrame = [&](int) {
        const AnimLayer* modal = h.host.scene.modal;
        if (modal && (films.empty() || films.back() != modal->name)) films.push_back(modal->name);
        // During the boarding the hero is not in actor slot 0 but among the scene's layers; this
        // looks for him there. The test for location 23 keeps the cabin's hero out of it.
        const Game* game = h.host.ctx.game.get();
        if (game && game->location == 23 && game->hero && !h.host.scene.actors[0])
            heroAsLayer = heroAsLayer || std::find(std::begin(h.host.scene.layers), std::end(h.host.scene.layers),
                                                   game->hero) != std::end(h.host.scene.layers);
    };
    ASSERT_TRUE(h.startGame(23, 103, 100, kFreshDeck));
    ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
    // Asked for as 103, the deck keeps that number.
    EXPECT_EQ(h.scene(), 103);
    EXPECT_EQ(films, (std::vector<std::string>{"S102_EnterShip"}));
    EXPECT_TRUE(heroAsLayer);
    Actor* hero = h.host.scene.actors[0];
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->visible);
    EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(131, 330));
    // Free cue slots are passed over; what remains must be the two steps, in this order.
    std::vector<std::pair<int, std::string>> heroCues;
    for (const AnimCue& cue : hero->cues)
        if (cue.kind != kCueFree) heroCues.push_back({cue.frame, upper(cue.sound)});
    EXPECT_EQ(heroCues, (std::vector<std::pair<int, std::string>>{{64, "GEN_STEPLEFT.WAV"},
                                                                   {70, "GEN_STEPRIGHT.WAV"}}));
    // The doubles are compared exactly, which works because the deck sets whole numbers.
    EXPECT_EQ(sabPlace(h), std::make_tuple(358.0, 151.0, 238.0, 52));
    EXPECT_TRUE(shown(h, "SabWalk") && shown(h, "S102_KisteLinks") && shown(h, "S102_TuerZu"));
    EXPECT_FALSE(shown(h, "S102_KisteRechts") || shown(h, "S102_TuerOffen"));
    // With the boxes on the left the shut door cannot be clicked, and the way down is not armed
    // either.
    EXPECT_FALSE(active(h, "S102_TuerZu"));
    EXPECT_FALSE(active(h, "S102_To103"));
    EXPECT_EQ(blocked(h), std::make_tuple(true, true, false));
    EXPECT_EQ(h.musicNames(), (std::vector<std::string>{"Loc23_PirateShip"}));

    clickAndSettle(h, "SabWalk");
    clickAndSettle(h, "S102_To100");
    // This compares the whole list of lines, so it also shows that the boarding itself said
    // nothing. The way back to the harbour only gets an answer, and the location stays 23.
    EXPECT_EQ(h.spoken, (std::vector<LocationHarness::Line>{{"102_SAB_04", ""}, {"102_SAB_05", ""}}));
    EXPECT_EQ(h.location(), 23);

    clickAndSettle(h, "S102_KisteLinks");
    EXPECT_EQ(h.flag(flagShipBoxesSide), 2);
    EXPECT_EQ(h.spoken.back().key, "102_ROD_02");
    EXPECT_TRUE(shown(h, "S102_KisteRechts"));
    EXPECT_FALSE(shown(h, "S102_KisteLinks"));
    // Moving the boxes arms the shut door and frees their strip. The way down waits for the door
    // to open.
    EXPECT_TRUE(active(h, "S102_TuerZu"));
    EXPECT_FALSE(active(h, "S102_To103"));
    EXPECT_EQ(blocked(h), std::make_tuple(false, true, false));

    const AnimLayer* rattle = dynamic_cast<const AnimLayer*>(h.layer("S102_RodRuettel"));
    ASSERT_TRUE(rattle);
    bool rattled = false, heroHiddenWhileRattling = false;
    // The animation is over once the click has settled, so it is watched frame by frame. One
    // playing frame with the hero hidden is enough to set the second flag.
    h.duringFrame = [&](int) {
        if (!rattle->playing) return;
        rattled = true;
        heroHiddenWhileRattling = heroHiddenWhileRattling || !hero->visible;
    };
    clickAndSettle(h, "S102_TuerZu");
    EXPECT_TRUE(rattled && heroHiddenWhileRattling);
    EXPECT_TRUE(hero->visible);
    EXPECT_EQ(h.spoken.back().key, "102_ROD_01");

    bool inputDuringDoor = false;
    const AnimLayer* sabDoor = dynamic_cast<const AnimLayer*>(h.layer("S102_SabTuer"));
    ASSERT_TRUE(sabDoor);
    h.duringFrame = [&](int) { inputDuringDoor = inputDuringDoor || (sabDoor->playing && h.inputOn()); };
    // The count taken before the click shows that opening the door costs exactly one line.
    const size_t before = h.spoken.size();
    clickAndSettle(h, "SabWalk");
    EXPECT_EQ(h.spoken.size(), before + 1);
    EXPECT_EQ(h.spoken.back().key, "102_SAB_03");
    EXPECT_FALSE(inputDuringDoor);
    EXPECT_EQ(h.flag(flagShipDoorOpen), 1);
    EXPECT_EQ(sabPlace(h), std::make_tuple(251.0, 96.0, 111.0, 12));
    EXPECT_TRUE(shown(h, "S102_TuerOffen") && shown(h, "SabWalk"));
    EXPECT_FALSE(shown(h, "S102_TuerZu"));
    EXPECT_TRUE(active(h, "S102_To103"));
    EXPECT_EQ(std::get<2>(blocked(h)), true);
    // The callback holds a pointer to a layer of the deck, so it is removed before the deck goes
    // away.
    h.duringFrame = nullptr;

    clickAndSettle(h, "SabWalk");
    EXPECT_EQ(h.spoken.back().key, "102_SAB_04");
    EXPECT_EQ(h.flag(flagShipDoorOpen), 1);

    // Down into the cabin; the hero with the deck's step cues is gone with
    // the deck's sounds, and the cabin's hero walks.
    ASSERT_TRUE(h.clickArea("S102_To103"));
    // The switch counts as reached before the old location is gone; the next wait runs until the
    // cabin's hero has walked and the list of retired locations is empty.
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(24, 103); }));
    EXPECT_TRUE(h.runUntil([&] { return cabinWalked && h.host.ctx.retired.empty(); }));
    // The origin is the number the deck was entered with, 103, and not the 102 in its scene's
    // name.
    EXPECT_EQ(h.origin(), 103);
    h.runFrames(50);
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Pushes the boxes right and back left, once with the door shut and once with it open. The result
// is not simply the starting state: with an open door the way down is armed at the start but
// unarmed after the push back, although both flags have the same values.
TEST(Loc23, BoxesPushedBackBlockTheStripAndCloseTheWayAgain) {
    for (int doorOpen : {0, 1}) {
        SCOPED_TRACE(doorOpen);
        LocationHarness h(test::loc23Manifest());
        ASSERT_TRUE(h.startGame(23, 103, 100, {{flagShipBoxesSide, 1}, {flagShipDoorOpen, doorOpen}}));
        // An open door lets the way in stay armed; it leads nowhere while the boxes stand left.
        EXPECT_EQ(active(h, "S102_To103"), doorOpen == 1);
        clickAndSettle(h, "S102_KisteLinks");
        EXPECT_EQ(h.flag(flagShipBoxesSide), 2);
        EXPECT_EQ(active(h, "S102_To103"), doorOpen == 1);
        EXPECT_EQ(active(h, "S102_TuerZu"), doorOpen == 0);
        clickAndSettle(h, "S102_KisteRechts");
        EXPECT_EQ(h.flag(flagShipBoxesSide), 1);
        // The same line comes with each push, so two pushes make two.
        EXPECT_EQ(h.timesSaid("102_ROD_02"), 2);
        EXPECT_TRUE(shown(h, "S102_KisteLinks"));
        EXPECT_FALSE(shown(h, "S102_KisteRechts"));
        EXPECT_FALSE(active(h, "S102_To103"));
        EXPECT_FALSE(active(h, "S102_TuerZu"));
        // Only the strip of the boxes is checked, as the other two depend on the door and differ
        // between the two rounds.
        EXPECT_TRUE(std::get<0>(blocked(h)));
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero);
        EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(343, 267));
        // Neither the door nor the way down answers now.
        h.spoken.clear();
        // The click has to fail because the area is unarmed. The lines were cleared just before,
        // so an empty list means that nothing answered it.
        EXPECT_FALSE(h.clickArea("S102_To103", 50));
        EXPECT_TRUE(h.spoken.empty());
        EXPECT_FALSE(h.exitReached(24, 103));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc23, ARestoredDeckSkipsTheBoardingAndPutsTheCompanionWhereTheDoorLeftHer) {
    // The boxes stand right in both rows, so only the door decides: open puts the companion at
    // (251, 96) and blocks the strip beside the door, shut puts her at (358, 151) and blocks the
    // strip at the door.
    const struct {
        int doorOpen;
        std::tuple<double, double, double, int> sab;
        std::tuple<bool, bool, bool> strips;
    } cases[] = {{1, {251, 96, 111, 12}, {false, false, true}}, {0, {358, 151, 238, 52}, {false, true, false}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doorOpen);
        LocationHarness h(test::loc23Manifest());
        bool filmShown = false;
        h.duringFrame = [&](int) { filmShown = filmShown || h.host.scene.modal; };
        // Origin 100 plays the boarding film at a normal start. Here no film may show, and the
        // hero keeps the saved foot point (590, 330) instead of the boarding's (131, 330).
        ASSERT_TRUE(h.restore(23, 103, 100, {{flagShipBoxesSide, 2}, {flagShipDoorOpen, c.doorOpen}}, {},
                              {.x = 590, .y = 330, .direction = kDirUp}));
        // A player's first click comes some frames after the load.
        h.runFrames(5);
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        EXPECT_FALSE(filmShown);
        h.duringFrame = nullptr;
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero);
        EXPECT_TRUE(hero->visible);
        EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(590, 330));
        EXPECT_EQ(sabPlace(h), c.sab);
        EXPECT_EQ(blocked(h), c.strips);
        EXPECT_EQ(shown(h, "S102_TuerOffen"), c.doorOpen == 1);
        EXPECT_EQ(active(h, "S102_To103"), c.doorOpen == 1);
        EXPECT_EQ(active(h, "S102_TuerZu"), c.doorOpen == 0);
        // The same click has two outcomes: with the door open she only speaks, with it shut she
        // opens it and the flag becomes 1.
        clickAndSettle(h, "SabWalk");
        if (c.doorOpen) EXPECT_EQ(h.saidKeys(), (std::vector<std::string>{"102_SAB_04"}));
        else EXPECT_EQ(h.flag(flagShipDoorOpen), 1);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// From the cabin only the film plays; the deck is never armed. The cues are
// read here, where the escape film is the modal picture.
TEST(Loc23, FromTheCabinTheEscapeFilmLeadsToTheHarbourWithItsCues) {
    LocationHarness h(test::loc23Manifest(), HarnessSound::Mixer);
    std::vector<std::string> films;
    std::vector<std::tuple<int, std::string, unsigned, int>> escapeCues;
    bool armedDuringFilm = false;
    h.duringFrame = [&](int) {
        const AnimLayer* modal = h.host.scene.modal;
        // The pointer moves in every frame, also before and after the film, so that the scene
        // handles it while the deck is unarmed and while the location changes.
        h.host.scene.onMouseMove(320, 240);
        if (!modal) return;
        if (films.empty() || films.back() != modal->name) films.push_back(modal->name);
        for (const char* name : {"S102_To100", "S102_To103", "S102_KisteLinks", "SabWalk"})
            armedDuringFilm = armedDuringFilm || active(h, name);
        // The cues are copied once, from the first film frame that has some, so they have to be
        // complete by the time the film is shown.
        if (!escapeCues.empty()) return;
        for (const AnimCue& cue : modal->cues)
            if (cue.kind != kCueFree) escapeCues.push_back({cue.frame, upper(cue.sound), cue.kind, cue.freq});
    };
    ASSERT_TRUE(h.startGame(23, 102, 103, kFreshDeck));
    ASSERT_TRUE(h.runUntil([&] { return h.exitReached(8, 100); }));
    EXPECT_TRUE(h.runUntil([&] { return h.location() == 8 && h.host.ctx.retired.empty(); }));
    EXPECT_EQ(h.host.scene.modal, nullptr);
    EXPECT_EQ(films, (std::vector<std::string>{"S102_Escape"}));
    EXPECT_FALSE(armedDuringFilm);
    // One switch only, and it leaves from 102, the scene number this start asked for.
    EXPECT_EQ(h.switches().size(), 1u);
    EXPECT_EQ(h.switches()[0].from, 102);

    const std::string creak = "SFX_WOOD_CREAKING.WAV", splash = "SFX_WATERSPLASH.WAV";
    using Cue = std::tuple<int, std::string, unsigned, int>;
    // The comparison depends on the order. Where two sounds share a frame, as at 81, each has an
    // entry of its own, the creak before the splash. The last cue, at 135, is the final frame of a
    // film of 136 counted from 0.
    EXPECT_EQ(escapeCues, (std::vector<Cue>{{21, splash, kCuePlain, 0},
                                            {52, creak, kCuePlain, 0},
                                            {69, creak, kCuePlain, 0},
                                            {72, splash, kCuePlain, 0},
                                            {81, creak, kCuePlain, 0},
                                            {81, splash, kCuePlain, 0},
                                            {93, creak, kCuePlain, 0},
                                            {93, splash, kCuePlain, 0},
                                            {102, creak, kCuePlain, 0},
                                            {102, splash, kCuePlain, 0},
                                            {113, creak, kCuePlain, 0},
                                            {113, splash, kCuePlain, 0},
                                            {133, "SFX_EXPLOSION_MISC2.WAV", kCuePlain, 0},
                                            {135, "SFX_EXPLOSION_BASS.WAV", kCuePlain, 0}}));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Reads the cues right after the start, without waiting for the boarding to end, so they have to
// be attached by then.
TEST(Loc23, TheDeckAnimationsCarryTheirCuesAndTheSoundsTheirVolumes) {
    LocationHarness h(test::loc23Manifest(), HarnessSound::Mixer);
    ASSERT_TRUE(h.startGame(23, 103, 100, kFreshDeck));
    using Cue = std::tuple<int, std::string, unsigned, int, int>;  // frame, sound, kind, rate, its volume
    // Returns the used cues in the order they are stored. A missing animation gives an empty list,
    // which fails because no expected list is empty. The volume is read from the sound itself and
    // not from the cue; -1 marks a cue without a sound.
    auto cuesOf = [&](const char* name) {
        std::vector<Cue> out;
        const AnimLayer* anim = dynamic_cast<const AnimLayer*>(h.layer(name));
        if (!anim) return out;
        for (const AnimCue& cue : anim->cues)
            if (cue.kind != kCueFree)
                out.push_back({cue.frame, upper(cue.sound), cue.kind, cue.freq, cue.sound ? cue.sound->volume : -1});
        return out;
    };
    const std::string left = "GEN_STEPLEFT.WAV", right = "GEN_STEPRIGHT.WAV";
    std::vector<Cue> walk;
    // All left steps are stored before all right ones, although they alternate in time: 3 left, 8
    // right, 14 left, 19 right.
    for (int frame : {3, 14, 25, 38, 49, 60, 73, 85}) walk.push_back({frame, left, kCuePlain, 0, 90});
    for (int frame : {8, 19, 30, 43, 54, 66, 79, 91}) walk.push_back({frame, right, kCuePlain, 0, 90});
    const std::string pushed = "SFX_BOX_PUSHED.WAV";
    // The rows follow the stored order and not the frames, which is why the rattling lists 27
    // before 7. The pushed boxes are the ones whose cues carry a rate of their own, 80, beside the
    // volume of 80.
    const struct {
        const char* anim;
        std::vector<Cue> cues;
    } cases[] = {
        {"S102_SabTuer", {{13, "SFX_DOOR_SLAMMED.WAV", kCuePlain, 0, 90}}},
        {"SabWalk", walk},
        {"S102_KisteNachLinks",
         {{12, pushed, kCueWithParams, 80, 80}, {41, "SFX_BOX_PUSHED_SHORT.WAV", kCueWithParams, 80, 80}}},
        {"S102_KisteNachRechts", {{12, pushed, kCueWithParams, 80, 80}}},
        {"S102_RodRuettel",
         {{27, "SFX_WOOD_CREAKING.WAV", kCuePlain, 0, 100},
          {7, "SFX_WOOD_CREAKING.WAV", kCuePlain, 0, 100},
          {48, "SFX_METAL_DOUBLEHIT.WAV", kCuePlain, 0, 100}}},
    };
    for (const auto& c : cases) EXPECT_EQ(cuesOf(c.anim), c.cues) << c.anim;
}

// Only the start option reaches the deck from elsewhere: it stays dead,
// with input on. Missing films are skipped and the road goes on.
TEST(Loc23, AnUnknownOriginLeavesADeadDeckAndMissingFilmsAreSkipped) {
    // Scene 102 is asked for each time; of the origins tried in these tests only 103 starts the
    // escape from there.
    for (int origin : {0, 102, kOriginPreset1}) {
        SCOPED_TRACE(origin);
        LocationHarness h(test::loc23Manifest());
        ASSERT_TRUE(h.startGame(23, 102, origin, kFreshDeck));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero);
        EXPECT_FALSE(hero->visible);
        // Empty area slots are skipped, so this says that no existing area is armed.
        EXPECT_TRUE(std::none_of(std::begin(h.host.scene.areas), std::end(h.host.scene.areas),
                                 [](const auto& a) { return a && a->active; }));
        EXPECT_TRUE(h.inputOn());
        EXPECT_EQ(h.host.scene.modal, nullptr);
    }

    test::LocationManifest manifest = test::loc23Manifest();
    // The layers stay and only the films go, so the rest of the deck has to end up as it does
    // after a shown film.
    manifest.films.clear();
    {
        LocationHarness h(manifest);
        ASSERT_TRUE(h.startGame(23, 103, 100, kFreshDeck));
        ASSERT_TRUE(h.runUntil([&] { return idle(h); }));
        const Actor* hero = h.host.scene.actors[0];
        ASSERT_TRUE(hero);
        EXPECT_TRUE(hero->visible);
        EXPECT_EQ(std::make_pair(hero->footX, hero->footY), std::make_pair(131, 330));
        EXPECT_EQ(sabPlace(h), std::make_tuple(358.0, 151.0, 238.0, 52));
        const std::vector<std::string> missing = h.missingKeys();
        // The skipped film is still reported as missing, so the gap is not passed over in silence.
        EXPECT_NE(std::find(missing.begin(), missing.end(), "Datei LOC23/S102_ENTERSHIP.AVI"), missing.end());
    }
    // A second harness on the same manifest, for the other direction: the escape has to reach the
    // harbour without its film.
    LocationHarness h(manifest);
    ASSERT_TRUE(h.startGame(23, 102, 103, kFreshDeck));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(8, 100); }));
}

// The real program: on board from the harbour, the boxes, the companion at
// the door and the way down. A scripted click that comes while a script
// keeps input off is lost, and one on the floor sends the hero walking off a
// script's walk; so each kind of click has a stretch of frames of its own,
// long enough for its script.
TEST(Loc23, TheRealProgramBoardsOpensTheDoorAndGoesDownIntoTheCabin) {
    test::TempDir home, folder;
    // The layout comes from writing the same data the program will read, so its click points fit
    // the areas on that screen.
    const test::StandinLayout layout = test::writeLocationStandin(test::loc23Manifest(), folder.path());
    test::SyntheticCd::writeMenu(folder.path());
    std::vector<std::string> args = {"--game", "23", "103", "100", "--fixed-step", "10", "--frames", "6000"};
    auto click = [&](int frame, test::ClickPoint p) {
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(p.x), std::to_string(p.y)});
    };
    click(800, layout.clickPoints.at("S102_KisteLinks"));
    // The companion where the deck puts her: at (358, 151), 238 percent of the stand-in's 32 pixels.
    for (int frame : {1600, 1900, 2200}) click(frame, {358 + 38, 151 + 38 + 60});
    // Seven tries, from 3800 to 5600 in steps of 300, all below the limit of 6000 frames. The
    // program ends at the first sight of the cabin's line, so the clicks left over are not needed.
    for (int frame = 3800; frame <= 5600; frame += 300) click(frame, layout.clickPoints.at("S102_To103"));
    test::ProgramOptions options;
    options.terminateOn = "Schauplatz 24 / Szene 103";
    options.timeoutSeconds = 240;
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true}, args,
        options);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The second search starts where the deck's line was found, so the cabin has to come after the
    // deck in the output and not merely appear somewhere in it.
    const size_t deck = result.err.find("Schauplatz 23 / Szene 103\n");
    ASSERT_NE(deck, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 24 / Szene 103", deck), std::string::npos) << result.err;
}

}  // namespace
}  // namespace qzt::loc23_test
