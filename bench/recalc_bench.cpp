// One full recalculation sweep of a 96 x 512 sheet in which every cell holds the same kind
// of formula.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/program_state.h"
#include "core/routines.h"
#include "formula/engine.h"
#include "platform/platform.h"
#include "tests/support/sheet_setup.h"
#include "screen/grid.h"

namespace {

using namespace qm;

struct Sheet {
    std::filesystem::path dir;
    std::unique_ptr<HeadlessPlatform> plat;
    ProgramState s;

    explicit Sheet(const std::string& formula) {
        dir = std::filesystem::temp_directory_path() / ("qm_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        plat = std::make_unique<HeadlessPlatform>(dir);
        s.plat = plat.get();
        testing_support::set_up_formula_sheet(s, "VG0" + formula, 1.0f);
        s.last_used_col = kSheetCols - 1;
        s.last_used_row = kSheetRows - 1;
    }
    ~Sheet() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void sweep(benchmark::State& state, const char* formula) {
    Sheet sheet(formula);
    recalculate_sheet(sheet.s);   // first sweep fills the caches
    for (auto _ : state) {
        recalculate_sheet(sheet.s);
        benchmark::DoNotOptimize(sheet.s.cell_value.data());
    }
    state.SetItemsProcessed(state.iterations() * kSheetCols * kSheetRows);
}

void BM_ConstantExpression(benchmark::State& st) { sweep(st, "1+2*3-4/5"); }
void BM_TwoReferences(benchmark::State& st) { sweep(st, "A1+B2"); }
void BM_Sum10Cells(benchmark::State& st) { sweep(st, "@SUM(A1:A10)"); }
void BM_SumWholeColumn(benchmark::State& st) { sweep(st, "@SUM(A1:A512)"); }
void BM_NestedIf(benchmark::State& st) { sweep(st, "@IF(A1>0,@IF(B1>0,1,2),3)"); }

// What an entry on a full sheet of two-reference formulas costs: the entered formula
// evaluated, the automatic sweep and the redraw.  Within one 60 Hz frame (16.7 ms).
void BM_EntryRedrawTwoReferences(benchmark::State& state) {
    Sheet sheet("A1+B2");
    ProgramState& s = sheet.s;
    count_visible_cols(s);
    recalculate_sheet(s);
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        s.cursor_col = 3;
        s.cursor_row = 5;
        s.text_at(3, 5) = flip ? "VG0A1+B3" : "VG0A1+B2";
        s.work_text = s.text_at(3, 5).substr(3);
        s.eval_col = 3;
        s.eval_row = 5;
        evaluate_formula(s);
        s.value_at(3, 5) = s.eval_result;
        recalculate_sheet(s);
        redraw_sheet(s);
        benchmark::DoNotOptimize(s.cell_value.data());
    }
}

BENCHMARK(BM_ConstantExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum10Cells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumWholeColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedIf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryRedrawTwoReferences)->Unit(benchmark::kMillisecond);

}  // namespace
