// The forest: the paths between the clearings 37 to 44 and out of the
// forest, the hero's remarks, the companion who follows only towards the
// dwarves, the glider that lands, bobs and takes off at 37, the chase film
// of scene 66, the day and night ambience, and the clearings' errands: the
// girl who gives her rope for the teddy, the companion in the tree and the
// fire that shakes down a necklace, the mushroom that bursts the slug.
#include "locations/loc10.h"

#include "engine/actor.h"
#include "engine/event.h"
#include "engine/inventory_bar.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace qzt {

namespace {

constexpr int kFlightMap = 113;  // the glider's flight map, the origin of a landing
constexpr int kChaseScene = 66;

// Events besides the paths and remarks of the tables below.
constexpr int kForestRemark37 = 8;
// Clicks, timers and frame events meet in the one switch of onEvent(), so these numbers must not
// repeat one from the tables below.
constexpr int kGliderClicked = 9;
constexpr int kBobTick = 10;
constexpr int kAmbience = 200;

// The errands' events.
constexpr int kGirlClicked = 26;
constexpr int kGirlIdle = 27;
constexpr int kTeddyOffered = 28;
constexpr int kGirlStep = 29;
constexpr int kMushroomClicked = 48;
constexpr int kRootsClicked = 65;
constexpr int kTreeClicked = 66;
constexpr int kNecklaceClicked = 67;
constexpr int kStrawClicked = 68;
constexpr int kFireClicked = 69;
constexpr int kCallDown = 75;
constexpr int kStrawUsed = 76;
constexpr int kLighterUsed = 77;
constexpr int kTeddyClicked = 83;
constexpr int kLeafClicked = 114;
constexpr int kMushroomUsed = 115;

// Items.
constexpr int kItemLeaf = 6;
constexpr int kItemMushroom = 8;
constexpr int kItemRope = 10;
constexpr int kItemTeddy = 12;  // held while the rope is needed: the variant with bit 4
constexpr int kItemStraw = 15;
constexpr int kItemNecklace = 16;
constexpr int kItemLighter = 26;

// The girl's talks by stage; the next stage is one up. Her keys' letter is
// one Windows-1252 byte, as in the text file; the file search matches it
// against a host name in UTF-8.
struct GirlTalk {
    int stage;
    const char* hero;
    const char* girl;
};
// Stages 3 and 6 have no row: girlClicked() handles them after the search, since at 3 she stays
// silent and at 6 the hero tries to take the rope.
constexpr GirlTalk kGirlTalks[] = {
    {1, "038_ROD_02", "038_M\xC4" "D_02"},
    {2, "038_ROD_03", "038_M\xC4" "D_03"},
    {4, "038_ROD_05", "038_M\xC4" "D_05"},
    {5, "038_ROD_06", "038_M\xC4" "D_06"},
};
constexpr int kGirlSilentStage = 3;  // he speaks, she does not answer
constexpr int kGirlTheftStage = 6;
constexpr const char* kGirlTeddyLine = "038_M\xC4" "D_09";
constexpr const char* kGirlThanksLine = "038_M\xC4" "D_10";
constexpr uint32_t kGirlAfterClickMs = 15000;

constexpr int kBobMs = 40;
constexpr double kBobStep = 0.20943951023333332;  // 2 pi / 30: one bob in 30 ticks
constexpr double kTwoPi = 6.283185307;

struct Place {
    int x, y, dir;
};

// Leaving 37 alone: row n-1 for exit event n.
struct Exit37 {
    Place to;
    int scene;
};
// The row is found by position and carries no event number, so the order matters: exit 3 reads row
// 2, walks to (630, 203) and leads to scene 40.
constexpr Exit37 kExits[] = {
    {{325, 112, 4}, 38}, {{634, 135, 5}, 39}, {{630, 203, 6}, 40},
    {{309, 353, 0}, 41}, {{10, 257, 1}, 42},  {{10, 195, 2}, 43},
};

// Where the companion stops the hero, and where he steps back to.
struct Refusal {
    Place at;
    Place back;
};
// Read with exit - 2, because exit 1 is the way she agrees to. Exit 4 reads row 2: he goes to
// (313, 298) and then back to (271, 233).
constexpr Refusal kRefuse37[] = {  // exit events 2 to 6
    {{550, 156, 5}, {388, 198, 1}}, {{566, 206, 6}, {421, 211, 2}}, {{313, 298, 0}, {271, 233, 5}},
    {{194, 235, 1}, {240, 213, 6}}, {{187, 202, 2}, {228, 205, 6}},
};
// Read with exit - 20. The fourth exit here, kTo68, has no row, as it is the one she takes with
// him.
constexpr Refusal kRefuse38[] = {  // exit events 20 to 22
    {{330, 299, 0}, {333, 248, 3}},
    {{531, 199, 6}, {390, 195, 2}},
    {{322, 153, 4}, {315, 174, 1}},
};

// Every other path: its event, where the hero walks and where it leads.
struct Path {
    int event;
    Place to;
    int scene, location;
};
constexpr int kTo68 = 23;
// The location belongs to the row because some paths leave the forest: event 43 leads to scene 99
// of location 8. The kTo68 row holds the daytime scene, which takePath() replaces at night.
constexpr Path kPaths[] = {
    {20, {337, 355, 0}, 37, 10},  {21, {635, 195, 6}, 39, 10}, {22, {318, 108, 4}, 57, 15},
    {kTo68, {10, 136, 3}, 68, 19}, {40, {7, 292, 1}, 37, 10},   {41, {5, 211, 2}, 38, 10},
    {42, {365, 355, 0}, 40, 10},  {43, {635, 190, 6}, 99, 8},  {60, {5, 205, 2}, 37, 10},
    {61, {314, 76, 4}, 39, 10},   {80, {346, 96, 4}, 37, 10},  {81, {5, 200, 2}, 42, 10},
    {90, {628, 119, 5}, 37, 10},  {91, {628, 203, 6}, 41, 10}, {92, {309, 355, 0}, 91, 12},
    {100, {635, 192, 6}, 37, 10}, {101, {303, 120, 4}, 44, 10}, {110, {328, 355, 0}, 43, 10},
};
constexpr int kStreetAtNight = 101;

struct Remark {
    int event;
    Place at;
    const char* key;
};
// A new row also needs its event among the case labels in onEvent(), which send these numbers to
// the search through this table.
constexpr Remark kRemarks[] = {
    {7, {221, 312, 1}, "037_ROD_03"},    {24, {451, 193, 5}, "038_ROD_08"},  {25, {539, 191, 4}, "038_ROD_01"},
    {44, {455, 228, 7}, "039_ROD_01"},   {45, {455, 228, 7}, "039_ROD_02"},  {46, {455, 228, 7}, "039_ROD_03"},
    {47, {357, 166, 4}, "039_ROD_FX1"},  {62, {176, 231, 1}, "040_ROD_11"},  {63, {381, 247, 0}, "040_ROD_12"},
    {64, {218, 176, 3}, "040_ROD_01"},   {82, {60, 203, 4}, "040_ROD_11"},   {93, {247, 173, 4}, "042_ROD_01"},
    {102, {207, 180, 3}, "043_ROD_01"},  {103, {280, 247, 0}, "043_ROD_02"}, {111, {168, 184, 4}, "044_ROD_01"},
    {112, {293, 184, 4}, "044_ROD_02"},  {113, {433, 185, 6}, "044_ROD_04"},
};

// The areas each scene arms whatever the story says.
struct AreaEvent {
    int scene;
    const char* name;
    int event;
};
// Some rows lead to more than a remark: event 83 on S41_Wald is kTeddyClicked, and S40_Baum starts
// the talks with the companion in the tree.
constexpr AreaEvent kAreas[] = {
    {37, "S37_To38", 1},   {37, "S37_To39", 2},   {37, "S37_To40", 3},   {37, "S37_To41", 4},
    {37, "S37_To42", 5},   {37, "S37_To43", 6},   {37, "S37_Pilz", 7},   {37, "S37_Wald", kForestRemark37},
    {38, "S38_To37", 20},  {38, "S38_To39", 21},  {38, "S38_Pilz", 24},  {38, "S38_Wald", 25},
    {39, "S39_To37", 40},  {39, "S39_To38", 41},  {39, "S39_To40", 42},  {39, "S39_Pilz1", 44},
    {39, "S39_Pilz2", 45}, {39, "S39_Pilz3", 46}, {39, "S39_Wald", 47},  {40, "S40_To37", 60},
    {40, "S40_To39", 61},  {40, "S40_Pilze", 62}, {40, "S40_Pilz", 63},  {40, "S40_Wald", 64},
    {40, "S40_Baum", kTreeClicked},  {41, "S41_To37", 80},  {41, "S41_To42", 81},  {41, "S41_Pilz", 82},
    {41, "S41_Wald", 83},  {42, "S42_To37", 90},  {42, "S42_To41", 91},  {42, "S42_Wald", 93},
    {43, "S43_To37", 100}, {43, "S43_To44", 101}, {43, "S43_Pilz", 103}, {43, "S43_Wald", 102},
    {44, "S44_To43", 110}, {44, "S44_Pilz", 113}, {44, "S44_Wald", 111}, {44, "S44_Busch", 112},
};

// Arrivals by scene and origin.
constexpr Arrival kArrivals[] = {
    {37, 38, 325, 112, 0, 325, 130, 0},  {37, 39, 634, 135, 1, 575, 150, 1},
    {37, 40, 630, 203, 2, 591, 198, 2},  {37, 41, 309, 353, 4, 320, 325, 4},
    {37, 42, 10, 257, 6, 89, 255, 6},    {37, 43, 10, 195, 6, 79, 199, 6},
    {38, 37, 337, 355, 4, 343, 328, 4},  {38, 39, 635, 195, 2, 576, 196, 2},
    {38, 57, 318, 108, 0, 318, 124, 0},  {38, 68, 10, 136, 7, 103, 165, 7},
    {38, 101, 10, 136, 7, 103, 165, 7},  {39, 37, 7, 292, 5, 55, 291, 5},
    {39, 38, 5, 211, 6, 53, 216, 6},     {39, 40, 365, 355, 4, 374, 335, 4},
    {39, 99, 635, 190, 2, 572, 194, 2},  {40, 37, 5, 205, 6, 55, 211, 7},
    {40, 39, 314, 76, 0, 318, 128, 0},   {41, 42, 5, 200, 6, 54, 203, 7},
    {41, 37, 346, 96, 0, 337, 136, 0},   {42, 91, 309, 355, 4, 323, 333, 4},
    {42, 41, 628, 203, 2, 594, 203, 2},  {42, 37, 628, 119, 1, 572, 143, 1},
    {43, 44, 303, 120, 0, 312, 138, 0},  {43, 37, 635, 192, 2, 588, 196, 2},
    {44, kAnyOrigin, 374, 355, 4, 374, 318, 4},
};

// The clearings and the chase; any other number loads no description.
constexpr int kScenes[] = {37, 38, 39, 40, 41, 42, 43, 44, kChaseScene};

// The same list is returned by scenes(), so the scenes that load a description and the scenes
// named to the outside cannot drift apart.
bool knownScene(int scene) { return std::ranges::find(kScenes, scene) != std::end(kScenes); }

}  // namespace

