// The shared steps of the location classes over the game runtime.
#include "locations/location.h"

#include "data/format_string.h"
#include "engine/actor.h"
#include "engine/area.h"
#include "engine/engine_globals.h"
#include "engine/layer.h"
#include "engine/scene.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace qzt {

// Turns engine calls that finish later into steps a script can run one after another. A waited
// step takes an event number from beginWait, hands it to the walk, animation, tween or speech that
// will report its end, and then waits; where a step tests its target for null, it does so before
// beginWait, so no number stays reserved. Steps without a wait pass 0 or the caller's own event
// number. The other helpers bind areas, timers and sounds, place layers, and unhook from the scene
// and the shared globals what a location leaves behind.
void OwnedAnimRelease::operator()(AnimLayer* layer) const {
    if (!layer) return;
    if (scene) {
        // A film location is left while its film plays modal, and the scene
        // is reset only after destroyLocal.
        if (scene->modal == layer) {
            scene->modal = nullptr;
            scene->invalidateAll();
        }
        scene->removeLayer(layer);
        EngineGlobals& globals = *scene->globals;
        // The speaker is shared, so it is cleared only if it is this very layer; speech by another
        // one goes on. The pointer and its flag are reset together to keep them in step.
        if (globals.speaker == layer) {
            globals.speaker = nullptr;
            globals.speakerIsActor = false;
        }
    }
    // Deleting comes last because the steps above still use the layer. With no scene set, this is
    // the only step that runs.
    delete layer;
}

std::string formatKey(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string key = formatStringV(format, args);
    va_end(args);
    return key;
}

Location::Location(GameContext& context, int locationNumber, int scene, int fromScene)
    : Game(context, locationNumber, scene, fromScene) {}

// Handlers registered through the member-function overload capture this object, so an entry left
// in the shared map would call into a destroyed location.
Location::~Location() {
    // A successor of the same class may have taken the key over already.
    for (int key : kLocationKeys) {
        auto it = globals.handlers.find(key);
        if (it != globals.handlers.end() && it->second.owner == this) globals.handlers.erase(it);
    }
}

bool Location::registerKey(int key, std::function<void(Event&, int)> fn) {
    // Refusing other numbers keeps the destructor's sweep complete: it looks only through
    // kLocationKeys, so an entry under another key would outlive its owner.
    if (std::find(kLocationKeys.begin(), kLocationKeys.end(), key) == kLocationKeys.end()) return false;
    FnHandler& entry = globals.handlers[key];
    entry.owner = this;
    entry.fn = std::move(fn);
    return true;
}

bool Location::walkActor(Actor* actor, int x, int y, int dir) {
    if (!actor) return true;
    // The number is reserved before the walk starts, since the walk has to carry it as its
    // completion event.
    actor->walkTo(x, y, beginWait(), dir);
    return wait();
}

bool Location::turn(int dir) {
    if (!hero) return true;
    hero->turn(dir, beginWait());
    return wait();
}

bool Location::playRange(AnimLayer* anim, unsigned mode, int fromFrame, int toFrame) {
    if (!anim) return true;
    anim->playRange(mode, beginWait(), fromFrame, toFrame);
    return wait();
}

bool Location::playEnd(AnimLayer* anim, unsigned mode) {
    if (!anim) return true;
    anim->playEndEvent(mode, beginWait());
    return wait();
}

bool Location::moveWait(Layer* layer, double x, double y, double z, double zoom, int steps) {
    if (!layer) return true;
    layer->tweenTo(x, y, z, zoom, 0, 0, 0, steps, beginWait());
    return wait();
}

bool Location::go(int x, int y, int dir, int toScene) {
    // The scene changes only after the walk has returned true. Without a hero walkActor returns
    // true at once, so the exit still works.
    if (!walk(x, y, dir)) return false;
    changeScene(toScene, location);
    return true;
}

bool Location::commentHere(std::string_view key) {
    if (!hero) return true;
    // The target is the hero's own foot point and facing, so the walking comment is spoken from
    // where he stands.
    return walkAndComment(hero->footX, hero->footY, hero->direction, key);
}

std::string Location::textFile() const { return formatKey("Loc%02d", location); }

bool Location::sayLine(AnimLayer* speaker, std::string_view key, int mode, int fromFrame, int toFrame) {
    const int number = beginWait();
    speak(textFile(), key, speaker, mode, fromFrame, toFrame, number);
    return wait();
}

