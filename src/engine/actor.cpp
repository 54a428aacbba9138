// Walking characters: the tables of the actor types, perspective zoom and
// lights at the foot point, walks along the path finder's legs in one step
// per update, turns the short way round, step sounds and the talking head.
#include "engine/actor.h"

#include "engine/audio_buffer.h"
#include "engine/engine_globals.h"
#include "engine/path_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qzt {

namespace {

// Pixels per picture at zoom 100 for the twelve pictures of a sideways cycle. The second row is
// for kActorType1 and is twice the first; both share the vertical row.
constexpr int kSideStepX0[12] = {9, 8, 9, 5, 4, 10, 10, 11, 11, 7, 3, 10};
constexpr int kSideStepX1[12] = {18, 16, 18, 10, 8, 20, 20, 22, 22, 14, 6, 20};
constexpr int kSideStepY[12] = {0, 0, 1, 1, 0, 0, 0, 0, 1, 2, 0, 0};
constexpr int kSideLeft = 36;   // pictures 36..47 walk left
constexpr int kSideRight = 84;  // pictures 84..95 walk right
// Standing pictures indexed by the direction's low three bits.
constexpr int kStandFrames10[8] = {22, 34, 46, 52, 70, 82, 94, 4};
constexpr int kStandFrames11[8] = {13, 25, 37, 49, 61, 73, 85, 1};
// A zoom beyond this comes from reference pairs that give no perspective.
constexpr double kMaxZoom = 100000;


// Half away from zero, for magnitudes.
int roundUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// Zero counts as positive, which does no harm because the callers multiply by a magnitude that is
// then zero too.
int signOf(int v) { return v < 0 ? -1 : 1; }

// The step on the leading axis: the scaled picture step, at most the rest.
int leadStep(double length, int delta) {
    // Clamping before the rounding keeps the conversion to int in range, and a length that is not
    // finite gives no step. A length of 3.6 with a rest of -10 gives -4; with a rest of -2 it
    // gives -2.
    const int limit = std::abs(delta);
    const int step = std::isfinite(length) ? std::clamp(roundUp(std::clamp(length, 0.0, double(limit))), 0, limit) : 0;
    return signOf(delta) * step;
}

// The other axis keeps the leg's slope: its rest divided by the leading
// steps still to go. With no leading rest left it takes all of its own.
int followStep(int delta, int leadDelta, int lead) {
    const int limit = std::abs(delta);
    if (limit == 0) return 0;
    // With 30 to go here, 100 on the leading axis and a lead of 10, ten steps are left and this
    // axis moves 3. On the last leading step the quotient is 1, so both axes land exactly on the
    // target, which update() tests for equality.
    const double stepsLeft = std::fabs(double(leadDelta) / (lead != 0 ? lead : 1));
    if (stepsLeft == 0) return signOf(delta) * limit;
    return signOf(delta) * std::min(limit, roundUp(limit / stepsLeft));
}

}  // namespace

// The rows to clear are set to 0 after setType(), whose default branch would leave them at 50.
Actor::Actor(EngineGlobals& engineGlobals) : AnimLayer(engineGlobals) {
    playing = true;
    looping = true;
    z = 0;
    // Any time-based seed serves; the game's clock makes a run on a stepped
    // clock choose the same steps every time.
    globals.stepSoundSeed = static_cast<int32_t>(globals.now());
    setType(kActorTypeDefault);
    talkClearRows = 0;
}

Actor::~Actor() {
    release();
    walkEvent.reset();
    talkLayer.reset();
}

// Remembers the file system for setType(), which loads the talking head from it. The type
// therefore has to be set after loading if the actor is to talk.
bool Actor::load(const FoundFile& found, uint16_t key, std::string* error) {
    talkFiles = found.fs;
    return AnimLayer::load(found, key, error);
}

void Actor::setPos(int newX, int newY) { setPosition(newX, newY, false); }

// The pair 0,0 means that there is no walk. The walk event is not marked here, and the argument
// has no effect.
void Actor::stop(int) { targetX = targetY = 0; }

