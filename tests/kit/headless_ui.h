// A Dear ImGui context without window or renderer, driven frame by frame by a
// test; items are clicked with the mouse, found by their label.
#pragma once

#include <functional>

struct ImGuiContext;
struct ImGuiWindow;

namespace qzt::test {

class HeadlessUi {
public:
    HeadlessUi();
    ~HeadlessUi();
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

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

private:
    bool clickIn(ImGuiWindow* window, const char* label, const std::function<void()>& body);

    ImGuiContext* context_ = nullptr;
};

}  // namespace qzt::test
