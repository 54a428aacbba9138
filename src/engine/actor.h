// A walking character: eight directions, foot position, perspective zoom from
// the walk map, path finding, step sounds and the talking head.
#pragma once

#include "engine/anim_layer.h"

#include <memory>
#include <vector>

namespace qzt {

class AudioManager;
class FileSystem;
class PathFinder;

enum Direction : int {
    kDirDown = 0,
    kDirDownLeft = 1,
    kDirLeft = 2,
    kDirUpLeft = 3,
    kDirUp = 4,
    kDirUpRight = 5,
    kDirRight = 6,
    kDirDownRight = 7,
};

enum ActorType : int {
    kActorTypeDefault = 0,
    kActorType1 = 1,
    kActorType10 = 10,
    kActorType11 = 11,
    kActorType12 = 12,
};

// The coloured lights of a room, stored column by column.
struct ActorLights {
    int red[10] = {};
    int green[10] = {};
    int blue[10] = {};
    int x[10] = {};
    int y[10] = {};
    int range[10] = {};
};

class Actor : public AnimLayer {
public:
    explicit Actor(EngineGlobals& engineGlobals);
    ~Actor() override;

    bool load(const FoundFile& found, uint16_t key, std::string* error) override;
    bool update(EngineGlobals& engineGlobals) override;
    void setPos(int newX, int newY) override;
    void stop(int state) override;

    void setType(int newType);
    void setStepSounds(AudioManager* audio, const FoundFile* left, const FoundFile* right, const FoundFile* alt);
    void setPathMap(const ZMap* map);
    void reset();
    void release();
    void setPosition(int px, int py, bool force);
    // setPosition on the point of the path grid's free cells nearest the
    // point, searched all round it (past a corner too); a point off the room
    // counts from its edge.
    void setPositionNear(int px, int py);
    // Depth and zoom follow the walk map at the foot point; without it only
    // scripts change the zoom.
    bool perspective() const { return walkMap && zpos != 0; }
    void setDirection(int d);
    void faceTowards(int x0, int y0, int x1, int y1);
    void turnTo(int d);
    void turn(int d, int number);
    void walkTo(int px, int py, int number, int finalDir);
    void walkToClick(int px, int py);
    bool walkCore(int px, int py, bool keepEvent, bool click);
    void blockRect(int x0, int y0, int x1, int y1);
    void unblockRect(int x0, int y0, int x1, int y1);
    void hide(bool& flag);
    void show(bool& flag);
    void startTalk(const std::vector<uint16_t>* frames, int rate, AudioBuffer* clock);
    void endTalk();
    bool drawActor(Surface565& target, int depthPass, const ZMap* depth);

    const ZMap* walkMap = nullptr;
    int direction = 0;
    int footX = 0;
    int footY = 0;
    std::unique_ptr<AudioBuffer> stepLeft;
    std::unique_ptr<AudioBuffer> stepRight;
    std::unique_ptr<AudioBuffer> stepAlt;
    ActorLights lights;
    bool lightsOn = false;
    int zpos = 0;
    double refDepth = 0;
    int zoomVal = 0;
    int perCor = 100;
    // Shared, so that the dispatcher can keep an event alive while it fires:
    // a receiver that starts the next walk lets go of the one it was called through.
    std::shared_ptr<Event> previousWalkEvent;
    int footPointX = 0;
    int footPointY = 0;
    int talkClearRows = 0;
    int stepX[96] = {};
    int stepY[96] = {};
    int cycleStart[8] = {12, 24, 36, 48, 60, 72, 84, 0};
    int cycleEnd[8] = {23, 35, 47, 59, 71, 83, 95, 11};
    int standFrame[8] = {98, 99, 100, 101, 102, 103, 104, 97};
    int stepLeftFrame = 10;
    int stepRightFrame = 4;
    int shownDirection = -1;
    int directionTable[11] = {0, 6, 2, 0, 0, 7, 1, 0, 4, 5, 3};
    int axisMode = 0;
    int finalDirection = -1;
    bool turning = false;
    bool talking = false;
    int targetX = 0;
    int targetY = 0;
    bool walkEventDelivered = true;
    int type = 0;
    std::unique_ptr<PathFinder> pathFinder;
    std::unique_ptr<AnimLayer> talkLayer;
    bool savedInputFlag = false;
    std::shared_ptr<Event> walkEvent;
    const FileSystem* talkFiles = nullptr;

private:
    int dir() const { return direction & 7; }
    int walkMapValue(int px, int py) const;
    void moveOntoFreeCell(int& px, int& py) const;
    void walkStep();
    void arrive();
    void startTurn(int d);
    void bindWalk(int number);
    void markWalk(int reason);
    void playStepSound(AudioBuffer* sound);
};

}  // namespace qzt