// Sets the foot point within the unscaled picture, the step widths and, for some types, the
// standing pictures. Types 10, 11 and 12 leave the rows to clear as they were.
void Actor::setType(int newType) {
    int column[2] = {9, 3};
    switch (newType) {
    case kActorType1:
        footPointX = 108;
        footPointY = 318;
        column[0] = 15;
        column[1] = 5;
        talkClearRows = 100;
        break;
    case kActorType10:
        footPointX = 55;
        footPointY = 150;
        std::copy(std::begin(kStandFrames10), std::end(kStandFrames10), standFrame);
        break;
    case kActorType11:
        footPointX = 78;
        footPointY = 198;
        column[0] = 13;
        column[1] = 4;
        std::copy(std::begin(kStandFrames11), std::end(kStandFrames11), standFrame);
        break;
    case kActorType12:
        footPointX = 42;
        footPointY = 124;
        std::copy(std::begin(kStandFrames11), std::end(kStandFrames11), standFrame);
        break;
    default:
        footPointX = 55;
        footPointY = 162;
        talkClearRows = 50;
        break;
    }
    std::fill(std::begin(stepX), std::end(stepX), column[0]);
    std::fill(std::begin(stepY), std::end(stepY), column[1]);
    // The uniform widths were filled in first; only kActorType1 and the default types then get
    // their own widths for each sideways picture. The other three keep the same step throughout.
    if (newType == kActorType1 || !(newType == kActorType10 || newType == kActorType11 || newType == kActorType12)) {
        const int* side = newType == kActorType1 ? kSideStepX1 : kSideStepX0;
        for (int i = 0; i < 12; ++i) {
            stepX[kSideLeft + i] = stepX[kSideRight + i] = side[i];
            stepY[kSideLeft + i] = stepY[kSideRight + i] = kSideStepY[i];
        }
    }
    type = newType;

    // The head is loaded once and survives later type changes. The last four characters of the
    // file name are replaced, so Hero.a16 leads to HeroTalk.a16. If that cannot be loaded,
    // talkLayer stays empty and startTalk() does nothing.
    if (!talkLayer && talkFiles && file.size() >= 4) {
        auto head = std::make_unique<AnimLayer>(globals);
        const FoundFile talkFile{talkFiles, file.substr(0, file.size() - 4) + "Talk.a16"};
        if (head->load(talkFile, 0, nullptr)) {
            head->renderToSurface();
            head->name = fileStem(talkFile.path);
            talkLayer = std::move(head);
        }
    }
}

// A file that is missing gives a sound without a voice, which stays silent.
void Actor::setStepSounds(AudioManager* audio, const FoundFile* left, const FoundFile* right, const FoundFile* alt) {
    const auto opened = [audio](const FoundFile* file) {
        auto sound = std::make_unique<AudioBuffer>();
        sound->open(file, audio, kSoundSfx);
        return sound;
    };
    stepLeft = opened(left);
    stepRight = opened(right);
    stepAlt = opened(alt);
}

// The finder works on the grid shared through the globals. The old target is dropped because it
// belongs to the previous map; without a map walkCore() does not set out at all.
void Actor::setPathMap(const ZMap* map) {
    walkMap = map;
    pathFinder = map ? std::make_unique<PathFinder>(globals.pathGrid, *map) : nullptr;
    targetX = targetY = 0;
}

// Returns the actor to a state without map, perspective, target or lights. The type's tables, the
// talking head and the walk event remain, as release() does not touch them.
void Actor::reset() {
    release();
    walkMap = nullptr;
    z = 0;
    axisMode = 0;
    targetX = targetY = 0;
    zpos = 0;
    refDepth = 0;
    zoomVal = 0;
    shownDirection = -1;
    direction = 0;
    perCor = 100;
    walkEventDelivered = true;
    frame = 0;
    imageSeek(standFrame[0]);
    AnimLayer::update(globals);
    turning = false;
    talking = false;
    redAdd = greenAdd = blueAdd = 0;
    setImageColorNoDecode(0, 0, 0);
    lights = ActorLights{};
    lightsOn = false;
}

