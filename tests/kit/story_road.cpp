// The story's road on the stand-in of every location, as its solution reads,
// one row a click and what it leads to, and the machinery that plays it on
// the harness and checks it along the way (see story_road.h).
#include "kit/story_road.h"

#include "kit/game_standin.h"
#include "kit/location_harness.h"
#include "locations/loc41_manifest.h"

#include "data/file_system.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/inventory_bar.h"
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
#include <sstream>
#include <variant>

namespace qzt::test {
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
// Lines spoken since the click, by their keys: the first one said is
// `first`, and `last`, when named, follows it.
struct Says {
    const char* first;
    const char* last = nullptr;
};
// The hero's walk has brought him to a point, the script settled.
struct Stands {
    int x, y;
};
using Until = std::variant<To, Flag, Holds, Quits, Says, Stands>;
// What a click gives beside the switch its row waits for; it must not hold
// before the click and must hold when the switch is made.
using Gives = std::variant<std::monostate, Flag, Holds>;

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
};

// Saves are taken between rows, at these places on the road.
struct SavePoint {
    const char* where;
};
using Row = std::variant<Step, SavePoint>;

Step to(const char* where, Click click, int location, int scene) { return {where, click, To{location, scene}}; }
Step sets(const char* where, Click click, int index, int32_t value) { return {where, click, Flag{index, value}}; }
Step gets(const char* where, Click click, int item) { return {where, click, Holds{item}}; }
Step says(const char* where, Click click, const char* first, const char* last = nullptr) {
    return {where, click, Says{first, last}};
}
Step walks(const char* where, Click click, int x, int y) { return {where, click, Stands{x, y}}; }
// A click while a fight runs on and speaks by itself: it does not wait for quiet.
Step amid(const char* where, Click click, Until until) { return {where, click, until, true}; }
Step ends(const char* where, Click click) { return {where, click, Quits{}, false, 20000}; }
Step film(const char* where, Click click, int location, int scene) {
    return {where, click, To{location, scene}, true, 20000};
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

constexpr Point kRoom{320, 240};
constexpr Point kOfficeFloor{630, 400};  // no area or layer of the office lies there

// The road's last stretch, from the helmet put on in the machine room: the
// heads brought out, the six hits in their order, the credits.
const std::vector<Row> kLastBattle = {
    SavePoint{"vor dem Endkampf"},
    sets("Maschinenraum", Item{5}, flagMegophiasHasItem5, 1),
    to("Maschinenraum", Key{"S96_Helm"}, 25, 104),
    sets("Endkampf", Key{"S105_WizWalk"}, flagHeadsOrder, 1),
    sets("Endkampf", Key{"S105_MadHead"}, flagHeadsOrder, 2),
    sets("Endkampf", Key{"S105_SabHead"}, flagHeadsOrder, 3),
    sets("Endkampf", Key{"S105_CynHead"}, flagHeadsOrder, 4),
    sets("Endkampf", Key{"S105_LouHead"}, flagHeadsOrder, 5),
    sets("Endkampf", Key{"S105_SanHead"}, flagHeadsOrder, 6),
    to("Endkampf", Key{"S105_DraHead"}, 41, 112),
    ends("Abspann", Nothing{}),
};

// The story's main road, as its solution reads, to the credits.
const std::vector<Row> kRoad = [] {
    std::vector<Row> road = {
        // The introduction: the film, the glider, the cave, the film's end.
        film("Vorspann", Nothing{}, 40, 114),
        film("Vorspann", kRoom, 35, 1),
        later(film("Gleiterflug", Item{27}, 40, 115)),
        film("Vorspann", kRoom, 37, 3),
        film("Landung", Key{"S3_Hoehle"}, 40, 116),
        film("Vorspann", kRoom, 1, 7),
        // Home: up the stairs by himself into the office.
        to("Zuhause", Nothing{}, 4, 6),
        walks("Buero", kOfficeFloor, 173, 247),
        to("Buero", Key{"006_Door"}, 1, 7),
        // Down by the lift to the street and to the second employer, who sends him back.
        to("Zuhause", Key{"007a_Treppe"}, 1, 1007),
        to("Zuhause", Key{"007b_Lift"}, 1, 9),
        to("Strasse", Key{"009_Tuer"}, 5, 10),
        sets("Zweites Buero", Key{"S10_Loui"}, flagLouisTalkStage, 2),
        sets("Zweites Buero", Key{"S10_Loui"}, flagLouisTalkStage, 3),
        sets("Zweites Buero", Key{"S10_Loui"}, flagRamilTalk, 1),
        to("Zweites Buero", Key{"S10_Exit"}, 1, 9),
        to("Strasse", Key{"009_Lift"}, 1, 1007),
        to("Zuhause", Key{"007b_Treppe"}, 1, 7),
        // The employer's nine talks leave the money on the desk.
        to("Zuhause", Key{"007a_Tuer"}, 4, 6),
        sets("Buero", Key{"RamTalk"}, flagMapTo30Open, 1),
        says("Buero", Key{"RamTalk"}, "006_ROD_16", "006_RAM_06"),
        says("Buero", Key{"RamTalk"}, "006_ROD_17", "006_ROD_18"),
        says("Buero", Key{"RamTalk"}, "006_ROD_19", "006_RAM_08"),
        says("Buero", Key{"RamTalk"}, "006_ROD_20", "006_RAM_09"),
        sets("Buero", Key{"RamTalk"}, flagMoneyOnDesk, 1),
        says("Buero", Key{"RamTalk"}, "006_ROD_22", "006_RAM_11"),
        says("Buero", Key{"RamTalk"}, "006_ROD_23", "006_RAM_12"),
        sets("Buero", Key{"RamTalk"}, flagRamilTalk, 2),
        gets("Buero", Key{"006_Desktop"}, 7),
        to("Buero", Key{"006_Door"}, 1, 7),
        // At home the sack goes into the canal; the canal character asks a favour.
        sets("Zuhause", Nothing{}, flagSackDropped, 1),
        to("Zuhause", Key{"007a_Treppe"}, 1, 1007),
        to("Zuhause", Key{"007b_UntererStock"}, 1, 46),
        sets("Kanal", Key{"KanalTalk"}, flagKanalTalkStage, 2),
        sets("Kanal", Key{"KanalTalk"}, flagKanalTalkStage, 3),
        sets("Kanal", Key{"KanalTalk"}, flagKanalRequest, 1),
        SavePoint{"Stadt"},
        // By glider to the bridge, where the guards are sent off, and into the pub.
        to("Kanal", Key{"046_Lift"}, 1, 1007),
        to("Zuhause", Key{"007b_Treppe"}, 1, 7),
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Kneipe"}, 3, 12),
        sets("Bruecke", Key{"S12_Rab1Talk"}, flagBridgeGuardsGone, 1),
        to("Bruecke", Key{"S12_To13"}, 2, 13),
        // Four talks with the stranger end in the fight, and out on the bridge.
        to("Kneipe", Key{"S0013_To2013"}, 2, 2013),
        to("Kneipe", Key{"S2013_Fremder"}, 2, 15),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 2),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 3),
        sets("Kneipe", Key{"S0015_Fremder"}, flagStrangerTalkStage, 4),
        giving(to("Kneipe", Key{"S0015_Fremder"}, 3, 12), Holds{1}),
        // The landlord, the stranger gone, talks until he hands over the troot.
        to("Bruecke", Key{"S12_To13"}, 2, 13),
        to("Kneipe", Key{"S0013_To1013"}, 2, 1013),
        to("Kneipe", Key{"S1013_San"}, 2, 14),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 2),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 3),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 4),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 5),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 6),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 7),
        sets("Theke", Key{"S0014_Sancho"}, flagSanchoTalkStage, 8),
        gets("Theke", Key{"S0014_Sancho"}, 13),
        // Home by glider; the troot drives the canal character away, and the
        // canal leads into the sewer.
        to("Theke", Key{"S0014_To1013"}, 2, 1013),
        to("Kneipe", Key{"S1013_To0013"}, 2, 13),
        to("Kneipe", Key{"S0013_Exit"}, 3, 12),
        to("Bruecke", Key{"S12_RodGlider"}, 1, 7),
        sets("Zuhause", Item{13}, flagKanalAtHome, 0),
        to("Zuhause", Key{"007a_Treppe"}, 1, 1007),
        to("Zuhause", Key{"007b_LiftRunter"}, 1, 46),
        to("Kanal", Key{"046_Kanal"}, 7, 47),
        // In the sewer the crank's old rope tears: a new one is needed.
        to("Kanalisation", Key{"047_DoorTo49"}, 7, 49),
        to("Kanalisation", Key{"049_DoorTo52"}, 7, 52),
        sets("Kanalisation", Key{"52_Kurbel"}, flagNeedRope, 1),
        to("Kanalisation", Key{"052_DoorTo49"}, 7, 49),
        to("Kanalisation", Key{"049_DoorTo47"}, 7, 47),
        to("Kanalisation", Key{"047_Ladder"}, 1, 46),
        // Home, and by glider over the second map into the forest.
        to("Kanal", Key{"046_Lift"}, 1, 1007),
        to("Zuhause", Key{"007b_Treppe"}, 1, 7),
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Raus"}, 31, 113),
        to("Zweite Flugkarte", Key{"S113_To37"}, 10, 37),
        // In the forest the teddy is picked up and traded with the girl for a rope.
        to("Wald", Key{"S37_To41"}, 10, 41),
        sets("Wald", Key{"S41_Wald"}, flagTeddyStage, 2),
        gets("Wald", Key{"S41_Wald"}, 12),
        to("Wald", Key{"S41_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        says("Wald", Key{"S38_GirlJumps"}, "038_ROD_02", "038_M\xC4" "D_02"),
        says("Wald", Key{"S38_GirlJumps"}, "038_ROD_03", "038_M\xC4" "D_03"),
        gets("Wald", Item{12}, 10),
        // Home by glider and down into the sewer, where the rope lifts the grid.
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_Glider"}, 1, 8),
        to("Flugkarte", Nothing{}, 1, 7),
        to("Zuhause", Key{"007a_Treppe"}, 1, 1007),
        to("Zuhause", Key{"007b_LiftRunter"}, 1, 46),
        to("Kanal", Key{"046_Kanal"}, 7, 47),
        to("Kanalisation", Key{"047_DoorTo49"}, 7, 49),
        to("Kanalisation", Key{"049_DoorTo52"}, 7, 52),
        sets("Kanalisation", Item{10}, flagRopeFixed, 1),
        sets("Kanalisation", Key{"52_Kurbel"}, flagSewerGridClosed, 0),
        to("Kanalisation", Key{"052_DoorTo53"}, 7, 53),
        to("Kanalisation", Key{"053_DoorTo57"}, 15, 57),
        // The dragon talks nine times before he lets him pass to the skull,
        // whose bush gives way at the fourth pull.
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_07", "058_DRA_07"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_08", "058_DRA_08"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_09", "058_DRA_09"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_10", "058_DRA_10"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_11", "058_DRA_11"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_12", "058_DRA_12"),
        says("Drache", Key{"S58_Dragon"}, "058_ROD_13", "058_DRA_13"),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk1, 9),
        giving(to("Drache", Key{"S58_Dragon"}, 17, 59), Flag{flagDragonLetsPass, 1}),
        to("Skelett", Key{"S59_Head"}, 17, 60),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 2),
        sets("Schaedel", Key{"S60_Busch"}, flagBushRemark, 2),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 3),
        sets("Schaedel", Key{"S60_Busch"}, flagSkullStage, 4),
        giving(to("Schaedel", Key{"S60_Ear"}, 18, 61), Flag{flagSkullEntered, 1}),
        // Out again: the first visit put a mushroom in the forest, which bursts
        // the slug and frees the leaf.
        to("Im Schaedel", Key{"S61_To60"}, 17, 60),
        to("Schaedel", Key{"S60_To59"}, 17, 59),
        to("Skelett", Key{"S59_To58"}, 16, 58),
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        gets("Wald", Key{"S39_Pilz"}, 8),
        to("Wald", Key{"S39_To37"}, 10, 37),
        to("Wald", Key{"S37_To43"}, 10, 43),
        to("Wald", Key{"S43_To44"}, 10, 44),
        sets("Wald", Item{8}, flagSlugExploded, 1),
        gets("Wald", Key{"S44_Leaf"}, 6),
        // The leaf's smoke opens the jaws from inside; the dragon burns the
        // pirate who lay in wait and leaves two items.
        to("Wald", Key{"S44_To43"}, 10, 43),
        to("Wald", Key{"S43_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        to("Drache", Key{"S58_To59"}, 17, 59),
        to("Skelett", Key{"S59_Head"}, 17, 60),
        to("Schaedel", Key{"S60_Ear"}, 18, 61),
        sets("Im Schaedel", Item{6}, flagMushroomSmoke, 1),
        to("Im Schaedel", Key{"S61_To60_2"}, 17, 60),
        to("Schaedel", Key{"S60_To59"}, 17, 59),
        to("Skelett", Key{"S59_To58"}, 16, 58),
        gets("Drache", Key{"S58_Hand"}, 3),
        gets("Drache", Key{"S58_Hut"}, 4),
        // Back through the sewer, home, and by glider to the city's gate.
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_Kanal"}, 7, 53),
        to("Kanalisation", Key{"053_DoorTo52"}, 7, 52),
        to("Kanalisation", Key{"052_DoorTo49"}, 7, 49),
        to("Kanalisation", Key{"049_DoorTo47"}, 7, 47),
        to("Kanalisation", Key{"047_Ladder"}, 1, 46),
        to("Kanal", Key{"046_Lift"}, 1, 1007),
        to("Zuhause", Key{"007b_Treppe"}, 1, 7),
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Raus"}, 31, 113),
        to("Zweite Flugkarte", Key{"S113_To30"}, 28, 31),
        sets("Stadttor", Nothing{}, flagEndavinReached, 1),
        to("Stadttor", Key{"S31_To30_113"}, 31, 113),
        // Having seen the city, the hero grabs the monastery resident's ring on
        // his second visit, in the two seconds he shows it.
        to("Zweite Flugkarte", Key{"S113_To8"}, 1, 8),
        to("Flugkarte", Nothing{}, 1, 7),
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Kloster"}, 6, 26),
        later(to("Kloster", Key{"S26_Exit"}, 1, 7)),
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Kloster"}, 6, 26),
        to("Kloster", Key{"S26_Ranama"}, 6, 27),
        sets("Kloster", Key{"S27_RanTalk"}, flagRanamaTalk, 2),
        sets("Kloster", Key{"S27_RanTalkRing"}, flagRanamaRingStage, 2),
        sets("Kloster", Key{"S27_RanTalkRing"}, flagRanamaRingStage, 3),
        says("Kloster", Key{"S27_RanTalkRing"}, "027_ROD_09"),
        giving(to("Kloster", Key{"S27_RanSchautRing"}, 6, 26), Holds{14}),
        to("Kloster", Nothing{}, 1, 7),
        // With the four pieces of the disguise the stranger tells the password at
        // the gate, and the guard lets him into the street.
        to("Zuhause", Key{"GliderLayer"}, 1, 8),
        to("Flugkarte", Key{"008_Raus"}, 31, 113),
        to("Zweite Flugkarte", Key{"S113_To30"}, 28, 31),
        sets("Stadttor", Nothing{}, flagStrangerAtGate, 1),
        sets("Stadttor", Item{14}, flagDisguised, 1),
        sets("Stadttor", Key{"S31_To32"}, flagOutOfBush, 1),
        to("Stadttor", Key{"S31_To32"}, 28, 32),
        SavePoint{"Piratenstadt"},
        // The pirates' talk ends with the jug, which lands him in the cell; out
        // of the window and back, the companion's hint, and the straw opens the grid.
        to("Gasse", Key{"S32_Kneipe"}, 29, 33),
        says("Piratenkneipe", Key{"S33_Pirate1"}, "033_ROD_01", "033_PI3_01"),
        sets("Piratenkneipe", Key{"S33_Pirate2"}, flagPiratePubDone, 1),
        to("Piratenkneipe", Key{"S33_Krug1"}, 30, 34),
        to("Zelle", Key{"S34_Window"}, 28, 35),
        to("Fenster", Key{"S35_To34"}, 30, 34),
        says("Zelle", Key{"S34_JasStehTalk"}, "034_ROD_07", "034_JAS_07"),
        says("Zelle", Key{"S34_JasStehTalk"}, "034_ROD_08", "034_JAS_08"),
        says("Zelle", Key{"S34_JasStehTalk"}, "034_ROD_09", "034_JAS_10"),
        sets("Zelle", Key{"S34_JasStehTalk"}, flagGridHint, 1),
        giving(to("Zelle", Key{"S34_Straw"}, 28, 36), Holds{15}),
        film("Flucht", Nothing{}, 10, 66),
        film("Verfolgung", Nothing{}, 10, 37),
        sets("Wald", Nothing{}, flagJasFollows, 1),
        // With the companion to the dwarves' gate: the second dwarf brings the
        // newcomer, whose two talks let him pass, and the wizard receives him.
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To68"}, 19, 68),
        to("Zwergentor", Key{"S68_To69"}, 19, 69),
        sets("Zwergentor", Key{"S69_Zwerg1"}, flagDwarfTalkStage, 2),
        sets("Zwergentor", Key{"S69_RamBackTalk"}, flagRamTalkStage, 2),
        sets("Zwergentor", Key{"S69_RamBackTalk"}, flagRamTalkStage, 3),
        to("Zwergentor", Key{"S69_To68"}, 20, 70),
        // The library wizard's talk hands over the stone and opens the mine.
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 2),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 3),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 4),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 5),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 6),
        gets("Bibliothek", Key{"S70_Tharain"}, 21),
        sets("Bibliothek", Key{"S70_Tharain"}, flagTharainTalkStage, 8),
        sets("Bibliothek", Key{"S70_Tharain"}, flagMineExitOpen, 1),
        to("Bibliothek", Key{"S70_To69"}, 19, 69),
        // At the mine's way the newcomer brings her back; her farewell sends her
        // to the tree, and the way into the mine is free.
        sets("Zwergentor", Key{"S69_To71"}, flagRamJasScene, 2),
        says("Zwergentor", Key{"S69_To71"}, "069_ROD_24"),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 2),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 3),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasTalkStage69, 4),
        sets("Zwergentor", Key{"S69_JasWalkKette"}, flagJasInTree, 1),
        to("Zwergentor", Key{"S69_To71"}, 21, 71),
        SavePoint{"Mine"},
        // In the mine: the shovel, the pick-axe and the hot stone dug out.
        gets("Mine", Key{"S71_Shovel"}, 11),
        to("Mine", Key{"S71_To74"}, 21, 74),
        to("Mine", Key{"S74_To77"}, 21, 77),
        to("Mine", Key{"S77_To80"}, 21, 80),
        gets("Mine", Key{"S80_PickAxe"}, 9),
        says("Mine", Key{"S80_Wall"}, "080_ROD_01"),
        sets("Mine", Key{"S80_Wall"}, flagWall80Seen, 1),
        sets("Mine", Item{9}, flagStone80Stage, 2),
        sets("Mine", Key{"S80_GloomOnFloor"}, flagStone80Tried, 2),
        gets("Mine", Item{11}, 23),
        // The stone into the wall of 73, and the lever drives the machine to 76.
        to("Mine", Key{"S80_To77"}, 21, 77),
        to("Mine", Key{"S77_To74"}, 21, 74),
        to("Mine", Key{"S74_To72"}, 21, 72),
        to("Mine", Key{"S72_To73"}, 21, 73),
        sets("Mine", Item{23}, flagStone73, 1),
        sets("Mine", Key{"S73_Hebel"}, flagDrillPosition, 2),
        // Drilled twice at 76, the tinder taken.
        to("Mine", Key{"S73_To75"}, 21, 75),
        to("Mine", Key{"S75_To76"}, 21, 76),
        sets("Mine", Key{"S76_DrillLever"}, flagDrillSites, 2),
        sets("Mine", Key{"S76_DrillLever"}, flagDrillSites, 3),
        gets("Mine", Key{"S76_Zunder"}, 26),
        // The points thrown at 74, the drive to 79, twice through its rock.
        to("Mine", Key{"S76_To75"}, 21, 75),
        to("Mine", Key{"S75_To74"}, 21, 74),
        sets("Mine", Item{11}, flagRailSwitch, 1),
        to("Mine", Key{"S74_To75"}, 21, 75),
        to("Mine", Key{"S75_To76"}, 21, 76),
        sets("Mine", Key{"S76_DriveLever"}, flagDrillPosition, 3),
        to("Mine", Key{"S76_To75"}, 21, 75),
        to("Mine", Key{"S75_To74"}, 21, 74),
        to("Mine", Key{"S74_To77"}, 21, 77),
        to("Mine", Key{"S77_To78"}, 21, 78),
        to("Mine", Key{"S78_To79"}, 21, 79),
        sets("Mine", Key{"S79_DrillLever"}, flagDrillSites + 2, 2),
        sets("Mine", Key{"S79_DrillLever"}, flagDrillSites + 2, 3),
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
        sets("Baum", Key{"S40_Baum"}, flagJasTreeGreeting, 1),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 2),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 3),
        sets("Baum", Key{"S40_Baum"}, flagJasTreeTalkStage, 4),
        sets("Baum", Key{"S40_Baum"}, flagTreeFireStage, 1),
        sets("Baum", Item{15}, flagTreeFireStage, 2),
        sets("Baum", Item{26}, flagItem16At40, 1),
        gets("Baum", Key{"S40_Necklace"}, 16),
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
        to("Mine", Key{"S79_To81"}, 22, 81),
        // In the crystal cave the necklace breaks into five crystals; with the
        // library's they go into the stone in their order, and the cave opens.
        to("Kristallhoehle", Key{"S81_To1081"}, 22, 1081),
        gets("Kristallhoehle", Item{16}, 17),
        sets("Kristallhoehle", Item{21}, flagCrystalSlots, 21),
        sets("Kristallhoehle", Item{22}, flagCrystalSlots + 1, 22),
        sets("Kristallhoehle", Item{17}, flagCrystalSlots + 2, 17),
        sets("Kristallhoehle", Item{18}, flagCrystalSlots + 3, 18),
        sets("Kristallhoehle", Item{20}, flagCrystalSlots + 4, 20),
        giving(to("Kristallhoehle", Item{19}, 9, 89), Flag{flagCrystalSlots + 5, 19}),
        film("Nacht", Nothing{}, 14, 90),
        // In the healer's hut: her talk to its end opens the fireplace; the
        // flowers, the fire, her second talk and the bed, then out to the square.
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 2),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 3),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 4),
        sets("Huette", Key{"S90_CynTalk"}, flagFireplaceOpen, 1),
        sets("Huette", Key{"S90_Blumen"}, flagFlowers90, 1),
        sets("Huette", Key{"S90_KaminArea"}, flagFireLit, 1),
        sets("Huette", Key{"S90_CynTalk"}, flagCynthiaTalkStage, 2),
        sets("Huette", Key{"S90_Doppelbett"}, flagBedStage, 2),
        sets("Huette", Key{"S90_Doppelbett"}, flagBedStage, 3),
        to("Huette", Key{"S90_Exit"}, 12, 91),
        // At night the dragon's six talks open the well.
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 2),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 3),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 4),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 5),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk2, 6),
        sets("Drache", Key{"S58_Dragon"}, flagWellStage, 2),
        // A look into the well puts the money sack into the clearing's grass.
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_To42"}, 10, 42),
        to("Wald", Key{"S42_To91"}, 12, 91),
        sets("Brunnen", Key{"S91_Brunnen"}, flagSackAtClearing, 1),
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        gets("Lichtung", Key{"S57_Sack"}, 7),
        // The sack thrown in, and the fourth look solves the well.
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To37"}, 10, 37),
        to("Wald", Key{"S37_To42"}, 10, 42),
        to("Wald", Key{"S42_To91"}, 12, 91),
        sets("Brunnen", Item{7}, flagWellStage, 3),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 2),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 3),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellLooks, 4),
        sets("Brunnen", Key{"S91_Brunnen"}, flagWellSolved, 1),
        // The dragon's last talks, and he flies the hero to the island.
        to("Brunnen", Key{"S91_Wald"}, 10, 42),
        to("Wald", Key{"S42_To37"}, 10, 37),
        to("Wald", Key{"S37_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 2),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 3),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 4),
        sets("Drache", Key{"S58_Dragon"}, flagDragonTalk3, 5),
        giving(film("Drache", Key{"S58_Dragon"}, 26, 93), Flag{flagDragonTalk3, 6}),
        // On the island into the wizard's hut: the window, the floor twice finds
        // the passage down to the machine room, where he tells his story.
        to("Insel", Key{"S93_Huette"}, 27, 95),
        sets("Huette des Zauberers", Key{"S95_WindowN"}, flagHutRemark2, 2),
        sets("Huette des Zauberers", Key{"S95_Floor"}, flagHutRemark5, 2),
        sets("Huette des Zauberers", Key{"S95_Floor"}, flagHutPassage, 1),
        film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 2),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 3),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 4),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 5),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 6),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 7),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 8),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 9),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 10),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 11),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 12),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 13),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 14),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 15),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 16),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasMet, 1),
        // Out to the pit, whose look makes the wizard give his task.
        to("Maschinenraum", Key{"S96_ExitTo95"}, 27, 95),
        to("Huette des Zauberers", Key{"S95_ExitTo93"}, 26, 93),
        to("Insel", Key{"S93_To98"}, 26, 98),
        sets("Grube", Key{"S98_Grube"}, flagBannerSeen, 1),
        to("Grube", Key{"S98_To93"}, 26, 93),
        to("Insel", Key{"S93_Huette"}, 27, 95),
        film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 2),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTalkStage, 3),
        sets("Maschinenraum", Key{"S96_Megophias"}, flagMegophiasTask, 1),
        // The dragon flies him back and names the way to the harbour.
        to("Maschinenraum", Key{"S96_ExitTo95"}, 27, 95),
        to("Huette des Zauberers", Key{"S95_ExitTo93"}, 26, 93),
        says("Insel", Key{"S93_Dragon"}, "093_ROD_02", "093_DRA_02"),
        film("Insel", Key{"S93_Dragon"}, 16, 58),
        sets("Drache", Nothing{}, flagPath39To99, 1),
        // At the harbour the companion comes out of the barrel; her fifth talk
        // opens the hatch.
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        to("Wald", Key{"S39_To99"}, 8, 99),
        sets("Hafen", Key{"099_Fass"}, flagHarbourStage, 1),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 2),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 3),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 4),
        sets("Hafen", Key{"SabStand"}, flagHarbourSabTalk, 5),
        sets("Hafen", Key{"SabStand"}, flagHarbourStage, 2),
        // The boat wants a banner: the dragon flies him to the island's pit for it.
        to("Hafen", Key{"099_Wald"}, 10, 39),
        to("Wald", Key{"S39_To38"}, 10, 38),
        to("Wald", Key{"S38_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To58"}, 16, 58),
        walks("Drache", Key{"S58_Dragon"}, 427, 286),
        film("Drache", Key{"S58_Dragon"}, 26, 93),
        to("Insel", Key{"S93_To98"}, 26, 98),
        sets("Grube", Key{"S98_Fahne"}, flagBannerRemark, 2),
        gets("Grube", Key{"S98_Fahne"}, 2),
        to("Grube", Key{"S98_To93"}, 26, 93),
        says("Insel", Key{"S93_Dragon"}, "093_ROD_02", "093_DRA_02"),
        film("Insel", Key{"S93_Dragon"}, 16, 58),
        to("Drache", Key{"S58_To57"}, 15, 57),
        to("Lichtung", Key{"S57_To38"}, 10, 38),
        to("Wald", Key{"S38_To39"}, 10, 39),
        to("Wald", Key{"S39_To99"}, 8, 99),
        // Down the hatch with her, up and down again, the banner on the boat,
        // and they row to the pirate ship.
        to("Hafen", Key{"099_Gang"}, 8, 100),
        to("Hafen", Key{"100_WayBack"}, 8, 99),
        to("Hafen", Key{"099_Gang"}, 8, 100),
        sets("Hafen", Item{2}, flagBoatBanner, 1),
        giving(to("Hafen", Key{"BootFahne"}, 23, 103), Flag{flagHarbourStage, 4}),
        // On deck the boxes pushed aside free the door, the companion opens it,
        // and down into the cabin.
        sets("Schiff", Key{"S102_KisteLinks"}, flagShipBoxesSide, 2),
        says("Schiff", Key{"S102_TuerZu"}, "102_ROD_01"),
        sets("Schiff", Key{"SabWalk"}, flagShipDoorOpen, 1),
        to("Schiff", Key{"S102_To103"}, 24, 103),
        // While she fights the captain the bottle and the helmet are taken, and
        // up again: the escape brings them back to the harbour.
        amid("Kajuete", Key{"S103_Flasche"}, Holds{24}),
        amid("Kajuete", Key{"S103_Helm"}, Holds{5}),
        amid("Kajuete", Nothing{}, Flag{flagCaptainFought, 1}),
        to("Kajuete", Key{"S103_To102"}, 23, 102),
        film("Flucht", Nothing{}, 8, 100),
        // With the helmet the harbour's forest leads to the dragon, who flies him
        // to the island, and down into the machine room.
        to("Hafen", Key{"100_WayBack"}, 8, 99),
        to("Hafen", Key{"099_Wald"}, 16, 58),
        walks("Drache", Key{"S58_Dragon"}, 427, 286),
        film("Drache", Key{"S58_Dragon"}, 26, 93),
        to("Insel", Key{"S93_Huette"}, 27, 95),
        film("Huette des Zauberers", Key{"S95_WindowN"}, 27, 96),
    };
    road.insert(road.end(), kLastBattle.begin(), kLastBattle.end());
    return road;
}();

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
    else if (const Says* says = std::get_if<Says>(&until)) {
        out << "Satz " << says->first;
        if (says->last) out << " bis " << says->last;
    }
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
};