Loc10::Loc10(GameContext& context, int scene, int fromScene) : Location(context, 10, scene, fromScene) {
    getViewObjects();
    // This must come before the mask is worked out. A landing then gives 2 | 4 = 6, with the
    // parked glider included.
    if (from == kFlightMap) flag(flagGliderAtForest) = 1;

    if (knownScene(sceneNumber)) {
        // Scenes without a case of their own, such as 39 or the chase, keep the full mask.
        unsigned mask = 0xffff;
        switch (sceneNumber) {
        case 37:
            // Bit 1 stands for the return from the chase, bit 2 for the landing and bit 4 for the
            // parked glider. After the chase the glider flag is 0, so that return gives 1.
            mask = (from == kChaseScene ? 1u : from == kFlightMap ? 2u : 0u) | (flag(flagGliderAtForest) ? 4u : 0u);
            // The preset stands for the night forest, entered as from 38.
            if (from == kOriginPreset1) {
                flag(flagNight) = 1;
                from = 38;
            }
            break;
        case 38:
            mask = flag(flagJasFollows) ? 1u : 0u;
            // While the rope is needed bit 2 is added, and bit 4 as well if the teddy is carried:
            // 2 without it, 6 with it, and one more in either case if the companion follows.
            if (flag(flagNeedRope))
                mask |= this->scene.inventory && this->scene.inventory->has(kItemTeddy) ? 6u : 2u;
            break;
        case 40:
            mask = flag(flagJasInTree) ? 1u : 0u;
            break;
        case 44:
            mask = flag(flagLeafAt44) ? 1u : 0u;
            break;
        default:
            break;
        }
        this->scene.load(formatKey("S%02d", sceneNumber), mask);
        getViewObjects();
        takeObjects();
    }
    // The sounds are chosen by flagNight, so this call must follow the preset above, which can
    // still switch the night on.
    loadSounds();
    ambienceEvent = std::make_unique<Event>();

    if (sceneNumber == kChaseScene) {
        playMusic("Loc35_RevuvuzOnGlider");
    } else if (flag(flagNight)) {
        // At night the background is replaced by a picture of its own, such as S40_Back_nd for
        // scene 40. The hero is tinted separately, because a new background does not change his
        // colours.
        this->scene.createBackground(this->scene.paths->findFile(formatKey("S%02d_Back_nd", sceneNumber), "BMP"));
        playMusic("Loc10_ForestInDarkness");
        if (hero) hero->setColor(-122, -84, -24);
    } else {
        playMusic("Loc10_ForestBeforeDarkness");
    }
    musicReverb(kReverbLivingRoom);
}

Loc10::~Loc10() { shutdown(); }