void Actor::release() {
    pathFinder.reset();
    stepLeft.reset();
    stepRight.reset();
    stepAlt.reset();
    previousWalkEvent.reset();
}

// Points outside the map read the nearest edge pixel. Zero means a pixel that the map leaves out,
// and is also the answer without a map or with too little depth data.
int Actor::walkMapValue(int px, int py) const {
    const size_t index = size_t(std::clamp(py, 0, kZMapHeight - 1)) * kZMapWidth + size_t(std::clamp(px, 0, kZMapWidth - 1));
    return walkMap && index < walkMap->depth.size() ? walkMap->depth[index] : 0;
}

// Places the foot point, not the picture's corner, and derives depth, zoom and light from it. With
// perspective, a pixel of value 0 refuses the move unless force is set; a forced move keeps the
// previous depth and zoom.
void Actor::setPosition(int px, int py, bool force) {
    if (perspective()) {
        const int v = walkMapValue(px, py);
        if (v == 0 && !force) return;
        if (v != 0) {
            z = v;
            double scaled;
            // Without a second reference depth the zoom follows the ratio of the map values:
            // zoomVal 100, zpos 120 and a value of 60 give 200. Otherwise a straight line through
            // the reference rows turns the value into a depth first.
            if (walkMap->z1 == 0) scaled = zoomVal * (double(zpos) / v);
            else scaled = zoomVal * (refDepth / ((double(v) - walkMap->y0) * walkMap->dzPerDy + walkMap->z0));
            // Equal reference rows or depths make the ratio infinite or not a
            // number; the actor then keeps the zoom of its reference.
            zoom = std::isfinite(scaled) && std::fabs(scaled) <= kMaxZoom ? scaled : zoomVal;
            updateZoomRect();
        }
    }
    // The foot offset scales with the whole-number zoom: at 50 a foot point of 55,162 lies 27,81
    // from the corner. The same offset is added back below, so footX and footY agree with what was
    // placed.
    const int64_t s = truncToInt(zoom);
    const int ox = int(s * footPointX / 100), oy = int(s * footPointY / 100);
    Layer::setPos(saturatedInt(int64_t(px) - ox), saturatedInt(int64_t(py) - oy));
    footX = truncToInt(x) + ox;
    footY = truncToInt(y) + oy;

    if (!lightsOn) return;
    // The sum starts from the actor's own colour, and each lamp in reach adds its share.
    int64_t rgb[3] = {redAdd, greenAdd, blueAdd};
    for (int i = 0; i < 10; ++i) {
        const int64_t range = lights.range[i];
        // A range of zero marks an unused lamp and would divide by zero below.
        if (range == 0) continue;
        const int64_t dx = std::abs(int64_t(footX) - lights.x[i]), dy = std::abs(int64_t(footY) - lights.y[i]);
        if (dx > range || dy > range) continue;
        // Strength in percent, falling off evenly on both axes. With range 100, dx 20 and dy 30 it
        // is 70 + 80 - 100 = 50; it reaches 0 where dx and dy together make up the range.
        const int64_t n = std::max<int64_t>(0, (range - dy) * 100 / range + (range - dx) * 100 / range - 100);
        rgb[0] += n * lights.red[i] / 100;
        rgb[1] += n * lights.green[i] / 100;
        rgb[2] += n * lights.blue[i] / 100;
    }
    const TccColorAdd lit{int(rgb[0]), int(rgb[1]), int(rgb[2])};
    if (!(lit == anim.colorAdd)) setImageColorNoDecode(lit.red, lit.green, lit.blue);
}

// The point is brought into the room before the grid is asked. Without a path finder the clamped
// point is used as it is.
void Actor::setPositionNear(int px, int py) {
    px = std::clamp(px, 0, kZMapWidth - 1);
    py = std::clamp(py, 0, kZMapHeight - 1);
    if (pathFinder) pathNearestFreePoint(globals.pathGrid, px, py);
    setPosition(px, py, false);
}

