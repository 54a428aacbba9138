// The cost of the engine's text drawing: one status line per textOut, and one
// subtitle wrapped and drawn into its 400-pixel box.
#include "media/font.h"
#include "media/text_layout.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Microseconds per iteration, timed around the whole loop.
class PerCall {
public:
    // The clock starts here, so the object has to be made after the font, text and surface are
    // ready; whatever runs between this and the end of the scope is in the figure.
    explicit PerCall(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
    // Writes the counter when the benchmark function returns, after the loop has ended and the
    // iteration count is final. With no iterations the counter is left out instead of dividing by
    // zero.
    ~PerCall() {
        const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start_;
        if (state_.iterations() > 0) state_.counters["us/call"] = spent.count() / double(state_.iterations());
    }

private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point start_;
};

// On false the benchmark is already marked as skipped, so the caller only has to return before its
// loop.
bool openSystemFont(benchmark::State& state, qzt::Font& font, int cellHeight) {
    if (font.open(qzt::Font::findSystemFont(false, false), cellHeight, nullptr)) return true;
    state.SkipWithError("no system font");
    return false;
}

void BM_StatusLineTextOut(benchmark::State& state) {
    qzt::Font font;
    if (!openSystemFont(state, font, 12)) return;
    // The umlauts are single bytes, so line.size() below counts characters: 40.
    const std::string line = "Benutze Schl\xFC" "ssel mit der T\xFCr zum Keller";  // 40 characters
    qzt::Surface565 screen(640, 480);
    const qzt::Rect strip{0, 420, 640, 480};
    PerCall perCall(state);
    for (auto _ : state) {
        font.textOut(screen, 320, 440, line, qzt::TextAlign::Center, 0xFFFF, &strip);
        benchmark::ClobberMemory();
    }
    state.counters["chars"] = double(line.size());
}
BENCHMARK(BM_StatusLineTextOut);

void BM_SubtitleWrapAndDraw(benchmark::State& state) {
    qzt::Font font;
    if (!openSystemFont(state, font, 15)) return;
    std::string subtitle;
    while (subtitle.size() < 300) subtitle += "Ich glaube, der alte Kapit\xE4n hat den Schl\xFC" "ssel im Leuchtturm versteckt. ";
    // The sentence has 72 bytes: four copies give 288, so a fifth is added and the 360 are cut
    // back to 300.
    subtitle.resize(300);
    qzt::Surface565 scene(640, 420);
    const qzt::Rect box{120, 250, 520, 360};
    size_t lines = 0;
    PerCall perCall(state);
    for (auto _ : state) {
        // Wraps to 520 - 120 = 400 pixels; the sum of the line counts keeps the result in use.
        lines += qzt::wrapText(font, subtitle, box.right - box.left).size();
        qzt::drawTextWordBreak(font, scene, box, subtitle, 0xFFFF);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(lines);
}
BENCHMARK(BM_SubtitleWrapAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace
