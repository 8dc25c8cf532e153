// One full recalculation sweep of a 96 x 512 sheet in which every cell holds the same kind
// of formula, and an entry with its automatic sweep and redraw.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/sheet_kinds.h"
#include "core/program_state.h"
#include "formula/formula.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/temp_folder.h"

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

// A formula of numbers alone keeps its value: the sweep checks each cell's text and stores the
// kept value, evaluating nothing (the sweep's own cost per cell).
void BM_ConstantExpression(benchmark::State& st) { sweep(st, "1+2*3-4/5"); }
void BM_TwoReferences(benchmark::State& st) { sweep(st, "A1+B2"); }
void BM_Sum10Cells(benchmark::State& st) { sweep(st, "@SUM(A1:A10)"); }
void BM_SumWholeColumn(benchmark::State& st) { sweep(st, "@SUM(A1:A512)"); }
void BM_NestedIf(benchmark::State& st) { sweep(st, "@IF(A1>0,@IF(B1>0,1,2),3)"); }

// An entry at (col, row) as value entry makes it on a sheet recalculated automatically: the
// cell's text stored and evaluated, then the sweep and the redraw.
void enter_and_redraw(ProgramState& s, int col, int row, const ByteString& text) {
    s.cursor_col = static_cast<int16_t>(col);
    s.cursor_row = static_cast<int16_t>(row);
    s.write_text(col, row, text);
    s.work_text = text.substr(3);
    s.eval_col = static_cast<int16_t>(col);
    s.eval_row = static_cast<int16_t>(row);
    evaluate_formula(s);
    s.value_at(col, row) = s.eval_result;
    recalculate_sheet(s);
    redraw_sheet(s);
    benchmark::DoNotOptimize(s.cell_value.data());
}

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
        enter_and_redraw(s, 3, 5, flip ? "VG0A1+B3" : "VG0A1+B2");
    }
}

// The same on the real program's sheets of every kind of bench/compare_sc.sh, in a run folder as
// shipped (its external-function list included), loaded by Load: an entry at C5, in turn a
// number and the cell's own contents, with its automatic sweep and redraw.  Within one 60 Hz
// frame on every kind whose sweep in sc fits in one.
void entry_redraw(benchmark::State& state, const bench::SheetKind& kind) {
    testing_support::TempFolder dir;
    const std::filesystem::path run = dir.path() / "run";
    bench::prepare_run_folder(run);
    const std::string name = upper_ascii(kind.name);
    bench::write_worksheet_file(kind, run / "TAVOLK" / (name + ".VCC"));
    const bool loaded = bench::run_on_loaded_sheet(run, name, [&](ProgramState& s) {
        const int col = 2, row = 4;
        const ByteString own = s.text_at(col, row);
        bool flip = false;
        for (auto _ : state) {
            flip = !flip;
            enter_and_redraw(s, col, row, flip ? ByteString("VG07") : own);
        }
    });
    if (!loaded) state.SkipWithError("the sheet did not load");
}

[[maybe_unused]] const bool registered = [] {
    for (const bench::SheetKind& kind : bench::sheet_kinds())
        benchmark::RegisterBenchmark(("BM_EntryRedraw/" + kind.name).c_str(), entry_redraw, kind)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

BENCHMARK(BM_ConstantExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoReferences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sum10Cells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumWholeColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NestedIf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryRedrawTwoReferences)->Unit(benchmark::kMillisecond);

}  // namespace
