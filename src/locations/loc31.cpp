// The flight map. Whatever scene is asked for, the map is scene 113; the
// hero never stands on it, so nothing of him is read or shown.
#include "locations/loc31.h"

#include "engine/area.h"
#include "engine/audio_buffer.h"
#include "engine/event.h"
#include "engine/layer.h"
#include "engine/scene.h"

namespace qzt {

namespace {

// Shows the map and turns a click on a destination into a flight and a scene change. start binds
// the areas to event numbers, onEvent picks the film and target for each, and fly runs takeOff
// before it changes the scene. Beside this a timer plays a random background sound and is armed
// again by its own handler.
constexpr int kMapScene = 113;

constexpr int kEventToHome = 1;
constexpr int kEventToForest = 2;
constexpr int kEventToClearing = 3;
constexpr int kEventToCity = 4;
constexpr int kEventAmbience = 200;

}  // namespace

Loc31::Loc31(GameContext& context, int, int fromScene) : Location(context, 31, kMapScene, fromScene) {
    getViewObjects();
    scene.load("S113", 0xffff);
    getViewObjects();
    toCity = loadOwnedAnim("S113_To30");
    toForest = loadOwnedAnim("S113_To37");
    toClearing = loadOwnedAnim("S113_To57");
    toHome = loadOwnedAnim("S113_To8");
    backLoop = obj("S113_BackLoop");
    homeArea = scene.getArea("S113_To8");
    forestArea = scene.getArea("S113_To37");
    clearingArea = scene.getArea("S113_To57");
    cityArea = scene.getArea("S113_To30");
    seagull = loadSfx("Sfx_Seagull");
    wind = loadSfx("Sfx_Wind");
    ocean = loadSfxVol("Sfx_Ocean", 40);
    gliderPassing = loadSfx("Sfx_Glider_PassingBy");
    door = loadSfx("Sfx_Door_Opened");
    ambienceTimer = std::make_unique<Event>();
    playMusic("Loc01_Ruverevedo");
    musicReverb(kReverbCity);
}

Loc31::~Loc31() {
    shutdown();
    release(toCity, toForest, toClearing, toHome, seagull, wind, ocean, gliderPassing, door, ambienceTimer);
}

void Loc31::destroyLocal() {
    release(toCity, toForest, toClearing, toHome, seagull, wind, ocean, gliderPassing, door, ambienceTimer);
}

void Loc31::start() {
    if (music) music->fadeIn(80, 2000);
    setEventProc(&Loc31::onEvent);
    scene.disableAll();
    if (scene.background) scene.background->enable();
    if (backLoop) backLoop->start(kPlayLoop);
    if (ocean) ocean->playLoop();
    bindArea(homeArea, kEventToHome);
    bindArea(forestArea, kEventToForest);
    // The clearing and the city get an event just when their flags are set; until then their areas
    // are left unbound and lead to no flight. Home and the forest are bound on each start.
    if (flag(flagMapTo57Open)) bindArea(clearingArea, kEventToClearing);
    if (flag(flagMapTo30Open)) bindArea(cityArea, kEventToCity);
    armAmbience(ambienceTimer.get(), 3, 5, kEventAmbience);
    scene.inputEnabled = true;
}

void Loc31::onEvent(Event& event, int) {
    switch (event.type) {
    case kEventToHome: fly(toHome.get(), 8, 1); return;
    case kEventToForest: fly(toForest.get(), 37, 10); return;
    case kEventToClearing: fly(toClearing.get(), 57, 15); return;
    // The last two arguments are scene and location, in that order: the city is scene 31 in
    // location 28.
    case kEventToCity: fly(toCity.get(), 31, 28); return;
    case kEventAmbience: ambience(); return;
    default: return;
    }
}

// The scene changes whatever the flight's wait gave.
void Loc31::fly(AnimLayer* flight, int toScene, int toLocation) {
    if (door) door->play();
    takeOff(flight);
    changeScene(toScene, toLocation);
}

bool Loc31::takeOff(AnimLayer* flight) {
    // Input goes off before the first wait, so a second click cannot start another flight while
    // this one runs. It is not turned on again here.
    scene.inputEnabled = false;
    // The loop's pass ends only on a layer that plays: on one that does not
    // no end would ever come.
    if (backLoop && backLoop->playing) {
        backLoop->stop(11);
        // beginWait supplies the number that the layer reports at its end, and wait then holds the
        // script until that report. The flight film therefore starts after the background loop has
        // finished its pass.
        backLoop->setEndEvent(beginWait());
        wait();
    }
    if (gliderPassing) {
        // The sound starts at frequency setting 25 and climbs to 100 while the flight film is
        // already running.
        gliderPassing->setFreq(25);
        gliderPassing->play();
        gliderPassing->fadeFreq(100, 2000);
    }
    // Without a film there is nothing to wait for, and fly goes on to the destination at once.
    if (!flight) return true;
    scene.setModal(flight);
    return playEnd(flight, kPlayStay);
}

void Loc31::ambience() {
    if (random(1, 2) == 1) playAmbience(seagull.get(), random(50, 100));
    else playAmbience(wind.get(), 0);
    // Each sound arms the next one; without this call the sequence begun in start would end here.
    armAmbience(ambienceTimer.get(), 3, 5, kEventAmbience);
}

}  // namespace qzt
