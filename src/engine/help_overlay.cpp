// The help icon and the hint pages: loading their pictures, drawing the icon
// into the screen and a page into the scene surface.
#include "engine/help_overlay.h"

#include "engine/actor.h"
#include "engine/engine_globals.h"
#include "engine/scene.h"
#include "media/hlp_decode.h"

namespace qzt {

namespace {

// Icon and hint page take separate routes: the icon is drawn into globals.screen and counted in
// screenChanges, while a page is drawn into the scene's surface and passed on through
// blitSceneRect. setup must supply a scene before anything can load or show; the pictures are then
// loaded by load, which drawIcon also calls when the icon is absent. activeMask only borrows
// maskLeft or maskRight, so it is cleared whenever those are replaced or released.
constexpr int kIconX = 580;
constexpr Rect kIconPlace{kIconX, 0, 640, 60};
constexpr Rect kLeftText{20, 20, 300, 340};
constexpr Rect kRightText{340, 20, 620, 340};
constexpr int kRightMaskX = 320;
constexpr Rect kWholeScene{0, 0, 640, 420};

}  // namespace

HelpOverlay::HelpOverlay(EngineGlobals& engineGlobals) : globals(engineGlobals) {}

HelpOverlay::~HelpOverlay() = default;

// A null scene or an empty hook keeps the one set earlier. Without force, an icon already loaded
// ends the call before any reload or redraw.
void HelpOverlay::setup(Scene* gameScene, std::function<void()> clickHook, bool force) {
    if (gameScene) scene = gameScene;
    if (clickHook) showCurrentHint = std::move(clickHook);
    if (!force && icon) return;
    load(std::nullopt);
    if (iconShown) drawIcon();
}

void HelpOverlay::load(const std::optional<std::string>& iconName) {
    if (!scene) return;
    // The lookup result is remembered even when nothing was found; later calls without a name
    // reload from it.
    if (iconName) iconFile = scene->paths->findPath(*iconName);
    else if (!iconFile) return;
    icon = loadLayer(iconFile, kIconX, 0);
    if (!icon) return;
    // The page last shown may point at a mask that is about to be replaced.
    activeMask = nullptr;
    maskLeft = loadLayer(scene->paths->findPath("Helpmask.tcc"), 0, 0);
    if (!maskLeft) return;
    maskRight = loadLayer(scene->paths->findPath("Helpmaskr.tcc"), kRightMaskX, 0);
}

std::unique_ptr<Layer> HelpOverlay::loadLayer(const std::optional<FoundFile>& found, int px, int py) {
    if (!found) return nullptr;
    auto layer = std::make_unique<Layer>();
    if (!layer->load(*found, 0, nullptr)) return nullptr;
    layer->renderToSurface();
    layer->releaseImage(false);
    layer->setPos(px, py);
    layer->enable();
    layer->name = fileStem(found->path);
    return layer;
}

void HelpOverlay::iconOn() {
    if (!iconShown) drawIcon();
}

void HelpOverlay::iconOff() {
    if (iconShown) clearIcon();
}

void HelpOverlay::redrawIcon() {
    if (iconShown) drawIcon();
}

void HelpOverlay::drawIcon() {
    if (!icon) load(std::nullopt);
    if (!icon) return;
    icon->setPos(kIconX, 0);
    if (globals.screen) icon->draw(*globals.screen, 0, icon->srcRect, nullptr);
    ++globals.screenChanges;
    // Set even without a screen, so that redrawIcon can draw the icon once there is one. When no
    // icon could be loaded the flag stays as it was, and a later iconOn tries again.
    iconShown = true;
}

void HelpOverlay::clearIcon() {
    if (globals.screen)
        globals.screen->fill(kIconPlace.left, kIconPlace.top, kIconPlace.right, kIconPlace.bottom, 0);
    ++globals.screenChanges;
    iconShown = false;
}

void HelpOverlay::useLeft() {
    textRect = kLeftText;
    activeMask = maskLeft.get();
    if (activeMask) activeMask->setPos(0, 0);
}

void HelpOverlay::useRight() {
    textRect = kRightText;
    activeMask = maskRight.get();
    if (activeMask) activeMask->setPos(kRightMaskX, 0);
}

void HelpOverlay::show(std::string_view id) {
    if (!scene) return;
    const auto found = scene->paths->findFile(id, "hlp");
    if (!found || !found->fs) return;
    const auto bytes = found->fs->read(found->path);
    if (!bytes) return warn("Hinweisseite %s nicht lesbar", found->path.c_str());
    std::string text(bytes->begin(), bytes->end());
    hlpDecode(text);
    // Text after the first NUL is dropped, as a C string would end there.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    if (text.empty()) warn("Hinweisseite %s ist leer", found->path.c_str());

    const Actor* hero = scene->actors[0];
    // The page takes the half away from the hero: footX 319 puts it on the right, 320 on the left.
    // Without a hero it goes left.
    if (hero && hero->footX < 320) useRight();
    else useLeft();
    // A missing mask does not stop the page; the text is then drawn straight over the room.
    if (activeMask) activeMask->draw(*scene->surface, 1, activeMask->srcRect, nullptr);
    if (globals.drawWrappedText) globals.drawWrappedText(*scene->surface, textRect, text);
    if (globals.blitSceneRect) globals.blitSceneRect(kWholeScene);
    pageShown = true;
}

void HelpOverlay::close() {
    pageShown = false;
    // The page was painted into the scene's own surface, so the room has to be drawn anew to
    // remove it.
    if (scene) scene->invalidateAll();
}

void HelpOverlay::onIconClick() {
    if (showCurrentHint) showCurrentHint();
}

void HelpOverlay::release() {
    icon.reset();
    maskLeft.reset();
    maskRight.reset();
    // Its target has just been destroyed. iconFile is kept, so the next drawIcon can load
    // everything again.
    activeMask = nullptr;
}

}  // namespace qzt