// A direction from a saved game or a script is kept as given; every table
// is indexed with its low three bits.
void Actor::setDirection(int d) {
    direction = d;
    showFrame(standFrame[d & 7]);
}

void Actor::faceTowards(int x0, int y0, int x1, int y1) {
    int64_t ax = std::abs(int64_t(x1) - x0), ay = std::abs(int64_t(y1) - y0);
    if (ax == 0 && ay == 0) ax = 1;
    // The slope on a scale from 0 for level to 90 for upright, without trigonometry. A move of 100
    // across and 50 down gives 30 and counts as diagonal; 100 across and 20 down gives 15 and
    // counts as sideways.
    const int64_t angle = ay * 90 / (ay + ax);
    const bool diagonal = angle >= 23 && angle <= 67;
    const int64_t v = ay < ax && !diagonal ? 0 : int64_t(y1) - y0;
    const int64_t h = ay < ax || diagonal ? int64_t(x1) - x0 : 0;
    // Up is 8, down 4, right 1 and left 2, and diagonals add two of them. Two equal points give 0
    // and leave direction and axis mode unchanged.
    const int index = (v < 0 ? 8 : v > 0 ? 4 : 0) + (h > 0 ? 1 : h < 0 ? 2 : 0);
    if (index == 0) return;
    // In mode 1 walkStep() leads with the horizontal axis, in modes 2 and 3 with the vertical one.
    axisMode = h == 0 ? 2 : v != 0 ? 3 : 1;
    direction = directionTable[index];
}

void Actor::turnTo(int d) {
    if ((d & 7) == dir()) {
        showFrame(standFrame[d & 7]);
        return;
    }
    // The picture stays at the old direction while the new one is already set; update() closes the
    // gap by one eighth at a time. A final direction left from a walk is cleared, or arrive()
    // would turn the actor again.
    shownDirection = dir();
    direction = d;
    turning = true;
    finalDirection = -1;
}

void Actor::turn(int d, int number) {
    // The event is bound before the test, so a turn that is not needed still reports its end.
    if (number != 0) bindWalk(number);
    if ((d & 7) == dir()) {
        showFrame(standFrame[d & 7]);
        markWalk(kWalkDone);
        return;
    }
    turnTo(d);
}

void Actor::walkTo(int px, int py, int number, int finalDir) {
    if (number != 0) bindWalk(number);
    // With -1 an earlier final direction is left standing.
    if (finalDir != -1) finalDirection = finalDir;
    walkCore(px, py, number != 0, false);
    if (walkMap || number == 0) return;
    // A script waiting for this walk would wait for ever: it ends where the actor stands.
    dbg(globals, "Gehen nach %d,%d ohne Laufkarte: Weg %d endet sofort", px, py, number);
    markWalk(kWalkDone);
}

// A click drops any final direction and, as it binds no number, replaces a script's walk that is
// still under way.
void Actor::walkToClick(int px, int py) {
    finalDirection = -1;
    walkCore(px, py, false, true);
}