// Runs after scene.load(), since the layers are looked up in the loaded description. Just the
// current scene's pointers are filled, and the timers are created only where they are used: at 37,
// 38 and 40.
void Loc10::takeObjects() {
    switch (sceneNumber) {
    case 37:
        rodFallDown = obj("S37_RodFallDown");
        jasFallDown = obj("S37_JasFallDown");
        jasPointN = obj("S37_JasPointN");
        gliderArrives = obj("S37_GliderArrives");
        glider = scene.getObject("S37_Glider");
        gliderLeaves = obj("S37_GliderLeaves");
        bobEvent = std::make_unique<Event>();
        return;
    case 38:
        rodOffersTeddy = obj("S38_RodOffersTeddy");
        girlTalks = obj("S38_Girl");
        girlJumps = obj("S38_GirlJumps");
        rodStealsRope = obj("S38_RodStealsRope");
        jasPointsNW = obj("S38_JasPointsNW");
        busch = scene.getObject("Gen_Busch");
        buschClone = scene.getObject("Gen_BuschClone");
        girlEvent = std::make_unique<Event>();
        return;
    case 39:
        busch = scene.getObject("Gen_Busch");
        pilz39 = scene.getObject("S39_Pilz");
        rodPickUp = obj("Gen_RodPickUp");
        return;
    case 40:
        rodClimbsTree = obj("S40_RodClimbsTree");
        rodDropsStraw = obj("S40_RodDropsStraw");
        rodKillsFire = obj("S40_RodKillsFire");
        rodLooksRoots = obj("S40_RodLooksRoots");
        rodSetsFire = obj("S40_RodSetsFire");
        rodTakesStraw = obj("S40_RodTakesStraw");
        rodWatchesNecklace = obj("S40_RodWatchesNecklace");
        rodTakesNecklace = obj("S40_RodTakesNecklace");
        necklaceIsDropped = obj("S40_NecklaceIsDropped");
        fireStarts = obj("S40_FireStarts");
        fireLoops = obj("S40_FireLoops");
        fireStops = obj("S40_FireStops");
        branch = obj("S40_Branch");
        necklace = scene.getObject("S40_Necklace");
        straw = scene.getObject("S40_Straw");
        callEvent = std::make_unique<Event>();
        return;
    case 41:
        rodTakesTeddy = obj("S41_RodTakesTeddy");
        return;
    case 42:
        busch = scene.getObject("Gen_Busch");
        buschClone = scene.getObject("Gen_BuschClone");
        return;
    case 44:
        rodTakesLeaf = obj("S44_RodTakesLeaf");
        slugExplodes = obj("S44_SlugExplodes");
        leaf = scene.getObject("S44_Leaf");
        return;
    case kChaseScene:
        // The film is loaded as an owned animation, so destroyLocal() releases it, unlike the
        // layers looked up in the scene.
        chaseAnim = loadOwnedAnim("S66_WoodChase");
        return;
    default:
        return;
    }
}

void Loc10::loadSounds() {
    switch (sceneNumber) {
    case 37:
        gliderPassingBy = loadSfxVol("Sfx_Glider_PassingBy", 70);
        knockWet = loadSfx("Sfx_Knock_Wet");
        break;
    case 38:
        knockWet = loadSfx("Sfx_Knock_Wet");
        stepSoft = loadSfxVol("Sfx_Step_Soft", 70);
        break;
    case 40:
        stepSoft = loadSfxVol("Sfx_Step_Soft", 70);
        clothesScratched = loadSfxVol("Sfx_Clothes_Scratched", 70);
        matchBeingLit = loadSfxVol("Sfx_Match_BeingLit", 50);
        fire = loadSfxVol("Sfx_Fire", 70);
        break;
    case 44:
        explosion = loadSfx("Sfx_Explosion_Misc2");
        eat = loadSfx("Sfx_Eat");
        break;
    case kChaseScene:
        explosion = loadSfx("Sfx_Explosion_Misc2");
        gliderFlying = loadSfxVol("Sfx_Glider_Flying", 90);
        break;
    default:
        break;
    }
    // Only the sounds of the current time of day are loaded. ambience() chooses its set by the
    // same flag, so both places have to agree.
    if (flag(flagNight)) {
        owl = loadSfx("Sfx_Owl");
        thunder = loadSfx("Sfx_Thunder");
        thunder2 = loadSfx("Sfx_Thunder2");
    } else {
        bird = loadSfx("Sfx_Bird");
        bird2 = loadSfx("Sfx_Bird2");
        bird3 = loadSfx("Sfx_Bird3");
        chirp = loadSfx("Sfx_Chirp");
        fly2 = loadSfx("Sfx_Fly2");
    }
}

std::span<const int> Loc10::scenes() { return kScenes; }

void Loc10::start() {
    if (music) {
        if (sceneNumber == kChaseScene) music->play();
        else music->fadeIn(80, 2000);
    }
    scene.disableAll();
    if (sceneNumber != kChaseScene && scene.background) scene.background->enable();
    setEventProc(&Loc10::onEvent);

    if (sceneNumber == kChaseScene) {
        chase();
    } else {
        // Areas, bushes and timers are set before anyone walks in, so the walk grid already has
        // its blocked strips when the arrival starts.
        armScene();
        if (restored) restoreCompanion();
        else enter();
    }
    // The landing starts the hero at (250, 197), inside the strip that parkGlider() blocks, and
    // ends him at (250, 200), just below it. The parking therefore comes after the arrival.
    if (sceneNumber == 37 && flag(flagGliderAtForest)) parkGlider();
    armAmbience(ambienceEvent.get(), 5, 15, kAmbience);
    scene.inputEnabled = true;
}

void Loc10::destroyLocal() {
    // The timers are released along with the film, and the sounds in two groups: those of the
    // scenes, then those of day and night. The group that was not loaded is simply empty.
    release(chaseAnim, bobEvent, girlEvent, callEvent, ambienceEvent);
    release(gliderPassingBy, knockWet, stepSoft, clothesScratched, matchBeingLit, fire, explosion, eat, gliderFlying);
    release(owl, thunder, thunder2, bird, bird2, bird3, chirp, fly2);
}

void Loc10::onEvent(Event& event, int) {
    const int type = event.type;
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        leave37(type);
        return;
    case kForestRemark37:
        // The remark changes once returnFromChase() has set the flag.
        walkAndComment(170, 199, 4, flag(flagGliderChaseDone) ? "037_ROD_02" : "037_ROD_01");
        return;
    case kGliderClicked:
        departGlider();
        return;
    case kBobTick:
        bobTick();
        return;
    case 20:
    case 21:
    case 22:
    case kTo68:
        // All four exits of 38 pass through leave38() first, because the companion may object;
        // when the hero is alone it hands them on to takePath().
        leave38(type);
        return;
    case 40:
    case 41:
    case 42:
    case 43:
    case 60:
    case 61:
    case 80:
    case 81:
    case 90:
    case 91:
    case 92:
    case 100:
    case 101:
    case 110:
        takePath(type);
        return;
    case 7:
    case 24:
    case 25:
    case 44:
    case 45:
    case 46:
    case 47:
    case 62:
    case 63:
    case 64:
    case 82:
    case 93:
    case 102:
    case 103:
    case 111:
    case 112:
    case 113:
        // The case labels only gather the numbers; position, direction and line come from the
        // table row with the same event.
        for (const Remark& remark : kRemarks)
            if (remark.event == type) walkAndComment(remark.at.x, remark.at.y, remark.at.dir, remark.key);
        return;
    case kGirlClicked: girlClicked(); return;
    case kGirlIdle: girlIdle(); return;
    case kTeddyOffered: offerTeddy(); return;
    case kGirlStep: girlStep(); return;
    case kTeddyClicked: teddy(); return;
    case kMushroomClicked: pickMushroom(); return;
    case kRootsClicked: lookAtRoots(); return;
    case kTreeClicked: treeClicked(); return;
    case kNecklaceClicked: takeNecklace(); return;
    case kStrawClicked: takeStraw(); return;
    case kFireClicked: killFire(); return;
    case kCallDown: callDown(); return;
    case kStrawUsed: layStraw(); return;
    case kLighterUsed: lightFire(); return;
    case kLeafClicked: takeLeaf(); return;
    case kMushroomUsed: feedSlug(); return;
    case kAmbience:
        ambience();
        return;
    default:
        unknownEvent(type);
        return;
    }
}

