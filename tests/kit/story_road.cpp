// The story's road on the stand-in of every location, as its solution reads,
// one row a click and what it leads to, and the walk that plays it on the
// harness and checks it along the way (see story_road.h).
#include "kit/story_road.h"

#include "kit/game_standin.h"
#include "kit/location_harness.h"
#include "locations/loc41_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/anim_layer.h"
#include "engine/area.h"
#include "engine/audio_manager.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"
#include "game/game.h"
#include "game/game_state.h"
#include "game/save_file.h"
#include "game/saved_games.h"
#include "locations/location.h"
#include "locations/story_flags.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <variant>

namespace qzt::test {
// The kit compiles in batches: the rows' and the walk's short names keep to
// a namespace of their own.
namespace story_road {
namespace {

// What a row clicks: an area or layer by its key, an item of the strip, a
// point of the frame, or nothing (the row waits for what comes by itself).
struct Key {
    const char* name;
};
struct Item {
    int number;
};
struct Point {
    int x, y;
};
struct Nothing {};
using Click = std::variant<Nothing, Key, Item, Point>;

// What a row waits for: the switch to a location and scene, a flag's value,
// an item in the strip, or the ending's quit request.
struct To {
    int location, scene;
};
struct Flag {
    int index;
    int32_t value;
};
struct Holds {
    int item;
};
struct Quits {};
// Every line of the row has been said and its script is over.
struct Says {};
// The hero's walk has brought him to a point, the script settled.
struct Stands {
    int x, y;
};
using Until = std::variant<To, Flag, Holds, Quits, Says, Stands>;
// What a click gives beside the switch its row waits for; it must not hold
// before the click and must hold when the switch is made.
using Gives = std::variant<std::monostate, Flag, Holds>;
// A voice line by its key and who says it: the layer whose talk animation
// speaks it, the hero through his own actor, or nobody to be seen. The hero
// says his own lines facing the way the script turned him: to the one he
// talks to, or to the player for a remark.
struct Line {
    const char* key;
    const char* speaker;
    int facing = -1;  // the hero's direction as the line begins; his lines only
};
constexpr const char* kHero = "der Held";  // no layer's key
constexpr const char* kNoSpeaker = "";
// Voice lines in the order they begin.
using Lines = std::vector<Line>;

struct Step {
    const char* where;  // the location as the player knows it
    Click click;
    Until until;
    // A click that may cut a running line short (the films' narration);
    // otherwise the row waits until no line is spoken.
    bool throughLines = false;
    int frames = 3000;
    // What the click leads to comes about while the frame step that took it
    // runs, its script waits and all, or the row fails at once; for these
    // rows later, through an event its script set going.
    bool later = false;
    Gives gives = {};
    // Every line said from the row's click (or, without a click, from the
    // row's start) until the next row's click: what the click's script says
    // and what the arrival of its switch says. A row without a click owns
    // the arrival it waits for.
    Lines lines = {};
    // The item taken is gone from its place: its area can no longer be
    // clicked there, for the rest of the road.
    bool takenOnce = false;
    // What the row takes out of the strip, and what it brings besides the
    // item it waits for or gives: with these the strip after every row is
    // known whole.
    std::vector<int> spends = {};
    std::vector<int> bringsToo = {};
    // The films and cut-scenes the row's click and its arrival play, by
    // their layers' keys, in order.
    std::vector<const char*> films = {};
    // The sound effects they start, by their files' names, each once, the
    // steps and the ambience left out.
    static constexpr size_t kMostSounds = 12;
    std::array<const char*, kMostSounds> sounds = {};
};

// Saves are taken between rows, at these places on the road. Nothing is
// said after the load until the next row's click: a loaded game plays no
// arrival.
struct SavePoint {
    const char* where;
    // The story flags the road has changed since the save point before, as
    // they stand here; a flag named at no save point so far keeps its start
    // value.
    std::vector<Flag> flags = {};
    // The hint the running scene gives here, by the hint table: its page and
    // its delay, or none (its countdown then stands at 0).
    const char* hint = nullptr;
    int32_t hintDelay = 0;
};
using Row = std::variant<Step, SavePoint>;

Step saying(Step step, Lines lines) {
    step.lines = std::move(lines);
    return step;
}
Step to(const char* where, Click click, int location, int scene, Lines lines = {}) {
    return saying({where, click, To{location, scene}}, std::move(lines));
}
Step sets(const char* where, Click click, int index, int32_t value, Lines lines = {}) {
    return saying({where, click, Flag{index, value}}, std::move(lines));
}
Step gets(const char* where, Click click, int item, Lines lines = {}) {
    return saying({where, click, Holds{item}}, std::move(lines));
}
// A talk stage: the row is done when all its lines are said.
Step says(const char* where, Click click, Lines lines) { return saying({where, click, Says{}}, std::move(lines)); }
Step walks(const char* where, Click click, int x, int y, Lines lines = {}) {
    return saying({where, click, Stands{x, y}}, std::move(lines));
}
// A click while a fight runs on and speaks by itself: it does not wait for quiet.
Step amid(const char* where, Click click, Until until, Lines lines = {}) {
    return saying({where, click, until, true}, std::move(lines));
}
Step ends(const char* where, Click click, Lines lines = {}) {
    return saying({where, click, Quits{}, false, 20000}, std::move(lines));
}
Step film(const char* where, Click click, int location, int scene, Lines lines = {}) {
    return saying({where, click, To{location, scene}, true, 20000}, std::move(lines));
}
// An item picked up from where it lay.
Step takenOnce(Step step) {
    step.takenOnce = true;
    return step;
}
// The switch comes from an event the click's script set going: the end of a
// tween, a glider's pass.
Step later(Step step) {
    step.later = true;
    return step;
}
Step giving(Step step, Gives gives) {
    step.gives = gives;
    return step;
}
Step spending(Step step, std::vector<int> items) {
    step.spends = std::move(items);
    return step;
}
Step bringing(Step step, std::vector<int> items) {
    step.bringsToo = std::move(items);
    return step;
}
Step filming(Step step, std::vector<const char*> films) {
    step.films = std::move(films);
    return step;
}
Step sounding(Step step, std::array<const char*, Step::kMostSounds> sounds) {
    step.sounds = sounds;
    return step;
}

constexpr Point kRoom{320, 240};
constexpr Point kOfficeFloor{630, 400};  // no area or layer of the office lies there

// The road's last stretch, from the helmet put on in the machine room: the
// heads brought out, the six hits in their order, the credits.
const std::vector<Row> kLastBattle = {
    SavePoint{"vor dem Endkampf",
              {{flagNight, 1}, {flagMegophiasTask, 1}, {flagSabInBarrel, 2}, {flagHarbourSabTalk, 5}, {flagBoatBanner, 1}, {flagHarbourStage, 4},
               {flagForestToDragon, 1}, {flagBoatSceneSeen, 1}, {flagPath39To99, 1}, {flagJasInTree, 0}, {flagJasTreeGreeting, 1},
               {flagJasTreeTalkStage, 4}, {flagTreeFireStage, 4}, {flagPath42To91, 1}, {flagWellStage, 3}, {flagWellLooks, 3},
               {flagFireplaceOpen, 1}, {flagFlowers90, 1}, {flagFireLit, 1}, {flagCynthiaTalkStage, 2}, {flagBedStage, 3},
               {flagDragonTalk2, 6}, {flagDragonTalk3, 6}, {flagWellSolved, 1}, {flagCrystalCaveReached, 1}, {flagDrillPosition, 3},
               {flagStone73, 1}, {flagRailSwitch, 1}, {flagRailSwitchRemark, 2}, {flagDrillSites, 3}, {flagDrillSites + 2, 3},
               {flagStone80Stage, 3}, {flagStone80Tried, 2}, {flagWall80Seen, 1}, {flagCrystalCaveGreeting, 0},
               {flagCrystalSlots, 21}, {flagCrystalSlots + 1, 22}, {flagCrystalSlots + 2, 17}, {flagCrystalSlots + 3, 18},
               {flagCrystalSlots + 4, 20}, {flagCrystalSlots + 5, 19}, {flagShipBoxesSide, 2}, {flagShipDoorOpen, 1},
               {flagShipEscaped, 1}, {flagCaptainFought, 1}, {flagBannerSeen, 1}, {flagMegophiasMet, 1}, {flagFirstLanding93, 0},
               {flagBannerAt98, 0}, {flagBannerRemark, 2}, {flagHutPassage, 1}, {flagHutRemark2, 2}, {flagHutRemark5, 2},
               {flagMegophiasGreeting, 0}, {flagSocketActive, 1}, {flagMegophiasTalkStage, 3}}},
    sounding(spending(sets("Maschinenraum", Item{5}, flagMegophiasHasItem5, 1, {{"096_MEG_28", "S96_Microphone"}, {"096_ROD_28", kHero, kDirUpRight}, {"096_MEG_29", "S96_Microphone"}}), {5}), {"Sfx_Door_Opened"}),
    sounding(filming(spending(to("Maschinenraum", Key{"S96_Helm"}, 25, 104), {9, 11, 24, 26}), {"S96_HelmAuf"}), {"Sfx_DragonWings2", "Sfx_DangerStrings", "Sfx_Explosion_Bass"}),
    sounding(sets("Endkampf", Key{"S105_WizWalk"}, flagHeadsOrder, 1, {{"105_MEG_01", kNoSpeaker}}), {"Sfx_Explosion_Bass", "Sfx_Lazer3", "Sfx_MobileUp"}),
    sounding(sets("Endkampf", Key{"S105_MadHead"}, flagHeadsOrder, 2), {"Sfx_Explosion_Bass", "Sfx_Explosion_Misc2", "Sfx_Woosh", "Sfx_Knock_Wet", "Sfx_DangerStrings"}),
    sounding(sets("Endkampf", Key{"S105_SabHead"}, flagHeadsOrder, 3), {"Sfx_Explosion_Bass", "Sfx_Explosion_Misc2", "Sfx_Woosh", "Sfx_Knock_Wet", "Sfx_DangerStrings"}),
    sounding(sets("Endkampf", Key{"S105_CynHead"}, flagHeadsOrder, 4), {"Sfx_Explosion_Bass", "Sfx_Woosh", "Sfx_Explosion_Misc2", "Sfx_Knock_Wet", "Sfx_DangerStrings"}),
    sounding(sets("Endkampf", Key{"S105_LouHead"}, flagHeadsOrder, 5), {"Sfx_Explosion_Bass", "Sfx_WaterSplash", "Sfx_DangerStrings", "Sfx_Explosion_Misc2"}),
    sounding(sets("Endkampf", Key{"S105_SanHead"}, flagHeadsOrder, 6), {"Sfx_Explosion_Bass", "Sfx_Explosion_Misc2", "Sfx_SignalHorn_Modern", "Sfx_DangerStrings"}),
    sounding(to("Endkampf", Key{"S105_DraHead"}, 41, 112), {"Sfx_Explosion_Bass", "Sfx_DragonBreath", "Sfx_Explosion_Misc2", "Sfx_DragonFire", "Sfx_Gong", "Sfx_MobileDown"}),
    sounding(ends("Abspann", Nothing{}, {{"112_SPR_01", kNoSpeaker}}), {"Sfx_Explosion_Bass2"}),
};

// The story's main road, as its solution reads, to the credits.
const std::vector<Row> kRoad = [] {
    std::vector<Row> road = {
        // The introduction: the film, the glider, the cave, the film's end.
        sounding(filming(film("Vorspann", Nothing{}, 40, 114), {"S114_IntroPart1"}), {"Sfx_Ocean"}),
        sounding(bringing(film("Vorspann", kRoom, 35, 1, {{"001_ROD_01", kNoSpeaker}, {"001_ROD_02", kNoSpeaker}, {"001_ROD_03", kNoSpeaker}}), {27}), {"Sfx_Glider_Flying"}),
        sounding(filming(spending(later(film("Gleiterflug", Item{27}, 40, 115)), {27}), {"S115_IntroPart2"}), {"Sfx_Door_Opened", "Sfx_SignFlyingBy"}),
        sounding(film("Vorspann", kRoom, 37, 3, {{"003_ROD_01", kNoSpeaker}}), {"Sfx_Glider_PassingBy"}),
        filming(film("Landung", Key{"S3_Hoehle"}, 40, 116), {"S116_IntroPart3"}),
        film("Vorspann", kRoom, 1, 7),
        // Home: up the stairs by himself into the office.
        sounding(filming(to("Zuhause", Nothing{}, 4, 6, {{"005_ROD_01", kHero, kDirDown}, {"006_ROD_01", "RodTalk"}}), {"ReturnHomeCam_mk", "StairHomeUpCam_mk", "RodRein", "RodSetzen"}), {"Sfx_Glider_PassingBy", "Sfx_Door_CreakShort", "Sfx_Tock"}),
        walks("Buero", kOfficeFloor, 173, 247),
        sounding(filming(to("Buero", Key{"006_Door"}, 1, 7), {"RodRaus", "StairHomeDownCam_mk"}), {"Sfx_Door_CreakShort", "Sfx_Tock"}),
        // Down by the lift to the street and to the second employer, who sends him back.
        filming(to("Zuhause", Key{"007a_Treppe"}, 1, 1007), {"StairLiftRunterCam_mk"}),
        sounding(filming(to("Zuhause", Key{"007b_Lift"}, 1, 9), {"LiftMitteRauf"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        sounding(to("Strasse", Key{"009_Tuer"}, 5, 10, {{"010_LOU_01", "S10_LouiTalk"}, {"010_ROD_01", kHero, kDirDownLeft}, {"010_LOU_02", "S10_LouiTalk"}, {"010_ROD_02", kHero, kDirDownLeft}, {"010_LOU_03", "S10_LouiTalk"}}), {"Sfx_Door_CreakShort"}),
        sets("Zweites Buero", Key{"S10_Loui"}, flagLouisTalkStage, 2, {{"028_ROD_01", kHero, kDirDownLeft}, {"028_LOU_01", "S10_LouiTalk"}}),
        sets("Zweites Buero", Key{"S10_Loui"}, flagLouisTalkStage, 3, {{"028_ROD_02", kHero, kDirDownLeft}, {"028_LOU_02", "S10_LouiTalk"}}),
        sets("Zweites Buero", Key{"S10_Loui"}, flagRamilTalk, 1, {{"028_ROD_03", kHero, kDirDownLeft}, {"028_LOU_03", "S10_LouiTalk"}}),
        to("Zweites Buero", Key{"S10_Exit"}, 1, 9),
        sounding(filming(to("Strasse", Key{"009_Lift"}, 1, 1007), {"LiftRaufMitte"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        filming(to("Zuhause", Key{"007b_Treppe"}, 1, 7), {"StairLiftRaufCam_mk"}),
        // The employer's nine talks leave the money on the desk.
        sounding(filming(to("Zuhause", Key{"007a_Tuer"}, 4, 6, {{"006_ROD_02", "RodDeskTalk"}, {"006_RAM_01", "RamTalk"}}), {"StairHomeUpCam_mk", "RodRein", "RamilRein"}), {"Sfx_Door_CreakShort", "Sfx_Tock"}),
        sets("Buero", Key{"RamTalk"}, flagMapTo30Open, 1, {{"006_ROD_13", "RodTalk"}, {"006_RAM_03", "RamTalk"}, {"006_ROD_14", "RodSitAct2"}, {"006_RAM_04", "RamTalk"}, {"006_ROD_15", "RodSitAct2"}, {"006_RAM_05", "RamTalk"}}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_16", "RodTalk"}, {"006_RAM_06", "RamTalk"}}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_17", "RodTalk"}, {"006_RAM_07", "RamTalk"}, {"006_ROD_18", "RodSitAct2"}}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_19", "RodTalk"}, {"006_RAM_08", "RamTalk"}}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_20", "RodTalk"}, {"006_RAM_09", "RamTalk"}}),
        sounding(filming(sets("Buero", Key{"RamTalk"}, flagMoneyOnDesk, 1, {{"006_ROD_21", "RodDeskTalk"}, {"006_RAM_10", kNoSpeaker}}), {"RamilGeld"}), {"Sfx_TockSoft", "Sfx_MoneyBag", "Sfx_Tock"}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_22", "RodTalk"}, {"006_RAM_11", "RamTalk"}}),
        says("Buero", Key{"RamTalk"}, {{"006_ROD_23", "RodSitAct2"}, {"006_RAM_12", "RamTalk"}}),
        sounding(filming(sets("Buero", Key{"RamTalk"}, flagRamilTalk, 2, {{"006_ROD_24", "RodDeskTalk"}, {"006_ROD_25", "RodDeskTalk"}}), {"RamilRaus"}), {"Sfx_Door_CreakShort", "Sfx_Tock"}),
        sounding(gets("Buero", Key{"006_Desktop"}, 7, {{"006_ROD_05", kHero, kDirDown}}), {"Sfx_Kramen"}),
        sounding(filming(to("Buero", Key{"006_Door"}, 1, 7), {"RodRaus"}), {"Sfx_Door_CreakShort", "Sfx_Tock"}),
        // At home the sack goes into the canal; the canal character asks a favour.
        sounding(filming(spending(sets("Zuhause", Nothing{}, flagSackDropped, 1, {{"007_ROD_01", kHero, kDirDownRight}}), {7}), {"StairHomeDownCam_mk"}), {"Sfx_MoneyBag", "Sfx_Bubble"}),
        filming(to("Zuhause", Key{"007a_Treppe"}, 1, 1007), {"StairLiftRunterCam_mk"}),
        sounding(filming(to("Zuhause", Key{"007b_UntererStock"}, 1, 46), {"LiftMitteRunter_mk"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        sets("Kanal", Key{"KanalTalk"}, flagKanalTalkStage, 2, {{"046_ROD_03", kHero, kDirUpLeft}, {"046_KAN_02", "KanalTalk"}}),
        sets("Kanal", Key{"KanalTalk"}, flagKanalTalkStage, 3, {{"046_ROD_04", kHero, kDirUpLeft}, {"046_KAN_03", "KanalTalk"}}),
        sets("Kanal", Key{"KanalTalk"}, flagKanalRequest, 1, {{"046_ROD_05", kHero, kDirUpLeft}, {"046_KAN_04", "KanalTalk"}}),
        // Two visits of the office and the trial's load there: three starts.
        SavePoint{"Stadt",
                  {{flagRamilTalk, 2}, {flagMapTo30Open, 1}, {flagKanalTalkStage, 4}, {flagSackDropped, 1}, {flagStrangerInPub, 1},
                   {flagKanalRequest, 1}, {flagOfficeVisits, 3}, {flagLouisGreeting, 0}, {flagLouisTalkStage, 4}},
                  "01_046_A", 300000},
        // By glider to the bridge, where the guards are sent off, and into the pub.
        sounding(filming(to("Kanal", Key{"046_Lift"}, 1, 1007), {"LiftRunterMitte_mk"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        filming(to("Zuhause", Key{"007b_Treppe"}, 1, 7), {"StairLiftRaufCam_mk"}),
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_mk"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Kneipe"}, 3, 12), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy"}),
        sounding(sets("Bruecke", Key{"S12_Rab1Talk"}, flagBridgeGuardsGone, 1, {{"012_ROD_06", kHero, kDirUpLeft}, {"012_RA1_03", "S12_Rab1Talk"}, {"012_RA2_03", "S12_Rab2"}, {"012_RA1_04", "S12_Rab1Talk"}, {"012_RA1_05", "S12_Rab1Talk"}, {"012_RA1_06", "S12_Rab1Talk"}, {"012_RA2_05", "S12_Rab2"}, {"012_ROD_07", kHero, kDirUpRight}, {"012_SAB_01", kNoSpeaker}, {"012_ROD_08", kHero, kDirDown}}), {"012_RA2_04", "Sfx_SwordPull", "Sfx_SwordPushShort"}),
        to("Bruecke", Key{"S12_To13"}, 2, 13),
        // Four talks with the stranger end in the fight, and out on the bridge.
        filming(to("Kneipe", Key{"S0013_To2013"}, 2, 2013), {"S2013_From0013"}),
        to("Kneipe", Key{"S2013_Fremder"}, 2, 15),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 2, {{"015_ROD_02", "S0015_RodTalk"}, {"015_FRE_02", "S0015_FreTalk"}}),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 3, {{"015_ROD_03", "S0015_RodTalk"}, {"015_FRE_03", "S0015_FreTalk"}}),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 4, {{"015_ROD_04", "S0015_RodTalk"}, {"015_FRE_04", "S0015_FreTalk"}}),
        sounding(filming(giving(to("Kneipe", Key{"S0015_Fremder"}, 3, 12, {{"015_ROD_05", "S0015_RodTalk"}, {"015_FRE_05", kNoSpeaker}, {"015_ROD_06", kNoSpeaker}, {"015_FRE_06", kNoSpeaker}, {"015_ST1_01", kNoSpeaker}, {"012_GA1_01", kNoSpeaker}, {"012_GA2_01", kNoSpeaker}}), Holds{1}), {"S0015_FrePack", "S0015_Piraten", "S0015_RodWunder", "S12_PirateShip"}), {"Sfx_Eat", "Sfx_DangerStringsLow", "Sfx_DangerStrings", "Sfx_DangerStringsHigh"}),
        // The landlord, the stranger gone, talks until he hands over the troot.
        to("Bruecke", Key{"S12_To13"}, 2, 13),
        to("Kneipe", Key{"S0013_To1013"}, 2, 1013),
        to("Kneipe", Key{"S1013_San"}, 2, 14, {{"014_SAN_01", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 2, {{"014_ROD_01", "S0014_SanAnim"}, {"014_SAN_02", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 3, {{"014_ROD_02", "S0014_SanAnim"}, {"014_SAN_03", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 4, {{"014_ROD_03", "S0014_SanAnim"}, {"014_SAN_04", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 5, {{"014_ROD_04", "S0014_SanAnim"}, {"014_SAN_05", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 6, {{"014_ROD_05", "S0014_SanAnim"}, {"014_SAN_06", "S0014_SanAnim"}, {"014_ROD_06", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 7, {{"014_ROD_07", "S0014_SanAnim"}, {"014_SAN_07", "S0014_SanAnim"}}),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 8, {{"014_ROD_08", "S0014_SanAnim"}, {"014_SAN_08", "S0014_SanAnim"}, {"014_ROD_09", "S0014_SanAnim"}, {"014_SAN_09", "S0014_SanAnim"}}),
        gets("Theke", Key{"S0014_Sancho"}, 13, {{"014_ROD_10", "S0014_SanAnim"}, {"014_SAN_10", "S0014_SanAnim"}}),
        // Home by glider; the troot drives the canal character away, and the
        // canal leads into the sewer.
        to("Theke", Key{"S0014_To1013"}, 2, 1013),
        to("Kneipe", Key{"S1013_To0013"}, 2, 13),
        to("Kneipe", Key{"S0013_Exit"}, 3, 12),
        sounding(filming(to("Bruecke", Key{"S12_RodGlider"}, 1, 7), {"S12_Wegflug", "ReturnHomeCam_mk"}), {"Sfx_Glider_PassingBy"}),
        sounding(sets("Zuhause", Item{13}, flagKanalAtHome, 0, {{"007_KAN_01", "KanalLowTalk"}}), {"Sfx_SignalHorn_Modern", "Sfx_Woosh", "Sfx_Tock"}),
        filming(to("Zuhause", Key{"007a_Treppe"}, 1, 1007), {"StairLiftRunterCam_ok"}),
        sounding(filming(to("Zuhause", Key{"007b_LiftRunter"}, 1, 46), {"LiftMitteRunter_ok"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        sounding(filming(to("Kanal", Key{"046_Kanal"}, 7, 47, {{"047_ROD_01", kHero, kDirDown}}), {"KanalReinCam"}), {"Sfx_Clothes_Scratched"}),
        // In the sewer the crank's old rope tears: a new one is needed.
        sounding(to("Kanalisation", Key{"047_DoorTo49"}, 7, 49), {"Sfx_Bubble"}),
        sounding(to("Kanalisation", Key{"049_DoorTo52"}, 7, 52), {"Sfx_Bubble"}),
        sounding(sets("Kanalisation", Key{"52_Kurbel"}, flagNeedRope, 1, {{"052_ROD_01", kHero, kDirDown}}), {"Sfx_Winding", "Sfx_Rubberband", "Sfx_Grid_Drops", "Sfx_PianoStroke"}),
        to("Kanalisation", Key{"052_DoorTo49"}, 7, 49),
        sounding(to("Kanalisation", Key{"049_DoorTo47"}, 7, 47), {"Sfx_Bubble"}),
        sounding(filming(to("Kanalisation", Key{"047_Ladder"}, 1, 46), {"KanalRausCam"}), {"Sfx_Bubble", "Sfx_Clothes_Scratched"}),
        // Home, and by glider over the second map into the forest.
        sounding(filming(to("Kanal", Key{"046_Lift"}, 1, 1007), {"LiftRunterMitte_ok"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        filming(to("Zuhause", Key{"007b_Treppe"}, 1, 7), {"StairLiftRaufCam_ok"}),
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Raus"}, 31, 113), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy", "Sfx_Ocean"}),
        sounding(filming(to("Zweite Flugkarte", Key{"S113_To37"}, 10, 37), {"S113_To37"}), {"Sfx_Door_Opened", "Sfx_Glider_PassingBy"}),
        // In the forest the teddy is picked up and traded with the girl for a rope.
        to("Wald", Key{"S37_To41"}, 10, 41),
        sets("Wald", Key{"S41_Wald"}, flagTeddyStage, 2, {{"041_ROD_01", kHero, kDirDown}}),
        gets("Wald", Key{"S41_Wald"}, 12, {{"041_ROD_02", kHero, kDirRight}}),
        to("Wald", Key{"S41_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        says("Wald", Key{"S38_GirlJumps"}, {{"038_ROD_02", kHero, kDirLeft}, {"038_M\xC4" "D_02", "S38_Girl"}}),
        says("Wald", Key{"S38_GirlJumps"}, {{"038_ROD_03", kHero, kDirLeft}, {"038_M\xC4" "D_03", "S38_Girl"}}),
        spending(gets("Wald", Item{12}, 10, {{"038_ROD_09", kHero, kDirLeft}, {"038_M\xC4" "D_09", kNoSpeaker}, {"038_ROD_10", kNoSpeaker}, {"038_M\xC4" "D_10", kNoSpeaker}, {"038_ROD_12", kHero, kDirDown}}), {12}),
        // Home by glider and down into the sewer, where the rope lifts the grid.
        to("Wald", Key{"S38_To37"}, 10, 37),
        sounding(to("Wald", Key{"S37_Glider"}, 1, 8), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Nothing{}, 1, 7), {"ReturnHomeCam_ok"}), {"Sfx_Glider_PassingBy"}),
        filming(to("Zuhause", Key{"007a_Treppe"}, 1, 1007), {"StairLiftRunterCam_ok"}),
        sounding(filming(to("Zuhause", Key{"007b_LiftRunter"}, 1, 46), {"LiftMitteRunter_ok"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        sounding(filming(to("Kanal", Key{"046_Kanal"}, 7, 47, {{"047_ROD_02", kHero, kDirDown}}), {"KanalReinCam"}), {"Sfx_Clothes_Scratched"}),
        sounding(to("Kanalisation", Key{"047_DoorTo49"}, 7, 49), {"Sfx_Bubble"}),
        sounding(to("Kanalisation", Key{"049_DoorTo52"}, 7, 52), {"Sfx_Bubble"}),
        sounding(spending(sets("Kanalisation", Item{10}, flagRopeFixed, 1, {{"052_ROD_04", kHero, kDirDown}}), {10}), {"Sfx_Work_FixBelt"}),
        sounding(sets("Kanalisation", Key{"52_Kurbel"}, flagSewerGridClosed, 0, {{"052_ROD_06", kHero, kDirDown}}), {"Sfx_Bubble", "Sfx_Winding"}),
        to("Kanalisation", Key{"052_DoorTo53"}, 7, 53),
        sounding(to("Kanalisation", Key{"053_DoorTo57"}, 15, 57), {"Sfx_Bubble", "Sfx_Clothes_Scratched", "Sfx_DangerStringsLow"}),
        // The dragon talks nine times before he lets him pass to the skull,
        // whose bush gives way at the fourth pull.
        to("Lichtung", Key{"S57_To58"}, 16, 58, {{"057_ROD_02", kHero, kDirRight}, {"058_DRA_01", "S58_DragonTalk"}, {"058_ROD_01", kHero, kDirRight}, {"058_DRA_02", "S58_DragonTalk"}}),
        sounding(says("Drache", Key{"S58_Dragon"}, {{"058_ROD_07", kHero, kDirRight}, {"058_DRA_07", "S58_DragonTalk"}}), {"Sfx_Woosh"}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_08", kHero, kDirRight}, {"058_DRA_08", "S58_DragonTalk"}}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_09", kHero, kDirRight}, {"058_DRA_09", "S58_DragonTalk"}}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_10", kHero, kDirRight}, {"058_DRA_10", "S58_DragonTalk"}}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_11", kHero, kDirRight}, {"058_DRA_11", "S58_DragonTalk"}}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_12", kHero, kDirRight}, {"058_DRA_12", "S58_DragonTalk"}}),
        says("Drache", Key{"S58_Dragon"}, {{"058_ROD_13", kHero, kDirRight}, {"058_DRA_13", "S58_DragonTalk"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk1, 9, {{"058_ROD_14", kHero, kDirRight}, {"058_DRA_14", "S58_DragonTalk"}}),
        sounding(giving(to("Drache", Key{"S58_Dragon"}, 17, 59, {{"058_ROD_15", kHero, kDirRight}, {"058_DRA_15", "S58_DragonTalk"}}), Flag{flagDragonLetsPass, 1}), {"Sfx_Schmatzen"}),
        to("Skelett", Key{"S59_Head"}, 17, 60),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 2, {{"060_ROD_04", kHero, kDirDown}}),
        sets("Schaedel", Key{"S60_Busch"}, flagBushRemark, 2, {{"060_ROD_05", kHero, kDirDown}}),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 3, {{"060_ROD_05", kHero, kDirDown}}),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 4, {{"060_ROD_06", kHero, kDirUpLeft}, {"060_ROD_07", kHero, kDirDown}}),
        sounding(filming(giving(to("Schaedel", Key{"S60_Ear"}, 18, 61, {{"060_ROD_08", kHero, kDirUpLeft}, {"061_ROD_01", kHero, kDirDown}}), Flag{flagSkullEntered, 1}), {"S61_ClimbIn"}), {"Sfx_Clothes_Scratched"}),
        // Out again: the first visit put a mushroom in the forest, which bursts
        // the slug and frees the leaf.
        sounding(filming(to("Im Schaedel", Key{"S61_To60"}, 17, 60), {"S61_ClimbOut"}), {"Sfx_Clothes_Scratched"}),
        to("Schaedel", Key{"S60_To59"}, 17, 59),
        sounding(to("Skelett", Key{"S59_To58"}, 16, 58), {"Sfx_Schmatzen"}),
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        takenOnce(gets("Wald", Key{"S39_Pilz"}, 8, {{"037_ROD_03", kHero, kDirDown}})),
        to("Wald", Key{"S39_To37"}, 10, 37),
        to("Wald", Key{"S37_To43"}, 10, 43),
        to("Wald", Key{"S43_To44"}, 10, 44),
        sounding(spending(sets("Wald", Item{8}, flagSlugExploded, 1, {{"044_ROD_03", kHero, kDirDown}}), {8}), {"Sfx_Eat", "Sfx_Explosion_Misc2"}),
        takenOnce(gets("Wald", Key{"S44_Leaf"}, 6, {{"044_ROD_05", kHero, kDirDown}})),
        // The leaf's smoke opens the jaws from inside; the dragon burns the
        // pirate who lay in wait and leaves two items.
        to("Wald", Key{"S44_To43"}, 10, 43),
        to("Wald", Key{"S43_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        sounding(to("Drache", Key{"S58_To59"}, 17, 59), {"Sfx_Schmatzen"}),
        to("Skelett", Key{"S59_Head"}, 17, 60),
        sounding(filming(to("Schaedel", Key{"S60_Ear"}, 18, 61), {"S61_ClimbIn"}), {"Sfx_Clothes_Scratched"}),
        sounding(filming(spending(sets("Im Schaedel", Item{6}, flagMushroomSmoke, 1, {{"061_ROD_08", kHero, kDirDown}, {"061_ROD_09", kHero, kDirUpRight}}), {6}), {"S61_Streu"}), {"Sfx_Leafs", "Sfx_Acid"}),
        sounding(filming(to("Im Schaedel", Key{"S61_To60_2"}, 17, 60, {{"061_ROD_03", kHero, kDirDown}, {"060_ROD_01", kHero, kDirDown}}), {"S61_OpenJaws", "S60_RodRaus"}), {"Sfx_Door_Creaking4", "Sfx_Knock_Wet", "Sfx_Schmatzen", "Sfx_TableHit", "Sfx_OOh", "Sfx_Platzen"}),
        to("Schaedel", Key{"S60_To59"}, 17, 59),
        sounding(filming(to("Skelett", Key{"S59_To58"}, 16, 58, {{"058_DRA_03", "S58_DragonTalk"}, {"058_ROD_03", kHero, kDirUpRight}, {"058_ROD_04", kHero, kDirUp}, {"058_DRA_04", "S58_DragonTalk"}}), {"S58_PirateBurn"}), {"Sfx_DangerStringsHigh", "Sfx_DangerStrings", "Sfx_Knock_Wet", "Sfx_Nose_BeingBroken", "Sfx_DragonFire"}),
        takenOnce(gets("Drache", Key{"S58_Hand"}, 3)),
        takenOnce(gets("Drache", Key{"S58_Hut"}, 4)),
        // Back through the sewer, home, and by glider to the city's gate.
        to("Drache", Key{"S58_To57"}, 15, 57),
        sounding(to("Lichtung", Key{"S57_Kanal"}, 7, 53), {"Sfx_Clothes_Scratched"}),
        sounding(to("Kanalisation", Key{"053_DoorTo52"}, 7, 52), {"Sfx_Bubble"}),
        to("Kanalisation", Key{"052_DoorTo49"}, 7, 49),
        to("Kanalisation", Key{"049_DoorTo47"}, 7, 47),
        sounding(filming(to("Kanalisation", Key{"047_Ladder"}, 1, 46), {"KanalRausCam"}), {"Sfx_Bubble", "Sfx_Clothes_Scratched"}),
        sounding(filming(to("Kanal", Key{"046_Lift"}, 1, 1007), {"LiftRunterMitte_ok"}), {"Sfx_ClickelDiClack", "Sfx_Lift"}),
        filming(to("Zuhause", Key{"007b_Treppe"}, 1, 7), {"StairLiftRaufCam_ok"}),
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Raus"}, 31, 113), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy", "Sfx_Ocean"}),
        sounding(filming(to("Zweite Flugkarte", Key{"S113_To30"}, 28, 31), {"S113_To30"}), {"Sfx_Door_Opened", "Sfx_Glider_PassingBy"}),
        sets("Stadttor", Nothing{}, flagEndavinReached, 1, {{"031_ROD_03", "S31_RodBushTalk"}}),
        sounding(to("Stadttor", Key{"S31_To30_113"}, 31, 113), {"Sfx_Ocean"}),
        // Having seen the city, the hero grabs the monastery resident's ring on
        // his second visit, in the two seconds he shows it.
        sounding(filming(to("Zweite Flugkarte", Key{"S113_To8"}, 1, 8), {"S113_To8"}), {"Sfx_Door_Opened", "Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Nothing{}, 1, 7), {"ReturnHomeCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Kloster"}, 6, 26, {{"026_ROD_01", kHero, kDirRight}, {"026_RAN_01", "S26_RanTalk"}, {"026_ROD_02", kHero, kDirRight}, {"026_RAN_02", "S26_RanTalk"}, {"026_ROD_03", kHero, kDirRight}}), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(later(to("Kloster", Key{"S26_Exit"}, 1, 7)), {"ReturnHomeCam_ok"}), {"Sfx_Knock_Wet", "Sfx_Gong", "Sfx_Glider_PassingBy"}),
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Kloster"}, 6, 26, {{"026_RAN_03", "S26_RanBesen"}, {"026_ROD_04", kHero, kDirRight}}), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy", "Sfx_Boing2", "Sfx_Tock"}),
        to("Kloster", Key{"S26_Ranama"}, 6, 27),
        sets("Kloster", Key{"S27_RanTalk"}, flagRanamaTalk, 2, {{"027_ROD_01", "S27_RodTalk"}, {"027_RAN_01", "S27_RanTalk"}, {"027_ROD_02", "S27_RodTalk"}, {"027_RAN_02", "S27_RanTalk"}}),
        sets("Kloster", Key{"S27_RanTalkRing"}, flagRanamaRingStage, 2, {{"027_ROD_07", "S27_RodTalk"}, {"027_RAN_06", "S27_RanTalk"}}),
        sets("Kloster", Key{"S27_RanTalkRing"}, flagRanamaRingStage, 3, {{"027_ROD_08", "S27_RodTalk"}, {"027_RAN_07", "S27_RanTalk"}}),
        says("Kloster", Key{"S27_RanTalkRing"}, {{"027_ROD_09", "S27_RodTalk"}}),
        sounding(filming(giving(to("Kloster", Key{"S27_RanSchautRing"}, 6, 26), Holds{14}), {"S27_OhrGreif"}), {"Sfx_Ratsch"}),
        sounding(filming(to("Kloster", Nothing{}, 1, 7, {{"027_RAN_09", "S26_RanBesen"}, {"027_RAN_10", "S26_RanBesen"}}), {"ReturnHomeCam_ok"}), {"Sfx_Glider_PassingBy"}),
        // With the four pieces of the disguise the stranger tells the password at
        // the gate, and the guard lets him into the street.
        sounding(filming(to("Zuhause", Key{"GliderLayer"}, 1, 8), {"FlyWegCam_ok"}), {"Sfx_Glider_PassingBy"}),
        sounding(filming(to("Flugkarte", Key{"008_Raus"}, 31, 113), {"FlyGanzWegCam"}), {"Sfx_Glider_PassingBy", "Sfx_Ocean"}),
        sounding(filming(to("Zweite Flugkarte", Key{"S113_To30"}, 28, 31), {"S113_To30"}), {"Sfx_Door_Opened", "Sfx_Glider_PassingBy"}),
        sets("Stadttor", Nothing{}, flagStrangerAtGate, 1, {{"031_PW1_01", "S31_Wache"}, {"031_FRE_01", "S31_FreTalk"}, {"031_PW1_02b", "S31_Wache"}, {"031_PW1_02", "S31_Wache"}, {"031_ROD_02", "S31_RodBushTalk"}}),
        sets("Stadttor", Item{14}, flagDisguised, 1, {{"031_ROD_22", "S31_RodBushTalk"}}),
        sets("Stadttor", Key{"S31_To32"}, flagOutOfBush, 1, {{"031_PW1_11", "S31_Wache"}, {"031_ROD_11", kHero, kDirRight}, {"031_PW1_12b", "S31_Wache"}, {"031_PW1_12", "S31_Wache"}}),
        filming(to("Stadttor", Key{"S31_To32"}, 28, 32, {{"032_ROD_01", kHero, kDirRight}}), {"S31_EnterCity"}),
        SavePoint{"Piratenstadt",
                  {{flagEndavinReached, 1}, {flagKanalAtHome, 0}, {flagStrangerInPub, 0}, {flagSanchoTalkStage, 7},
                   {flagSanchoStrangerTalk, 2}, {flagStrangerTalkStage, 5}, {flagSanchoGreeting, 0}, {flagPirateShipSeen, 1},
                   {flagBridgeGuardsGone, 1}, {flagRanamaVisits, 3}, {flagRanamaRingStage, 3}, {flagRanamaTalk, 2}, {flagSewerRemark, 2},
                   {flagRopeFixed, 1}, {flagSewerGridClosed, 0}, {flagGirlTalkStage, 3}, {flagPath38To57, 1}, {flagTeddyStage, 3},
                   {flagSlugStage, 3}, {flagLeafAt44, 0}, {flagPiratePeek57, 0}, {flagClearingRemark, 0}, {flagMapTo57Open, 1},
                   {flagDragonGreeting, 0}, {flagDragonTalk1, 10}, {flagDragonLetsPass, 1}, {flagSkullLeft, 1}, {flagSkullStage, 4},
                   {flagSkullEntered, 1}, {flagLoc17FirstVisit, 0}, {flagBushRemark, 2}, {flagMushroomSmoke, 1}, {flagJawsOpen, 1},
                   {flagSkullGreeting, 0}, {flagGateGreeting, 0}, {flagStreetGreeting, 0}, {flagGuardGreeting, 0},
                   {flagStrangerAtGate, 1}, {flagDisguised, 1}, {flagOutOfBush, 1}}},
        // The pirates' talk ends with the jug, which lands him in the cell; out
        // of the window and back, the companion's hint, and the straw opens the grid.
        filming(to("Gasse", Key{"S32_Kneipe"}, 29, 33), {"S33_Enter"}),
        says("Piratenkneipe", Key{"S33_Pirate1"}, {{"033_ROD_01", "S33_Revuvuz"}, {"033_PI2_01", "S33_Pirate1"}, {"033_PI3_01", "S33_Pirate2"}}),
        sounding(sets("Piratenkneipe", Key{"S33_Pirate2"}, flagPiratePubDone, 1, {{"033_ROD_02", "S33_Revuvuz"}, {"033_PI2_02", "S33_Pirate1"}, {"033_PI3_02", "S33_Pirate2"}, {"033_PI3_03", "S33_Pirate2"}}), {"Sfx_Tock"}),
        sounding(filming(spending(to("Piratenkneipe", Key{"S33_Krug1"}, 30, 34, {{"033_PI2_05", kNoSpeaker}, {"033_PI3_05", kNoSpeaker}, {"034_JAS_01", "S34_JasStehTalk"}, {"034_ROD_01", kHero, kDirDown}}), {1, 3, 4, 13, 14}), {"S33_RodKipptAndLook", "S34_RodReinCam"}), {"Sfx_Drinking", "Sfx_PianoStroke", "Sfx_Knock_Wet", "Sfx_Tock"}),
        to("Zelle", Key{"S34_Window"}, 28, 35),
        to("Fenster", Key{"S35_To34"}, 30, 34),
        says("Zelle", Key{"S34_JasStehTalk"}, {{"034_ROD_07", kHero, kDirRight}, {"034_JAS_07", "S34_JasStehTalk"}}),
        says("Zelle", Key{"S34_JasStehTalk"}, {{"034_ROD_08", kHero, kDirRight}, {"034_JAS_08", "S34_JasStehTalk"}}),
        says("Zelle", Key{"S34_JasStehTalk"}, {{"034_ROD_09", kHero, kDirRight}, {"034_JAS_09", "S34_JasStehTalk"}, {"034_JAS_10", "S34_JasStehTalk"}}),
        sets("Zelle", Key{"S34_JasStehTalk"}, flagGridHint, 1, {{"034_ROD_11", kHero, kDirRight}, {"034_JAS_11", "S34_JasStehTalk"}}),
        sounding(giving(to("Zelle", Key{"S34_Straw"}, 28, 36, {{"034_JAS_14", "S34_JasStehTalk"}, {"034_ROD_12", kNoSpeaker}}), Holds{15}), {"Sfx_Box_Pushed_Short", "Sfx_Winding", "Sfx_Clothes_Scratched"}),
        sounding(film("Flucht", Nothing{}, 10, 66, {{"031_ROD_17", kNoSpeaker}, {"031_JAS_17", kNoSpeaker}, {"031_ROD_18", kNoSpeaker}, {"031_JAS_18", kNoSpeaker}, {"031_ROD_19", kNoSpeaker}, {"031_PW2_20", kNoSpeaker}, {"031_PW1_20", "S31_Wache"}}), {"Sfx_Winding", "Sfx_Glider_PassingBy"}),
        sounding(filming(film("Verfolgung", Nothing{}, 10, 37, {{"066_JAS_01", kNoSpeaker}, {"066_JAS_02", kNoSpeaker}, {"066_JAS_03", kNoSpeaker}}), {"S66_WoodChase"}), {"Sfx_Glider_Flying", "Sfx_Explosion_Misc2"}),
        sounding(sets("Wald", Nothing{}, flagJasFollows, 1, {{"037_JAS_01", kNoSpeaker}}), {"Sfx_Knock_Wet"}),
        // With the companion to the dwarves' gate: the second dwarf brings the
        // newcomer, whose two talks let him pass, and the wizard receives him.
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To68"}, 19, 68),
        to("Zwergentor", Key{"S68_To69"}, 19, 69, {{"069_ZW2_01", kNoSpeaker}, {"069_JAS_01", kNoSpeaker}, {"069_ZW2_02", "S69_Wache"}, {"069_JAS_02", kNoSpeaker}, {"069_ROD_02", kHero, kDirLeft}, {"069_ZW1_02", "S69_Zwerg1"}}),
        sets("Zwergentor", Key{"S69_Zwerg1"}, flagDwarfTalkStage, 2, {{"069_ROD_06", kHero, kDirLeft}, {"069_ZW1_06", "S69_Zwerg1"}, {"069_RAM_06", kNoSpeaker}, {"069_RAM_07", "S69_RamBackTalk"}}),
        sets("Zwergentor", Key{"S69_RamBackTalk"}, flagRamTalkStage, 2, {{"069_ROD_09", kHero, kDirDownRight}, {"069_RAM_09", "S69_RamBackTalk"}, {"069_ROD_10", kHero, kDirDownRight}}),
        sets("Zwergentor", Key{"S69_RamBackTalk"}, flagRamTalkStage, 3, {{"069_ROD_11", kHero, kDirDownRight}, {"069_RAM_11", "S69_RamBackTalk"}, {"069_JAS_11", "S69_JasTalk"}}),
        sounding(filming(to("Zwergentor", Key{"S69_To68"}, 20, 70, {{"069_ROD_04", kHero, kDirDownRight}, {"069_THA_04", kNoSpeaker}, {"069_ZW2_04", "S69_WacheTalk"}, {"069_ROD_05", kHero, kDirUpLeft}, {"069_THA_05", "S69_ThaTalk"}, {"070_THA_01", "S70_Tharain"}, {"070_ROD_01", kHero, kDirUpRight}, {"070_THA_02", "S70_Tharain"}}), {"S69_WacheStaunt"}), {"Sfx_Door_Creaking_Medium"}),
        // The library wizard's talk hands over the stone and opens the mine.
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 2, {{"070_ROD_03", kHero, kDirUpRight}, {"070_THA_03", "S70_Tharain"}}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 3, {{"070_ROD_04", kHero, kDirUpRight}, {"070_THA_04", "S70_Tharain"}}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 4, {{"070_ROD_05", kHero, kDirUpRight}, {"070_THA_05", "S70_Tharain"}, {"070_ROD_06", kHero, kDirUpRight}}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 5, {{"070_ROD_07", kHero, kDirUpRight}, {"070_THA_07", "S70_Tharain"}}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 6, {{"070_ROD_08", kHero, kDirUpRight}, {"070_THA_08", "S70_Tharain"}}),
        sounding(gets("Bibliothek", Key{"S70_Tharain"}, 21, {{"070_ROD_09", kHero, kDirUpRight}, {"070_THA_09", "S70_Tharain"}, {"070_THA_10", "S70_Tharain"}}), {"Sfx_MobileDown"}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 8, {{"070_ROD_11", kHero, kDirUpRight}, {"070_THA_11", "S70_Tharain"}}),
        sets("Bibliothek", Key{"S70_Tharain"}, flagMineExitOpen, 1, {{"070_ROD_12", kHero, kDirUpRight}, {"070_THA_12", "S70_Tharain"}}),
        sounding(to("Bibliothek", Key{"S70_To69"}, 19, 69), {"Sfx_Door_Creaking_Medium", "Sfx_Door_Creaking_Medium1"}),
        // At the mine's way the newcomer brings her back; her farewell sends her
        // to the tree, and the way into the mine is free.
        sets("Zwergentor", Key{"S69_To71"}, flagRamJasScene, 2, {{"069_RAM_23", "S69_RamTalkCloseup"}, {"069_JAS_23", "S69_JasTalkCloseup"}, {"069_JAS_20", "S69_JasTalkCloseup"}}),
        says("Zwergentor", Key{"S69_To71"}, {{"069_ROD_24", kHero, kDirLeft}}),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 2, {{"069_ROD_17", kNoSpeaker}, {"069_JAS_17", "S69_JasTalkCloseup"}}),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 3, {{"069_ROD_18", kNoSpeaker}, {"069_JAS_18", "S69_JasTalkCloseup"}}),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 4, {{"069_ROD_19", kNoSpeaker}, {"069_JAS_19", "S69_JasTalkCloseup"}}),
        sounding(sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasInTree, 1, {{"069_ROD_21", kNoSpeaker}, {"069_RAM_21", "S69_RamTalkAnim"}, {"069_THA_21", kNoSpeaker}, {"069_JAS_21", kNoSpeaker}, {"069_RAM_22", "S69_RamTalkAnim"}, {"069_ROD_22", kHero, kDirDown}}), {"Sfx_Door_Creaking_Medium", "Sfx_Door_Creaking_Medium1"}),
        to("Zwergentor", Key{"S69_To71"}, 21, 71),
        SavePoint{"Mine",
                  {{flagCrankRope, 0}, {flagRopeFixed, 0}, {flagSewerGridClosed, 1}, {flagGliderChaseDone, 1}, {flagPath38To68, 1},
                   {flagJasInTree, 1}, {flagLibraryOpen, 1}, {flagJasTalkOpen, 1}, {flagRamJasScene, 2}, {flagJasTalkStage69, 4},
                   {flagRamTalkStage, 3}, {flagDwarfTalkStage, 2}, {flagJasLetsPass, 1}, {flagTharainGreeting, 0},
                   {flagTharainTalkEnd, 1}, {flagMineExitOpen, 1}, {flagTharainDone, 1}, {flagTharainTalkStage, 8},
                   {flagPiratePubDone, 1}, {flagPiratesTalkStage, 3}, {flagCellWindowUsed, 1}, {flagGridHint, 1},
                   {flagJasperTalkStage2, 4}}},
        // In the mine: the shovel, the pick-axe and the hot stone dug out.
        takenOnce(gets("Mine", Key{"S71_Shovel"}, 11, {{"071_ROD_01", kHero, kDirDown}})),
        to("Mine", Key{"S71_To74"}, 21, 74),
        to("Mine", Key{"S74_To77"}, 21, 77),
        to("Mine", Key{"S77_To80"}, 21, 80),
        takenOnce(gets("Mine", Key{"S80_PickAxe"}, 9, {{"080_ROD_07", kHero, kDirDown}})),
        says("Mine", Key{"S80_Wall"}, {{"080_ROD_01", kHero, kDirDown}}),
        sets("Mine", Key{"S80_Wall"}, flagWall80Seen, 1, {{"080_ROD_02", kHero, kDirDown}}),
        sets("Mine", Item{9}, flagStone80Stage, 2, {{"080_ROD_06", kHero, kDirDown}}),
        sounding(sets("Mine", Key{"S80_GloomOnFloor"}, flagStone80Tried, 2, {{"080_ROD_03", kHero, kDirDown}}), {"Sfx_Sizzle"}),
        gets("Mine", Item{11}, 23, {{"080_ROD_05", kHero, kDirDown}}),
        // The stone into the wall of 73, and the lever drives the machine to 76.
        to("Mine", Key{"S80_To77"}, 21, 77),
        to("Mine", Key{"S77_To74"}, 21, 74),
        to("Mine", Key{"S74_To72"}, 21, 72),
        to("Mine", Key{"S72_To73"}, 21, 73),
        sounding(spending(sets("Mine", Item{23}, flagStone73, 1, {{"073_ROD_02", kHero, kDirDown}}), {23}), {"Sfx_WaterSplash", "Sfx_DragonWings"}),
        sounding(sets("Mine", Key{"S73_Hebel"}, flagDrillPosition, 2), {"Sfx_Door_Opened", "Sfx_Winding"}),
        // Drilled twice at 76, the tinder taken.
        sounding(to("Mine", Key{"S73_To75"}, 21, 75), {"Sfx_Winding"}),
        to("Mine", Key{"S75_To76"}, 21, 76),
        sounding(sets("Mine", Key{"S76_DrillLever"}, flagDrillSites, 2, {{"076_ROD_02", kHero, kDirDown}, {"076_ROD_04", kHero, kDirDown}}), {"Sfx_Door_Opened", "Sfx_Explosion_Bass2", "Sfx_Drill"}),
        sounding(sets("Mine", Key{"S76_DrillLever"}, flagDrillSites, 3, {{"076_ROD_03", kHero, kDirDown}}), {"Sfx_Door_Opened", "Sfx_Explosion_Bass2", "Sfx_Drill"}),
        takenOnce(gets("Mine", Key{"S76_Zunder"}, 26, {{"069_ROD_26", kHero, kDirDown}})),
        // The points thrown at 74, the drive to 79, twice through its rock.
        to("Mine", Key{"S76_To75"}, 21, 75),
        to("Mine", Key{"S75_To74"}, 21, 74),
        sounding(sets("Mine", Item{11}, flagRailSwitch, 1, {{"074_ROD_03", kHero, kDirDown}}), {"Sfx_Winding"}),
        to("Mine", Key{"S74_To75"}, 21, 75),
        to("Mine", Key{"S75_To76"}, 21, 76),
        sounding(sets("Mine", Key{"S76_DriveLever"}, flagDrillPosition, 3), {"Sfx_Door_Opened"}),
        sounding(to("Mine", Key{"S76_To75"}, 21, 75), {"Sfx_Winding"}),
        to("Mine", Key{"S75_To74"}, 21, 74),
        to("Mine", Key{"S74_To77"}, 21, 77),
        to("Mine", Key{"S77_To78"}, 21, 78),
        to("Mine", Key{"S78_To79"}, 21, 79),
        sounding(sets("Mine", Key{"S79_DrillLever"}, flagDrillSites + 2, 2, {{"079_ROD_02", kHero, kDirDown}, {"079_ROD_03", kHero, kDirDown}}), {"Sfx_Door_Opened", "Sfx_Explosion_Bass2", "Sfx_Drill"}),
        sounding(sets("Mine", Key{"S79_DrillLever"}, flagDrillSites + 2, 3, {{"079_ROD_05", kHero, kDirDown}}), {"Sfx_Door_Opened", "Sfx_Explosion_Bass2", "Sfx_Drill"}),
        // Out of the mine to the companion in the tree: four talks and he climbs
        // up; the straw lit with the tinder drives the necklace down.
        to("Mine", Key{"S79_To78"}, 21, 78),
        to("Mine", Key{"S78_To77"}, 21, 77),
        to("Mine", Key{"S77_To74"}, 21, 74),
        to("Mine", Key{"S74_To71"}, 21, 71),
        to("Mine", Key{"S71_To69"}, 19, 69),
        to("Zwergentor", Key{"S69_To68"}, 19, 68),
        to("Zwergentor", Key{"S68_To67"}, 10, 38),
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_To40"}, 10, 40),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeGreeting, 1, {{"040_ROD_01", kHero, kDirDown}}),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 2, {{"040_ROD_02", kHero, kDirRight}, {"040_JAS_02", kNoSpeaker}}),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 3, {{"040_ROD_03", kHero, kDirRight}, {"040_JAS_03", kNoSpeaker}}),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 4, {{"040_ROD_04", kHero, kDirRight}, {"040_JAS_04", kNoSpeaker}}),
        sounding(sets("Baum", Key{"S40_Baum"}, flagTreeFireStage, 1, {{"040_ROD_05", kHero, kDirRight}, {"040_JAS_05", kNoSpeaker}, {"040_ROD_18", kHero, kDirDown}}), {"Sfx_Clothes_Scratched"}),
        spending(sets("Baum", Item{15}, flagTreeFireStage, 2, {{"040_ROD_14", kHero, kDirRight}, {"040_JAS_14", kNoSpeaker}}), {15}),
        sounding(sets("Baum", Item{26}, flagItem16At40, 1, {{"040_ROD_16", kHero, kDirRight}, {"040_JAS_16", kNoSpeaker}, {"040_JAS_17", kNoSpeaker}}), {"Sfx_Match_BeingLit", "Sfx_Fire"}),
        takenOnce(gets("Baum", Key{"S40_Necklace"}, 16, {{"040_ROD_10", kHero, kDirDown}})),
        sets("Baum", Key{"S40_FireLoops"}, flagTreeFireStage, 4),
        // Back through the dwarves' gate into the mine and the drilled rock.
        to("Baum", Key{"S40_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To68"}, 19, 68),
        to("Zwergentor", Key{"S68_To69"}, 19, 69),
        to("Zwergentor", Key{"S69_To71"}, 21, 71),
        to("Mine", Key{"S71_To74"}, 21, 74),
        to("Mine", Key{"S74_To77"}, 21, 77),
        to("Mine", Key{"S77_To78"}, 21, 78),
        to("Mine", Key{"S78_To79"}, 21, 79),
        filming(to("Mine", Key{"S79_To81"}, 22, 81, {{"081_ROD_01", kHero, kDirUpRight}}), {"S81_Enter"}),
        // In the crystal cave the necklace breaks into five crystals; with the
        // library's they go into the stone in their order, and the cave opens.
        filming(to("Kristallhoehle", Key{"S81_To1081"}, 22, 1081), {"S81_To1081"}),
        sounding(spending(bringing(gets("Kristallhoehle", Item{16}, 17, {{"1081_ROD_04", kNoSpeaker}}), {18, 19, 20, 22}), {16}), {"Sfx_MobileDown"}),
        sounding(spending(sets("Kristallhoehle", Item{21}, flagCrystalSlots, 21), {21}), {"Sfx_Door_Opened", "Sfx_BigStone"}),
        sounding(spending(sets("Kristallhoehle", Item{22}, flagCrystalSlots + 1, 22), {22}), {"Sfx_Door_Opened", "Sfx_BigStone"}),
        sounding(spending(sets("Kristallhoehle", Item{17}, flagCrystalSlots + 2, 17), {17}), {"Sfx_Door_Opened", "Sfx_BigStone"}),
        sounding(spending(sets("Kristallhoehle", Item{18}, flagCrystalSlots + 3, 18), {18}), {"Sfx_Door_Opened", "Sfx_BigStone"}),
        sounding(spending(sets("Kristallhoehle", Item{20}, flagCrystalSlots + 4, 20), {20}), {"Sfx_Door_Opened", "Sfx_BigStone"}),
        sounding(spending(giving(to("Kristallhoehle", Item{19}, 9, 89), Flag{flagCrystalSlots + 5, 19}), {19}), {"Sfx_Door_Opened", "Sfx_BigStone", "Sfx_DangerStringsHigh"}),
        sounding(filming(film("Nacht", Nothing{}, 14, 90, {{"084_ROD_01", kNoSpeaker}, {"084_ROD_02", kNoSpeaker}, {"084_ROD_03", kNoSpeaker}, {"090_ROD_01", "S90_RodTalk"}, {"090_CYN_01", "S90_CynTalk"}}), {"Attack", "S90_RodWachtAuf"}), {"Sfx_Ocean", "Sfx_ServoMotor_ShortClang2", "Sfx_CannonFire", "Sfx_BombApproaching", "Sfx_CannonFire2", "Sfx_BombApproaching2", "Sfx_Explosion_Bass", "Sfx_Explosion_Misc2", "Sfx_Explosion_Bass2", "Sfx_BigStone", "Sfx_EndTimeFeeling", "Sfx_WaterSplash"}),
        // In the healer's hut: her talk to its end opens the fireplace; the
        // flowers, the fire, her second talk and the bed, then out to the square.
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 2, {{"090_ROD_02", kHero, kDirRight}, {"090_CYN_02", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 3, {{"090_ROD_03", kHero, kDirRight}, {"090_CYN_03", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 4, {{"090_ROD_04", kHero, kDirRight}, {"090_CYN_04", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_CynTalk"}, flagFireplaceOpen, 1, {{"090_ROD_05", kHero, kDirRight}, {"090_CYN_05", "S90_CynTalk"}, {"090_ROD_06", kHero, kDirRight}, {"090_ROD_07", kHero, kDirDown}}),
        sets("Huette", Key{"S90_Blumen"}, flagFlowers90, 1, {{"090_ROD_17", kHero, kDirUpRight}, {"090_CYN_17", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_KaminArea"}, flagFireLit, 1, {{"090_ROD_20", kHero, kDirUpRight}, {"090_CYN_20", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 2, {{"090_ROD_09", kHero, kDirRight}, {"090_CYN_09", "S90_CynTalk"}}),
        sets("Huette", Key{"S90_Doppelbett"}, flagBedStage, 2, {{"090_ROD_12", kHero, kDirLeft}, {"090_CYN_12", "S90_CynTalk"}}),
        sounding(filming(sets("Huette", Key{"S90_Doppelbett"}, flagBedStage, 3, {{"090_ROD_14", kHero, kDirRight}, {"090_CYN_14", "S90_CynTalk"}, {"090_ROD_15", kHero, kDirRight}, {"090_CYN_15", "S90_CynTalk"}}), {"S90_Bett"}), {"Sfx_ServoMotor_ShortClang", "Sfx_Woosh", "Sfx_Work_Hack"}),
        filming(to("Huette", Key{"S90_Exit"}, 12, 91, {{"090_ROD_21", kHero, kDirUpRight}, {"090_CYN_21", "S90_CynTalk"}}), {"S91_RodRausCam"}),
        // At night the dragon's six talks open the well.
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 2, {{"058_ROD_19", kHero, kDirRight}, {"058_DRA_19", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 3, {{"058_ROD_20", kHero, kDirRight}, {"058_DRA_20", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 4, {{"058_ROD_21", kHero, kDirRight}, {"058_DRA_21", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 5, {{"058_ROD_22", kHero, kDirUpRight}, {"058_DRA_22", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 6, {{"058_ROD_23", kHero, kDirRight}, {"058_DRA_23", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagWellStage, 2, {{"058_ROD_24", kHero, kDirRight}, {"058_DRA_24", "S58_DragonTalk_nd"}}),
        // A look into the well puts the money sack into the clearing's grass.
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_To42"}, 10, 42),
        to("Wald", Key{"S42_To91"}, 12, 91),
        sets("Brunnen", Key{"S91_Brunnen"}, flagSackAtClearing, 1, {{"091_ROD_07", kHero, kDirDown}}),
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        takenOnce(gets("Lichtung", Key{"S57_Sack"}, 7, {{"057_ROD_03", kHero, kDirUp}})),
        // The sack thrown in, and the fourth look solves the well.
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_To42"}, 10, 42),
        to("Wald", Key{"S42_To91"}, 12, 91),
        sounding(spending(sets("Brunnen", Item{7}, flagWellStage, 3, {{"091_ROD_08", kNoSpeaker}, {"091_ROD_09", kNoSpeaker}, {"091_ROD_10", kHero, kDirDown}}), {7}), {"Sfx_MoneyBag", "Sfx_Bubble"}),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 2, {{"091_ROD_11", kNoSpeaker}, {"091_ROD_12", kNoSpeaker}}),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 3, {{"091_ROD_13", kNoSpeaker}, {"091_ROD_14", kNoSpeaker}}),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 4, {{"091_ROD_15", kNoSpeaker}, {"091_ROD_16", kNoSpeaker}}),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellSolved, 1, {{"091_ROD_17", kNoSpeaker}, {"091_ROD_18", kNoSpeaker}, {"091_ROD_20", kHero, kDirDown}}),
        // The dragon's last talks, and he flies the hero to the island.
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 2, {{"058_ROD_25", kHero, kDirRight}, {"058_DRA_25", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 3, {{"058_ROD_26", kHero, kDirRight}, {"058_DRA_26", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 4, {{"058_ROD_27", kHero, kDirRight}, {"058_DRA_27", "S58_DragonTalk_nd"}}),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 5, {{"058_ROD_28", kHero, kDirRight}, {"058_DRA_28", "S58_DragonTalk_nd"}, {"058_ROD_29", kHero, kDirRight}}),
        sounding(filming(giving(film("Drache", Key{"S58_Dragon"}, 26, 93, {{"058_DRA_30", "S58_DragonTalk_nd"}, {"058_ROD_30", kHero, kDirUp}, {"058_DRA_31", "S58_DragonTalk_nd"}, {"093_ROD_01", kHero, kDirLeft}, {"093_DRA_01", "S93_DragonBreath"}}), Flag{flagDragonTalk3, 6}), {"S58_DragonTakeOff"}), {"Sfx_Clothes_Scratched", "Sfx_DragonWings2"}),
        // On the island into the wizard's hut: the window, the floor twice finds
        // the passage down to the machine room, where he tells his story.
        sounding(filming(to("Insel", Key{"S93_Huette"}, 27, 95), {"S95_EnterHut"}), {"Sfx_Ocean"}),
        sets("Huette des Zauberers", Key{"S95_WindowN"}, flagHutRemark2, 2, {{"095_ROD_01", kHero, kDirDown}}),
        sets("Huette des Zauberers", Key{"S95_Floor"}, flagHutRemark5, 2, {{"095_ROD_04", kHero, kDirDown}}),
        sets("Huette des Zauberers", Key{"S95_Floor"}, flagHutPassage, 1, {{"095_ROD_05", kHero, kDirDown}}),
        sounding(filming(film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96, {{"095_ROD_02", kHero, kDirUpRight}, {"096_ROD_01", kNoSpeaker}, {"096_MEG_01", "S96_Microphone"}}), {"S95_EnterSecretRoom", "S96_RodEntersRoom"}), {"Sfx_MobileUp", "Sfx_EndTimeFeeling", "Sfx_BigStone", "Sfx_DragonWings2", "Sfx_ServoMotor"}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 2, {{"096_ROD_02", kHero, kDirUpRight}, {"096_MEG_02", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 3, {{"096_ROD_03", kHero, kDirUpRight}, {"096_MEG_03", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 4, {{"096_ROD_04", kHero, kDirUpRight}, {"096_MEG_04", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 5, {{"096_ROD_05", kHero, kDirUpRight}, {"096_MEG_05", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 6, {{"096_ROD_06", kHero, kDirUpRight}, {"096_MEG_06", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 7, {{"096_ROD_07", kHero, kDirUpRight}, {"096_MEG_07", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 8, {{"096_ROD_08", kHero, kDirUpRight}, {"096_MEG_08", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 9, {{"096_ROD_09", kHero, kDirUpRight}, {"096_MEG_09", "S96_Microphone"}}),
        sounding(sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 10, {{"096_ROD_10", kHero, kDirUpRight}, {"096_MEG_10", "S96_Microphone"}, {"096_ROD_11", kHero, kDirUpRight}, {"096_MEG_11", "S96_Microphone"}}), {"Sfx_DragonWings2"}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 11, {{"096_ROD_12", kHero, kDirUpRight}, {"096_MEG_12", "S96_Microphone"}}),
        sounding(sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 12, {{"096_ROD_13", kHero, kDirUpRight}, {"096_MEG_13", "S96_Microphone"}}), {"Sfx_DragonWings2"}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 13, {{"096_ROD_14", kHero, kDirUpRight}, {"096_MEG_14", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 14, {{"096_ROD_15", kHero, kDirUpRight}, {"096_MEG_15", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 15, {{"096_ROD_16", kHero, kDirUpRight}, {"096_MEG_16", "S96_Microphone"}}),
        sounding(sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 16, {{"096_ROD_17", kHero, kDirUpRight}, {"096_MEG_17", "S96_Microphone"}}), {"Sfx_ServoMotor"}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasMet, 1, {{"096_ROD_18", kHero, kDirUpRight}, {"096_MEG_18", "S96_Microphone"}, {"096_ROD_19", kHero, kDirUpRight}, {"096_MEG_19", "S96_Microphone"}}),
        // Out to the pit, whose look makes the wizard give his task.
        sounding(to("Maschinenraum", Key{"S96_ExitTo95"}, 27, 95), {"Sfx_Bubble"}),
        sounding(to("Huette des Zauberers", Key{"S95_ExitTo93"}, 26, 93), {"Sfx_Ocean"}),
        sounding(to("Insel", Key{"S93_To98"}, 26, 98), {"Sfx_Ocean"}),
        sets("Grube", Key{"S98_Grube"}, flagBannerSeen, 1, {{"098_ROD_01b", kHero, kDirDown}}),
        sounding(to("Grube", Key{"S98_To93"}, 26, 93), {"Sfx_Ocean"}),
        sounding(filming(to("Insel", Key{"S93_Huette"}, 27, 95), {"S95_EnterHut"}), {"Sfx_Ocean"}),
        sounding(filming(film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96), {"S95_EnterSecretRoom", "S96_RodEntersRoom"}), {"Sfx_MobileUp", "Sfx_EndTimeFeeling", "Sfx_BigStone", "Sfx_DragonWings2", "Sfx_ServoMotor"}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 2, {{"096_ROD_20", kHero, kDirUpRight}, {"096_MEG_20", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 3, {{"096_ROD_21", kHero, kDirUpRight}, {"096_MEG_21", "S96_Microphone"}}),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTask, 1, {{"096_ROD_22", kHero, kDirUpRight}, {"096_MEG_22", "S96_Microphone"}, {"096_ROD_23", kNoSpeaker}}),
        // The dragon flies him back and names the way to the harbour.
        sounding(to("Maschinenraum", Key{"S96_ExitTo95"}, 27, 95), {"Sfx_DragonWings", "Sfx_Ocean"}),
        sounding(to("Huette des Zauberers", Key{"S95_ExitTo93"}, 26, 93), {"Sfx_Ocean"}),
        says("Insel", Key{"S93_Dragon"}, {{"093_ROD_02", kHero, kDirUpLeft}, {"093_DRA_02", "S93_DragonBreath"}}),
        sounding(film("Insel", Key{"S93_Dragon"}, 16, 58), {"Sfx_Wind", "Sfx_DragonWings"}),
        sounding(filming(sets("Drache", Nothing{}, flagPath39To99, 1, {{"058_ROD_05", kHero, kDirRight}, {"058_DRA_05", "S58_DragonTalk_nd"}, {"058_ROD_06", kHero, kDirRight}, {"058_DRA_06", "S58_DragonTalk_nd"}}), {"S58_DragonLanding"}), {"Sfx_Clothes_Scratched"}),
        // At the harbour the companion comes out of the barrel; her fifth talk
        // opens the hatch.
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        sounding(filming(to("Wald", Key{"S39_To99"}, 8, 99), {"RodReinCam"}), {"Sfx_Ocean", "Sfx_Wind"}),
        sounding(sets("Hafen", Key{"099_Fass"}, flagHarbourStage, 1, {{"099_SAB_01", "SabStand"}}), {"Sfx_Knock_Wet", "Sfx_Woosh"}),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 2, {{"099_ROD_01", kHero, kDirUpLeft}, {"099_SAB_02", "SabStand"}}),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 3, {{"099_ROD_02", kHero, kDirUpLeft}, {"099_SAB_03", "SabStand"}}),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 4, {{"099_ROD_03", kHero, kDirUpLeft}, {"099_ROD_04", kHero, kDirDown}, {"099_SAB_04", "SabStand"}}),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 5, {{"099_ROD_05", kHero, kDirUpLeft}, {"099_SAB_05", "SabStand"}}),
        sounding(sets("Hafen", Key{"SabStand"}, flagHarbourStage, 2, {{"099_ROD_06", kHero, kDirUpLeft}, {"099_SAB_06", "SabStand"}}), {"Sfx_Wind", "Sfx_Work_FixBelt", "Sfx_Door_CreakShort"}),
        // The boat wants a banner: the dragon flies him to the island's pit for it.
        to("Hafen", Key{"099_Wald"}, 10, 39),
        to("Wald", Key{"S39_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        walks("Drache", Key{"S58_Dragon"}, 427, 286, {{"058_ROD_32", kHero, kDirRight}, {"058_DRA_32", "S58_DragonTalk_nd"}}),
        sounding(filming(film("Drache", Key{"S58_Dragon"}, 26, 93), {"S58_DragonTakeOff"}), {"Sfx_Clothes_Scratched", "Sfx_DragonWings2", "Sfx_Ocean"}),
        sounding(to("Insel", Key{"S93_To98"}, 26, 98), {"Sfx_Ocean"}),
        sets("Grube", Key{"S98_Fahne"}, flagBannerRemark, 2, {{"098_ROD_01", kHero, kDirDown}}),
        takenOnce(gets("Grube", Key{"S98_Fahne"}, 2)),
        sounding(to("Grube", Key{"S98_To93"}, 26, 93), {"Sfx_Ocean"}),
        says("Insel", Key{"S93_Dragon"}, {{"093_ROD_02", kHero, kDirUpLeft}, {"093_DRA_02", "S93_DragonBreath"}}),
        sounding(filming(film("Insel", Key{"S93_Dragon"}, 16, 58), {"S58_DragonLanding"}), {"Sfx_DragonWings", "Sfx_Clothes_Scratched"}),
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        sounding(to("Wald", Key{"S39_To99"}, 8, 99), {"Sfx_Wind", "Sfx_Ocean"}),
        // Down the hatch with her, up and down again, the banner on the boat,
        // and they row to the pirate ship.
        sounding(to("Hafen", Key{"099_Gang"}, 8, 100), {"Sfx_Ocean"}),
        sounding(to("Hafen", Key{"100_WayBack"}, 8, 99), {"Sfx_Ocean"}),
        sounding(to("Hafen", Key{"099_Gang"}, 8, 100), {"Sfx_Ocean"}),
        spending(sets("Hafen", Item{2}, flagBoatBanner, 1, {{"100_ROD_04", kHero, kDirDownRight}, {"100_SAB_03", "SabStand"}}), {2}),
        sounding(filming(giving(to("Hafen", Key{"BootFahne"}, 23, 103), Flag{flagHarbourStage, 4}), {"S102_EnterShip"}), {"Sfx_Paddling", "Sfx_Ocean"}),
        // On deck the boxes pushed aside free the door, the companion opens it,
        // and down into the cabin.
        sounding(sets("Schiff", Key{"S102_KisteLinks"}, flagShipBoxesSide, 2, {{"102_ROD_02", kHero, kDirDown}}), {"Sfx_Box_Pushed"}),
        sounding(says("Schiff", Key{"S102_TuerZu"}, {{"102_ROD_01", kHero, kDirDown}}), {"Sfx_Wood_Creaking", "Sfx_Metal_DoubleHit"}),
        sounding(sets("Schiff", Key{"SabWalk"}, flagShipDoorOpen, 1, {{"102_SAB_03", kNoSpeaker}}), {"Sfx_Door_Slammed"}),
        sounding(to("Schiff", Key{"S102_To103"}, 24, 103, {{"103_CAP_01", "S103_CapCameTalk"}, {"103_SAB_01", kNoSpeaker}}), {"Sfx_Ocean", "Sfx_DangerStrings", "Sfx_Work_Fix", "Sfx_SwordPull"}),
        // While she fights the captain the bottle and the helmet are taken, and
        // up again: the escape brings them back to the harbour.
        sounding(takenOnce(amid("Kajuete", Key{"S103_Flasche"}, Holds{24})), {"Sfx_Sword1", "Sfx_Sword2"}),
        sounding(takenOnce(amid("Kajuete", Key{"S103_Helm"}, Holds{5})), {"Sfx_Sword2", "Sfx_Sword1"}),
        sounding(amid("Kajuete", Nothing{}, Flag{flagCaptainFought, 1}, {{"103_CAP_06", kNoSpeaker}, {"103_SAB_07", kNoSpeaker}}), {"Sfx_Woosh", "Sfx_Sword1", "Sfx_PianoStroke"}),
        sounding(to("Kajuete", Key{"S103_To102"}, 23, 102), {"Sfx_Sword1", "Sfx_Sword2"}),
        sounding(filming(film("Flucht", Nothing{}, 8, 100), {"S102_Escape"}), {"Sfx_Ocean", "Sfx_WaterSplash", "Sfx_Wood_Creaking", "Sfx_Explosion_Misc2", "Sfx_Explosion_Bass", "Sfx_Paddling"}),
        // With the helmet the harbour's forest leads to the dragon, who flies him
        // to the island, and down into the machine room.
        sounding(to("Hafen", Key{"100_WayBack"}, 8, 99), {"Sfx_Ocean"}),
        to("Hafen", Key{"099_Wald"}, 16, 58),
        walks("Drache", Key{"S58_Dragon"}, 427, 286, {{"058_ROD_32", kHero, kDirRight}, {"058_DRA_32", "S58_DragonTalk_nd"}}),
        sounding(filming(film("Drache", Key{"S58_Dragon"}, 26, 93), {"S58_DragonTakeOff"}), {"Sfx_Clothes_Scratched", "Sfx_DragonWings2"}),
        sounding(filming(to("Insel", Key{"S93_Huette"}, 27, 95), {"S95_EnterHut"}), {"Sfx_Ocean"}),
        sounding(filming(film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96), {"S95_EnterSecretRoom", "S96_RodEntersRoom"}), {"Sfx_MobileUp", "Sfx_EndTimeFeeling", "Sfx_BigStone", "Sfx_DragonWings2", "Sfx_ServoMotor"}),
    };
    road.insert(road.end(), kLastBattle.begin(), kLastBattle.end());
    return road;
}();

// The game time in ms each row of kRoad takes, from the row's start to what
// it waits for, as the road was played (a save point takes none): a row that
// takes more than three times as long, and half a second more for the short
// ones, stands still where its location should move on.
constexpr int kRowMs[] = {
    20, 40, 22980, 40, 7560, 40, 7080, 13500, 9080, 10600, 4500, 5300,
    6980, 660, 1260, 4700, 6400, 2300, 10700, 22760, 1240, 940, 640, 640,
    6800, 640, 640, 7120, 4900, 9380, 11720, 7880, 4500, 4620, 660, 660,
    0, 5400, 2300, 10700, 1100, 15320, 3180, 5900, 6200, 60, 640, 640,
    11160, 15300, 4800, 4300, 360, 640, 640, 640, 2680, 5100, 640, 7920,
    40, 4620, 4700, 10800, 11620, 7580, 4500, 5600, 9600, 6200, 2620, 3680,
    6200, 10600, 8100, 2300, 10700, 1100, 2000, 6500, 4720, 1500, 4380, 8300,
    9620, 660, 8240, 5180, 9500, 20, 8980, 4500, 5600, 9600, 6200, 5320,
    1800, 4980, 5300, 9300, 11020, 660, 660, 660, 660, 660, 660, 660,
    10160, 5700, 9820, 1700, 1700, 4100, 340, 8440, 8000, 4400, 19500, 4500,
    4300, 7020, 6980, 7900, 4500, 14120, 3000, 6480, 4400, 4300, 8300, 4700,
    10300, 5800, 8100, 16220, 11580, 19000, 2900, 24620, 3400, 7980, 7900, 5200,
    3200, 6200, 10600, 8100, 2300, 10700, 1100, 2000, 20, 2080, 2000, 20,
    7980, 1100, 14000, 6500, 1100, 5960, 1260, 640, 640, 1520, 1280, 2420,
    6480, 1100, 2000, 5120, 40, 5460, 6380, 0, 2600, 2060, 5360, 17980,
    5600, 40, 3080, 660, 960, 60, 12300, 14320, 7100, 20, 7460, 9500,
    7000, 19020, 3300, 8700, 5380, 4680, 660, 960, 660, 2160, 4600, 680,
    660, 3140, 13420, 2500, 6100, 1160, 1160, 14180, 3580, 0, 5220, 3780,
    7800, 8200, 3120, 4400, 2900, 4600, 2900, 5700, 3980, 7900, 2800, 4800,
    9220, 2900, 7280, 3900, 15420, 13600, 3600, 4980, 7300, 11720, 4480, 7300,
    5720, 4480, 7300, 5900, 4400, 7400, 16320, 24200, 10980, 7200, 4200, 7900,
    7100, 8100, 6800, 7700, 4100, 60, 7060, 660, 660, 5080, 2900, 4400,
    3400, 6200, 5680, 4100, 7400, 7000, 7800, 7100, 7800, 4400, 7400, 5600,
    7100, 60, 4760, 4300, 4300, 4300, 4300, 10480, 62100, 7320, 660, 660,
    6180, 3800, 2300, 1500, 1300, 9300, 6480, 5800, 8000, 5300, 8300, 4700,
    9120, 1400, 660, 6340, 3500, 660, 8120, 4500, 8300, 5000, 8100, 5120,
    4880, 8000, 5300, 8300, 7420, 7080, 8300, 5000, 8100, 5520, 7900, 2000,
    2000, 2000, 5680, 8000, 5300, 8300, 4700, 8020, 660, 660, 960, 15700,
    8400, 7520, 3000, 1300, 2380, 8620, 660, 660, 660, 660, 660, 660,
    660, 1260, 660, 660, 660, 660, 660, 2820, 1800, 3380, 2300, 5300,
    7320, 5180, 5000, 6500, 8420, 660, 660, 3660, 2300, 8120, 8980, 10320,
    8080, 4500, 4300, 7900, 7220, 360, 660, 660, 2320, 5100, 3880, 7900,
    4300, 4700, 10920, 10380, 8800, 560, 7160, 4880, 7720, 8980, 17200, 4500,
    4300, 7900, 8400, 8000, 6500, 9820, 14680, 14420, 7800, 17100, 8980, 16320,
    5000, 1800, 9480, 13720, 4580, 4300, 10920, 10380, 7800, 6500, 0, 6120,
    4380, 4020, 4500, 4800, 4500, 4100, 5000, 9480, 312200,
};
constexpr int kSlowerAtMost = 3;
constexpr int kSlackMs = 500;

// Where each entry on the road sets the hero down, by the location, the
// scene and the scene he comes from: his foot where he first stands in the
// room as its actor, no film over it (a walk that begins at once has not
// moved him yet). None where he is not seen before he leaves; two where
// the story decides the door (the way out of the skull he took, the
// companion with him) or whether he is seen at all (the bush at the gate).
struct SetDown {
    int location, scene, from;
    std::vector<std::array<int, 2>> at;
    bool orUnseen = false;
};
const std::vector<SetDown> kSetDown = {
    {1, 7, 5, {{188, 170}}},
    {1, 7, 6, {{103, 139}}},
    {1, 7, 8, {{188, 170}}},
    {1, 7, 12, {{188, 170}}},
    {1, 7, 26, {{188, 170}}},
    {1, 7, 1007, {{472, 183}}},
    {1, 8, 7, {}},
    {1, 8, 37, {}},
    {1, 8, 113, {}},
    {1, 9, 10, {{534, 273}}},
    {1, 9, 1007, {{152, 241}}},
    {1, 46, 47, {{209, 260}}},
    {1, 46, 1007, {{418, 137}}},
    {1, 1007, 7, {{292, 204}}},
    {1, 1007, 9, {{353, 165}}},
    {1, 1007, 46, {{353, 165}}},
    {2, 13, 12, {{43, 279}}},
    {2, 13, 1013, {{393, 350}}},
    {2, 14, 1013, {}},
    {2, 15, 2013, {}},
    {2, 1013, 13, {{375, 356}}},
    {2, 1013, 14, {{427, 232}}},
    {2, 2013, 13, {{394, 270}}},
    {3, 12, 8, {{635, 334}}},
    {3, 12, 13, {{634, 270}}},
    {3, 12, 15, {{238, 294}}},
    {4, 6, 7, {{300, 350}}},
    {5, 10, 9, {{311, 218}}},
    {6, 26, 8, {{12, 320}}},
    {6, 26, 27, {{319, 352}}},
    {6, 27, 26, {}},
    {7, 47, 46, {{175, 219}}},
    {7, 47, 49, {{562, 187}}},
    {7, 49, 47, {{514, 189}}},
    {7, 49, 52, {{62, 204}}},
    {7, 52, 49, {{421, 207}}},
    {7, 52, 53, {{590, 233}}},
    {7, 53, 52, {{100, 188}}},
    {7, 53, 57, {{537, 184}}},
    {8, 99, 39, {{628, 252}}},
    {8, 99, 100, {{359, 221}}},
    {8, 100, 99, {{467, 208}}},
    {8, 100, 102, {{302, 226}}},
    {9, 89, 1081, {}},
    {10, 37, 38, {{325, 112}}},
    {10, 37, 39, {{634, 135}}},
    {10, 37, 40, {{630, 203}}},
    {10, 37, 41, {{309, 353}}},
    {10, 37, 42, {{10, 257}}},
    {10, 37, 43, {{10, 195}}},
    {10, 37, 66, {{163, 204}}},
    {10, 37, 113, {{250, 197}}},
    {10, 38, 37, {{337, 355}, {337, 330}}},
    {10, 38, 39, {{635, 195}}},
    {10, 38, 57, {{318, 108}}},
    {10, 38, 68, {{10, 136}}},
    {10, 39, 38, {{5, 211}}},
    {10, 39, 99, {{635, 190}}},
    {10, 40, 37, {{5, 205}}},
    {10, 41, 37, {{346, 96}}},
    {10, 42, 37, {{628, 119}}},
    {10, 42, 91, {{309, 355}}},
    {10, 43, 37, {{635, 192}}},
    {10, 43, 44, {{303, 120}}},
    {10, 44, 43, {{374, 355}}},
    {10, 66, 31, {}},
    {12, 91, 42, {{4, 336}}},
    {12, 91, 90, {{353, 287}}},
    {14, 90, 89, {{459, 295}}},
    {15, 57, 38, {{212, 178}}},
    {15, 57, 53, {{40, 322}}},
    {15, 57, 58, {{570, 300}}},
    {16, 58, 57, {{16, 300}}},
    {16, 58, 59, {{500, 218}}},
    {16, 58, 93, {{427, 286}}},
    {16, 58, 99, {{16, 300}}},
    {17, 59, 58, {{301, 355}}},
    {17, 59, 60, {{375, 281}}},
    {17, 60, 59, {{8, 296}}},
    {17, 60, 61, {{624, 244}, {320, 334}}},
    {18, 61, 60, {{139, 173}}},
    {19, 68, 38, {{4, 331}}},
    {19, 68, 69, {{554, 273}}},
    {19, 69, 68, {{631, 244}}},
    {19, 69, 70, {{316, 277}}},
    {19, 69, 71, {{39, 298}}},
    {20, 70, 69, {{28, 312}}},
    {21, 71, 69, {{630, 310}}},
    {21, 71, 74, {{85, 228}}},
    {21, 72, 74, {{130, 220}}},
    {21, 73, 72, {{189, 220}}},
    {21, 74, 71, {{621, 216}}},
    {21, 74, 75, {{466, 176}}},
    {21, 74, 77, {{10, 228}}},
    {21, 75, 73, {{348, 200}}},
    {21, 75, 74, {{73, 204}}},
    {21, 75, 76, {{635, 263}}},
    {21, 76, 75, {{213, 208}}},
    {21, 77, 74, {{10, 231}}},
    {21, 77, 78, {{318, 208}}},
    {21, 77, 80, {{630, 216}}},
    {21, 78, 77, {{47, 221}}},
    {21, 78, 79, {{624, 257}}},
    {21, 79, 78, {{207, 208}}},
    {21, 80, 77, {{153, 220}}},
    {22, 81, 79, {{209, 341}}},
    {22, 1081, 81, {}},
    {23, 102, 103, {}},
    {23, 103, 100, {{131, 339}}},
    {24, 103, 103, {{142, 264}}},
    {25, 104, 96, {}},
    {26, 93, 58, {{553, 350}}},
    {26, 93, 95, {{79, 231}}},
    {26, 93, 98, {{386, 160}}},
    {26, 98, 93, {{385, 156}}},
    {27, 95, 93, {{332, 357}}},
    {27, 95, 96, {{312, 293}}},
    {27, 96, 95, {{235, 357}}},
    {28, 31, 113, {{4, 264}}, true},
    {28, 32, 31, {{105, 359}}},
    {28, 35, 34, {}},
    {28, 36, 34, {}},
    {29, 33, 32, {}},
    {30, 34, 33, {{280, 290}}},
    {30, 34, 35, {{182, 290}}},
    {31, 113, 8, {}},
    {31, 113, 31, {}},
    {35, 1, 114, {}},
    {37, 3, 115, {{280, 264}}},
    {40, 114, 0, {}},
    {41, 112, 105, {}},
    {40, 115, 1, {}},
    {40, 116, 3, {}},
};

std::string describe(const Click& click) {
    std::ostringstream out;
    if (const Key* key = std::get_if<Key>(&click)) out << "Klick auf " << key->name;
    else if (const Item* item = std::get_if<Item>(&click)) out << "Klick auf Gegenstand " << item->number;
    else if (const Point* point = std::get_if<Point>(&click)) out << "Klick bei (" << point->x << ", " << point->y << ")";
    else out << "kein Klick";
    return out.str();
}

std::string describe(const Until& until) {
    std::ostringstream out;
    if (const To* to = std::get_if<To>(&until)) out << "Wechsel nach Schauplatz " << to->location << " / Szene " << to->scene;
    else if (const Flag* flag = std::get_if<Flag>(&until)) out << "Merker " << flag->index << " = " << flag->value;
    else if (const Holds* holds = std::get_if<Holds>(&until)) out << "Gegenstand " << holds->item << " im Inventar";
    else if (std::holds_alternative<Quits>(until)) out << "Ende des Spiels";
    else if (const Stands* at = std::get_if<Stands>(&until)) out << "Held bei (" << at->x << ", " << at->y << ")";
    else if (std::holds_alternative<Says>(until)) out << "ihre Saetze";
    return out.str();
}

std::string describe(const Gives& gives) {
    if (const Flag* flag = std::get_if<Flag>(&gives)) return describe(Until{*flag});
    if (const Holds* held = std::get_if<Holds>(&gives)) return describe(Until{*held});
    return {};
}

// Which location last changed each flag and each held item, along the whole
// road: the one running when the change was seen, and the row then played.
struct Changes {
    struct By {
        int location = -1, scene = -1;
        size_t row = 0;
    };
    std::map<int, By> flags, items;
    By running;
    std::array<int32_t, kStoryFlags> seenFlags{};
    std::vector<int> seenItems;  // in the strip's order
    // The items taken from where they lay, and the area they were taken by.
    struct Taken {
        int location, scene;
        const char* area;
        int item;
        size_t row;
    };
    std::vector<Taken> taken;
};

// Lines that come by themselves on a timer while the player waits, as many
// as his pace allows: the guards' chatter on the bridge, the companion's
// calls from the tree, the talk behind the prison window. The rows leave
// them out.
bool chatter(std::string_view key) {
    static const std::set<std::string_view> keys = {
        "012_RA1_01", "012_RA2_01", "012_RA1_02", "012_RA2_02", "040_JAS_01", "035_CAP_01", "035_FRE_01",
        "035_CAP_02", "035_FRE_02", "035_CAP_03", "035_FRE_03", "035_CAP_04", "035_FRE_04", "035_CAP_05",
        "035_FRE_05", "035_CAP_06", "035_FRE_06", "035_FRE_07"};
    return keys.contains(key);
}

// Sounds a timer picks at random while the player waits, as many as his
// pace allows: birds, owls, thunder, flies, drops, the wind, a far glider.
// The rows leave them out.
bool ambience(std::string_view name) {
    static const std::set<std::string_view> names = {
        "Sfx_Bird",  "Sfx_Bird2", "Sfx_Bird3", "Sfx_Chirp", "Sfx_Fly1",  "Sfx_Fly2",  "Sfx_Owl",
        "Sfx_Thunder", "Sfx_Thunder2", "Sfx_Seagull", "Sfx_Wind2", "Sfx_Glider_PassingBy3", "Sfx_Work_Hack2", "Sfx_Drip"};
    return names.contains(name);
}

std::string list(const std::vector<std::string>& keys) {
    if (keys.empty()) return " (nichts)";
    std::string out;
    for (const std::string& key : keys) out += " " + key;
    return out;
}

bool saveHere(LocationHarness& h, const std::filesystem::path& folder, std::string& error);

// Plays the rows from `first` on one harness, until a save point or the end.
// Everything that goes wrong ends the run with the row and the state.
class Walk {
public:
    Walk(const std::vector<Row>& rows, LocationHarness& harness, size_t first, Changes& record,
         std::filesystem::path trials)
        : road(rows), h(harness), row(first), changes(record), trialFolder(std::move(trials)) {
        h.host.frameLimit = roadFrames;
        h.testLocations = [this](GameContext& ctx, int location, int scene, int from) -> std::unique_ptr<Game> {
            if (!trying) onSwitch(ctx, location, scene, from);
            return nullptr;
        };
        h.duringFrame = [this](int) {
            if (!trying) onFrame();
        };
        h.clickTaken = [this](const LocationHarness::ClickTaken& taken) { onClickTaken(taken); };
        // What a loaded save or a new game brings is nobody's change.
        for (int index = 0; index < kStoryFlags; ++index) changes.seenFlags[index] = h.flag(index);
        changes.seenItems = h.inventory();
        changes.running = {h.location(), h.scene(), row};
        if (row > 0) expectStripUpTo(row - 1);
        if (row > 0 && std::holds_alternative<SavePoint>(road[row - 1])) openWindow(row - 1, 0);
        h.host.ctx.requestQuit = [this] {
            const Step* s = step();
            if (failure.empty() && s && std::holds_alternative<Quits>(s->until)) next();
            else if (failure.empty()) fail("das Spiel endete vorher");
            h.host.quit = true;
        };
    }
    ~Walk() {
        h.testLocations = nullptr;
        h.duringFrame = nullptr;
        h.clickTaken = nullptr;
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // True at a save point or the end; false with `failure` set.
    bool play() {
        begin();
        for (;;) {
            h.runUntil([this] { return !failure.empty() || atSavePoint() || row >= road.size() || trialDue; },
                       roadFrames);
            if (!trialDue || !failure.empty()) break;
            tryPickUpAgain();
        }
        if (failure.empty() && !atSavePoint() && row < road.size()) fail("das Spiel endete vorher");
        // The last row before a save says its lines up to where the menu could be opened.
        if (failure.empty() && atSavePoint()) h.runUntil([this] { return !failure.empty() || quiet(); }, roadFrames);
        closeWindow();
        return failure.empty();
    }

    bool atSavePoint() const { return row < road.size() && std::holds_alternative<SavePoint>(road[row]); }

    const std::vector<Row>& road;
    LocationHarness& h;
    size_t row;
    Changes& changes;
    std::filesystem::path trialFolder;  // the saves made for trying a pick-up again
    std::string failure;
    std::vector<RoadClick> clicks;

private:
    static constexpr int roadFrames = 2000000;
    static constexpr int trialFrames = 3000;

    // The last row that clicked, to be tried again before the next click.
    struct PickUp {
        size_t row;
        int location, scene;
        std::vector<int> held;
    };

    const Step* step() const { return stepAt(row); }
    const Step* stepAt(size_t at) const { return at < road.size() ? std::get_if<Step>(&road[at]) : nullptr; }

    void begin() {
        clicked = false;
        taken = false;
        started = h.host.frame;
        rowFrames = 0;
        // A row without a click must see its effect come about while it is played.
        const Step* s = step();
        if (s && std::holds_alternative<Nothing>(s->click)) openWindow(row, h.spoken.size());
        if (s && std::holds_alternative<Nothing>(s->click) && holds(*s)) fail("das galt schon zu Beginn des Schritts");
    }

    // Whether the row's flag, item or place holds now; a switch or the end
    // is an event, not a state.
    bool holds(const Step& s) const {
        const Until& until = s.until;
        if (const Flag* flag = std::get_if<Flag>(&until)) return holds(*flag);
        if (const Holds* held = std::get_if<Holds>(&until)) return holds(*held);
        // Nothing is said by a click that was not taken.
        if (std::holds_alternative<Says>(until)) return windowRow == row && windowSaid == s.lines.size();
        if (const Stands* at = std::get_if<Stands>(&until)) {
            const Actor* hero = h.host.ctx.game ? h.host.ctx.game->hero : nullptr;
            return hero && hero->footX == at->x && hero->footY == at->y;
        }
        return false;
    }
    bool holds(const Flag& flag) const { return h.flag(flag.index) == flag.value; }
    bool holds(const Holds& held) const {
        const std::vector<int> items = h.inventory();
        return std::find(items.begin(), items.end(), held.item) != items.end();
    }
    bool holds(const Gives& gives) const {
        if (const Flag* flag = std::get_if<Flag>(&gives)) return holds(*flag);
        if (const Holds* held = std::get_if<Holds>(&gives)) return holds(*held);
        return false;
    }

    // The lines of the row whose lines are being said: from its click (or
    // its start) until the next row's click, the chatter left out.
    std::vector<std::string> windowLines() const {
        std::vector<std::string> lines;
        if (windowRow == kNoRow) return lines;
        for (size_t i = windowStart; i < h.spoken.size(); ++i)
            if (!chatter(h.spoken[i].key))
                lines.push_back(h.spoken[i].key + " (" + speakerName(speakerOf(h.spoken[i])) + ")");
        return lines;
    }
    static std::vector<std::string> linesOf(const Lines& lines) {
        std::vector<std::string> out;
        for (const Line& line : lines) out.push_back(std::string(line.key) + " (" + speakerName(line.speaker) + ")");
        return out;
    }

    // Who said a line, as the rows name it: an actor's line is the hero's
    // when it is the running hero's actor.
    std::string speakerOf(const LocationHarness::Line& line) const {
        if (!line.byActor) return line.speaker;
        const Actor* hero = h.host.ctx.game ? h.host.ctx.game->hero : nullptr;
        return hero && line.speaker == hero->name ? kHero : "Figur " + line.speaker;
    }
    static std::string towards(int direction) {
        static constexpr std::array<const char*, 8> names = {"unten",  "links unten",  "links",  "links oben",
                                                             "oben",   "rechts oben",  "rechts", "rechts unten"};
        return direction >= 0 && direction < 8 ? names[size_t(direction)] : "keiner Richtung";
    }
    static std::string speakerName(const std::string& speaker) {
        return speaker.empty() ? "ohne Sprecher" : speaker;
    }
    const Lines& expectedLines(size_t at) const {
        static const Lines none;
        const Step* s = stepAt(at);
        return s ? s->lines : none;
    }

    void openWindow(size_t at, size_t start) {
        closeWindow();
        if (!failure.empty()) return;
        windowRow = at;
        windowStart = windowSeen = start;
        windowSaid = 0;
        windowFilms.clear();
        windowSounds.clear();
    }

    // Each line as it begins must be the next of the row's lines.
    void checkWindow() {
        if (windowRow == kNoRow || !failure.empty()) return;
        const Lines& expected = expectedLines(windowRow);
        for (; windowSeen < h.spoken.size(); ++windowSeen) {
            const std::string& key = h.spoken[windowSeen].key;
            if (chatter(key)) continue;
            if (windowSaid < expected.size() && key == expected[windowSaid].key) {
                const std::string by = speakerOf(h.spoken[windowSeen]);
                if (by != expected[windowSaid].speaker) {
                    ++windowSeen;
                    const auto with = [](const std::string& speaker) {
                        return speaker == kHero ? std::string("dem Helden")
                               : speaker.empty() ? std::string("keinem Sprecher")
                                                 : "Sprecher " + speaker;
                    };
                    fail("sagte " + key + " mit " + with(by) + " statt mit " + with(expected[windowSaid].speaker),
                         windowRow);
                    return;
                }
                if (by == kHero && h.host.ctx.game->hero->direction != expected[windowSaid].facing) {
                    ++windowSeen;
                    fail("der Held sagte " + key + " mit Blick nach " + towards(h.host.ctx.game->hero->direction) +
                             " statt nach " + towards(expected[windowSaid].facing),
                         windowRow);
                    return;
                }
                ++windowSaid;
                continue;
            }
            const std::string why = windowSaid < expected.size() ? "sagte " + key + " statt " + expected[windowSaid].key
                                    : expected.empty() ? "sagte " + key + ", wo nichts gesagt wird"
                                                       : "sagte " + key + " nach " + expected.back().key;
            ++windowSeen;
            fail(why, windowRow);
            return;
        }
    }

    // The row's lines are over: all of them must have been said, and what
    // was taken from where it lay must not lie there again.
    void closeWindow() {
        if (windowRow == kNoRow) return;
        checkWindow();
        const size_t named = windowRow;
        if (failure.empty() && windowSaid < expectedLines(named).size())
            fail("sagte nicht " + std::string(expectedLines(named)[windowSaid].key), named);
        if (failure.empty()) checkStrip(named);
        if (failure.empty()) checkFilms(named);
        if (failure.empty()) checkSounds(named);
        if (failure.empty() && h.location() >= 0 && quiet()) checkTaken(named);
        windowRow = kNoRow;
    }

    // Every film the row names was played, and no other.
    void checkFilms(size_t named) {
        const Step* s = stepAt(named);
        const std::vector<const char*> none;
        const std::vector<const char*>& expected = s ? s->films : none;
        const bool same = std::equal(expected.begin(), expected.end(), windowFilms.begin(), windowFilms.end(),
                                     [](const char* name, const std::string& played) { return played == name; });
        if (same) return;
        std::vector<std::string> names(expected.begin(), expected.end());
        fail("spielte die Filme" + list(windowFilms) + " statt" + list(names), named);
    }

    // A sound effect starts when it goes playing or plays again from its
    // start; steps, the actors' and those of a film's frames, are no row's,
    // nor the ambience and the frames of the room's looping animations.
    void watchSounds() {
        const AudioManager* audio = h.host.globals.audio;
        if (!audio) return;
        std::set<const AudioBuffer*> aside;
        for (const Actor* actor : h.host.scene.actors)
            if (actor) aside.insert({actor->stepLeft.get(), actor->stepRight.get(), actor->stepAlt.get()});
        // A looping animation of the room sounds its frames as often as the pace allows.
        for (const Layer* layer : h.host.scene.layers)
            if (const auto* anim = dynamic_cast<const AnimLayer*>(layer); anim && anim->looping && anim != h.host.scene.modal)
                for (const AnimCue& cue : anim->cues)
                    if (cue.sound) aside.insert(cue.sound);
        std::map<const AudioBuffer*, std::pair<bool, unsigned>> now;
        for (const AudioBuffer* sound : audio->slots) {
            if (!sound || sound->type != kSoundSfx || aside.contains(sound)) continue;
            now[sound] = {sound->playing, sound->startTime};
            const auto before = sounding.find(sound);
            const bool began = sound->playing && (before == sounding.end() || !before->second.first ||
                                                  (!sound->looping && before->second.second != sound->startTime));
            const std::string name = std::filesystem::path(sound->name).stem().string();
            if (began && windowRow != kNoRow && !ambience(name) && name.find("Step") == std::string::npos &&
                std::find(windowSounds.begin(), windowSounds.end(), name) == windowSounds.end())
                windowSounds.push_back(name);
        }
        sounding = std::move(now);
    }

    // Every sound effect the row names was started.
    void checkSounds(size_t named) {
        const Step* s = stepAt(named);
        if (!s) return;
        std::vector<std::string> expected, missing;
        for (const char* sound : s->sounds) {
            if (!sound) continue;
            expected.push_back(sound);
            if (std::find(windowSounds.begin(), windowSounds.end(), sound) == windowSounds.end()) missing.push_back(sound);
        }
        if (!missing.empty())
            fail("spielte die Geraeusche" + list(windowSounds) + " statt" + list(expected) + ", ohne" + list(missing),
                 named);
    }

    // The strip the rows up to `at` leave, from an empty one.
    void expectStripUpTo(size_t at) {
        for (; stripRow <= at && stripRow < road.size(); ++stripRow) {
            const Step* s = stepAt(stripRow);
            if (!s) continue;
            for (int item : s->spends)
                if (const auto held = std::find(strip.begin(), strip.end(), item); held != strip.end()) strip.erase(held);
            if (const Holds* held = std::get_if<Holds>(&s->until)) strip.push_back(held->item);
            if (const Holds* held = std::get_if<Holds>(&s->gives)) strip.push_back(held->item);
            strip.insert(strip.end(), s->bringsToo.begin(), s->bringsToo.end());
        }
        std::sort(strip.begin(), strip.end());
    }

    // Once a row's lines are over, the strip holds what the rows so far
    // brought and did not spend, and nothing else.
    void checkStrip(size_t named) {
        expectStripUpTo(named);
        std::vector<int> held = h.inventory();
        std::sort(held.begin(), held.end());
        if (held == strip) return;
        const auto items = [](const std::vector<int>& list) {
            std::string out;
            for (int item : list) out += " " + std::to_string(item);
            return list.empty() ? std::string(" nichts") : out;
        };
        fail("das Inventar haelt danach" + items(held) + " statt" + items(strip), named);
    }

    void checkTaken(size_t named) {
        for (const Changes::Taken& t : changes.taken) {
            if (t.location != h.location() || t.scene != h.scene()) continue;
            const Area* area = h.area(t.area);
            if (!area || !area->active || (area->layer && !area->layer->visible)) continue;
            fail("Gegenstand " + std::to_string(t.item) + ", genommen in Schritt " + std::to_string(t.row + 1) +
                     ", ist noch einmal zu nehmen: " + t.area + " ist anklickbar",
                 named);
            return;
        }
    }

    bool reached(const Step& s) const {
        // A row that clicks is done only after its click was taken.
        if (!taken && !std::holds_alternative<Nothing>(s.click)) return false;
        // A walk or a talk is done when its script has ended, as a player sees it.
        if (std::holds_alternative<Stands>(s.until) || std::holds_alternative<Says>(s.until))
            return holds(s) && quiet();
        return holds(s);  // a switch is seen when it is made, the quit when it is asked for
    }

    // Whether the top-level frame step that took the row's click, and with
    // it the click's script, has ended without what the row waits for: what
    // comes later does not come from the click.
    bool clickOver(const Step& s) const {
        return !std::holds_alternative<Stands>(s.until) && taken && !s.later && topStep != clickStep;
    }

    // Why the click did not hit what the row names: an area by its key, an
    // item's cell of the strip, or for a point of the room no area but the
    // hero's own. Empty when it did.
    static std::string wrongHit(const Step& s, const LocationHarness::ClickTaken& taken) {
        const std::string at = " bei (" + std::to_string(taken.at.x) + ", " + std::to_string(taken.at.y) + ")";
        const std::string what = !taken.area.empty() ? "Bereich " + taken.area
                                 : taken.inputOn     ? "keinen Bereich"
                                                     : "nichts, die Eingabe war aus";
        if (const Key* key = std::get_if<Key>(&s.click)) {
            if (!equalsNoCase(taken.area, key->name)) return "der Klick" + at + " traf " + what + " statt " + key->name;
            if (!taken.live) return "der Klick" + at + " traf " + key->name + ", der kein Ereignis hat";
        } else if (const Item* item = std::get_if<Item>(&s.click)) {
            if (!taken.strip || taken.item != item->number)
                return "der Klick" + at + " traf " +
                       (taken.strip ? "Gegenstand " + std::to_string(taken.item) : what) + " statt Gegenstand " +
                       std::to_string(item->number);
        } else if (std::holds_alternative<Point>(s.click)) {
            if (!taken.area.empty() && !taken.hero) return "der Klick" + at + " traf " + what + ", wo keiner liegt";
        }
        return {};
    }

    void onClickTaken(const LocationHarness::ClickTaken& click) {
        if (trying) {
            trialTaken = true;
            return;
        }
        if (!failure.empty()) return;
        const Step* s = step();
        if (!s || !clicked || taken) return;
        taken = true;
        clickPlace = {h.location(), h.scene()};
        heldAtClick = h.inventory();
        openWindow(row, h.spoken.size());
        // Taken at the start of a top-level step, before onFrame has seen it.
        clickStep = h.host.globals.idleDepth == 1 ? h.host.frame : topStep;
        if (const std::string wrong = wrongHit(*s, click); !wrong.empty()) {
            fail(wrong);
            return;
        }
        // Its events fire later in this frame step: what holds now did not come from it.
        if (holds(*s) || holds(s->gives)) fail("das galt schon, bevor der Klick wirkte");
        else if (std::holds_alternative<To>(s->until) && h.host.ctx.request.pending)
            fail("ein Wechsel war schon verlangt, bevor der Klick wirkte");
    }

    // Notes who changed a flag or an item since the last look: the location
    // running then, while the row was played. Looked at in every frame
    // step, so the usual answer, nothing, is found without copies.
    void watchChanges() {
        const Changes::By by = changes.running;
        const int32_t* flags = h.host.ctx.state.values.data() + kSceneValues;
        if (!std::equal(changes.seenFlags.begin(), changes.seenFlags.end(), flags)) {
            for (int index = 0; index < kStoryFlags; ++index) {
                if (flags[index] == changes.seenFlags[index]) continue;
                changes.seenFlags[index] = flags[index];
                if (by.location >= 0) changes.flags[index] = by;
            }
        }
        const InventoryBar& bar = *h.host.scene.inventory;
        bool same = bar.count == int(changes.seenItems.size());
        for (int i = 0; same && i < bar.count; ++i) same = bar.entries[i].item == changes.seenItems[i];
        if (same) return;
        std::vector<int> before = changes.seenItems, now = h.inventory();
        changes.seenItems = now;
        std::sort(before.begin(), before.end());
        std::sort(now.begin(), now.end());
        std::vector<int> changed;
        std::set_symmetric_difference(now.begin(), now.end(), before.begin(), before.end(),
                                      std::back_inserter(changed));
        if (by.location >= 0)
            for (int item : changed) changes.items[item] = by;
    }

    // The entry the hero is to be seen in next: its place in kSetDown, and
    // the row that made it.
    struct Entry {
        const SetDown* place;
        size_t row;
    };

    void expectEntry(int location, int scene, int from, size_t by) {
        checkUnseen();
        const auto place = std::find_if(kSetDown.begin(), kSetDown.end(), [&](const SetDown& entry) {
            return entry.location == location && entry.scene == scene && entry.from == from;
        });
        if (place == kSetDown.end()) {
            fail("kein Platz fuer den Helden beim Eintritt in Schauplatz " + std::to_string(location) + " / Szene " +
                     std::to_string(scene) + " von Szene " + std::to_string(from),
                 by);
            return;
        }
        entry = Entry{&*place, by};
    }

    // The hero stands in the room at last: where the entry set him down.
    void checkSetDown() {
        if (!entry || !failure.empty()) return;
        const Actor* hero = h.host.ctx.game ? h.host.ctx.game->hero : nullptr;
        if (h.location() < 0 || !hero || !hero->visible || h.host.scene.actors[0] != hero || h.host.scene.modal) return;
        const Entry seen = *entry;
        entry.reset();
        const std::array<int, 2> foot{hero->footX, hero->footY};
        const std::vector<std::array<int, 2>>& at = seen.place->at;
        if (std::find(at.begin(), at.end(), foot) != at.end()) return;
        std::string expected;
        for (const std::array<int, 2>& place : at)
            expected += (expected.empty() ? " bei (" : " oder (") + std::to_string(place[0]) + ", " + std::to_string(place[1]) + ")";
        fail("der Held steht nach dem Eintritt bei (" + std::to_string(foot[0]) + ", " + std::to_string(foot[1]) + ") statt" +
                 (at.empty() ? std::string(" unsichtbar") : expected),
             seen.row);
    }

    // Left again without being seen: right only where the entry shows him not.
    void checkUnseen() {
        if (!entry || !failure.empty()) return;
        const Entry left = *entry;
        entry.reset();
        if (!left.place->at.empty() && !left.place->orUnseen)
            fail("der Held war nach dem Eintritt in Schauplatz " + std::to_string(left.place->location) + " / Szene " +
                     std::to_string(left.place->scene) + " nicht zu sehen",
                 left.row);
    }

    void onSwitch(GameContext& ctx, int location, int scene, int from) {
        playingFilm = nullptr;  // its memory may come again as the next location's film
        watchChanges();
        checkItemEvents(ctx);
        const size_t switched = row;
        checkSwitch(ctx, location, scene);
        if (failure.empty()) expectEntry(location, scene, from, switched);
        changes.running = {location, scene, row};
    }

    // The items' events belong to the location that set them: the next one
    // starts without any.
    void checkItemEvents(GameContext& ctx) {
        if (!failure.empty() || !ctx.scene || !ctx.scene->inventory) return;
        for (const InventoryBar::Entry& entry : ctx.scene->inventory->entries) {
            if (entry.event == 0) continue;
            std::string left = "dem Verlassen des Schauplatzes";
            if (!ctx.retired.empty())
                left = "dem Verlassen von Schauplatz " + std::to_string(ctx.retired.back()->location) + " / Szene " +
                       std::to_string(ctx.retired.back()->sceneNumber);
            fail("Gegenstand " + std::to_string(entry.item) + " behaelt nach " + left + " sein Ereignis " +
                 std::to_string(entry.event));
            return;
        }
    }

    // A failure here names the location that was left.
    void checkSwitch(GameContext& ctx, int location, int scene) {
        if (!failure.empty()) return;
        if (!ctx.retired.empty() && ctx.retired.back()->waitsBusy()) {
            const Game& left = *ctx.retired.back();
            fail("Schauplatz " + std::to_string(left.location) + " / Szene " + std::to_string(left.sceneNumber) +
                 " hinterlaesst eine belegte Warteposition");
            return;
        }
        const Step* s = step();
        const To* to = s ? std::get_if<To>(&s->until) : nullptr;
        if (!to || to->location != location || to->scene != scene) {
            fail("unerwarteter Wechsel nach Schauplatz " + std::to_string(location) + " / Szene " +
                 std::to_string(scene));
            return;
        }
        if (!taken && !std::holds_alternative<Nothing>(s->click)) {
            fail("der Wechsel kam vor dem Klick");
            return;
        }
        if (!std::holds_alternative<std::monostate>(s->gives) && !holds(s->gives)) {
            fail("der Wechsel kam ohne " + describe(s->gives));
            return;
        }
        next();
    }

    void onFrame() {
        ++rowFrames;
        if (h.host.globals.idleDepth == 1) topStep = h.host.frame;
        watchChanges();
        changes.running = {h.location(), h.scene(), row};
        const AnimLayer* film = h.host.scene.modal;
        if (film && film != playingFilm && windowRow != kNoRow) windowFilms.push_back(film->name);
        playingFilm = film;
        watchSounds();
        checkSetDown();
        checkWindow();
        if (!failure.empty()) return;
        const Step* s = step();
        if (!s) return;
        if (reached(*s)) {
            next();
            s = step();
            if (!s) return;
        } else if (!holds(*s) && clickOver(*s)) {
            fail("das Skript des Klicks ist zu Ende, ohne dass es dazu kam");
            return;
        }
        if (h.host.frame - started > s->frames) {
            fail("nicht erreicht in " + std::to_string(s->frames) + " Bildern");
            return;
        }
        if (!clicked && !std::holds_alternative<Nothing>(s->click)) clickIfReady(*s);
    }

    // Where a click goes now: an active area's middle, an item's cell of the
    // strip, a point; none while it is not there.
    std::optional<ClickPoint> pointOf(const Click& click) {
        if (const Key* key = std::get_if<Key>(&click)) {
            const Area* area = h.area(key->name);
            if (!area || !area->active) return std::nullopt;
            const Rect r = area->rect;
            const auto known = h.layout.clickPoints.find(key->name);
            if (r.empty() && known != h.layout.clickPoints.end()) return known->second;
            return ClickPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60};
        }
        if (const Item* item = std::get_if<Item>(&click)) return h.itemCell(item->number);
        if (const Point* point = std::get_if<Point>(&click)) return ClickPoint{point->x, point->y};
        return std::nullopt;
    }

    void clickIfReady(const Step& s) {
        if (!h.inputOn() || !h.host.ctx.game) return;
        if (!s.throughLines && !quiet()) return;
        const std::optional<ClickPoint> at = pointOf(s.click);
        if (!at || !pickUpSettled(s)) return;
        h.clickAt(at->x, at->y);
        clicked = true;
        clicks.push_back({row, h.host.frame, *at});
    }

    // The items held now that were not held at `before`, each as often as it
    // came.
    std::vector<int> gainedSince(std::vector<int> before) const {
        std::vector<int> now = h.inventory(), gained;
        std::sort(before.begin(), before.end());
        std::sort(now.begin(), now.end());
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(gained));
        return gained;
    }

    // Whether what the pick-up's row clicked can be clicked again where it
    // was: its area shown and active, or its item still in the strip.
    bool usableAgain(const PickUp& picked) const {
        if (h.location() != picked.location || h.scene() != picked.scene) return false;
        const Click& click = stepAt(picked.row)->click;
        if (const Item* item = std::get_if<Item>(&click)) return holds(Holds{item->number});
        const Area* area = h.area(std::get<Key>(click).name);
        return area && area->active && (!area->layer || area->layer->visible);
    }

    // Before the next row's click, what a row's click brought into the strip
    // is tried again where that click can be made again: it must not come a
    // second time. False while the trial is due.
    bool pickUpSettled(const Step& s) {
        if (!pickUp) return true;
        if (gainedSince(pickUp->held).empty() || !usableAgain(*pickUp)) {
            pickUp.reset();
            return true;
        }
        // A save needs the quiet a fight that talks on does not give.
        if (!quiet()) {
            fail(describe(stepAt(pickUp->row)->click) + " ist noch anklickbar, waehrend " + s.where +
                     " weiterspricht: ob es den Gegenstand noch einmal gibt, ist nicht zu pruefen",
                 pickUp->row);
            return false;
        }
        trialDue = true;
        return false;
    }

    // The pick-up's click once more, with what it brought used up first, as
    // the story spends it: it must not bring it again. Afterwards the road
    // goes on as if the trial had not been: from the game's own save, loaded
    // again, where the game saves; elsewhere (the hero out of sight) with
    // the flags and the strip put back in place.
    void tryPickUpAgain() {
        trialDue = false;
        const PickUp picked = *pickUp;
        pickUp.reset();
        const Click& click = stepAt(picked.row)->click;
        const std::vector<int> gained = gainedSince(picked.held);
        trying = true;
        std::string unsaved;
        // A save of an earlier trial must not pass for this one's.
        std::filesystem::remove_all(trialFolder);
        std::filesystem::create_directories(trialFolder);
        const Actor* hero = h.host.ctx.game->hero;
        const bool saved = hero && hero->visible && saveHere(h, trialFolder, unsaved);
        const std::string save = h.host.ctx.save.path;
        const auto values = h.host.ctx.state.values;
        const std::vector<int> held = h.inventory();
        const size_t said = h.spoken.size();
        InventoryBar& strip = *h.host.scene.inventory;
        for (int item : gained) strip.remove(item);
        const std::optional<ClickPoint> at = pointOf(click);
        trialTaken = false;
        if (at) h.clickAt(at->x, at->y);
        const int start = h.host.frame;
        const auto left = [&] { return h.location() != picked.location || h.scene() != picked.scene; };
        h.runUntil([&] { return (trialTaken && (quiet() || left())) || h.host.frame - start > trialFrames; },
                   roadFrames);
        const std::vector<int> again = h.inventory();
        const bool clickTaken = trialTaken;
        if (saved) {
            const size_t switches = h.switches().size();
            h.host.ctx.save.path = save;
            h.host.ctx.save.request = kRequestLoad;
            h.runUntil([&] { return h.switches().size() > switches && h.host.ctx.game && quiet(); }, 200);
            if (h.switches().size() == switches || !h.host.ctx.game) {
                trying = false;
                fail("der Spielstand vor dem zweiten Versuch laedt nicht:\n" + h.errors(), picked.row);
                return;
            }
        } else {
            h.host.ctx.state.values = values;
            for (int item : h.inventory())
                if (std::find(held.begin(), held.end(), item) == held.end()) strip.remove(item);
            for (int item : held) strip.add(item);
        }
        trying = false;
        // What the trial said and changed is gone.
        h.spoken.erase(h.spoken.begin() + std::ptrdiff_t(std::min(said, h.spoken.size())), h.spoken.end());
        for (int index = 0; index < kStoryFlags; ++index) changes.seenFlags[index] = h.flag(index);
        changes.seenItems = h.inventory();
        started = h.host.frame;
        if (!clickTaken) {
            fail("der zweite " + describe(click) + " wurde nicht angenommen", picked.row);
            return;
        }
        for (int item : gained) {
            if (std::find(again.begin(), again.end(), item) == again.end()) continue;
            fail("Gegenstand " + std::to_string(item) + " ist noch einmal zu haben: verbraucht, gibt ihn der zweite " +
                     describe(click) + " wieder",
                 picked.row);
            return;
        }
    }

    // The checks of the road at the end of every row, then the next row.
    void next() {
        const std::vector<std::string> missing = h.missingKeys();
        if (!missing.empty()) {
            std::string list;
            for (const std::string& key : missing) list += "\n  " + key;
            fail("die Stand-in-Daten haben nicht:" + list);
            return;
        }
        if (h.errors().find("Unknown_Event") != std::string::npos) {
            fail("ein Ereignis kam unbekannt an:\n" + h.errors());
            return;
        }
        const Step* s = step();
        const Key* key = s ? std::get_if<Key>(&s->click) : nullptr;
        const Holds* held = s ? std::get_if<Holds>(&s->until) : nullptr;
        if (s && s->takenOnce && key && held)
            changes.taken.push_back({h.location(), h.scene(), key->name, held->item, row});
        if (s && taken && (key || std::holds_alternative<Item>(s->click)))
            pickUp = PickUp{row, clickPlace[0], clickPlace[1], heldAtClick};
        const int tookMs = rowFrames * kStepMs;
        if (s && row < std::size(kRowMs) && tookMs > kSlowerAtMost * kRowMs[row] + kSlackMs) {
            fail("dauerte " + std::to_string(tookMs) + " ms Spielzeit, erwartet hoechstens " +
                 std::to_string(kSlowerAtMost) + " x " + std::to_string(kRowMs[row]) + " ms");
            return;
        }
        ++row;
        begin();
    }

    void fail(const std::string& why) { fail(why, row); }
    // Names the row it is about: the one played, or the one whose lines are said.
    void fail(const std::string& why, size_t named) {
        if (!failure.empty()) return;  // the first is where the road broke
        std::ostringstream out;
        out << "Schritt " << named + 1;
        if (const SavePoint* save = named < road.size() ? std::get_if<SavePoint>(&road[named]) : nullptr)
            out << " (nach dem Laden von \"" << save->where << "\")";
        if (const Step* s = stepAt(named)) {
            out << " (" << s->where << ": " << describe(s->click) << ", wartet auf " << describe(s->until);
            if (!std::holds_alternative<std::monostate>(s->gives)) out << " mit " << describe(s->gives);
            out << ")";
        }
        // Between two locations none runs: the one being left is meant.
        const bool between = h.location() < 0;
        out << ": " << why << "\n  Schauplatz " << (between ? changes.running.location : h.location()) << " / Szene "
            << (between ? changes.running.scene : h.scene());
        // What the row waits for or clicks, and who changed it last: where
        // the road broke is seldom where it was broken.
        const Step* s = stepAt(named);
        const Flag* flag = s ? std::get_if<Flag>(&s->until) : nullptr;
        if (!flag && s) flag = std::get_if<Flag>(&s->gives);
        if (flag)
            out << "\n  Merker " << flag->index << " ist " << h.flag(flag->index) << ", erwartet " << flag->value
                << lastChange(changes.flags, flag->index);
        std::vector<int> items;
        if (const Holds* held = s ? std::get_if<Holds>(&s->until) : nullptr) items.push_back(held->item);
        if (const Holds* held = s ? std::get_if<Holds>(&s->gives) : nullptr) items.push_back(held->item);
        if (const Item* item = s ? std::get_if<Item>(&s->click) : nullptr) items.push_back(item->number);
        const std::vector<int> inventory = h.inventory();
        for (int item : items) {
            const bool held = std::find(inventory.begin(), inventory.end(), item) != inventory.end();
            out << "\n  Gegenstand " << item << (held ? " im Inventar" : " nicht im Inventar")
                << lastChange(changes.items, item);
        }
        out << "\n  Inventar:";
        for (int item : h.inventory()) out << " " << item;
        if (windowRow != kNoRow) {
            out << "\n  gesagt in Schritt " << windowRow + 1 << ":" << list(windowLines());
            out << "\n  erwartet:" << list(linesOf(expectedLines(windowRow)));
        }
        for (const std::string& key : h.missingKeys()) out << "\n  fehlt: " << key;
        failure = out.str();
        h.quit();
    }

    std::string lastChange(const std::map<int, Changes::By>& record, int key) const {
        const auto found = record.find(key);
        if (found == record.end()) return ", auf dem Weg von keinem Schauplatz geaendert";
        const Changes::By& by = found->second;
        const Step* then = by.row < road.size() ? std::get_if<Step>(&road[by.row]) : nullptr;
        std::ostringstream out;
        out << ", zuletzt geaendert von Schauplatz " << by.location << " / Szene " << by.scene << " in Schritt "
            << by.row + 1;
        if (then) out << " (" << then->where << ")";
        return out.str();
    }

    bool quiet() const {
        return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() && !h.host.globals.speechActive;
    }

    bool clicked = false;  // the click is asked for
    bool taken = false;    // and the frame step took it
    std::array<int, 2> clickPlace{-1, -1};  // the location and scene it was taken in
    std::vector<int> heldAtClick;           // the strip then
    std::optional<PickUp> pickUp;
    bool trialDue = false;    // play() makes the trial now
    bool trying = false;      // the trial runs: the road's checks rest
    bool trialTaken = false;  // its click was taken
    // Top-level frame steps by the frame they began at: the one running now
    // and the one that took the click. The script of a click runs inside it.
    int topStep = -1;
    int clickStep = -1;
    int started = 0;
    int rowFrames = 0;  // the frame steps the row has played, the trials' left out
    // The row whose lines are being said, where they began in the harness's
    // record, how far they were checked and how many of the row's were said.
    static constexpr size_t kNoRow = size_t(-1);
    size_t windowRow = kNoRow;
    size_t windowStart = 0, windowSeen = 0, windowSaid = 0;
    std::optional<Entry> entry;
    // The films begun since, by their layers, and the one playing now.
    std::vector<std::string> windowFilms;
    const AnimLayer* playingFilm = nullptr;
    // The sound effects begun since, by their files' names, and whether each
    // live one played at the last frame and from when.
    std::vector<std::string> windowSounds;
    std::map<const AudioBuffer*, std::pair<bool, unsigned>> sounding;
    // The strip as the rows up to stripRow (not included) leave it, sorted.
    std::vector<int> strip;
    size_t stripRow = 0;
};

// The save point's save, asked for as the menu's save page asks for it.
bool saveHere(LocationHarness& h, const std::filesystem::path& folder, std::string& error) {
    SaveGlobals& save = h.host.ctx.save;
    save.folder = folder.string() + "/";
    save.slot = 1;
    save.path = slotPath(save, save.slot);
    copySaveName(std::span<char, kSaveNameBytes>(save.name), "Rundgang");
    // Saved where the player could open the menu: no script runs, no line is spoken.
    if (!h.runUntil([&] { return h.inputOn() && h.host.ctx.game && !h.host.ctx.game->waitsBusy() &&
                                 !h.host.globals.speechActive; })) {
        error = "keine Stelle zum Speichern erreicht";
        return false;
    }
    save.request = kRequestSave;
    h.runFrames(2);
    if (!std::filesystem::exists(save.path)) {
        error = "kein Spielstand geschrieben:\n" + h.errors();
        return false;
    }
    return true;
}

bool loadInto(LocationHarness& h, const std::string& path) {
    h.host.ctx.save.path = path;
    h.host.ctx.save.request = kRequestLoad;
    return h.runUntil([&] { return h.host.ctx.game != nullptr; }, 20);
}

// What a save keeps: the whole game state (every scene's hint countdown and
// every story flag), the items held, the place.
struct Snapshot {
    std::array<int32_t, kStateValues> values{};
    std::vector<int> items;  // sorted: the save keeps which are held, not their order
    int location = -1, scene = -1;
    std::optional<std::array<int, 3>> hero;  // foot and direction
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const LocationHarness& h) {
    Snapshot state;
    state.values = h.host.ctx.state.values;
    state.items = h.inventory();
    std::sort(state.items.begin(), state.items.end());
    state.location = h.location();
    state.scene = h.scene();
    if (const Actor* hero = h.host.ctx.game ? h.host.ctx.game->hero : nullptr)
        state.hero = std::array<int, 3>{hero->footX, hero->footY, hero->direction};
    return state;
}

std::string describeDifference(const Snapshot& saved, const Snapshot& loaded) {
    std::ostringstream out;
    for (int index = 0; index < kStateValues; ++index) {
        if (saved.values[index] == loaded.values[index]) continue;
        if (index < kSceneValues)
            out << "\n  Wert der Szene " << index;
        else
            out << "\n  Merker " << index - kSceneValues;
        out << " ist nach dem Laden " << loaded.values[index] << ", beim Speichern " << saved.values[index];
    }
    if (saved.items != loaded.items) {
        out << "\n  Inventar nach dem Laden:";
        for (int item : loaded.items) out << " " << item;
        out << ", beim Speichern:";
        for (int item : saved.items) out << " " << item;
    }
    if (saved.location != loaded.location || saved.scene != loaded.scene)
        out << "\n  Schauplatz " << loaded.location << " / Szene " << loaded.scene << " nach dem Laden, beim Speichern "
            << saved.location << " / Szene " << saved.scene;
    if (saved.hero != loaded.hero) {
        const auto place = [](const std::optional<std::array<int, 3>>& hero) {
            return hero ? "(" + std::to_string((*hero)[0]) + ", " + std::to_string((*hero)[1]) + ") Richtung " +
                              std::to_string((*hero)[2])
                        : std::string("keiner");
        };
        out << "\n  Held nach dem Laden " << place(loaded.hero) << ", beim Speichern " << place(saved.hero);
    }
    return out.str();
}

// The story flags the save points up to `at` give: the start values and
// every change named so far.
std::array<int32_t, kStoryFlags> storyAt(const std::vector<Row>& road, size_t at) {
    std::array<int32_t, kStoryFlags> flags = kStart;
    for (size_t i = 0; i <= at; ++i)
        if (const SavePoint* save = std::get_if<SavePoint>(&road[i]))
            for (const Flag& flag : save->flags) flags[size_t(flag.index)] = flag.value;
    return flags;
}

// The scenes the hint table has rows for: a countdown runs nowhere else, so
// no save can keep one for another scene.
constexpr std::array<int, 17> kHintScenes = {6, 7, 27, 31, 40, 41, 46, 52, 61, 70, 73, 91, 95, 100, 105, 1007, 1081};

std::string hintName(const char* id) { return id ? id : "keiner"; }

// How the game at a save point, before it saves, differs from what the
// story gives there: the story flags, the running scene's hint and its
// countdown, which has run from the hint's delay for no longer than the
// location has (`ranFor` ms, negative where a load started it), and a
// countdown kept for a scene without hints.
std::string describeStory(const LocationHarness& h, const SavePoint& save, const std::array<int32_t, kStoryFlags>& flags,
                          int64_t ranFor) {
    std::ostringstream out;
    for (int index = 0; index < kStoryFlags; ++index)
        if (h.flag(index) != flags[size_t(index)])
            out << "\n  Merker " << index << " ist " << h.flag(index) << ", erwartet " << flags[size_t(index)];
    const Game& game = *h.host.ctx.game;
    if (hintName(game.hintId) != hintName(save.hint))
        out << "\n  Hinweis der Szene " << game.sceneNumber << " ist " << hintName(game.hintId) << ", erwartet "
            << hintName(save.hint);
    const int64_t least = !save.hint ? 0 : std::max<int64_t>(1, ranFor < 0 ? 1 : save.hintDelay - ranFor);
    if (game.hintCountdown < least || game.hintCountdown > save.hintDelay) {
        out << "\n  Countdown der Szene " << game.sceneNumber << " ist " << game.hintCountdown << ", erwartet ";
        if (save.hint) out << "von " << least << " bis " << save.hintDelay;
        else out << "0";
    }
    for (int scene = 0; scene < kSceneValues; ++scene) {
        const int32_t value = h.host.ctx.state.values[size_t(scene)];
        if (value != 0 && std::find(kHintScenes.begin(), kHintScenes.end(), scene) == kHintScenes.end())
            out << "\n  Wert der Szene " << scene << " ist " << value << ", wo kein Hinweis gilt";
    }
    return out.str();
}

// Plays the road on the harness, which has its first request made; at each
// save point saves, quits, loads the save into a fresh harness and goes on.
PlayedRoad play(const std::vector<Row>& road, std::unique_ptr<LocationHarness>& h, const std::filesystem::path& saves) {
    PlayedRoad played;
    if (road.size() != std::size(kRowMs)) {
        ADD_FAILURE() << "der Weg hat " << road.size() << " Schritte, die Spielzeiten " << std::size(kRowMs);
        return played;
    }
    std::vector<std::string>& written = played.saves;
    Changes changes;
    size_t row = 0;
    // When the running location came, unknown where a load started it: a
    // countdown begun there cannot have run longer.
    std::optional<uint32_t> arrived;
    size_t switchesSeen = h->switches().size();
    while (row < road.size()) {
        {
            Walk walk(road, *h, row, changes, saves / "Versuch");
            h->duringFrame = [&, walkFrame = h->duringFrame](int frame) {
                if (h->switches().size() != switchesSeen) {
                    switchesSeen = h->switches().size();
                    const Game* game = h->host.ctx.game.get();
                    arrived = game && !game->restored ? std::optional<uint32_t>(h->host.globals.now()) : std::nullopt;
                }
                walkFrame(frame);
            };
            EXPECT_TRUE(walk.play()) << walk.failure;
            played.clicksSinceLoad.insert(played.clicksSinceLoad.end(), walk.clicks.begin(), walk.clicks.end());
            if (!walk.failure.empty()) return played;
            row = walk.row;
        }
        if (row >= road.size()) break;
        const SavePoint& point = std::get<SavePoint>(road[row]);
        SCOPED_TRACE(point.where);
        // A countdown that has moved from its delay shows whether the load
        // gives it back or the location starts it afresh; the scene picks its
        // hint at its next tick, at most one tick after the last row.
        if (point.hint)
            h->runUntil([&] { return h->host.ctx.game && h->host.ctx.game->hintId && h->host.ctx.game->hintCountdown < point.hintDelay; }, 600);
        if (!h->host.ctx.game) {
            ADD_FAILURE() << "Spielstand \"" << point.where << "\": kein Schauplatz laeuft";
            return played;
        }
        const int64_t ranFor = arrived ? int64_t(h->host.globals.now() - *arrived) : -1;
        if (const std::string wrong = describeStory(*h, point, storyAt(road, row), ranFor); !wrong.empty()) {
            ADD_FAILURE() << "Spielstand \"" << point.where << "\" beim Speichern nicht, wie die Geschichte hier steht:"
                          << wrong;
            return played;
        }
        std::string error;
        const std::filesystem::path folder = saves / std::to_string(written.size());
        std::filesystem::create_directories(folder);
        if (!saveHere(*h, folder, error)) {
            ADD_FAILURE() << error;
            return played;
        }
        written.push_back(h->host.ctx.save.path);
        const Snapshot saved = snapshot(*h);
        // What the save holds of the running scene's hint.
        const char* const savedHint = h->host.ctx.game->hintId;
        const int32_t savedCountdown =
            saved.scene >= 0 && saved.scene < kSceneValues ? saved.values[size_t(saved.scene)] : 0;
        h->quit();
        // One harness at a time: each captures standard error for its life.
        h.reset();
        h = std::make_unique<LocationHarness>(gameStandin(), HarnessSound::Mixer);
        // The flags as the load hands them to the location, before it starts.
        std::optional<Snapshot> loaded;
        h->testLocations = [&](GameContext&, int, int, int) -> std::unique_ptr<Game> {
            if (!loaded) loaded = snapshot(*h);
            return nullptr;
        };
        if (!loadInto(*h, written.back())) {
            ADD_FAILURE() << h->errors();
            return played;
        }
        h->testLocations = nullptr;
        const Snapshot after = snapshot(*h);
        if (loaded) {
            loaded->location = after.location;
            loaded->scene = after.scene;
            loaded->hero = after.hero;
        }
        if (!loaded || !(*loaded == saved)) {
            ADD_FAILURE() << "Spielstand \"" << point.where << "\" nach dem Laden nicht wie beim Speichern:"
                          << describeDifference(saved, loaded ? *loaded : Snapshot{});
            return played;
        }
        // The location runs on the countdown it took from the load, its first
        // tick made.
        h->runUntil([&] { return h->host.ctx.game && h->host.ctx.game->lastTick != 0; }, 5);
        const Game* running = h->host.ctx.game.get();
        if (!running || running->hintCountdown != savedCountdown || hintName(running->hintId) != hintName(savedHint)) {
            ADD_FAILURE() << "Spielstand \"" << point.where << "\": nach dem Laden laeuft der Hinweis "
                          << hintName(running ? running->hintId : nullptr) << " mit Countdown "
                          << (running ? running->hintCountdown : 0) << ", beim Speichern " << hintName(savedHint)
                          << " mit " << savedCountdown;
            return played;
        }
        arrived.reset();
        switchesSeen = h->switches().size();
        played.clicksSinceLoad.clear();
        ++row;
    }
    played.complete = true;
    return played;
}

}  // namespace
}  // namespace story_road

PlayedRoad playStoryRoad(const std::filesystem::path& saves) {
    auto h = std::make_unique<LocationHarness>(gameStandin(), HarnessSound::Mixer);
    h->host.ctx.save.request = kRequestNewGame;
    return story_road::play(story_road::kRoad, h, saves);
}

StoryReplay::StoryReplay(const std::string& save, const std::vector<RoadClick>& clicks) {
    writeGameStandin(folder.path());
    // The credits at the length of the ending's own program test: the
    // stand-in's full length would take minutes of real time.
    LocationManifest ending = loc41Manifest();
    for (StandinLayer& layer : ending.scenes[0].layers) layer.frames = 12;
    writeLocationStandin(ending, folder.path());
    std::filesystem::copy_file(save, saveDir / "Endkampf.qzt");
    run = {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saveDir.path()};
    options.env = {{"SDL_AUDIO_DRIVER", "dummy"}};
    // The battle's minute of game time takes seconds on the game's clock;
    // the sanitizers' build takes many times as long.
    options.timeoutSeconds = 300;

    // The same clicks at the same points. A frame of the program takes the
    // 20 ms of game time a frame of the harness takes, so as many frames
    // between two clicks never bring the next one early.
    args = {"--play", "--skip-intro", "--load", pathToUtf8(saveDir / "Endkampf.qzt"), "--save-on-close",
            "--fixed-step", std::to_string(kStepMs), "--frames", "1000000"};
    int frame = 50, last = 0;
    for (const RoadClick& made : clicks) {
        frame += made.frame - last + 10;
        last = made.frame;
        args.insert(args.end(), {"--click-at", std::to_string(frame), std::to_string(made.at.x), std::to_string(made.at.y)});
    }
}

}  // namespace qzt::test
