// The video side of animation layers, kept apart from the A16 side: the
// host's factory gives a frame source, an AviImage numbers its frames and
// copies them into the layer's picture or straight into the screen.
#include "engine/anim_layer.h"

#include "engine/engine_globals.h"
#include "media/avi_image.h"

#include <algorithm>

namespace qzt {

namespace {

// The screen holds the 60-row top strip above the scene's rows.
constexpr int kScreenRowOffset = 60;

}  // namespace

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
    std::unique_ptr<VideoDecoder> decoder = globals.openVideo(found, error);
    video = std::make_unique<AviImage>();
    if (!decoder || !video->load(std::move(decoder))) {
        video.reset();
        return false;
    }
    frame = -1;
    width = video->width;
    height = video->height;
    // A damaged stream may report a size of zero or less: the picture is then
    // empty and the frames are copied nowhere.
    image.width = static_cast<uint32_t>(std::max(0, width));
    image.height = static_cast<uint32_t>(std::max(0, height));
    image.pixels.assign(size_t(image.width) * image.height, 0);
    imageCurrent = false;
    return true;
}

bool AnimLayer::renderVideo() {
    const AviImage::Target target{&image, static_cast<int>(image.width), static_cast<int>(image.height),
                                  image.pixels.data()};
    return video->draw(target, Rect{0, 0, target.width, target.height});
}

bool AnimLayer::drawImageDirect(Surface565&, const Rect& r) {
    Surface565* screen = globals.screen;
    if (!video || !screen) return false;
    const AviImage::Target target{screen, screen->width, screen->height, screen->pixels.data()};
    ++globals.screenChanges;
    return video->draw(target, Rect{r.left, r.top + kScreenRowOffset, r.right, r.bottom + kScreenRowOffset});
}

bool AnimLayer::videoNext() { return video->next(); }

bool AnimLayer::videoSeek(int n) { return video->seek(n); }

void AnimLayer::videoRewind() { video->rewind(); }

}  // namespace qzt