// Areas, item events and what the story flags open or close; the bushes
// shut a path and block its strip of the walk grid.
void Loc10::armScene() {
    // The girl is set up only while the rope is needed. offerTeddy() clears the flag, and she is
    // not armed on later visits.
    if (sceneNumber == 38 && flag(flagNeedRope)) armGirl();
    for (const AreaEvent& row : kAreas)
        if (row.scene == sceneNumber) setAreaEvent(row.name, row.event);
    switch (sceneNumber) {
    case 38:
        // A path is either open, with its area armed, or closed by a bush. With this flag at 0 the
        // bush blocks the rectangle that holds (318, 108), the point where the path would lead
        // out.
        if (flag(flagPath38To57)) setAreaEvent("S38_To57", 22);
        else bush(buschClone, 230, 40, 420, 160);
        if (flag(flagPath38To68)) setAreaEvent("S38_To68", kTo68);
        else bush(busch, 0, 0, 170, 190);
        return;
    case 39:
        if (flag(flagPath39To99)) setAreaEvent("S39_To99", 43);
        else bush(busch, 460, 110, 639, 260);
        if (flag(flagMushroom39) && pilz39) {
            pilz39->enable();
            setLayerEvent(pilz39, kMushroomClicked);
        }
        return;
    case 40:
        if (branch) branch->enable();
        if (flag(flagJasInTree)) armTree();
        return;
    case 42:
        if (flag(flagPath42To91)) {
            setAreaEvent("S42_To91", 92);
        } else {
            // Two bushes are shown here, but one blocked rectangle is enough for both, so this one
            // is only enabled.
            if (buschClone) buschClone->enable();
            bush(busch, 220, 260, 380, 359);
        }
        return;
    case 44:
        if (scene.inventory) scene.inventory->setItemEvent(kItemMushroom, kMushroomUsed);
        // The leaf can be seen as long as it has not been taken, but it takes clicks only after
        // the slug has burst. feedSlug() attaches the same event at that moment.
        if (flag(flagLeafAt44) && leaf) {
            leaf->enable();
            if (flag(flagSlugExploded)) setLayerEvent(leaf, kLeafClicked);
        }
        return;
    default:
        return;
    }
}

void Loc10::bush(Layer* layer, int x0, int y0, int x1, int y1) {
    // Showing the layer and blocking the grid belong together: without the block the hero could
    // walk through the bush, and without the layer he would stop at nothing visible. A missing
    // layer still leaves the strip blocked.
    if (layer) layer->enable();
    if (hero) hero->blockRect(x0, y0, x1, y1);
}

void Loc10::enter() {
    // The special entrances are tested before the table. Two of them share scene 37 and differ
    // only in the origin; the third needs the companion at his side.
    if (sceneNumber == 37 && from == kChaseScene) {
        returnFromChase();
        return;
    }
    if (sceneNumber == 37 && from == kFlightMap) {
        landGlider();
        return;
    }
    if (sceneNumber == 38 && from == 37 && flag(flagJasFollows)) {
        arriveTogether();
        return;
    }
    arriveByTable(kArrivals);
}

// A saved game put the hero where he stood; she stands where the arrival
// would have left her.
void Loc10::restoreCompanion() {
    if (hero) hero->show(scene.inputEnabled);
    // After the chase she is the picture jasPointN and no actor, just as returnFromChase() leaves
    // her.
    if (sceneNumber == 37 && from == kChaseScene && jasPointN) jasPointN->enable();
    if (sceneNumber == 38 && flag(flagJasFollows) && companion) {
        // This is the point and direction that arriveTogether() sends her to; the two places must
        // be changed together.
        companion->setPosition(197, 198, false);
        companion->setDirection(2);
        companion->show(scene.inputEnabled);
    }
}

void Loc10::takePath(int exit) {
    for (const Path& path : kPaths) {
        if (path.event != exit) continue;
        // If the walk does not succeed the scene stays, so a broken-off walk never changes the
        // room.
        if (!walk(path.to.x, path.to.y, path.to.dir)) return;
        // At night the path to scene 68 leads to 101 instead. The location is taken from the row
        // in both cases.
        const int toScene = exit == kTo68 && flag(flagNight) ? kStreetAtNight : path.scene;
        changeScene(toScene, path.location);
        return;
    }
}

void Loc10::leave37(int exit) {
    // The exit is used as an index below, so values outside 1 to 6 are turned away first.
    if (exit < 1 || exit > 6) return;
    if (!flag(flagJasFollows)) {
        const Exit37& row = kExits[exit - 1];
        if (walk(row.to.x, row.to.y, row.to.dir)) changeScene(row.scene, location);
        return;
    }
    // With the companion only exit 1 is open; the others end in her refusal and the room does not
    // change.
    if (exit != 1) {
        const Refusal& row = kRefuse37[exit - 2];
        refuse(jasPointN, "037_JAS_02", row.at.x, row.at.y, row.at.dir, row.back.x, row.back.y, row.back.dir, false);
        return;
    }
    // Together towards the dwarves.
    if (!walk(334, 147, 4)) return;
    scene.inputEnabled = false;
    if (jasPointN) jasPointN->disable();
    // She is sent off first and the hero's walk follows, so both move at once towards (325, 112).
    // The scene changes when his walk returns.
    if (companion) companion->walkTo(325, 112, 0, 4);
    walk(325, 112, 4);
    changeScene(38, location);
}

void Loc10::leave38(int exit) {
    if (!flag(flagJasFollows)) {
        takePath(exit);
        return;
    }
    // Going with her, exits 20 to 22 are refused; just kTo68 goes on to the steps below.
    if (exit >= 20 && exit <= 22) {
        const Refusal& row = kRefuse38[exit - 20];
        refuse(jasPointsNW, "038_JAS_01", row.at.x, row.at.y, row.at.dir, row.back.x, row.back.y, row.back.dir, true);
        return;
    }
    if (exit != kTo68) return;
    if (!walk(110, 168, 3)) return;
    scene.inputEnabled = false;
    // The pointing picture may still be up from an earlier refusal, so it is switched off before
    // she walks as an actor.
    if (jasPointsNW) jasPointsNW->disable();
    if (companion) companion->walkTo(10, 136, 0, 3);
    walk(10, 136, 3);
    scene.inputEnabled = true;
    if (companion) companion->hide(scene.inputEnabled);
    // She leads to the dwarves by day and by night alike.
    changeScene(68, 19);
}

// The companion will not go that way: her line, her pointing, and the hero
// steps back with input on again.
void Loc10::refuse(AnimLayer* pointing, const char* line, int x, int y, int dir, int backX, int backY, int backDir,
                   bool hideCompanion) {
    if (!walk(x, y, dir)) return;
    scene.inputEnabled = false;
    sayLineNoWait(nullptr, line, 0, -1, -1);
    // At 38 she is an actor and must vanish while the pointing picture shows her, or she would be
    // seen twice. At 37 she already is that picture, so leave37() passes false.
    if (hideCompanion && companion) companion->hide(scene.inputEnabled);
    playEnd(pointing, kPlayStay);
    scene.inputEnabled = true;
    if (hero) hero->walkTo(backX, backY, 0, backDir);
}

