// A Presenter without output for tests of its callers: it reports a chosen
// kind, refuses settings on request, maps window positions by a fixed scale
// and offset and counts the frames it was handed and what it was asked to
// present. Like the real ones it draws nothing for a plain present while
// nothing changed, and it remembers what its window shows.
#pragma once

#include "render/presenter.h"

#include <string>
#include <vector>

namespace qzt::test {

class FakePresenter : public Presenter {
public:
    explicit FakePresenter(int kind = kOpenGl) : kind_(kind) {}

    int kind() const override { return kind_; }
    std::string info() const override { return "Testausgabe"; }
    void imguiInit() override {}
    void imguiShutdown() override {}
    void imguiNewFrame() override {}
    // Every frame handed over counts as changed.
    void setFrame(const uint16_t*, int, int) override {
        ++frames;
        dirty_ = true;
    }
    void clearFrame() override { dirty_ = true; }
    bool setDisplay(const DisplaySettings& settings, std::string* err) override {
        display_ = settings;
        dirty_ = true;
        applied.push_back(settings);
        if (refuse && err) *err = refusal;
        return !refuse;
    }
    void present(bool drawUi, SDL_Surface** shot) override {
        (drawUi ? uiPresents : plainPresents) += 1;
        if (!drawUi && !shot && !dirty_) return;
        dirty_ = false;
        ++drawn;
        uiShown = drawUi;
    }
    // Window = frame * scale + offset.
    void windowToFrame(float wx, float wy, float* fx, float* fy) const override {
        *fx = (wx - offsetX) / scale;
        *fy = (wy - offsetY) / scale;
    }

    bool refuse = false;
    std::string refusal;
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::vector<DisplaySettings> applied;
    int uiPresents = 0;
    int plainPresents = 0;
    int frames = 0;  // handed over with setFrame
    int drawn = 0;   // presents that drew into the window
    bool uiShown = false;  // the window shows a user interface over the frame

private:
    int kind_;
};

}  // namespace qzt::test
