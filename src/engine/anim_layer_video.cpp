// The video side of animation layers, kept apart from the A16 side: video
// pictures are not wired in yet, so a video layer fails to load and no layer
// holds an AviImage for the operations below to work on.
#include "engine/anim_layer.h"

#include "engine/engine_globals.h"
#include "media/avi_image.h"

namespace qzt {

// Both here, where AviImage is a complete type.
AnimLayer::AnimLayer(EngineGlobals& engineGlobals) : globals(engineGlobals) {
    animated = true;
    imageCurrent = true;
}

AnimLayer::~AnimLayer() = default;

bool AnimLayer::loadVideo(const FoundFile& found, std::string* error) {
    if (!globals.openVideo) {
        if (error) *error = "kein Videodekoder: " + file;
        return false;
    }
    if (error) *error = "Animationsart noch nicht portiert: " + found.path;
    return false;
}

bool AnimLayer::renderVideo() { return false; }

bool AnimLayer::drawImageDirect(Surface565&, const Rect&) { return false; }

bool AnimLayer::videoNext() { return false; }

bool AnimLayer::videoSeek(int) { return false; }

void AnimLayer::videoRewind() {}

}  // namespace qzt