void Loc10::arriveTogether() {
    scene.inputEnabled = false;
    if (companion) {
        companion->setPosition(329, 345, false);
        companion->setDirection(4);
        // Her walk is only started here. His own walk below holds up the method, so the input
        // comes back when he has arrived, whether or not she has.
        companion->walkTo(197, 198, 0, 2);
    }
    if (hero) {
        hero->setPosition(337, 330, false);
        hero->setDirection(4);
    }
    walk(371, 210, 2);
    scene.inputEnabled = true;
}

void Loc10::landGlider() {
    if (gliderPassingBy) {
        gliderPassingBy->play();
        // The sound's frequency falls to 25 as the glider comes down; departGlider() runs the same
        // sound the other way, from 25 up to 100.
        gliderPassingBy->fadeFreq(25, 2000);
    }
    playEnd(gliderArrives, kPlayHide);
    arrive(250, 197, 4, 250, 200, 0);
}

void Loc10::parkGlider() {
    if (hero) hero->blockRect(193, 189, 323, 199);
    if (glider) {
        glider->enable();
        setLayerEvent(glider, kGliderClicked);
        // The resting place is stored once, and each tick works out the position from it. Adding
        // to the current position instead would let the glider drift.
        bobBaseX = static_cast<int>(glider->x);
        bobBaseY = static_cast<int>(glider->y);
    }
    bobPhase = 0;
    if (bobEvent) setTimerHandler(*bobEvent, kBobMs, 1, kBobTick);
}

// The whole room is repainted on every tick, as the game does; the glider
// moves by at most one pixel either way.
void Loc10::bobTick() {
    const double s = std::sin(bobPhase);
    if (glider) {
        // The cast cuts towards zero, so d stays 0 until the sine reaches a half. On tick 2 the
        // sine is 0.41 and nothing moves; on tick 3 it is 0.59, d is -1 and the glider lies one
        // pixel lower.
        const int d = static_cast<int>(s * -2.0);
        if (bobBaseX != 0) glider->x = bobBaseX;
        const int y = offsetBy(bobBaseY, -d);
        if (y != 0) glider->y = y;
        glider->refreshArea();
        glider->needsRedraw = true;
    }
    bobPhase += kBobStep;
    scene.invalidateAll();
    // A full turn is subtracted instead of setting the phase to 0, so what lies beyond the turn is
    // kept and the rhythm stays even.
    if (bobPhase >= kTwoPi) bobPhase -= kTwoPi;
}

void Loc10::departGlider() {
    if (!walk(250, 197, 4)) return;
    if (bobEvent) {
        // The bobbing is stopped before the film, and a tick already marked as due is cleared too.
        // bobTick() would otherwise go on moving the glider and repainting the room.
        bobEvent->enabled = false;
        bobEvent->pending = false;
    }
    if (glider) glider->disable();
    if (hero) hero->hide(scene.inputEnabled);
    // The start is cut between frames 42 and 43 so that the sound begins with the second part.
    playRange(gliderLeaves, kPlayStay, 0, 42);
    if (gliderPassingBy) {
        gliderPassingBy->setFreq(25);
        gliderPassingBy->play();
        gliderPassingBy->fadeFreq(100, 2000);
    }
    playRange(gliderLeaves, kPlayHide, 43, -1);
    scene.invalidateAll();
    // Cleared before leaving, so that the next visit finds no parked glider and the mask lacks bit
    // 4.
    flag(flagGliderAtForest) = 0;
    changeScene(8, 1);
}

void Loc10::chase() {
    AnimLayer* const film = chaseAnim.get();
    scene.setModal(film);
    if (gliderFlying) gliderFlying->playLoop();
    // Both bursts use one sound, so the volume is set before each play: 80 for the first, 100 for
    // the second.
    auto explode = [this](int volume) {
        if (!explosion) return;
        explosion->setVolume(volume);
        explosion->play();
    };
    // The film is cut into ranges that join without a gap, 0 to 5, 6 to 29, 30 to 40 and so on,
    // with a line or a burst at each cut. Moving one cut means changing both neighbours.
    playRange(film, kPlayStay, 0, 5);
    sayLineNoWait(nullptr, "066_JAS_01", 0, -1, -1);
    playRange(film, kPlayStay, 6, 29);
    sayLineNoWait(nullptr, "066_JAS_02", 0, -1, -1);
    playRange(film, kPlayStay, 30, 40);
    explode(80);
    playRange(film, kPlayStay, 41, 47);
    sayLineNoWait(nullptr, "066_JAS_03", 0, -1, -1);
    playRange(film, kPlayStay, 48, 61);
    explode(100);
    playRange(film, kPlayHide, 62, -1);
    // The glider is gone after the chase. Scene 37 is then built with from equal to kChaseScene,
    // which leads enter() to returnFromChase().
    flag(flagGliderAtForest) = 0;
    changeScene(37, location);
}

void Loc10::returnFromChase() {
    scene.inputEnabled = false;
    // From here on the companion's rules apply: at 37 only the way to 38 is open, and there only
    // the way to 68, which flagPath38To68 clears of its bush.
    flag(flagJasFollows) = 1;
    flag(flagGliderChaseDone) = 1;
    flag(flagPath38To68) = 1;
    flag(flagSewerGridClosed) = 1;
    flag(flagCrankRope) = 0;
    flag(flagRopeFixed) = 0;
    // Her fall is started without waiting, so it runs beside his, which is cut after frame 7 for
    // the sound of the impact.
    if (jasFallDown) jasFallDown->start(kPlayStay);
    playRange(rodFallDown, kPlayStay, 0, 7);
    if (knockWet) knockWet->play();
    playRange(rodFallDown, kPlayHide, 8, -1);
    arrive(163, 204, 6, 220, 204, 6);
    sayLine(nullptr, "037_JAS_01", 0, -1, -1);
    if (jasFallDown) jasFallDown->disable();
    if (companion) {
        companion->setPosition(254, 187, false);
        companion->setDirection(2);
        walkActor(companion, 329, 226, 2);
        // beginWait() goes into the turn and wait() follows, so she is hidden only when the turn
        // is done and jasPointN can take her place.
        companion->turn(4, beginWait());
        wait();
        companion->hide(scene.inputEnabled);
    }
    // From now on she stands at 37 as this picture.
    if (jasPointN) jasPointN->enable();
}

void Loc10::ambience() {
    if (flag(flagNight)) {
        // The owl stands in the list twice, so two of the four draws pick it and one each goes to
        // the two thunders. random(1, 4) - 1 gives an index from 0 to 3.
        AudioBuffer* const night[] = {owl.get(), owl.get(), thunder.get(), thunder2.get()};
        playAmbience(night[random(1, 4) - 1], 0);
    } else {
        AudioBuffer* const day[] = {bird.get(), bird2.get(), bird3.get(), chirp.get(), fly2.get()};
        // The volume is drawn only for a sound that is there.
        if (AudioBuffer* sound = day[random(1, 5) - 1]) playAmbience(sound, random(50, 100));
    }
    // The timer is set again on each call, even if no sound was played; otherwise the ambience
    // would end with the first gap.
    armAmbience(ambienceEvent.get(), 5, 10, kAmbience);
}