void Location::sayLineNoWait(AnimLayer* speaker, std::string_view key, int mode, int fromFrame, int toFrame) {
    speak(textFile(), key, speaker, mode, fromFrame, toFrame, 0);
}

void Location::area(std::string_view name, int number) { bindArea(scene.getArea(name), number); }

void Location::setLayerEvent(Layer* layer, int number) {
    // Number 0 returns before anything is touched, so this call can neither unbind an event nor
    // switch the area on by itself.
    if (!layer || !layer->area || !layer->area->event || number == 0) return;
    layer->area->event->bind(number);
    layer->area->active = true;
}

void Location::areaActive(std::string_view name, bool on) {
    if (Area* found = scene.getArea(name)) found->active = on;
}

void Location::setActive(Layer* layer, bool on) {
    if (layer && layer->area) layer->area->active = on;
}

void Location::arrive(int x, int y, int dir, int x2, int y2, int dir2) {
    if (!hero) return;
    hero->setPosition(x, y, false);
    hero->setDirection(dir);
    // Position and facing are set first, so the walk starts from the entry point. Event 0 lets the
    // caller go on while he is still walking.
    hero->walkTo(x2, y2, 0, dir2);
}

// The cast gives null for a missing object and also for one that is not an AnimLayer, so callers
// have to test the result.
AnimLayer* Location::obj(std::string_view name) const { return dynamic_cast<AnimLayer*>(scene.getObject(name)); }

void Location::startBack(std::string_view name) {
    if (AnimLayer* anim = obj(name)) anim->start(kPlayLoop);
}

OwnedAnim Location::loadOwnedAnim(std::string_view name) {
    // Ownership moves to a pointer whose deleter keeps the scene's address, so the film must be
    // released while the scene still exists.
    return OwnedAnim(scene.loadAnim(name).release(), OwnedAnimRelease{&scene});
}

void Location::armAmbience(Event* timer, int lo, int hi, int number, uint32_t unitMs) {
    if (!timer) return;
    // A negative draw would become a huge delay once cast to unsigned, so it is raised to 0. A
    // draw of 15 with a unit of 100 ms arms the timer for 1500 ms.
    const int units = std::max(random(lo, hi), 0);
    setTimerHandler(*timer, static_cast<uint32_t>(units) * unitMs, 0, number);
}

void Location::playAmbience(AudioBuffer* sound, int volume) {
    if (!sound) return;
    if (volume > 0) sound->setVolume(volume);
    playSfxRandom3D(*sound);
}

bool Location::bobStep(Layer* layer, int& state, int key, const BobLeg& toOne, const BobLeg& toZero) {
    if (state != 0 && state != 1) return false;
    // With no layer the state stays as it was and no tween starts, so no completion comes back
    // under the key.
    if (!layer) return true;
    state = 1 - state;
    const BobLeg& leg = state == 1 ? toOne : toZero;
    layer->tweenTo(leg.x, leg.y, 0, 0, 0, 0, 0, leg.steps, key);
    return true;
}

void Location::unknownEvent(int number) const {
    // Event 12 in location 7 prints "Loc07: Unknown_Event____ (12)", while location 9 prints its
    // number without brackets. Locations not listed print nothing.
    switch (location) {
    case 2:
    case 5:
    case 7:
    case 8:
    case 10:
        std::fprintf(stderr, "Loc%02d: Unknown_Event____ (%d)\n", location, number);
        return;
    case 9:
        std::fprintf(stderr, "Loc09: Unknown_Event____ %d\n", number);
        return;
    default:
        return;
    }
}

void Location::playPickedAmbience(std::initializer_list<AudioBuffer*> sounds, AmbienceVolume volume) {
    if (sounds.size() == 0) return;
    // The list is not empty here, which std::clamp needs, as its upper bound must not be below 1.
    // Three sounds give r from 1 to 3 and so an index from 0 to 2.
    const int r = std::clamp(random(1, static_cast<int>(sounds.size())), 1, static_cast<int>(sounds.size()));
    AudioBuffer* sound = sounds.begin()[r - 1];
    int level = 0;
    if (volume == AmbienceVolume::Drawn || (volume == AmbienceVolume::WhenPresent && sound)) level = random(50, 100);
    playAmbience(sound, level);
}

void Location::awaitAnimEnd(AnimLayer* anim) {
    // An animation that is not playing has no range left to end, so waiting on its end event would
    // have nothing to answer it.
    if (!anim || !anim->playing) return;
    const bool input = scene.inputEnabled;
    scene.inputEnabled = false;
    anim->setEndEvent(beginWait());
    wait();
    scene.inputEnabled = input;
}