bool Actor::walkCore(int px, int py, bool keepEvent, bool click) {
    enable();
    if (!walkMap) return false;

    if (px == footX && py == footY) {
        if (finalDirection != -1 && (finalDirection & 7) != dir()) {
            // Only the closing turn is left to do. The event is armed again so that arrive() can
            // mark it when the turn ends.
            if (walkEvent) {
                walkEvent->enabled = true;
                walkEvent->pending = false;
                walkEventDelivered = false;
            }
            startTurn(finalDirection);
            finalDirection = -1;
            running = false;
        } else {
            markWalk(kWalkDone);
            running = false;
        }
        return true;
    }

    // A walk that has not reported its end is marked as replaced, and its event is held until the
    // next replacement or release(). One that has reported is simply dropped.
    if (!keepEvent && walkEvent) {
        if (walkEventDelivered) {
            walkEvent.reset();
        } else {
            walkEvent->mark(globals, kWalkReplaced);
            previousWalkEvent = std::move(walkEvent);
            walkEventDelivered = true;
        }
    }

    if (zpos == 0) {  // no perspective: straight there, through walls
        targetX = px;
        targetY = py;
        return true;
    }

    moveOntoFreeCell(px, py);
    if (px < 0 || px >= kZMapWidth || py < 0 || py >= kZMapHeight || walkMapValue(px, py) == 0) {
        markWalk(kWalkDone);
        running = false;
        return false;
    }

    // An unreachable goal is normally reached by a jump. With fixWalkJump a click leaves the actor
    // where it stands, while walks ordered by scripts still jump.
    const bool jump = !(click && globals.fixWalkJump);
    if (!pathFinder) {
        targetX = targetY = 0;
        if (jump) setPosition(px, py, true);
        markWalk(kWalkDone);
        running = false;
        return true;
    }

    // Kept because the end of the current leg may have a path to the new goal even when the foot
    // point has none.
    const int oldX = targetX, oldY = targetY;
    targetX = px;
    targetY = py;
    bool found = pathFinder->find(footX, footY, px, py);
    if (!found && (oldX != 0 || oldY != 0) && pathFinder->find(oldX, oldY, px, py)) {
        // Still walking towards a point from which the new one can be reached.
        setPosition(oldX, oldY, true);
        found = true;
    }
    if (!found) {
        targetX = targetY = 0;
        if (jump) setPosition(px, py, true);
        markWalk(kWalkDone);
        running = false;
        return true;
    }
    int wx = 0, wy = 0;
    pathFinder->next(wx, wy);  // the start, where the actor stands
    // The target is only the end of the first leg; update() fetches the others. Comparing the low
    // three bits avoids a turn when the direction changes in number but not in meaning.
    if (pathFinder->next(wx, wy)) {
        targetX = wx;
        targetY = wy;
        const int before = direction;
        faceTowards(footX, footY, targetX, targetY);
        if ((direction & 7) != (before & 7)) {
            shownDirection = before & 7;
            turning = true;
        }
    } else {
        targetX = targetY = 0;
    }
    return true;
}

// One pixel at a time, first down, then up, then right, then left; a search
// that finds nothing goes back to where it began. Outside the room no cell is
// free, so a start far outside it goes straight to the room's edge.
void Actor::moveOntoFreeCell(int& px, int& py) const {
    const PathGrid& grid = globals.pathGrid;
    auto freeAt = [&](int cx, int cy) { return pathCellFree(grid, cx, cy); };
    if (freeAt(px, py)) return;
    const int y0 = py;
    for (py = std::max(y0, -3); !freeAt(px, py) && py < 356;) ++py;
    if (!freeAt(px, py)) {
        for (py = std::min(y0, kZMapHeight - 1); !freeAt(px, py) && py > 4;) --py;
        if (!freeAt(px, py)) py = y0;
    }
    // The rows gave nothing and py is back at its start, so the columns are searched in the
    // original row only. If they fail too, the point is unchanged and walkCore() rejects it by its
    // map value.
    if (freeAt(px, py)) return;
    const int x0 = px;
    for (px = std::max(x0, -3); !freeAt(px, py) && px < 636;) ++px;
    if (!freeAt(px, py)) {
        for (px = std::min(x0, kZMapWidth - 1); !freeAt(px, py) && px > 4;) --px;
        if (!freeAt(px, py)) px = x0;
    }
}

void Actor::blockRect(int x0, int y0, int x1, int y1) {
    if (pathFinder) pathBlockRect(globals.pathGrid, x0, y0, x1, y1);
}

void Actor::unblockRect(int x0, int y0, int x1, int y1) {
    if (pathFinder) pathUnblockRect(globals.pathGrid, x0, y0, x1, y1);
}

// The calls have to alternate: a second hide() on the same flag would save the value already
// cleared, and show() could not bring the input back.
void Actor::hide(bool& flag) {
    savedInputFlag = flag;
    disable();
    flag = false;
}

void Actor::show(bool& flag) {
    enable();
    flag = savedInputFlag;
}