// ---- The girl at 38 and the teddy at 41 ------------------------------------

void Loc10::armGirl() {
    if (girlJumps) girlJumps->enable();
    setLayerEvent(girlJumps, kGirlClicked);
    // This timer gives the girl her idle jumps; girlIdle() sets it again after each one.
    armAmbience(girlEvent.get(), 10, 20, kGirlIdle, 100);
    if (scene.inventory) scene.inventory->setItemEvent(kItemTeddy, kTeddyOffered);
}

void Loc10::girlClicked() {
    // The idle timer is put off to 15 seconds before the hero sets out, so that a jump is less
    // likely to fall into his approach and the talk.
    if (girlEvent) setTimerHandler(*girlEvent, kGirlAfterClickMs, 0, kGirlIdle);
    if (!walk(338, 218, 2)) return;
    const int32_t stage = flag(flagGirlTalkStage);
    // Stage 1, for example, plays the lines ending in 02 and goes on to stage 2. A stage without a
    // row falls through to the two tests below, and one that matches neither, such as 0, brings
    // nothing.
    for (const GirlTalk& talk : kGirlTalks)
        if (talk.stage == stage) {
            girlTalk(talk.hero, talk.girl, stage + 1);
            return;
        }
    if (stage == kGirlSilentStage) {
        // Here the hero speaks alone, so girlTalk() with its change of pictures is not needed and
        // the stage is raised directly.
        heroSay("038_ROD_04");
        flag(flagGirlTalkStage) = kGirlSilentStage + 1;
    } else if (stage == kGirlTheftStage) {
        stealRope();
    }
}

void Loc10::girlTalk(const char* heroKey, const char* girlKey, int nextStage) {
    scene.inputEnabled = false;
    // The timer is stopped and the jump brought to its rest frame before anything is said; an idle
    // jump would otherwise start girlJumps again while girlTalks shows her.
    stopTimer(girlEvent.get());
    girlToRest();
    heroSay(heroKey);
    // Two layers show the same girl, one jumping and one talking, and just one of them may be on.
    // The order here is jump off, talk, talk off, jump on.
    if (girlJumps) girlJumps->disable();
    sayLine(girlTalks, girlKey, kPlayLoop, 0, 8);
    if (girlTalks) girlTalks->disable();
    if (girlJumps) girlJumps->enable();
    setActive(girlJumps, true);
    // The timer was stopped above, so it must be armed anew here, or her idle jumps would end
    // after the first talk.
    armAmbience(girlEvent.get(), 5, 10, kGirlIdle);
    flag(flagGirlTalkStage) = nextStage;
    scene.inputEnabled = true;
}

// She speaks and jumps only from her rest frame.
void Loc10::girlToRest() {
    if (girlJumps && girlJumps->frame != 0) playEnd(girlJumps, kPlayRewind);
}

void Loc10::girlIdle() {
    if (girlJumps) {
        girlJumps->start(kPlayRewind);
        // One jump has two steps with a sound: frame 21 is armed here, and girlStep() arms frame
        // 31 when the first has come.
        girlJumps->setFrameEvent(kGirlStep, 21);
    }
    armAmbience(girlEvent.get(), 5, 10, kGirlIdle);
}

void Loc10::girlStep() {
    if (stepSoft) stepSoft->play();
    if (girlJumps) girlJumps->setFrameEvent(kGirlStep, 31);
}

// Her timer ran on while it was switched off. Had it come due meanwhile, the
// engine dropped that mark and the one-shot timer has stopped: without this
// she would stand still until the next click.
void Loc10::resumeGirl() {
    if (!girlEvent) return;
    // A timer that is still running only needs switching on. One that has run out is replaced by
    // calling girlIdle(), which starts a jump and arms the timer anew.
    girlEvent->enabled = true;
    if (!girlEvent->timerRunning) girlIdle();
}

void Loc10::stealRope() {
    scene.inputEnabled = false;
    stopTimer(girlEvent.get());
    girlToRest();
    if (girlJumps) girlJumps->disable();
    // The hero and the girl are both part of the rope animation, so their own pictures are off
    // while it plays and come back together afterwards.
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodStealsRope, kPlayHide, 0, 43);
    if (knockWet) knockWet->play();
    // He is part of the film: the line has no speaker.
    sayLineNoWait(nullptr, "038_ROD_07", 0, -1, -1);
    playWait(rodStealsRope, kPlayHide, 44, -1);
    if (girlJumps) girlJumps->enable();
    if (hero) hero->show(scene.inputEnabled);
    setActive(girlJumps, true);
    // The talk stage is left at 6, so the attempt can be repeated with the next click until the
    // teddy is offered.
    resumeGirl();
    turn(0);
    heroSay("038_ROD_11");
    scene.inputEnabled = true;
}

void Loc10::offerTeddy() {
    // The item keeps its event after the trade is no longer wanted; the teddy is then only
    // described and nothing is given away.
    if (!flag(flagNeedRope)) {
        describeItem(kItemTeddy);
        return;
    }
    if (girlEvent) setTimerHandler(*girlEvent, kGirlAfterClickMs, 0, kGirlIdle);
    if (!walk(338, 218, 2)) return;
    scene.inputEnabled = false;
    stopTimer(girlEvent.get());
    girlToRest();
    heroSay("038_ROD_09");
    if (hero) hero->hide(scene.inputEnabled);
    if (girlJumps) girlJumps->disable();
    AnimLayer* const offer = rodOffersTeddy;
    playWait(offer, kPlayStay, 0, 17);
    // This range is started on the layer itself and not waited for, so the movement runs beside
    // the spoken line that follows. The waiting ranges go through playWait().
    if (offer) offer->playRange(kPlayStay, 0, 18, 23);
    sayLine(nullptr, kGirlTeddyLine, 0, -1, -1);
    if (offer) offer->playRange(kPlayStay, 0, 24, 35);
    sayLine(nullptr, "038_ROD_10", 0, -1, -1);
    sayLineNoWait(nullptr, kGirlThanksLine, 0, -1, -1);
    playWait(offer, kPlayStay, 36, 55);
    // She climbs down step by step.
    for (int from = 56; from <= 80; from += 6) {
        // The loop runs with from at 56, 62, 68, 74 and 80, each time a step sound and six frames.
        // The last range ends at 85, and the part after the loop goes on at 86.
        if (stepSoft) stepSoft->play();
        playWait(offer, kPlayStay, from, from + 5);
    }
    if (stepSoft) stepSoft->play();
    playWait(offer, kPlayHide, 86, -1);
    if (hero) hero->show(scene.inputEnabled);
    // The flag is cleared after the film, and the rope and the teddy change hands in the same
    // place, so the errand and the inventory agree from here on.
    flag(flagNeedRope) = 0;
    if (scene.inventory) {
        scene.inventory->add(kItemRope);
        scene.inventory->remove(kItemTeddy);
    }
    scene.inputEnabled = true;
    // She is gone: her timer stays off.
    faceAndSay("038_ROD_12");
}