void Location::bindArea(Area* found, int number, bool active) {
    // The active value is applied only after a bind, so passing false with number 0 does not
    // switch the area off; areaActive does that.
    if (!found || !found->event || number == 0) return;
    found->event->bind(number);
    found->active = active;
}

void Location::hideLayer(Layer* layer) {
    if (layer) layer->disable();
}

void Location::stopTimer(Event* timer) {
    if (!timer) return;
    timer->enabled = false;
    timer->pending = false;
}

void Location::roomReverb(AudioBuffer* sound, const MusicReverb& reverb) {
    if (!sound) return;
    sound->setReverb(reverb.environment, reverb.wet, reverb.decay, reverb.damping);
    sound->setReverbMix(0.1f);
}

void Location::soundAt(AnimLayer* anim, int frame, AudioBuffer* sound) {
    if (anim && sound) anim->addCue({.kind = kCuePlain, .frame = frame, .sound = sound, .action = kCuePlay});
}

void Location::placeAt(Layer* layer, double x, double y, double z, double zoom) {
    if (!layer) return;
    layer->x = x;
    layer->y = y;
    layer->setZ(z);
    layer->zoom = zoom;
    layer->updateZoomRect();
    layer->needsRedraw = true;
}

void Location::enableAt(Layer* layer, double x, double y, double z, double zoom) {
    if (!layer) return;
    layer->enable();
    // Because 0 means "keep", this cannot move a layer to coordinate 0; placeAt can. For example
    // (0, 120, 0, 0) changes only y.
    if (x != 0) layer->x = x;
    if (y != 0) layer->y = y;
    if (z != 0) layer->setZ(z);
    if (zoom != 0) {
        layer->zoom = zoom;
        layer->updateZoomRect();
    } else {
        layer->refreshArea();
    }
    layer->needsRedraw = true;
}

void Location::arriveActor(Actor* actor, int x, int y, int dir, int x2, int y2, int dir2) {
    if (!actor) return;
    actor->show(scene.inputEnabled);
    actor->setPosition(x, y, false);
    actor->setDirection(dir);
    actor->walkTo(x2, y2, 0, dir2);
}

void Location::heroToLayer(double x, double y, double z, double zoom) {
    Actor* actor = hero;
    if (!actor) return;
    // He leaves the hero slot before joining the layers, so that the scene does not hold him
    // twice; heroBack undoes the two steps in reverse order.
    scene.setHero(nullptr);
    scene.insertLayer(actor);
    placeAt(actor, x, y, z, zoom);
}

void Location::heroBack() {
    if (!hero) return;
    scene.removeLayer(hero);
    scene.setHero(hero);
}

void Location::seaAmbience(Event* timer, int number, const SeaSounds& sounds) {
    const int r = random(1, 16);
    if (r <= 6) {
        // Drawn before the test for the ocean sound, so the sequence of random numbers is the same
        // with or without it.
        const int rate = random(80, 100);
        if (sounds.ocean) sounds.ocean->fadeFreq(rate, 3000);
    } else if (r <= 9) {
        playAmbience(sounds.seagull, 0);
    } else if (r == 10) {
        playAmbience(sounds.thunder, 0);
    } else if (r == 11) {
        playAmbience(sounds.thunder2, 0);
    }
    // Stands outside the branches, so a tick that played nothing still arms the next one;
    // otherwise the first silent draw would end the ambience.
    armAmbience(timer, 10, 30, number, 100);
}

void Location::restoreNearestPlace() {
    if (!placeLost || restored || !hero) return;
    hero->setPositionNear(ctx.save.heroX, ctx.save.heroY);
    hero->setDirection(ctx.save.heroDir);
    // Besides marking the start as a restore, this makes a second call return at the guard above.
    restored = true;
}

bool Location::arriveByTable(std::span<const Arrival> rows) {
    // Row order matters: a kAnyOrigin row placed before a row with a definite origin for the same
    // scene hides it, so the definite rows belong first.
    for (const Arrival& e : rows) {
        if (e.scene != sceneNumber || (e.origin != from && e.origin != kAnyOrigin)) continue;
        arrive(e.x, e.y, e.dir, e.x2, e.y2, e.dir2);
        return true;
    }
    return false;
}

}  // namespace qzt