// The body takes its standing picture and the head copies its place, zoom and colour. The target
// is kept, so a walk interrupted by talking goes on after endTalk().
void Actor::startTalk(const std::vector<uint16_t>* frames, int rate, AudioBuffer* clock) {
    if (!talkLayer) return;
    talking = true;
    turning = false;
    showFrame(standFrame[dir()]);
    AnimLayer& head = *talkLayer;
    head.z = z;
    head.setPos(truncToInt(x), truncToInt(y));
    head.fps = fps;
    head.setZoom(truncToInt(zoom));
    head.setImageColorNoDecode(anim.colorAdd.red, anim.colorAdd.green, anim.colorAdd.blue);
    // Lip sync needs both the frame list and the sound that serves as its clock; otherwise the
    // pictures of the current direction loop.
    if (frames && clock) head.setLipSync(frames, rate, clock, cycleStart[dir()]);
    else head.playRangeNoEvent(kPlayLoop, cycleStart[dir()], cycleEnd[dir()]);
}

void Actor::endTalk() {
    if (!talkLayer) return;
    talkLayer->stop(0);
    talkLayer->disable();
    talking = false;
    // The head took over the actor's picture rate in startTalk(), and its present rate is handed
    // back here.
    fps = talkLayer->fps;
    // Showing another picture first decodes the standing picture afresh,
    // without the rows cleared while talking.
    showFrame(0);
    showFrame(standFrame[dir()]);
    needsRedraw = true;
}

bool Actor::drawActor(Surface565& target, int depthPass, const ZMap* depth) {
    if (talking && talkLayer) {
        // The body's rows are cleared before it is drawn, then the talking picture goes on top in
        // the same depth pass.
        anim.clearAlphaRows(talkClearRows);
        if (!Layer::draw(target, depthPass, srcRect, depth)) return false;
        return talkLayer->draw(target, depthPass, talkLayer->srcRect, depth);
    }
    return Layer::draw(target, depthPass, srcRect, depth);
}

// Talking holds up turns and steps, and a turn holds up the steps. The act flag records whether
// anything moved; without it the animation does not advance and no step sounds.
bool Actor::update(EngineGlobals&) {
    if (talking) {
        if (talkLayer) talkLayer->update(globals);
        needsRedraw = true;
        return true;
    }
    const bool walking = targetX != 0 || targetY != 0;
    bool act = false;
    if (turning) {
        // When the turn is complete and a target is set, the first step follows in this same
        // update. Without a target arrive() ends the movement.
        if (shownDirection == dir()) {
            turning = false;
            if (!walking) {
                arrive();
                act = true;
            }
        } else {
            // Counts the eighths going upwards; more than four means that the other way is
            // shorter. From 7 to 1 it is 2, passing 0; from 1 to 6 it is 5, so the turn goes down
            // through 0 and 7 in three steps.
            const int ahead = (dir() - shownDirection + 8) & 7;
            shownDirection = (shownDirection + (ahead <= 4 ? 1 : 7)) & 7;
            if (frame < 0 || frame > cycleEnd[shownDirection] - cycleStart[shownDirection] - 1) frame = 0;
            imageSeek(cycleStart[shownDirection] + frame);
            act = true;
        }
    }
    if (!turning && !act && walking) {
        act = true;
        // At the end of a leg the next one begins at once, without a pause or a gradual turn;
        // walkStep() switches the pictures.
        if (footX == targetX && footY == targetY) {
            int wx = 0, wy = 0;
            if (pathFinder && pathFinder->next(wx, wy)) {
                targetX = wx;
                targetY = wy;
                faceTowards(footX, footY, targetX, targetY);
            } else {
                // The target is cleared before arrive(), so that a closing turn started there ends
                // in arrive() again and not in another walk.
                targetX = targetY = 0;
                arrive();
            }
        }
        if (targetX != 0 || targetY != 0) walkStep();
    }
    if (!act) return true;

    AnimLayer::update(globals);
    if (frame == stepLeftFrame && stepLeft) playStepSound(stepLeft.get());
    if (frame == stepRightFrame && stepRight) {
        // Unsigned arithmetic lets the generator wrap without undefined behaviour. The other right
        // step sounds when the value ends in 5, about one time in ten.
        auto state = static_cast<uint32_t>(globals.stepSoundSeed) * 214013u + 2531011u;
        globals.stepSoundSeed = static_cast<int32_t>(state);
        const uint32_t value = (state >> 16) & 0x7FFF;
        playStepSound(value % 10 == 5 ? stepAlt.get() : stepRight.get());
    }
    const int d = dir();
    if (!turning && frame == cycleEnd[d] - cycleStart[d]) {
        frame = -1;
        imageSeek(cycleStart[d]);  // the twelve pictures repeat
    }
    return true;
}

