// The hero's home played on its stand-in: the main road from a new game to
// the office, every exit and entry of its five scenes, the sack, the troot,
// the canal talk, the glider's bobbing, the ambience and what happens when
// a wait is cut short or data is missing; and one run of the real program.
#include "locations/loc01_manifest.h"

#include "kit/frame_pictures.h"
#include "kit/location_harness.h"
#include "kit/menu_scene.h"
#include "kit/run_program.h"
#include "kit/temp_dir.h"

#include "data/data_paths.h"
#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/audio_manager.h"
#include "engine/engine_globals.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/menu_commands.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_menu.h"
#include "game/speech.h"
#include "locations/location.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qzt::loc01_test {
namespace {

using test::HarnessSound;
using test::LocationHarness;
using test::MenuScene;

constexpr int kHome = 7, kLowerFloor = 1007, kFlightMap = 8, kStreet = 9, kCanal = 46;
const std::map<int, int> kHomeFlagsAtStart = {
    {flagKanalAtHome, 1}, {flagKanalTalkStage, 1}, {flagSackDropped, 0}, {flagKanalRequest, 0}};
constexpr LocationHarness::HeroPlace kStandHere{.x = test::kStandinHeroX, .y = test::kStandinHeroY, .direction = 0};

// What the player saw and heard, frame by frame: the cameras' frames, the
// hero's place when each camera began, the voice lines, the sound effects
// in the order they started and the glider's bobbing.
struct Watch {
    struct Shown {
        std::string name;
        int frame;
    };
    explicit Watch(LocationHarness& harness) : h(harness) {
        h.duringFrame = [this](int) { look(); };
    }

    void look() {
        Scene& scene = h.host.scene;
        const Actor* hero = scene.actors[0];
        // A film's frame counts as shown once the film showed one more picture;
        // its number runs one past the last picture at the end of a play.
        if (const AnimLayer* cam = scene.modal; cam && cam->visible) {
            if (cam != camera) {
                camera = cam;
                camShown = 0;
                if (hero && !heroAtStart.contains(cam->name)) heroAtStart[cam->name] = {hero->footX, hero->footY};
            }
            const auto length = h.layout.filmFrames.find(cam->name + ".AVI");
            if (cam->shownCount != camShown && length != h.layout.filmFrames.end() && cam->frame >= 0 &&
                cam->frame < length->second)
                shown.push_back({cam->name, cam->frame});
            camShown = cam->shownCount;
        }
        if (const Game* game = h.host.ctx.game.get(); game && game->speech && !game->speech->text.empty())
            if (lines.empty() || lines.back() != game->speech->text) lines.push_back(game->speech->text);
        if (const AudioManager* audio = h.host.globals.audio) {
            for (const AudioBuffer* sound : audio->slots) {
                if (!sound || sound->type != kSoundSfx || !sound->playing) continue;
                unsigned& last = started[sound];
                if (sound->startTime == last) continue;
                last = sound->startTime;
                std::string stem = sound->name.substr(sound->name.find_last_of('/') + 1);
                sounds.push_back(stem.substr(0, stem.find('.')));
            }
        }
        if (h.host.ctx.game.get() != bobOwner) {
            bobOwner = h.host.ctx.game.get();
            bobTargets.clear();
        }
        if (h.scene() == kHome)
            for (const Layer* layer : scene.layers)
                if (layer && layer->name == "GliderLayer" && layer->tweenSteps > 0 &&
                    (bobTargets.empty() || bobTargets.back() != layer->tweenTarget[1]))
                    bobTargets.push_back(int(layer->tweenTarget[1]));
    }

    std::vector<int> framesOf(const std::string& name) const {
        std::vector<int> frames;
        for (const Shown& s : shown)
            if (s.name == name) frames.push_back(s.frame);
        return frames;
    }
    std::vector<std::string> cameras() const {
        std::vector<std::string> names;
        for (const Shown& s : shown)
            if (names.empty() || names.back() != s.name) names.push_back(s.name);
        return names;
    }
    std::vector<std::string> steps() const {
        std::vector<std::string> out;
        for (const std::string& s : sounds)
            if (s.starts_with("Gen_Step")) out.push_back(s == "Gen_StepLeft" ? "L" : "R");
        return out;
    }
    bool said(const std::string& key) const { return saidText("Text " + key); }
    bool saidText(const std::string& text) const { return std::count(lines.begin(), lines.end(), text) > 0; }
    bool heard(const std::string& stem) const { return std::count(sounds.begin(), sounds.end(), stem) > 0; }
    // The camera played every frame from `first` to `last` in order.
    bool playedWhole(const std::string& name, int first, int last) const {
        std::vector<int> want;
        for (int f = first; f <= last; ++f) want.push_back(f);
        return framesOf(name) == want;
    }

    // runUntil, then one more look: the frame that met the condition is not
    // looked at by the start of a later one.
    bool until(const std::function<bool()>& done, int frameLimit = 3000) {
        const bool met = h.runUntil(done, frameLimit);
        look();
        return met;
    }