// Plays the rows from `first` on one harness, until a save point or the end.
// Everything that goes wrong ends the run with the row and the state.
class Walk {
public:
    Walk(const std::vector<Row>& rows, LocationHarness& harness, size_t first, Changes& record)
        : road(rows), h(harness), row(first), changes(record) {
        h.host.frameLimit = roadFrames;
        h.testLocations = [this](GameContext& ctx, int location, int scene, int) -> std::unique_ptr<Game> {
            onSwitch(ctx, location, scene);
            return nullptr;
        };
        h.duringFrame = [this](int) { onFrame(); };
        h.clickTaken = [this](const LocationHarness::ClickTaken& taken) { onClickTaken(taken); };
        // What a loaded save or a new game brings is nobody's change.
        for (int index = 0; index < kStoryFlags; ++index) changes.seenFlags[index] = h.flag(index);
        changes.seenItems = h.inventory();
        changes.running = {h.location(), h.scene(), row};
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
        h.runUntil([this] { return !failure.empty() || atSavePoint() || row >= road.size(); }, roadFrames);
        if (failure.empty() && !atSavePoint() && row < road.size()) fail("das Spiel endete vorher");
        return failure.empty();
    }

    bool atSavePoint() const { return row < road.size() && std::holds_alternative<SavePoint>(road[row]); }

