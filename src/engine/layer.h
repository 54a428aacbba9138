// One drawable of a room: a still BMP or TCC picture with position, depth,
// zoom, colour add, visibility, an optional hotspot that follows it and its
// events. The base of animation layers and actors.
#pragma once

#include "data/data_paths.h"
#include "engine/event.h"
#include "media/image565.h"
#include "media/scene_desc.h"
#include "media/surface565.h"
#include "media/tcc_image.h"
#include "media/tcc_sprite.h"
#include "media/z_map.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qzt {

class Area;
struct EngineGlobals;

// A position or edge at the int limits, from a save or a script, stays at
// the limit instead of wrapping round.
inline int saturatedInt(int64_t v) {
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
}

// The game's doubles become pixels by cutting toward zero.
inline int truncToInt(double v) { return static_cast<int>(v); }

// The room above the inventory strip, where layers are clipped.
constexpr Rect kRoomRect{0, 0, kRoomWidth, kRoomHeight};

class Layer {
public:
    Layer() = default;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;
    virtual ~Layer();

    virtual bool load(const FoundFile& found, uint16_t key, std::string* error);
    virtual bool update(EngineGlobals& globals);
    virtual bool renderToSurface();
    virtual bool drawImageDirect(Surface565& target, const Rect& r);
    virtual const TccPlanes& planes() const;
    virtual void applyImageColor(int red, int green, int blue);
    virtual void setPos(int newX, int newY);

    void setColor(int red, int green, int blue);
    void tweenTo(double toX, double toY, double toZ, double toZoom, int red, int green, int blue, int steps,
                 int eventNumber);
    Rect getRect() const;
    bool isTransparentAt(int px, int py) const;
    void setZoom(int percent);
    void updateZoomRect();
    void refreshArea();
    void enable();
    void disable();
    void deactivateArea();
    void releaseImage(bool force);
    void setZ(double n);
    // With a clip window only the pixels inside it are drawn; a video drawn
    // straight into the screen is drawn whole.
    bool draw(Surface565& target, int transparent, const Rect& source, const ZMap* depthMap,
              const Rect* clip = nullptr);

    std::string name;
    std::string file;
    LayerKind kind = LayerKind::Bmp;
    double x = 0;
    double y = 0;
    double z = 1;
    double zoom = 100;
    bool direct = false;
    double oldZ = -1;
    bool zBuffered = true;
    int32_t redAdd = 0;
    int32_t blueAdd = 0;
    int32_t greenAdd = 0;
    int32_t tweenSteps = 0;
    int32_t fps = 10;
    bool running = false;
    bool hasPlanes = false;
    bool dirtyAlpha = false;
    bool needsRedraw = false;
    bool visible = false;
    bool playing = false;
    bool looping = false;
    int32_t playState = 0;
    bool hideWhenDone = false;
    bool finished = false;
    bool animated = false;
    std::unique_ptr<Event> endEvent;
    std::unique_ptr<Event> frameEvent;
    std::unique_ptr<Event> countEvent;
    std::unique_ptr<Event> tweenEvent;
    Area* area = nullptr;
    bool hasImage = false;
    uint16_t colorKey = 0;
    int32_t width = 0;
    int32_t height = 0;
    Rect srcRect;
    Rect zoomRect;
    Rect lastRect;
    double tweenTarget[7] = {};  // x, y, z, zoom, red, blue, green
    double tweenColor[3] = {};   // red, green, blue
    double tweenDelta[7] = {};
    Image565 image;
    TccPlanes tccPlanes;
    std::vector<uint8_t> tccBytes;
    TccColorAdd colorAdd;
    TccSprite sprite;
    bool imageValid = false;
    bool imageCurrent = true;

protected:
    // The first steps of every load: the file's bytes, its kind and the key;
    // "Datei fehlt: " and the path when it cannot be read.
    std::optional<std::vector<uint8_t>> readPicture(const FoundFile& found, uint16_t key, std::string* error);

private:
    // A TCC picture without alpha is drawn from `image`: its planes rendered opaque.
    void renderOpaqueImage();
};

}  // namespace qzt