void Loc10::teddy() {
    // A reference to the flag itself, so writing stage below stores the progress of the game. A
    // plain copy would lose it.
    int32_t& stage = flag(flagTeddyStage);
    switch (stage) {
    case 1:
        if (!walk(441, 210, 6)) return;
        faceAndSay("041_ROD_01");
        stage = 2;
        return;
    case 2:
        if (!walk(441, 210, 6)) return;
        scene.inputEnabled = false;
        heroSay("041_ROD_02");
        if (hero) hero->hide(scene.inputEnabled);
        playEnd(rodTakesTeddy, kPlayHide);
        if (hero) hero->show(scene.inputEnabled);
        if (scene.inventory) scene.inventory->add(kItemTeddy);
        // Stage 3 follows as soon as the teddy is in the inventory, so it cannot be taken twice;
        // later clicks only repeat the first remark.
        stage = 3;
        scene.inputEnabled = true;
        return;
    case 3:
        walkAndComment(441, 210, 6, "041_ROD_01");
        return;
    default:
        return;
    }
}

// ---- The tree, the roots and the fire at 40 ---------------------------------

// Only while the companion is up in the tree.
void Loc10::armTree() {
    // She calls only until the first real talk: treeClicked() raises the stage from 1 to 2 and
    // stops this timer.
    if (flag(flagJasTreeTalkStage) <= 1 && callEvent) setTimerHandler(*callEvent, 20000, 0, kCallDown);
    if (scene.inventory) {
        scene.inventory->setItemEvent(kItemStraw, kStrawUsed);
        scene.inventory->setItemEvent(kItemLighter, kLighterUsed);
    }
    // The stages are: 1, the roots can be looked at; 2, the straw lies there; 3, it burns; 4, it
    // has burnt. At stage 3 the fire's picture and sound must be started again, since a newly
    // built scene has neither running.
    switch (flag(flagTreeFireStage)) {
    case 1:
        setAreaEvent("S40_Root", kRootsClicked);
        break;
    case 2:
        if (straw) straw->enable();
        setLayerEvent(straw, kStrawClicked);
        break;
    case 3:
        if (fireLoops) fireLoops->start(kPlayLoop);
        if (fire) fire->playLoop();
        setLayerEvent(fireLoops, kFireClicked);
        break;
    case 4:
        if (straw) straw->enable();  // burnt
        break;
    default:
        break;
    }
    // The necklace has a flag of its own, because it can still lie there both while the fire burns
    // and after it is out.
    if (flag(flagItem16At40) && necklace) {
        necklace->enable();
        setLayerEvent(necklace, kNecklaceClicked);
    }
}

void Loc10::treeClicked() {
    if (!flag(flagJasInTree)) {
        walkAndComment(420, 218, 6, "040_ROD_01");
        return;
    }
    // The first click with her in the tree only sets the greeting. That flag also lets callDown()
    // speak; until then its timer runs silently.
    if (!flag(flagJasTreeGreeting)) {
        flag(flagJasTreeGreeting) = 1;
        walkAndComment(420, 218, 6, "040_ROD_01");
        return;
    }
    if (!walk(432, 220, 6)) return;
    // A reference again: the talks move the stored stage from 1 to 4, and stage 4 stays and hands
    // every further click to jasminTree().
    int32_t& stage = flag(flagJasTreeTalkStage);
    switch (stage) {
    case 1:
        stage = 2;
        // Her calls stop for good.
        stopTimer(callEvent.get());
        heroSay("040_ROD_02");
        sayLineNoWait(nullptr, "040_JAS_02", 0, -1, -1);
        return;
    case 2:
        stage = 3;
        heroSay("040_ROD_03");
        sayLineNoWait(nullptr, "040_JAS_03", 0, -1, -1);
        return;
    case 3:
        stage = 4;
        heroSay("040_ROD_04");
        sayLineNoWait(nullptr, "040_JAS_04", 0, -1, -1);
        return;
    case 4:
        jasminTree();
        return;
    default:
        return;
    }
}

void Loc10::jasminTree() {
    const int32_t stage = flag(flagTreeFireStage);
    switch (stage) {
    case 0:
    case 1:
    case 2:
        scene.inputEnabled = false;
        heroSay("040_ROD_05");
        sayLineNoWait(nullptr, "040_JAS_05", 0, -1, -1);
        if (hero) hero->hide(scene.inputEnabled);
        playWait(rodClimbsTree, kPlayStay, 0, 33);
        if (clothesScratched) clothesScratched->play();
        playWait(rodClimbsTree, kPlayHide, 34, -1);
        if (hero) hero->show(scene.inputEnabled);
        // The straw at the roots stays where it lies.
        if (stage != 2) {
            flag(flagTreeFireStage) = 1;
            setAreaEvent("S40_Root", kRootsClicked);
        }
        scene.inputEnabled = true;
        faceAndSay("040_ROD_18");
        return;
    case 3:
        heroSay("040_ROD_07");
        sayLineNoWait(nullptr, "040_JAS_07", 0, -1, -1);
        return;
    case 4:
        heroSay("040_ROD_06");
        sayLineNoWait(nullptr, "040_JAS_06", 0, -1, -1);
        return;
    default:
        return;
    }
}

void Loc10::callDown() {
    if (flag(flagJasTreeGreeting)) {
        // The branch moves together with her call. The timer is armed again in either case, so the
        // calls begin once the greeting has been given.
        if (branch) branch->start(kPlayRewind);
        sayLineNoWait(nullptr, "040_JAS_01", 0, -1, -1);
    }
    armAmbience(callEvent.get(), 10, 20, kCallDown);
}