    LocationHarness& h;
    const AnimLayer* camera = nullptr;
    int camShown = 0;
    std::vector<Shown> shown;
    std::map<std::string, std::pair<int, int>> heroAtStart;
    std::vector<std::string> lines;
    std::map<const AudioBuffer*, unsigned> started;
    std::vector<std::string> sounds;
    // The glider's tween targets since the running location was made.
    const Game* bobOwner = nullptr;
    std::vector<int> bobTargets;
};

// The places this one leads to are other locations; there nothing happens.
class Elsewhere : public Game {
public:
    using Game::Game;
};

// With `onlyFirst` every place is elsewhere after the first, the home's other scenes too.
void parkOtherLocations(LocationHarness& h, bool onlyFirst = false) {
    h.testLocations = [onlyFirst, made = 0](GameContext& ctx, int loc, int scene, int from) mutable -> std::unique_ptr<Game> {
        if (loc == 1 && (!onlyFirst || made++ == 0)) return nullptr;
        return std::make_unique<Elsewhere>(ctx, loc, scene, from);
    };
}

// A new game at a scene of the home, set up as startGame does it. The entry
// runs, waits and all, inside the frame step of the switch, so it is given
// the room of a whole run, and the switches it makes stay on record.
void enter(LocationHarness& h, int scene, int origin, const LocationHarness::Flags& flags = {},
           const std::vector<int>& items = {}) {
    h.host.ctx.state.reset();
    for (const auto& [index, value] : flags) h.host.ctx.state.flag(index) = value;
    h.host.scene.inventory->clear();
    for (int item : items) h.host.scene.inventory->add(item);
    h.host.request(1, scene, origin);
}

bool entryDone(LocationHarness& h) { return h.location() == 1 && h.inputOn(); }

// Input on and no voice line running, so that the next click is not taken
// as the end of a line.
bool quiet(LocationHarness& h) { return h.inputOn() && !h.host.globals.speechActive; }

const Actor& heroOf(LocationHarness& h) { return *h.host.scene.actors[0]; }

bool heroAt(LocationHarness& h, int x, int y) {
    const Actor* hero = h.host.scene.actors[0];
    return hero && hero->footX == x && hero->footY == y;
}

bool ambienceArmed(LocationHarness& h) {
    const auto& timers = h.host.globals.runningTimers;
    return std::any_of(timers.begin(), timers.end(), [](const Event* e) { return e->number == 200 && e->timerRunning; });
}

bool alternates(const std::vector<int>& targets, int count) {
    if (int(targets.size()) < count) return false;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] != (i % 2 == 0 ? 63 : 65)) return false;
    return true;
}

