// Still layers: loading, tweens, colour adds, hit transparency and drawing.
#include "engine/layer.h"

#include "engine/area.h"
#include "engine/engine_globals.h"

#include <cmath>

namespace qzt {

namespace {


// A picture takes one of two ways to the surface: planes with alpha go through the sprite, while a
// BMP or a TCC without alpha is copied from `image`. load() chooses by setting hasPlanes, and hit
// tests, rectangles and colour changes depend on that flag and imageValid. tweenTo() only stores
// targets and deltas; update() then moves the layer one step per call. Position and zoom changes
// end in refreshArea(), so that the hotspot follows. needsRedraw carries changes to draw(), which
// clears it once the layer is dealt with.
bool outsideRoom(const Rect& r) { return r.left > 639 || r.top > 359 || r.right < 1 || r.bottom < 1; }

Rect clipToRoom(const Rect& r) {
    Rect c{std::max(r.left, kRoomRect.left), std::max(r.top, kRoomRect.top), std::min(r.right, kRoomRect.right),
           std::min(r.bottom, kRoomRect.bottom)};
    return c.empty() ? Rect{} : c;
}


}  // namespace

Layer::~Layer() = default;

// The kind comes from the file name, not from the bytes. hasImage is set before anything is
// decoded, so it tells that the file was read, not that its picture is usable.
std::optional<std::vector<uint8_t>> Layer::readPicture(const FoundFile& found, uint16_t key, std::string* error) {
    file = found.path;
    std::optional<std::vector<uint8_t>> bytes;
    if (found.fs) bytes = found.fs->read(found.path);
    if (!bytes) {
        if (error) *error = "Datei fehlt: " + found.path;
        return std::nullopt;
    }
    kind = layerKindFromName(found.path);
    hasImage = true;
    colorKey = key;
    if (visible) needsRedraw = true;
    return bytes;
}

bool Layer::load(const FoundFile& found, uint16_t key, std::string* error) {
    std::optional<std::vector<uint8_t>> bytes = readPicture(found, key, error);
    if (!bytes) return false;

    if (kind == LayerKind::Bmp) {
        if (!loadBmp565(*bytes, image, error)) return false;
        width = static_cast<int32_t>(image.width);
        height = static_cast<int32_t>(image.height);
        hasPlanes = false;
        // With imageValid false a BMP takes no colour add, and isTransparentAt() calls it solid
        // everywhere.
        imageValid = false;
    } else if (kind == LayerKind::Tcc) {
        dirtyAlpha = true;
        sprite.useAlphaBounds = true;
        TccImage picture;
        if (!picture.load(*bytes, error)) return false;
        // The packed bytes are kept because each colour change decodes the planes afresh from
        // them.
        tccBytes = std::move(*bytes);
        tccPlanes = std::move(picture.planes);
        sprite.calcAlphaBounds(tccPlanes);
        width = static_cast<int32_t>(tccPlanes.width);
        height = static_cast<int32_t>(tccPlanes.height);
        hasPlanes = !tccPlanes.alpha.empty();
        imageValid = true;
        if (!hasPlanes) renderOpaqueImage();
    } else {
        if (error) *error = "Ebenenart noch nicht portiert: " + found.path;
        return false;
    }
    srcRect = zoomRect = Rect{0, 0, width, height};
    return true;
}

// A target of 0 means "leave this value alone", both in the steps and at the end. Moving x from 10
// to 20 in 4 steps gives 12.5, 15, 17.5 and then the target itself, so rounding in the deltas
// can't leave the layer beside its goal.
bool Layer::update(EngineGlobals& globals) {
    if (tweenSteps == 0) return true;
    --tweenSteps;
    const bool colourTween = tweenTarget[4] != 0 || tweenTarget[5] != 0 || tweenTarget[6] != 0;
    if (tweenSteps != 0) {
        x += tweenDelta[0];
        y += tweenDelta[1];
        z += tweenDelta[2];
        zoom += tweenDelta[3];
        if (colourTween) {
            // Targets and deltas are stored red, blue, green, but tweenColor red, green, blue;
            // hence the crossed indices. The running sums stay doubles so that fractions add up:
            // red from 10 to 40 in 4 steps shows 17, 25, 32, 40.
            tweenColor[0] += tweenDelta[4];
            tweenColor[1] += tweenDelta[6];
            tweenColor[2] += tweenDelta[5];
            redAdd = truncToInt(tweenColor[0]);
            greenAdd = truncToInt(tweenColor[1]);
            blueAdd = truncToInt(tweenColor[2]);
            applyImageColor(redAdd, greenAdd, blueAdd);
        }
    } else {
        if (tweenTarget[0] != 0) x = tweenTarget[0];
        if (tweenTarget[1] != 0) y = tweenTarget[1];
        if (tweenTarget[2] != 0) z = tweenTarget[2];
        if (tweenTarget[3] != 0) zoom = tweenTarget[3];
        if (colourTween) {
            redAdd = truncToInt(tweenTarget[4]);
            blueAdd = truncToInt(tweenTarget[5]);
            greenAdd = truncToInt(tweenTarget[6]);
            applyImageColor(redAdd, greenAdd, blueAdd);
        }
        if (tweenEvent) tweenEvent->mark(globals, kTweenDone);
    }
    // updateZoomRect() refreshes the area itself, so either branch does it once.
    if (tweenTarget[3] != 0) updateZoomRect();
    else refreshArea();
    needsRedraw = true;
    return true;
}

// A still's `image` is filled at load, so there is nothing to render here.
bool Layer::renderToSurface() { return hasImage; }

bool Layer::drawImageDirect(Surface565&, const Rect&) { return false; }

const TccPlanes& Layer::planes() const { return tccPlanes; }

// Drawn at its own size, without depth or transparency, so that position, depth and clipping are
// left to draw().
void Layer::renderOpaqueImage() {
    Surface565 target(width, height);
    sprite.draw(target, tccPlanes, Rect{0, 0, width, height}, 0, nullptr, 0, 100);
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    image.pixels = std::move(target.pixels);
}

// The planes are decoded again even if the add is the same; only the redraw depends on a real
// change. New planes need their alpha bounds measured again, since getRect() uses them.
void Layer::applyImageColor(int red, int green, int blue) {
    if (kind != LayerKind::Tcc || !imageValid) return;
    const TccColorAdd add{red, green, blue};
    const bool changed = add != colorAdd;
    colorAdd = add;
    if (!tccRedecode(tccBytes, tccPlanes, colorAdd)) return;
    if (sprite.useAlphaBounds) sprite.calcAlphaBounds(tccPlanes);
    // Opaque pictures are drawn from their rendered image, which must follow
    // the new colours (the game menu darkens its save button this way).
    if (!hasPlanes) renderOpaqueImage();
    if (changed && visible) needsRedraw = true;
}

void Layer::setPos(int newX, int newY) {
    x = newX;
    y = newY;
    if (visible) needsRedraw = true;
    refreshArea();
}

void Layer::setColor(int red, int green, int blue) {
    redAdd = red;
    greenAdd = green;
    blueAdd = blue;
    applyImageColor(red, green, blue);
}

void Layer::tweenTo(double toX, double toY, double toZ, double toZoom, int red, int green, int blue, int steps,
                    int eventNumber) {
    // No steps is one: the layer's next step places it and marks the tween
    // done, so that a script waiting for it goes on. A negative count would
    // never reach its end.
    if (steps <= 0) steps = 1;
    tweenSteps = steps;
    const double targets[7] = {toX, toY, toZ, toZoom, double(red), double(blue), double(green)};
    std::copy(std::begin(targets), std::end(targets), tweenTarget);
    if (eventNumber != 0) {
        if (!tweenEvent) tweenEvent = std::make_unique<Event>();
        tweenEvent->bind(eventNumber);
    }
    const double current[4] = {x, y, z, zoom};
    // Deltas start from where the layer is now, so a tween begun during another carries on from
    // the current position.
    for (int i = 0; i < 4; ++i) tweenDelta[i] = targets[i] != 0 ? (targets[i] - current[i]) / steps : 0;
    tweenColor[0] = redAdd;
    tweenColor[1] = greenAdd;
    tweenColor[2] = blueAdd;
    tweenDelta[4] = red != 0 ? (red - redAdd) / double(steps) : 0;
    tweenDelta[5] = blue != 0 ? (blue - blueAdd) / double(steps) : 0;
    tweenDelta[6] = green != 0 ? (green - greenAdd) / double(steps) : 0;
}

// Unzoomed planes with alpha report only their alpha bounds, other pictures their whole size. The
// sums are made in 64 bits and then held at the int limits.
Rect Layer::getRect() const {
    Rect base = srcRect;
    if (zoom != 100) base = zoomRect;
    else if (hasPlanes && imageValid && dirtyAlpha) base = sprite.alphaBounds;
    const int64_t dx = truncToInt(x), dy = truncToInt(y);
    return Rect{saturatedInt(base.left + dx), saturatedInt(base.top + dy), saturatedInt(base.right + dx),
                saturatedInt(base.bottom + dy)};
}

// True lets a click pass through at this screen point. Alpha below 0x80 counts as transparent;
// without alpha, a pixel is transparent only if all three colours are 0.
bool Layer::isTransparentAt(int px, int py) const {
    if (!imageValid) return false;
    int64_t lx = px - truncToInt(x);
    int64_t ly = py - truncToInt(y);
    if (zoom != 100) {
        const int z100 = truncToInt(zoom);
        if (z100 == 0) return true;
        // Back from screen to picture pixels: at zoom 200, a point 30 pixels in reads picture
        // pixel 15. A zoom cut to 0 has returned already, as it would divide by zero.
        lx = lx * 100 / z100;
        ly = ly * 100 / z100;
    }
    const TccPlanes& p = planes();
    const int64_t index = int64_t(p.width) * ly + lx;
    if (!p.alpha.empty()) return index < 0 || index >= int64_t(p.alpha.size()) || p.alpha[size_t(index)] < 0x80;
    for (const std::vector<uint8_t>* plane : {&p.red, &p.green, &p.blue})
        if (index >= 0 && index < int64_t(plane->size()) && (*plane)[size_t(index)] != 0) return false;
    return true;
}

void Layer::setZoom(int percent) {
    zoom = percent;
    updateZoomRect();
}

// At zoom 100 the old zoomRect stays, because getRect() doesn't look at it then. Otherwise the
// edges are cut toward zero: a 64-pixel width at 33 percent becomes 21.
void Layer::updateZoomRect() {
    if (zoom != 100) {
        const int64_t z100 = truncToInt(zoom);
        zoomRect = Rect{srcRect.left, srcRect.top, static_cast<int>(z100 * srcRect.right / 100),
                        static_cast<int>(z100 * srcRect.bottom / 100)};
    }
    refreshArea();
}

// Only an area tied to a layer moves; one without a layer keeps its own rectangle.
void Layer::refreshArea() {
    if (area && area->layer) {
        area->rect = area->layer->getRect();
        area->markGrid(area->rect);
    }
}

void Layer::enable() {
    if (!visible) {
        visible = true;
        needsRedraw = true;
    }
}

// Hiding also switches the hotspot off, and enable() doesn't switch it on again.
void Layer::disable() {
    if (visible) {
        needsRedraw = true;
        visible = false;
        deactivateArea();
    }
}

void Layer::deactivateArea() {
    if (area) area->active = false;
}

// Only the valid mark goes; the pixels stay in memory. Without force, a picture with planes keeps
// its mark.
void Layer::releaseImage(bool force) {
    if (imageValid && (force || !hasPlanes)) imageValid = false;
}

void Layer::setZ(double n) {
    if (z != n) {
        oldZ = z;
        z = n;
    }
}

// True also covers having nothing to show, as when the layer is hidden or outside the room; false
// means that it could not be drawn.
bool Layer::draw(Surface565& target, int transparent, const Rect& source, const ZMap* depthMap, const Rect* clip) {
    if (!hasImage) return false;
    if (!visible) {
        needsRedraw = false;
        return true;
    }
    if (source.right < source.left) return false;
    const Rect screen = getRect();
    lastRect = screen;
    if (dirtyAlpha) {
        ++lastRect.right;
        ++lastRect.bottom;
    }
    // A layer 60 high at y 360 fills the inventory strip. It lies below the room's last row, 359,
    // so the room test would drop it.
    const bool band = truncToInt(y) == 360 && height == 60;
    if (!band) {
        lastRect = clipToRoom(lastRect);
        if (outsideRoom(screen)) {
            needsRedraw = false;
            return true;
        }
    }
    const ZMap* depth = depthMap && !depthMap->depth.empty() ? depthMap : nullptr;

    if (kind == LayerKind::Avi) {
        const bool directDraw = transparent == 0 && zoom == 100 && direct;
        // For a video hasPlanes records whether it was last drawn directly. A change of mode makes
        // `image` stale, so that the copying path renders it again.
        if (directDraw != hasPlanes) {
            hasPlanes = directDraw;
            imageCurrent = false;
        }
        if (directDraw) {
            if (!drawImageDirect(target, screen)) return false;
            needsRedraw = false;
            return true;
        }
    }
    if (hasPlanes) {
        if (!sprite.draw(target, planes(), screen, transparent, zBuffered ? depth : nullptr, truncToInt(z), truncToInt(zoom),
                         clip))
            return false;
        needsRedraw = false;
        return true;
    }

    if (!imageCurrent && !renderToSurface()) return false;
    // The copy below can't scale; only the sprite path handles zoom.
    if (zoom != 100) return false;
    const int64_t imageWidth = image.width, imageHeight = image.height;
    if (source.empty() || source.left < 0 || source.top < 0 || source.right > imageWidth ||
        source.bottom > imageHeight)
        return false;
    const int64_t dx = int64_t(source.left) + screen.left, dy = int64_t(source.top) + screen.top;
    const int64_t w = source.right - source.left, h = source.bottom - source.top;
    // A picture reaching over the surface's edge shows the part inside it:
    // the game menu's panels slide in from beyond the edges.
    int64_t firstRow = std::max<int64_t>(0, -dy), endRow = std::min<int64_t>(h, target.height - dy);
    // A panel 200 wide at x -50 has first 50 and end 200, so its right 150 columns land at x 0 to
    // 149. The clip window can only narrow this range.
    int64_t first = std::max<int64_t>(0, -dx), end = std::min<int64_t>(w, target.width - dx);
    if (clip) {
        firstRow = std::max<int64_t>(firstRow, clip->top - dy);
        endRow = std::min<int64_t>(endRow, clip->bottom - dy);
        first = std::max<int64_t>(first, clip->left - dx);
        end = std::min<int64_t>(end, clip->right - dx);
    }
    // Testing first < end here keeps a range that the edges or the clip emptied from reaching the
    // copy with a negative length.
    for (int64_t row = firstRow; row < endRow && first < end; ++row) {
        const uint16_t* from = image.pixels.data() + (source.top + row) * imageWidth + source.left + first;
        uint16_t* to = target.pixels.data() + (dy + row) * target.width + dx + first;
        if (transparent) {
            for (int64_t i = 0; i < end - first; ++i)
                if (from[i] != colorKey) to[i] = from[i];
        } else {
            std::copy(from, from + (end - first), to);
        }
    }
    needsRedraw = false;
    return true;
}

}  // namespace qzt