void Loc10::lookAtRoots() {
    if (!walk(432, 220, 6)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playEnd(rodLooksRoots, kPlayHide);
    if (hero) hero->show(scene.inputEnabled);
    faceAndSay("040_ROD_18");
}

void Loc10::layStraw() {
    // The straw can be laid only when the roots have been found and nothing lies there yet. At any
    // other stage the item is just described and stays in the inventory.
    if (!flag(flagJasInTree) || flag(flagTreeFireStage) != 1) {
        describeItem(kItemStraw);
        return;
    }
    if (!walk(432, 220, 6)) return;
    if (hero) hero->hide(scene.inputEnabled);
    if (scene.inventory) scene.inventory->remove(kItemStraw);
    playWait(rodDropsStraw, kPlayStay, 0, 16);
    // The straw on the ground appears between frames 16 and 17 of his animation; takeStraw()
    // removes it in the same way between frames 8 and 9.
    if (straw) straw->enable();
    playWait(rodDropsStraw, kPlayHide, 17, -1);
    flag(flagTreeFireStage) = 2;
    setLayerEvent(straw, kStrawClicked);
    // The straw's own click event takes over, so the area of the roots is switched off.
    // takeStraw() gives it its event back.
    areaActive("S40_Root", false);
    if (hero) hero->show(scene.inputEnabled);
    heroSay("040_ROD_14");
    sayLineNoWait(nullptr, "040_JAS_14", 0, -1, -1);
}

void Loc10::takeStraw() {
    if (!walk(432, 220, 6)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodTakesStraw, kPlayStay, 0, 8);
    if (straw) straw->disable();
    playWait(rodTakesStraw, kPlayHide, 9, -1);
    // Back to stage 1, so laying and taking the straw can be repeated as often as wanted until it
    // is lit.
    flag(flagTreeFireStage) = 1;
    setAreaEvent("S40_Root", kRootsClicked);
    if (scene.inventory) {
        scene.inventory->add(kItemStraw);
        // The event is set again with the item, so that the next use leads to layStraw().
        scene.inventory->setItemEvent(kItemStraw, kStrawUsed);
    }
    if (hero) hero->show(scene.inputEnabled);
    faceAndSay("040_ROD_09");
}

// The fire drives something out of the tree that drops the necklace; the
// lighter stays with him.
void Loc10::lightFire() {
    // The lighter works only on straw that has been laid, which is stage 2; otherwise it is
    // described.
    if (!flag(flagJasInTree) || flag(flagTreeFireStage) != 2) {
        describeItem(kItemLighter);
        return;
    }
    if (!walk(432, 220, 6)) return;
    scene.inputEnabled = false;
    heroSay("040_ROD_16");
    sayLineNoWait(nullptr, "040_JAS_16", 0, -1, -1);
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodSetsFire, kPlayStay, 0, 12);
    if (matchBeingLit) matchBeingLit->play();
    playWait(rodSetsFire, kPlayHide, 13, -1);
    if (hero) {
        hero->show(scene.inputEnabled);
        // He steps away to (380, 220), and this walk is not waited for: the fire starts while he
        // moves.
        hero->walkTo(380, 220, 0, 6);
    }
    if (straw) straw->disable();
    playWait(fireStarts, kPlayStay, 0, 4);
    if (fire) fire->playLoop();
    playWait(fireStarts, kPlayHide, 5, -1);
    // The loop takes over when the starting animation has ended. Its sound was begun earlier,
    // after frame 4, and runs until killFire() stops it.
    if (fireLoops) fireLoops->start(kPlayLoop);
    flag(flagTreeFireStage) = 3;
    setLayerEvent(fireLoops, kFireClicked);
    sayLineNoWait(nullptr, "040_JAS_17", 0, -1, -1);
    if (hero) hero->hide(scene.inputEnabled);
    // While the necklace falls rodWatchesNecklace stands in for the hero, so it is disabled before
    // he is shown again.
    if (rodWatchesNecklace) rodWatchesNecklace->start(kPlayStay);
    playWait(necklaceIsDropped, kPlayStay, 0, 5);
    if (stepSoft) stepSoft->play();
    playWait(necklaceIsDropped, kPlayHide, 6, -1);
    if (rodWatchesNecklace) rodWatchesNecklace->disable();
    if (necklace) necklace->enable();
    setLayerEvent(necklace, kNecklaceClicked);
    // armTree() reads this flag, so the necklace still lies there if he leaves without it.
    flag(flagItem16At40) = 1;
    if (hero) hero->show(scene.inputEnabled);
    turn(1);
    scene.inputEnabled = true;
}

void Loc10::killFire() {
    if (!walk(432, 220, 6)) return;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodKillsFire, kPlayStay, 0, 12);
    if (stepSoft) stepSoft->play();
    playWait(rodKillsFire, kPlayStay, 13, 19);
    if (stepSoft) stepSoft->play();
    playWait(rodKillsFire, kPlayHide, 20, -1);
    if (hero) hero->show(scene.inputEnabled);
    // The burning loop gives way to the dying fire, and the sound stops inside that animation,
    // after frame 12. The burnt straw is put back only when it has ended.
    if (fireLoops) fireLoops->disable();
    playWait(fireStops, kPlayStay, 0, 12);
    if (fire) fire->stop();
    playWait(fireStops, kPlayHide, 13, -1);
    if (straw) straw->enable();  // burnt
    if (hero) hero->walkTo(380, 220, 0, 6);
    // Stage 4 is the last one: layStraw() and lightFire() ask for 1 and 2, so no second fire can
    // be lit.
    flag(flagTreeFireStage) = 4;
    scene.inputEnabled = true;
}

void Loc10::takeNecklace() {
    if (!walk(327, 251, 0)) return;
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodTakesNecklace, kPlayHide, 0, 12);
    // The necklace on the ground goes between frames 12 and 13, when his animation has reached it.
    if (necklace) necklace->disable();
    playWait(rodTakesNecklace, kPlayHide, 13, -1);
    if (hero) hero->show(scene.inputEnabled);
    if (scene.inventory) scene.inventory->add(kItemNecklace);
    // Cleared with the item already added, so armTree() does not lay out a second necklace on the
    // next visit.
    flag(flagItem16At40) = 0;
    heroSay("040_ROD_10");
}

// ---- The mushroom at 39, the slug and the leaf at 44 ------------------------

void Loc10::pickMushroom() {
    if (!walk(465, 183, 2)) return;
    scene.inputEnabled = false;
    if (hero) hero->hide(scene.inputEnabled);
    playWait(rodPickUp, kPlayStay, 0, 7);
    // The mushroom disappears after frame 7, and the item and the flag change at the same point,
    // so it is never both on the ground and in the inventory.
    if (pilz39) pilz39->disable();
    if (scene.inventory) scene.inventory->add(kItemMushroom);
    flag(flagMushroom39) = 0;
    playWait(rodPickUp, kPlayHide, 8, -1);
    if (hero) hero->show(scene.inputEnabled);
    scene.inputEnabled = true;
    faceAndSay("037_ROD_03");
}

void Loc10::feedSlug() {
    if (!walk(293, 184, 4)) return;
    scene.inputEnabled = false;
    if (scene.inventory) scene.inventory->remove(kItemMushroom);
    flag(flagSlugStage) = 3;
    playWait(slugExplodes, kPlayStay, 0, 46);
    if (eat) eat->play();
    playWait(slugExplodes, kPlayStay, 47, 68);
    // The hero stays visible while the slug eats and is hidden for the burst, when the first part
    // of rodTakesLeaf shows him.
    if (hero) hero->hide(scene.inputEnabled);
    if (explosion) {
        explosion->setVolume(100);
        explosion->play();
    }
    // His start runs beside the burst.
    if (rodTakesLeaf) rodTakesLeaf->playRangeNoEvent(kPlayStay, 0, 18);
    playWait(slugExplodes, kPlayHide, 69, -1);
    // The leaf was visible before but did not take clicks; the flag in the next line makes
    // armScene() attach the event again on later visits.
    setLayerEvent(leaf, kLeafClicked);
    flag(flagSlugExploded) = 1;
    if (rodTakesLeaf) rodTakesLeaf->disable();
    if (hero) hero->show(scene.inputEnabled);
    faceAndSay("044_ROD_03");
    scene.inputEnabled = true;
}

void Loc10::takeLeaf() {
    if (!walk(323, 184, 4)) return;
    // He stands 30 pixels further right than when the slug burst.
    if (rodTakesLeaf)
        rodTakesLeaf->setPos(offsetBy(static_cast<int>(rodTakesLeaf->x), 30), static_cast<int>(rodTakesLeaf->y));
    if (hero) hero->hide(scene.inputEnabled);
    // feedSlug() has used frames 0 to 18 of this animation, and the taking starts at 19. The leaf
    // is removed after frame 26.
    playWait(rodTakesLeaf, kPlayStay, 19, 26);
    if (leaf) leaf->disable();
    // Both flags go back to 0 together: armScene() asks for the burst slug only while the leaf is
    // there.
    flag(flagLeafAt44) = 0;
    flag(flagSlugExploded) = 0;
    playWait(rodTakesLeaf, kPlayHide, 27, -1);
    if (scene.inventory) scene.inventory->add(kItemLeaf);
    if (hero) hero->show(scene.inputEnabled);
    faceAndSay("044_ROD_05");
}

}  // namespace qzt