void Actor::walkStep() {
    const int d = dir();
    const int start = cycleStart[d];
    // The width belongs to the picture about to be shown: frame 3 of a cycle starting at 36 uses
    // picture 40. Frame -1, set when a cycle starts over, uses the first picture.
    int picture = start;
    if (frame >= 0 && frame <= 10) picture = start + frame + 1;
    else if (frame >= 12 && frame <= 13) picture = start + frame - 11;
    else if (frame > 13) picture = start + 1;
    picture = std::clamp(picture, 0, 95);

    const int dx = targetX - footX, dy = targetY - footY;
    int sx, sy;
    if (axisMode == 1) {
        sx = leadStep(zoom * stepX[picture] / 100, dx);
        sy = followStep(dy, dx, sx);
    } else {
        // perCor is a further percentage for vertical steps. At zoom 50 with a width of 3 and
        // perCor 100 the length is 1.5, rounded to 2.
        sy = leadStep(zoom * stepY[picture] * perCor / 100 / 100, dy);
        sx = followStep(dx, dy, sy);
    }
    // Walking may cross a pixel the walk map leaves out (legs cut the corners
    // of wall cells); the step is taken all the same, without perspective.
    setPosition(footX + sx, footY + sy, true);
    // After arrive() the shown direction is -1, so a walk begun without a turn leaves the standing
    // picture here. A change between legs keeps its place in the cycle if the new cycle is long
    // enough.
    if (d != shownDirection) {
        if (frame < 0 || frame > cycleEnd[d] - cycleStart[d] - 1) frame = 0;
        imageSeek(cycleStart[d] + frame);
        shownDirection = d;
    }
}

void Actor::arrive() {
    // The final direction is cleared once its turn has begun; the turn's end calls arrive() a
    // second time, and only then is the walk marked as done.
    if (finalDirection != -1 && (finalDirection & 7) != dir()) {
        startTurn(finalDirection);
        finalDirection = -1;
        return;
    }
    imageSeek(standFrame[dir()]);
    frame = -1;
    shownDirection = -1;
    markWalk(kWalkDone);
    running = false;
}

void Actor::startTurn(int d) {
    shownDirection = dir();
    direction = d;
    turning = true;
}

// An existing event object is reused under the new number. walkTo() then has walkCore() keep it,
// as it would otherwise be treated as the old walk.
void Actor::bindWalk(int number) {
    walkEventDelivered = false;
    if (!walkEvent) walkEvent = std::make_shared<Event>();
    walkEvent->bind(number);
}

// The flag is set even without an event, so the next walk finds nothing left to replace.
void Actor::markWalk(int reason) {
    if (walkEvent) walkEvent->mark(globals, reason);
    walkEventDelivered = true;
}

// The step sounds across the room from left to right, and further away the
// deeper the actor stands.
void Actor::playStepSound(AudioBuffer* sound) {
    if (!sound) return;
    // The left edge of the room gives -1 and column 639 gives 1. The distance runs from 0.1 at
    // depth 0 to 0.7 at depth 255.
    const float across = float(footX) / 639.0f * 2.0f - 1.0f;
    const float away = float(z) / 255.0f * 0.6f + 0.1f;
    sound->setPos3D(across, 0.0f, away);
    sound->play();
}

}  // namespace qzt
