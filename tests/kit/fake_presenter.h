// A Presenter without output for tests of its callers: it reports a chosen
// kind, refuses settings on request, maps window positions by a fixed scale
// and offset and counts the frames it was handed and what it was asked to
// present. Like the real ones it draws nothing for a plain present while
// nothing changed, and it remembers what its window shows, on request every
// picture it showed.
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
    void setFrame(const uint16_t* pixels, int width, int height) override {
        ++frames;
        dirty_ = true;
        if (keepShown) frame_.assign(pixels, pixels + size_t(width) * size_t(height));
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
        if (keepShown) shown.push_back({frame_, uiPresents + plainPresents});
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
    // With keepShown, every present that drew: the frame's pixels and the
    // presents asked for until then, itself included (one per frame step).
    struct Shown {
        std::vector<uint16_t> pixels;
        int asked;
    };
    bool keepShown = false;
    std::vector<Shown> shown;

private:
    int kind_;
    std::vector<uint16_t> frame_;
};

}  // namespace qzt::test
