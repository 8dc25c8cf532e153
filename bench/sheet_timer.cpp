// Loads a worksheet file as Load does (its records, then two recalculations and the redraw),
// then runs a number of further recalculation sweeps; bench/compare_sc.sh times it from outside.
//
//   sheet_timer FILE SWEEPS
//
// Prints the sum of every cell value after the last sweep (a check that the work was done).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/program_state.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "storage/storage.h"
#include "storage/worksheet_records.h"
#include "tests/support/sheet_setup.h"

int main(int argc, char** argv) {
    using namespace qm;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FILE SWEEPS\n", argv[0]);
        return 2;
    }
    const std::filesystem::path file = std::filesystem::absolute(argv[1]);
    const int sweeps = std::atoi(argv[2]);
    HeadlessPlatform plat(file.parent_path());
    ProgramState s;
    s.plat = &plat;
    testing_support::set_up_formula_sheet(s);
    s.default_col_width = 9;
    s.layout_wide_mode = s.wide_mode;
    s.split_kind = "N";
    try {
        FileTable& files = plat.files();
        files.open_file(file.filename().string(), FileMode::input, 1);
        s.last_used_col = 0;
        s.last_used_row = 0;
        read_worksheet_records(s, files, 1, worksheet_reading(s));
        finish_load(s);
        for (int k = 0; k < sweeps; ++k) recalculate_sheet(s);
    } catch (const RuntimeError& e) {
        std::fprintf(stderr, "%s: error %d\n", argv[0], e.code);
        return 1;
    }
    double sum = 0;
    for (float v : s.cell_value) sum += v;
    std::printf("%.9g\n", sum);
    return 0;
}