TEST(Loc01, NewGameWithoutTheIntroGoesUpToTheOffice) {
    for (const HarnessSound sound : {HarnessSound::Off, HarnessSound::Mixer}) {
        SCOPED_TRACE(sound == HarnessSound::Off ? "ohne Ton" : "mit Mischer");
        LocationHarness h(test::loc01Manifest(), sound);
        parkOtherLocations(h);
        Watch watch(h);
        enter(h, kHome, kOriginIntroEnd);
        ASSERT_TRUE(watch.until([&] { return h.location() == 4; }));
        EXPECT_TRUE(h.exitReached(4, 6));
        EXPECT_EQ(watch.cameras(), (std::vector<std::string>{"ReturnHomeCam_mk", "StairHomeUpCam_mk"}));
        EXPECT_TRUE(watch.playedWhole("ReturnHomeCam_mk", 0, 19));
        EXPECT_TRUE(watch.said("005_ROD_01"));
        EXPECT_EQ(watch.heroAtStart["StairHomeUpCam_mk"], (std::pair<int, int>{104, 142}));
        EXPECT_TRUE(watch.playedWhole("StairHomeUpCam_mk", 0, 27));
        if (sound == HarnessSound::Mixer) {
            EXPECT_EQ(watch.steps(), (std::vector<std::string>{"L", "R", "L", "R", "L"}));
            EXPECT_TRUE(watch.heard("Sfx_Glider_PassingBy"));
        }
        EXPECT_EQ(h.location(), 4);
        EXPECT_EQ(h.origin(), kHome);
        EXPECT_EQ(h.flag(flagKanalAtHome), 1);
        EXPECT_EQ(h.flag(flagKanalTalkStage), 1);
        EXPECT_EQ(h.flag(flagSackDropped), 0);
        EXPECT_TRUE(h.inventory().empty());
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Entries by scene and origin: the camera (or lift ride) played with its
// first and last frame, the step sounds after its ranges, where the hero
// ends up and where, if anywhere, the entry leads on.
TEST(Loc01, EntriesByOrigin) {
    struct Case {
        int scene, origin;
        LocationHarness::Flags flags;
        std::vector<std::string> cameras;
        int first, last;  // of the first camera
        std::vector<std::string> steps;
        int heroX, heroY;
        std::optional<std::pair<int, int>> exit = std::nullopt;
    } cases[] = {
        {kHome, kFlightMap, {}, {"ReturnHomeCam_mk"}, 0, 19, {}, 315, 157},
        {kHome, 12, {}, {"ReturnHomeCam_mk"}, 15, 19, {}, 315, 157},
        {kHome, 26, {{flagKanalAtHome, 0}}, {"ReturnHomeCam_ok"}, 15, 19, {}, 315, 157},
        {kHome, kOriginPreset1, {}, {"ReturnHomeCam_mk"}, 15, 19, {}, 315, 157},
        {kHome, 4, {}, {"ReturnHomeCam_mk", "StairHomeUpCam_mk"}, 15, 19, {"L", "R", "L", "R", "L"}, 104, 142,
         std::pair{4, 6}},
        {kHome, 6, {}, {"StairHomeDownCam_mk"}, 0, 25, {"R", "L", "R", "L"}, 123, 156},
        {kHome, kLowerFloor, {}, {"StairLiftRaufCam_mk"}, 0, 24, {"R", "L", "R", "R", "R"}, 392, 174},
        {kHome, kStreet, {{flagKanalAtHome, 0}}, {"StairLiftRaufCam_ok"}, 0, 24, {"R", "L", "R", "R", "R"}, 392, 174},
        {kHome, kCanal, {}, {"StairLiftRaufCam_mk"}, 0, 24, {"R", "L", "R", "R", "R"}, 392, 174},
        {kLowerFloor, kCanal, {}, {"LiftRunterMitte_mk"}, 0, 9, {}, 308, 198},
        {kLowerFloor, kCanal, {{flagKanalAtHome, 0}}, {"LiftRunterMitte_ok"}, 0, 9, {}, 308, 198},
        {kLowerFloor, kStreet, {}, {"LiftRaufMitte"}, 0, 9, {}, 308, 198},
        {kLowerFloor, kHome, {}, {}, 0, 0, {}, 308, 198},
        {kStreet, 10, {}, {}, 0, 0, {}, 469, 277},
        {kStreet, kLowerFloor, {}, {}, 0, 0, {}, 161, 271},
        {kCanal, 47, {}, {"KanalRausCam"}, 0, 29, {}, 264, 284},
        {kCanal, kLowerFloor, {}, {}, 0, 0, {}, 396, 180},
        {kCanal, kLowerFloor, {{flagKanalAtHome, 0}}, {}, 0, 0, {}, 396, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Szene " << c.scene << " von " << c.origin);
        LocationHarness h(test::loc01Manifest(), HarnessSound::Mixer);
        parkOtherLocations(h);
        Watch watch(h);
        enter(h, c.scene, c.origin, c.flags);
        if (c.exit) {
            ASSERT_TRUE(watch.until([&] { return h.location() == c.exit->first && h.scene() == c.exit->second; }));
        } else {
            ASSERT_TRUE(watch.until([&] { return entryDone(h) && heroAt(h, c.heroX, c.heroY); }));
        }
        EXPECT_EQ(watch.cameras(), c.cameras);
        if (!c.cameras.empty()) {
            const std::vector<int> frames = watch.framesOf(c.cameras[0]);
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.front(), c.first);
            EXPECT_EQ(frames.back(), c.last);
        }
        EXPECT_EQ(watch.steps(), c.steps);
        if (c.exit) {
            EXPECT_EQ(watch.heroAtStart[c.cameras.back()], (std::pair<int, int>{c.heroX, c.heroY}));
        }
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc01, ArrivalFromTheSewerDrivesTheCanalCharacterOutFirst) {
    LocationHarness h(test::loc01Manifest());
    parkOtherLocations(h);
    enter(h, kCanal, 47);
    ASSERT_TRUE(h.runUntil([&] { return entryDone(h); }));
    EXPECT_EQ(h.flag(flagKanalAtHome), 0);
    ASSERT_NE(h.host.scene.background, nullptr);
    EXPECT_EQ(h.host.scene.background->name, "back46_ok");
    EXPECT_EQ(h.layer("KanalTalk"), nullptr);
    // The corridor is open and the canal leads into the sewer.
    ASSERT_TRUE(h.clickArea("046_Gang"));
    ASSERT_TRUE(h.runUntil([&] { return quiet(h); }));
    ASSERT_TRUE(h.clickArea("046_Kanal"));
    EXPECT_TRUE(h.runUntil([&] { return h.exitReached(7, 47); }));
    EXPECT_TRUE(test::noMissingKeys(h));
}

// Every exit: the scene (entered without its arrival, as a restored game
// is), what the player clicks, the story state, and the request it makes.
TEST(Loc01, ExitsLeadWhereTheyShould) {
    struct Case {
        int scene;
        const char* area;
        LocationHarness::Flags flags;
        std::vector<int> items;
        int location, toScene;
        std::vector<std::string> cameras = {};
    } cases[] = {
        {kHome, "007a_Tuer", {}, {}, 4, 6, {"StairHomeUpCam_mk"}},
        {kHome, "007a_Treppe", {}, {}, 1, kLowerFloor, {"StairLiftRunterCam_mk"}},
        {kHome, "GliderLayer", {{flagKanalAtHome, 0}}, {}, 1, kFlightMap, {"FlyWegCam_ok"}},
        {kLowerFloor, "007b_UntererStock", {}, {}, 1, kCanal, {"LiftMitteRunter_mk"}},
        {kLowerFloor, "007b_LiftRunter", {{flagKanalAtHome, 0}}, {}, 1, kCanal, {"LiftMitteRunter_ok"}},
        {kLowerFloor, "007b_Lift", {}, {}, 1, kStreet, {"LiftMitteRauf"}},
        {kLowerFloor, "007b_Treppe", {}, {}, 1, kHome},
        {kStreet, "009_Lift", {}, {}, 1, kLowerFloor},
        {kStreet, "009_Tuer", {}, {}, 5, 10},
        {kCanal, "046_Kanal", {{flagKanalAtHome, 0}}, {}, 7, 47, {"KanalReinCam"}},
        {kCanal, "046_Lift", {}, {}, 1, kLowerFloor},
        {kCanal, "046_Lift", {{flagKanalAtHome, 0}}, {}, 1, kLowerFloor},
        {kFlightMap, "008_Office", {}, {}, 1, kHome},
        {kFlightMap, "008_Kloster", {}, {}, 6, 26, {"FlyGanzWegCam"}},
        {kFlightMap, "008_Kneipe", {}, {}, 3, 12, {"FlyGanzWegCam"}},
        {kFlightMap, "008_Raus", {}, {14}, 31, 113, {"FlyGanzWegCam"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Szene " << c.scene << ", " << c.area);
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h, true);
        Watch watch(h);
        // The flight map is only ever entered from home; its entry does not wait.
        if (c.scene == kFlightMap) {
            ASSERT_TRUE(h.startGame(1, c.scene, kHome, c.flags, c.items));
        } else {
            ASSERT_TRUE(h.restore(1, c.scene, 0, c.flags, c.items, kStandHere));
        }
        ASSERT_TRUE(h.clickArea(c.area));
        ASSERT_TRUE(watch.until([&] { return h.location() == c.location && h.scene() == c.toScene; }));
        EXPECT_TRUE(h.exitReached(c.location, c.toScene));
        EXPECT_EQ(watch.cameras(), c.cameras);
        for (auto [f, value] : kHomeFlagsAtStart) {
            if (const auto given = c.flags.find(f); given != c.flags.end()) value = given->second;
            EXPECT_EQ(h.flag(f), value) << "Flag " << f;
        }
        EXPECT_EQ(h.inventory(), c.items);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

// Clicks that make the hero say something and lead nowhere.
TEST(Loc01, RemarksStayInTheScene) {
    struct Case {
        int scene;
        const char* area;  // null: item 13 is clicked
        LocationHarness::Flags flags;
        std::vector<int> items;
        std::set<std::string> lines;  // one of them is said
    } cases[] = {
        {kHome, "007a_Pflanze", {}, {}, {"007_ROD_05"}},
        {kHome, "007a_Schild", {}, {}, {"007_ROD_02", "007_ROD_03", "007_ROD_04"}},
        {kHome, nullptr, {{flagKanalAtHome, 0}}, {13}, {"Das ist 13."}},
        {kLowerFloor, "007b_Pflanze", {}, {}, {"007_ROD_05"}},
        {kLowerFloor, "007b_Schild", {}, {}, {"007_ROD_02", "007_ROD_03", "007_ROD_04"}},
        {kStreet, "009_Pflanze", {}, {}, {"009_ROD_03"}},
        {kStreet, "009_SchildLinks", {}, {}, {"009_ROD_01"}},
        {kStreet, "009_SchildRechts", {}, {}, {"009_ROD_02"}},
        {kStreet, "009_Klingel", {}, {}, {"009_ROD_05"}},
        {kStreet, "009_Besen", {}, {}, {"009_ROD_04"}},
        {kCanal, "046_Gang", {{flagKanalAtHome, 0}}, {}, {"046_ROD_08"}},
        {kCanal, "046_Schild", {}, {}, {"007_ROD_02", "007_ROD_03", "007_ROD_04"}},
        {kCanal, "046_Schild2", {}, {}, {"007_ROD_02", "007_ROD_03", "007_ROD_04"}},
        {kCanal, "046_Kanal", {}, {}, {"046_KAN_06", "046_KAN_07", "046_KAN_08"}},
        {kCanal, nullptr, {}, {13}, {"046_ROD_09"}},
        {kCanal, nullptr, {{flagKanalAtHome, 0}}, {13}, {"046_ROD_09"}},
        {kFlightMap, "008_Kloster", {}, {14}, {"008_ROD_01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Szene " << c.scene << ", " << (c.area ? c.area : "Gegenstand 13"));
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        if (c.scene == kFlightMap) {
            ASSERT_TRUE(h.startGame(1, c.scene, kHome, c.flags, c.items));
        } else {
            ASSERT_TRUE(h.restore(1, c.scene, 0, c.flags, c.items, kStandHere));
        }
        // Three times in a row, each time one of the lines and nothing else.
        for (int round = 0; round < 3; ++round) {
            watch.lines.clear();
            ASSERT_TRUE(c.area ? h.clickArea(c.area) : h.clickItem(13));
            ASSERT_TRUE(watch.until([&] { return !watch.lines.empty(); }));
            const std::string said = watch.lines.front();
            const std::string key = said.starts_with("Text ") ? said.substr(5) : said;
            EXPECT_TRUE(c.lines.contains(key)) << said;
            ASSERT_TRUE(watch.until([&] { return quiet(h); }));
        }
        EXPECT_TRUE(h.switches().empty());
        EXPECT_EQ(h.location(), 1);
        EXPECT_EQ(h.scene(), c.scene);
        EXPECT_EQ(h.inventory(), c.items);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc01, SackFromTheOfficeIsDroppedIntoTheCanal) {
    LocationHarness h(test::loc01Manifest(), HarnessSound::Mixer);
    parkOtherLocations(h);
    Watch watch(h);
    enter(h, kHome, 6, {{flagKanalTalkStage, 3}}, {7, 2});
    ASSERT_TRUE(watch.until([&] { return entryDone(h) && watch.said("007_ROD_01"); }));
    EXPECT_EQ(h.inventory(), (std::vector<int>{2}));
    EXPECT_EQ(h.flag(flagKanalTalkStage), 1);
    EXPECT_EQ(h.flag(flagSackDropped), 1);
    EXPECT_EQ(std::count(watch.sounds.begin(), watch.sounds.end(), "Sfx_MoneyBag"), 2);
    EXPECT_TRUE(watch.heard("Sfx_Bubble"));
    EXPECT_TRUE(heroOf(h).visible);
    EXPECT_FALSE(h.layer("SackLayer")->visible);
    EXPECT_TRUE(test::noMissingKeys(h));
}

TEST(Loc01, TrootDrivesTheCanalCharacterAway) {
    LocationHarness h(test::loc01Manifest(), HarnessSound::Mixer);
    parkOtherLocations(h);
    Watch watch(h);
    ASSERT_TRUE(h.restore(1, kHome, 0, {}, {13}, kStandHere));
    EXPECT_FALSE(h.layer("KanalWegLayer")->visible);
    ASSERT_TRUE(h.clickItem(13));
    ASSERT_TRUE(watch.until([&] { return h.inputOn() && h.flag(flagKanalAtHome) == 0; }));
    EXPECT_TRUE(watch.said("007_KAN_01"));
    for (const char* sfx : {"Sfx_SignalHorn_Modern", "Sfx_Woosh", "Sfx_Tock"}) EXPECT_TRUE(watch.heard(sfx)) << sfx;
    EXPECT_TRUE(h.layer("KanalWegLayer")->visible);
    EXPECT_TRUE(heroOf(h).visible);
    EXPECT_EQ(h.inventory(), (std::vector<int>{13}));

    // From now on the troot is only described, and the cameras are those of the empty house.
    watch.lines.clear();
    ASSERT_TRUE(h.clickItem(13));
    ASSERT_TRUE(watch.until([&] { return watch.saidText("Das ist 13.") && quiet(h); }));
    ASSERT_TRUE(h.clickArea("007a_Treppe"));
    ASSERT_TRUE(watch.until([&] { return h.scene() == kLowerFloor && entryDone(h); }));
    EXPECT_EQ(watch.cameras(), (std::vector<std::string>{"StairLiftRunterCam_ok"}));
    ASSERT_TRUE(h.clickArea("007b_UntererStock"));
    ASSERT_TRUE(watch.until([&] { return h.exitReached(1, kCanal); }));
    EXPECT_EQ(watch.cameras().back(), "LiftMitteRunter_ok");
    EXPECT_TRUE(test::noMissingKeys(h));
}

// The canal talk by the sack's state (flag 7) and the talk's stage (flag 6).
TEST(Loc01, CanalTalkFollowsItsChain) {
    struct Case {
        int sackDropped, stage;
        std::vector<std::string> lines;
        int stageAfter, requestAfter;
    } cases[] = {
        {0, 1, {"046_ROD_01", "046_KAN_01"}, 2, 0},
        {0, 2, {"046_ROD_02"}, 2, 0},
        {1, 1, {"046_ROD_03", "046_KAN_02"}, 2, 0},
        {1, 2, {"046_ROD_04", "046_KAN_03"}, 3, 0},
        {1, 3, {"046_ROD_05", "046_KAN_04"}, 4, 1},
        {1, 4, {"046_ROD_06", "046_KAN_05"}, 5, 0},
        {1, 5, {"046_ROD_07"}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Flag 7 = " << c.sackDropped << ", Flag 6 = " << c.stage);
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        ASSERT_TRUE(h.restore(1, kCanal, 0, {{flagSackDropped, c.sackDropped}, {flagKanalTalkStage, c.stage}}, {},
                              kStandHere));
        ASSERT_TRUE(h.clickArea("KanalTalk"));
        ASSERT_TRUE(watch.until([&] { return watch.lines.size() >= c.lines.size() && h.inputOn(); }));
        std::vector<std::string> want;
        for (const std::string& key : c.lines) want.push_back("Text " + key);
        EXPECT_EQ(watch.lines, want);
        EXPECT_EQ(h.flag(flagKanalTalkStage), c.stageAfter);
        EXPECT_EQ(h.flag(flagKanalRequest), c.requestAfter);
        EXPECT_EQ(h.flag(flagSackDropped), c.sackDropped);
        EXPECT_TRUE(test::noMissingKeys(h));
    }
}

TEST(Loc01, CanalTalkCutShortChangesNothing) {
    LocationHarness h(test::loc01Manifest());
    parkOtherLocations(h);
    Watch watch(h);
    ASSERT_TRUE(h.restore(1, kCanal, 0, {{flagSackDropped, 1}, {flagKanalTalkStage, 3}}, {}, kStandHere));
    h.duringFrame = [&](int) {
        watch.look();
        if (watch.said("046_ROD_05")) h.quit();
    };
    ASSERT_TRUE(h.clickArea("KanalTalk"));
    EXPECT_TRUE(watch.said("046_ROD_05"));
    EXPECT_FALSE(watch.said("046_KAN_04"));
    EXPECT_EQ(h.flag(flagKanalTalkStage), 3);
    EXPECT_EQ(h.flag(flagKanalRequest), 0);
}

TEST(Loc01, FlightMapEnteredFromElsewhereSendsTheHeroHome) {
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "geladen" : "neu");
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        if (restored) {
            ASSERT_TRUE(h.restore(1, kFlightMap, 113, {}, {}, kStandHere));
        } else {
            enter(h, kFlightMap, 113);
        }
        ASSERT_TRUE(watch.until([&] { return h.scene() == kHome && entryDone(h) && heroAt(h, 315, 157); }));
        EXPECT_TRUE(h.exitReached(1, kHome));
        EXPECT_EQ(h.origin(), kFlightMap);
        EXPECT_TRUE(watch.playedWhole("ReturnHomeCam_mk", 0, 19));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
    // From home the map stays, the hero hidden and input on.
    LocationHarness h(test::loc01Manifest());
    ASSERT_TRUE(h.startGame(1, kFlightMap, kHome));
    h.runUntil([] { return false; }, 50);
    EXPECT_EQ(h.scene(), kFlightMap);
    EXPECT_TRUE(h.switches().empty());
    EXPECT_FALSE(heroOf(h).visible);
    EXPECT_TRUE(h.inputOn());
}

TEST(Loc01, GliderBobsBetween63And65) {
    // After the stairs down.
    {
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        enter(h, kHome, 6);
        ASSERT_TRUE(watch.until([&] { return entryDone(h) && watch.bobTargets.size() >= 5; }));
        EXPECT_TRUE(alternates(watch.bobTargets, 5));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
    // Restored: no entry, but the glider bobs and the ambience plays.
    {
        LocationHarness h(test::loc01Manifest(), HarnessSound::Mixer);
        parkOtherLocations(h);
        Watch watch(h);
        ASSERT_TRUE(h.restore(1, kHome, 6, {}, {7}, {.x = 300, .y = 320, .direction = 2}));
        EXPECT_TRUE(ambienceArmed(h));
        EXPECT_TRUE(h.inputOn());
        const std::set<std::string> ambience = {"Sfx_Bird", "Sfx_Bird3", "Sfx_Glider_PassingBy3", "Sfx_Wind2",
                                                "Sfx_Work_Hack2"};
        ASSERT_TRUE(watch.until([&] {
            return std::count_if(watch.sounds.begin(), watch.sounds.end(),
                                 [&](const std::string& s) { return ambience.contains(s); }) >= 3;
        }, 3000));
        EXPECT_TRUE(watch.shown.empty());
        EXPECT_TRUE(heroAt(h, 300, 320));
        EXPECT_EQ(h.inventory(), (std::vector<int>{7}));
        EXPECT_EQ(h.flag(flagSackDropped), 0);
        EXPECT_TRUE(alternates(watch.bobTargets, 4));
        EXPECT_TRUE(ambienceArmed(h));
        EXPECT_TRUE(test::noMissingKeys(h));
    }
    // Down to the lift floor and back: the new object took the key over.
    {
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        ASSERT_TRUE(h.restore(1, kHome, 0, {}, {}, kStandHere));
        ASSERT_TRUE(h.clickArea("007a_Treppe"));
        ASSERT_TRUE(watch.until([&] { return h.scene() == kLowerFloor && entryDone(h); }));
        ASSERT_TRUE(h.clickArea("007b_Treppe"));
        ASSERT_TRUE(watch.until([&] { return h.scene() == kHome && entryDone(h); }));
        h.host.run(5);  // the main loop deletes the old objects
        EXPECT_TRUE(h.host.ctx.retired.empty());
        ASSERT_TRUE(watch.until([&] { return watch.bobTargets.size() >= 4; }));
        EXPECT_TRUE(alternates(watch.bobTargets, 4));
        const auto key = h.host.globals.handlers.find(kKeyLoc01BobGlider);
        ASSERT_NE(key, h.host.globals.handlers.end());
        EXPECT_EQ(key->second.owner, h.host.ctx.game.get());
    }
}

// The player quits during an entry's camera. The stairs down and the way
// out of the sewer are waits of start itself: it returns with input off and
// no ambience. The arrival by glider looks at none of its waits: the hero
// stays where it put him, the stairs up go nowhere, and start carries on.
TEST(Loc01, QuitDuringAnEntry) {
    struct Case {
        int scene, origin;
        const char* camera;
        bool inputAndAmbience;
        int heroX, heroY;
    } cases[] = {
        {kHome, 6, "StairHomeDownCam_mk", false, 103, 139},
        {kCanal, 47, "KanalRausCam", false, 209, 260},
        {kHome, kOriginIntroEnd, "ReturnHomeCam_mk", true, 188, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Szene " << c.scene << " von " << c.origin);
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        Watch watch(h);
        h.duringFrame = [&](int) {
            watch.look();
            const std::vector<int> frames = watch.framesOf(c.camera);
            if (!frames.empty() && frames.back() == 8) h.quit();
        };
        enter(h, c.scene, c.origin, {}, {7});
        h.runUntil([] { return false; });
        EXPECT_EQ(watch.framesOf(c.camera).back(), 8);
        EXPECT_EQ(h.inputOn(), c.inputAndAmbience);
        EXPECT_EQ(ambienceArmed(h), c.inputAndAmbience);
        EXPECT_TRUE(heroAt(h, c.heroX, c.heroY));
        EXPECT_FALSE(h.exitReached(4, 6));
        EXPECT_EQ(h.inventory(), (std::vector<int>{7}));
        EXPECT_EQ(h.flag(flagSackDropped), 0);
    }
}

// The lever of the lower floor: quit stops the ride with input off; a
// volume command is held and the ride goes on to the street.
TEST(Loc01, LeverScriptAgainstQuitAndMenuCommands) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "Beenden" : "Lautstärke");
        LocationHarness h(test::loc01Manifest());
        parkOtherLocations(h);
        ASSERT_TRUE(h.restore(1, kLowerFloor, 0, {}, {}, kStandHere));
        bool sent = false;
        h.duringFrame = [&](int) {
            const auto* press = dynamic_cast<const AnimLayer*>(h.layer("PressLeverMitteLayer"));
            if (sent || !press || !press->playing || press->frame != 10) return;
            sent = true;
            if (quit) h.quit();
            else h.host.queue.push_back(kCmdSfxUp);
        };
        ASSERT_TRUE(h.clickArea("007b_Lift"));
        h.runUntil([&] { return h.exitReached(1, kStreet); });
        EXPECT_TRUE(sent);
        EXPECT_EQ(h.exitReached(1, kStreet), !quit);
        if (quit) {
            EXPECT_FALSE(h.inputOn());
            EXPECT_FALSE(heroOf(h).visible);
        }
    }
}

// The game menu on the kit's menu scene, over the harness's game scene.
struct HarnessMenu {
    explicit HarnessMenu(LocationHarness& h) : ctx(h.host.ctx), paths(&h.host.files, &h.host.files) {
        paths.setLocation(0);
        scene = std::make_unique<Scene>(paths, h.host.globals, h.host.surface, 0, 0);
        createGameMenu(ctx, *scene);
        h.host.carryOutCommands = true;
    }
    ~HarnessMenu() {
        ctx.menu.reset();
        ctx.menuScene = nullptr;
    }
    GameContext& ctx;
    DataPaths paths;
    std::unique_ptr<Scene> scene;
};

// Escape on the way to the stairs is held until their script has ended in
// the lower floor; the menu it opens stands over that room, not over the
// home or the stairs' camera.
TEST(Loc01, MenuHeldOverTheStairsOpensOverTheLowerFloor) {
    LocationHarness h(test::loc01Manifest());
    parkOtherLocations(h);
    HarnessMenu menu(h);
    h.host.globals.debug = true;
    ASSERT_TRUE(h.restore(1, kHome, 0, {}, {}, kStandHere));
    bool pressed = false;
    h.duringFrame = [&](int) {
        const Game* game = h.host.ctx.game.get();
        if (pressed || !game || game->sceneNumber != kHome || !game->waitsBusy() || !h.inputOn()) return;
        h.host.scene.onKeyDown(27);
        pressed = true;
    };
    ASSERT_TRUE(h.clickArea("007a_Treppe"));
    ASSERT_TRUE(h.runUntil([&] { return h.host.globals.menuOpen; }));
    EXPECT_TRUE(pressed);
    EXPECT_EQ(h.scene(), kLowerFloor);
    const std::vector<std::string> debug = h.debugLines();
    EXPECT_NE(std::find(debug.begin(), debug.end(), "[debug] Befehl 40079 nach dem Skript"), debug.end());

    // Left of the panels: the lower floor's lever, and its bare wall where
    // the home has its glider parked between rows 63 and 65.
    const Rect lever = h.layout.places.at("Hebel");
    const Rect glider = h.layout.places.at("GliderLayer");
    ASSERT_LT(std::max(lever.left, glider.left) + 2, MenuScene::kOptions.left);
    const struct {
        int x, y;
        uint16_t colour;
    } points[] = {{lever.left + 2, lever.top + 2, h.layout.colours.at("Hebel")},
                  {glider.left + 2, 65 + (glider.bottom - glider.top) / 2, test::kStandinBackground}};
    ASSERT_TRUE(menu.scene->background);
    const Image565& backdrop = menu.scene->background->image;
    for (const auto& p : points) {
        EXPECT_EQ(backdrop.pixels[size_t(p.y) * backdrop.width + size_t(p.x)], p.colour) << p.x << ", " << p.y;
        EXPECT_EQ(h.host.screen.pixels[size_t(p.y + 60) * 640 + size_t(p.x)], p.colour) << p.x << ", " << p.y;
    }
}

TEST(Loc01, MissingCamerasAndCanalPictureAreSkipped) {
    test::LocationManifest manifest = test::loc01Manifest();
    std::erase_if(manifest.films, [](const test::StandinFilm& f) { return f.key.find("Cam") != std::string::npos; });
    manifest.backgrounds.clear();
    {
        LocationHarness h(manifest);
        parkOtherLocations(h);
        enter(h, kHome, kOriginIntroEnd);
        ASSERT_TRUE(h.runUntil([&] { return h.exitReached(4, 6); }));
        const auto missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), "Datei LOC01/RETURNHOMECAM_MK.AVI"), missing.end());
    }
    {
        LocationHarness h(manifest);
        parkOtherLocations(h);
        enter(h, kCanal, 47);
        ASSERT_TRUE(h.runUntil([&] { return entryDone(h) && heroAt(h, 264, 284); }));
        EXPECT_EQ(h.host.scene.background, nullptr);
        ASSERT_TRUE(h.clickArea("046_Kanal"));
        EXPECT_TRUE(h.runUntil([&] { return h.exitReached(7, 47); }));
        const auto missing = h.missingKeys();
        EXPECT_NE(std::find(missing.begin(), missing.end(), "Datei LOC01/BACK46_OK.BMP"), missing.end());
    }
}

TEST(Loc01, RealProgramComesHomeAndGoesUpToTheOffice) {
    test::TempDir home, folder;
    const test::StandinLayout layout = test::writeLocationStandin(test::loc01Manifest(), folder.path());
    const auto dump = folder / "home.ppm";
    const auto result = test::runBorkwin(
        {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = {}, .mute = true},
        {"--game", "1", "7", "5", "--frames", "1500", "--fixed-step", "10", "--dump", pathToUtf8(dump)},
        {.env = {}, .terminateOn = "Schauplatz 4 / Szene 6"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const size_t entered = result.err.find("Schauplatz 1 / Szene 7\n");
    ASSERT_NE(entered, std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Schauplatz 4 / Szene 6", entered), std::string::npos) << result.err;

    int width = 0, height = 0;
    const std::vector<uint16_t> frame = test::frameOfPpm(readFile(dump).value_or(std::vector<uint8_t>{}), &width, &height);
    ASSERT_EQ(frame.size(), size_t(640 * 480));
    auto pixel = [&](int x, int y) { return frame[size_t(y) * 640 + size_t(x)]; };
    // The office has no stand-in here, so the last picture is still home's:
    // the room with its glider parked between rows 63 and 65, and bare walls.
    const Rect glider = layout.places.at("GliderLayer");
    EXPECT_EQ(pixel((glider.left + glider.right) / 2, 60 + 65 + (glider.bottom - glider.top) / 2),
              layout.colours.at("GliderLayer"));
    const test::ClickPoint door = layout.clickPoints.at("007a_Tuer");
    EXPECT_EQ(pixel(door.x, door.y), test::kStandinBackground);
}

}  // namespace
}  // namespace qzt::loc01_test
