// A Dear ImGui context without window or renderer, driven frame by frame by a
// test; items are clicked with the mouse, found by their label.
#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <functional>
#include <optional>
#include <string>

namespace qzt::test {

class HeadlessUi {
public:
    HeadlessUi();
    // "Test" of a fixed size, as a panel whose controls fill its width;
    // otherwise it fits its contents.
    explicit HeadlessUi(ImVec2 windowSize);
    ~HeadlessUi();
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    // The screen's size, 1280x960 unless set.
    void setDisplaySize(ImVec2 size);

    // One frame; body runs inside the window "Test".
    void frame(const std::function<void()>& body);
    // Moves the pointer over "Test" until the item of that label is under it
    // (disabled items too), then presses and releases the left button; false
    // when no such item was drawn.
    bool click(const char* label, const std::function<void()>& body);
    // The same over the open list of a combo box.
    bool clickInCombo(const char* label, const std::function<void()>& body);

    // A click on empty space, which closes an open list.
    void clickAway(const std::function<void()>& body);

    // True when a combo box's list is open and holds every entry without
    // scrolling.
    bool comboShowsEveryEntry() const;

    // The texts one frame writes (labels, previews, plain text), one per
    // line as the library logs them.
    std::string shownText(const std::function<void()>& body);

    // The rectangle of the item of that label, found by moving the pointer
    // over "Test" as click does; none when no such item was drawn.
    std::optional<ImRect> itemRect(const char* label, const std::function<void()>& body);

    // The outer rectangle of the table of that id in "Test", as last drawn.
    std::optional<ImRect> tableRect(const char* id) const;

private:
    ImGuiWindow* openCombo() const;
    bool hover(ImGuiWindow* window, const char* label, const std::function<void()>& body);
    bool clickIn(ImGuiWindow* window, const char* label, const std::function<void()>& body);

    ImGuiContext* context_ = nullptr;
    ImVec2 windowSize_{};
};

}  // namespace qzt::test
