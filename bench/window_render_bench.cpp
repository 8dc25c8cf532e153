// What the window spends on the text screen's picture: the idle program redraws its clock
// once a second, so one changed row must cost a small part of the 20 ms a second that an
// idle program may use (2% of a core).
#include <benchmark/benchmark.h>

#include "platform/window_font.h"
#include "platform/window_render.h"

using namespace qm;

namespace {

TextScreen::Snapshot sheet_screen() {
    TextScreen::Snapshot s;
    s.cols = 80;
    s.rows = 25;
    s.cells.resize(80 * 25 * 2);
    for (size_t i = 0; i < s.cells.size(); i += 2) {
        s.cells[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
        s.cells[i + 1] = 0x1E;
    }
    return s;
}

std::shared_ptr<win::GlyphAtlas> font() {
    const std::string file = win::find_monospace_font(true);
    auto atlas = file.empty() ? nullptr : win::atlas_from_font_file(file, 20, true);
    return atlas ? atlas : win::builtin_atlas();
}

void BM_WholeScreen(benchmark::State& state) {
    const auto atlas = font();
    const auto snap = sheet_screen();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    for (auto _ : state) {
        win::render_screen(snap, *atlas, nullptr, true, rgba, w, h);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_WholeScreen);

void BM_ClockRowChanged(benchmark::State& state) {
    const auto atlas = font();
    auto before = sheet_screen();
    auto after = before;
    for (int c = 60; c < 70; ++c) after.cells[(24 * 80 + c) * 2] = '0' + c % 10;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    win::render_screen(before, *atlas, nullptr, true, rgba, w, h);
    for (auto _ : state) {
        win::render_screen(after, *atlas, nullptr, true, rgba, w, h, &before);
        std::swap(before, after);
        benchmark::DoNotOptimize(rgba.data());
    }
}
BENCHMARK(BM_ClockRowChanged);

void BM_UnchangedScreen(benchmark::State& state) {
    const auto atlas = font();
    const auto snap = sheet_screen();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    win::render_screen(snap, *atlas, nullptr, true, rgba, w, h);
    for (auto _ : state) {
        const auto painted = win::render_screen(snap, *atlas, nullptr, true, rgba, w, h, &snap);
        benchmark::DoNotOptimize(painted);
    }
}
BENCHMARK(BM_UnchangedScreen);

}  // namespace