    const std::vector<Row>& road;
    LocationHarness& h;
    size_t row;
    Changes& changes;
    std::string failure;
    std::vector<RoadClick> clicks;

private:
    static constexpr int roadFrames = 2000000;

    const Step* step() const { return row < road.size() ? std::get_if<Step>(&road[row]) : nullptr; }

    void begin() {
        clicked = false;
        taken = false;
        started = h.host.frame;
        // A row without a click must see its effect come about while it is played.
        const Step* s = step();
        if (s && std::holds_alternative<Nothing>(s->click) && holds(*s)) fail("das galt schon zu Beginn des Schritts");
    }

    // Whether the row's flag, item or place holds now; a switch or the end
    // is an event, not a state.
    bool holds(const Step& s) const {
        const Until& until = s.until;
        if (const Flag* flag = std::get_if<Flag>(&until)) return holds(*flag);
        if (const Holds* held = std::get_if<Holds>(&until)) return holds(*held);
        if (const Says* says = std::get_if<Says>(&until)) {
            // Nothing is said by a click that was not taken.
            const std::vector<std::string> lines = saidSinceClick();
            const auto first = std::find(lines.begin(), lines.end(), says->first);
            return first != lines.end() && (!says->last || std::find(first, lines.end(), says->last) != lines.end());
        }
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

    std::vector<std::string> saidSinceClick() const {
        if (!taken) return {};
        std::vector<std::string> lines;
        for (size_t i = spokenAtClick; i < h.spoken.size(); ++i) lines.push_back(h.spoken[i].key);
        return lines;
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

    // A talk stage is known by its first line: another one said first is
    // another stage, or the stages' order is broken.
    std::string wrongLine(const Step& s) const {
        const Says* says = std::get_if<Says>(&s.until);
        if (!says) return {};
        const std::vector<std::string> lines = saidSinceClick();
        if (lines.empty() || lines.front() == says->first) return {};
        return "der Klick sagte zuerst " + lines.front() + " statt " + says->first;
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
        if (!failure.empty()) return;
        const Step* s = step();
        if (!s || !clicked || taken) return;
        taken = true;
        spokenAtClick = h.spoken.size();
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

    void onSwitch(GameContext& ctx, int location, int scene) {
        watchChanges();
        checkSwitch(ctx, location, scene);
        changes.running = {location, scene, row};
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
        if (h.host.globals.idleDepth == 1) topStep = h.host.frame;
        watchChanges();
        changes.running = {h.location(), h.scene(), row};
        if (!failure.empty()) return;
        const Step* s = step();
        if (!s) return;
        if (const std::string wrong = wrongLine(*s); !wrong.empty()) {
            fail(wrong);
            return;
        }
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

    void clickIfReady(const Step& s) {
        if (!h.inputOn() || !h.host.ctx.game) return;
        if (!s.throughLines && !quiet()) return;
        std::optional<ClickPoint> at;
        if (const Key* key = std::get_if<Key>(&s.click)) {
            const Area* area = h.area(key->name);
            if (!area || !area->active) return;
            const Rect r = area->rect;
            const auto known = h.layout.clickPoints.find(key->name);
            if (r.empty() && known != h.layout.clickPoints.end()) at = known->second;
            else at = ClickPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 60};
        } else if (const Item* item = std::get_if<Item>(&s.click)) {
            at = h.itemCell(item->number);
        } else if (const Point* point = std::get_if<Point>(&s.click)) {
            at = ClickPoint{point->x, point->y};
        }
        if (!at) return;
        h.clickAt(at->x, at->y);
        clicked = true;
        clicks.push_back({row, h.host.frame, *at});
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
        ++row;
        begin();
    }

    void fail(const std::string& why) {
        std::ostringstream out;
        out << "Schritt " << row + 1;
        if (const Step* s = step()) {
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
        const Step* s = step();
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
        if (taken) {
            out << "\n  gesagt seit dem Klick:";
            for (const std::string& key : saidSinceClick()) out << " " << key;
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
    // Top-level frame steps by the frame they began at: the one running now
    // and the one that took the click. The script of a click runs inside it.
    int topStep = -1;
    int clickStep = -1;
    int started = 0;
    size_t spokenAtClick = 0;  // the lines spoken before the click was taken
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

}  // namespace

// At each save point saves, quits, loads the save into a fresh harness and goes on.
PlayedRoad playStoryRoad(const std::filesystem::path& saves) {
    const std::vector<Row>& road = kRoad;
    auto h = std::make_unique<LocationHarness>(gameStandin());
    h->host.ctx.save.request = kRequestNewGame;
    PlayedRoad played;
    std::vector<std::string>& written = played.saves;
    Changes changes;
    size_t row = 0;
    while (row < road.size()) {
        {
            Walk walk(road, *h, row, changes);
            EXPECT_TRUE(walk.play()) << walk.failure;
            played.clicksSinceLoad.insert(played.clicksSinceLoad.end(), walk.clicks.begin(), walk.clicks.end());
            if (!walk.failure.empty()) return played;
            row = walk.row;
        }
        if (row >= road.size()) break;
        SCOPED_TRACE(std::get<SavePoint>(road[row]).where);
        std::string error;
        const std::filesystem::path folder = saves / std::to_string(written.size());
        std::filesystem::create_directories(folder);
        if (!saveHere(*h, folder, error)) {
            ADD_FAILURE() << error;
            return played;
        }
        written.push_back(h->host.ctx.save.path);
        const int location = h->location(), scene = h->scene();
        // The save keeps which items are held, not their order in the strip.
        std::vector<int> items = h->inventory();
        std::sort(items.begin(), items.end());
        h->quit();
        // One harness at a time: each captures standard error for its life.
        h.reset();
        h = std::make_unique<LocationHarness>(gameStandin());
        if (!loadInto(*h, written.back())) {
            ADD_FAILURE() << h->errors();
            return played;
        }
        EXPECT_EQ(h->location(), location);
        EXPECT_EQ(h->scene(), scene);
        std::vector<int> loaded = h->inventory();
        std::sort(loaded.begin(), loaded.end());
        EXPECT_EQ(loaded, items);
        played.clicksSinceLoad.clear();
        ++row;
    }
    played.complete = true;
    return played;
}

StoryReplay::StoryReplay(const std::string& save, const std::vector<RoadClick>& clicks) {
    writeGameStandin(folder.path());
    // The credits at the length of the ending's own program test: the
    // stand-in's full length would take minutes of game time.
    LocationManifest ending = loc41Manifest();
    for (StandinLayer& layer : ending.scenes[0].layers) layer.frames = 12;
    writeLocationStandin(ending, folder.path());
    std::filesystem::copy_file(save, saveDir / "Endkampf.qzt");
    run = {.home = home.path(), .cd = folder.path(), .common = folder / "Common", .saveDir = saveDir.path(), .mute = true};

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
