// Frames of a Dear ImGui context that draws nowhere.
#include "kit/headless_ui.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>

namespace qzt::test {

namespace {

constexpr const char* kWindow = "Test";

}  // namespace

// The new context becomes the current one only if no other is current, which is why the later
// calls that draw select context_ themselves.
HeadlessUi::HeadlessUi() {
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without an ini file no window position is loaded from an earlier run or saved for the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(1280, 960);
    // Textures are asked for and never made: nothing is drawn.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
}

HeadlessUi::HeadlessUi(ImVec2 windowSize) : HeadlessUi() { windowSize_ = windowSize; }

HeadlessUi::~HeadlessUi() { ImGui::DestroyContext(context_); }

void HeadlessUi::setDisplaySize(ImVec2 size) {
    ImGui::SetCurrentContext(context_);
    ImGui::GetIO().DisplaySize = size;
}

void HeadlessUi::frame(const std::function<void()>& body) {
    ImGui::SetCurrentContext(context_);
    // A fixed step keeps the timing independent of how fast the test runs; the library wants it
    // above zero.
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    // Both sides must be above zero to count as a fixed size; otherwise the window resizes itself
    // to its contents.
    const bool fixed = windowSize_.x > 0 && windowSize_.y > 0;
    if (fixed) ImGui::SetNextWindowSize(windowSize_);
    ImGui::Begin(kWindow, nullptr, fixed ? ImGuiWindowFlags_None : ImGuiWindowFlags_AlwaysAutoResize);
    body();
    ImGui::End();
    ImGui::Render();
}

bool HeadlessUi::click(const char* label, const std::function<void()>& body) {
    // A first frame makes the window and lays it out.
    frame(body);
    // The second frame shows the window at the size measured in the first, which hover then
    // searches.
    frame(body);
    return clickIn(ImGui::FindWindowByName(kWindow), label, body);
}

ImGuiWindow* HeadlessUi::openCombo() const {
    // The library names a combo box's popup "##Combo_" and a number, so the first 8 characters
    // tell it from other popups. Closed windows stay in the list, hence the test of Active.
    for (ImGuiWindow* window : context_->Windows)
        if (window->Active && (window->Flags & ImGuiWindowFlags_Popup) && std::strncmp(window->Name, "##Combo_", 8) == 0)
            return window;
    return nullptr;
}

bool HeadlessUi::clickInCombo(const char* label, const std::function<void()>& body) {
    ImGuiWindow* window = openCombo();
    return window && clickIn(window, label, body);
}

bool HeadlessUi::comboShowsEveryEntry() const {
    const ImGuiWindow* window = openCombo();
    return window && window->ScrollMax.y <= 0.0f;
}

std::string HeadlessUi::shownText(const std::function<void()>& body) {
    std::string shown;
    frame([&] {
        ImGui::LogToBuffer();
        body();
        // The text must be copied before LogFinish, which empties the buffer.
        shown = context_->LogBuffer.c_str();
        ImGui::LogFinish();
    });
    return shown;
}

std::optional<ImRect> HeadlessUi::itemRect(const char* label, const std::function<void()>& body) {
    frame(body);
    frame(body);
    ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
    if (!hover(window, label, body)) return std::nullopt;
    // From the point found, out to each edge a pixel at a time.
    const ImGuiID id = ImHashStr(label, 0, window->ID);
    const ImVec2 start = ImGui::GetIO().MousePos;
    // Walks from the start point one pixel and one frame at a time and returns the last point
    // still on the item; the step limit ends the walk if the item never stops being hovered.
    const auto reach = [&](float dx, float dy) {
        ImVec2 at = start;
        for (int step = 0; step < 4096; ++step) {
            const ImVec2 next(at.x + dx, at.y + dy);
            ImGui::GetIO().AddMousePosEvent(next.x, next.y);
            frame(body);
            if (context_->HoveredId != id) return at;
            at = next;
        }
        return at;
    };
    const ImVec2 left = reach(-1, 0), right = reach(1, 0), top = reach(0, -1), bottom = reach(0, 1);
    // The walks end on the last pixel inside, while a rectangle's maximum lies just outside: hits
    // from x 20 to 59 give 20 to 60, a width of 40.
    return ImRect(left.x, top.y, right.x + 1, bottom.y + 1);
}

std::optional<ImRect> HeadlessUi::tableRect(const char* id) const {
    ImGuiWindow* window = ImGui::FindWindowByName(kWindow);
    if (!window) return std::nullopt;
    // The window's id seeds the hash, so a table drawn under a pushed id is not found by its name
    // alone.
    const ImGuiTable* table = ImGui::TableFindByID(ImHashStr(id, 0, window->ID));
    if (!table) return std::nullopt;
    return table->OuterRect;
}

void HeadlessUi::clickAway(const std::function<void()>& body) {
    ImGuiIO& io = ImGui::GetIO();
    io.AddMousePosEvent(io.DisplaySize.x - 2, io.DisplaySize.y - 2);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame(body);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame(body);
}

// Tries a grid of points, 8 pixels apart across and 4 down, with a frame for each because
// HoveredId is set while items are drawn. A window of 80 by 40 takes at most 100 frames, and an
// item smaller than a grid cell can be missed. On success the pointer stays on the item, which
// clickIn and itemRect build on.
bool HeadlessUi::hover(ImGuiWindow* window, const char* label, const std::function<void()>& body) {
    if (!window) return false;
    ImGuiIO& io = ImGui::GetIO();
    const ImGuiID id = ImHashStr(label, 0, window->ID);
    const ImRect area = window->Rect();
    for (float y = area.Min.y + 1; y < area.Max.y; y += 4) {
        for (float x = area.Min.x + 1; x < area.Max.x; x += 8) {
            io.AddMousePosEvent(x, y);
            frame(body);
            if (context_->HoveredId == id) return true;
        }
    }
    return false;
}

bool HeadlessUi::clickIn(ImGuiWindow* window, const char* label, const std::function<void()>& body) {
    if (!hover(window, label, body)) return false;
    ImGuiIO& io = ImGui::GetIO();
    // Press and release get a frame each, since an ordinary button acts on the release.
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, true);
    frame(body);
    io.AddMouseButtonEvent(ImGuiMouseButton_Left, false);
    frame(body);
    frame(body);  // a list that opened gets its size
    return true;
}

}  // namespace qzt::test
