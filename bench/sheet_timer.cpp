// The sheets of bench/compare_sc.sh and this program's side of its timing.
//
//   sheet_timer kinds                    every kind's name and sweep count, one a line
//   sheet_timer write KIND FOLDER        FOLDER/TAVOLK/KIND.VCC and sc's FOLDER/KIND.sc
//   sheet_timer run FOLDER KIND SWEEPS [rows]
//                                        the worksheet program (headless) in the run folder
//                                        FOLDER: its start-up, Load of KIND, SWEEPS further
//                                        recalculation sweeps, Quit; with `rows` the sweeps
//                                        run in the order by rows, as "/GOR" sets it
//
// A run folder is made by scripts/prepare_run_folder.sh BUILD/data FOLDER (the settings file,
// colour files, the worksheet folder TAVOLK ...); write only adds the two sheets.  run prints
// the sum of every cell value after the last sweep (a check that the work was done), or, when
// the sheet did not load, what it found missing.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "bench/sheet_kinds.h"
#include "screen/grid.h"

namespace {

int usage(const char* me) {
    std::fprintf(stderr, "usage: %s kinds | write KIND FOLDER | run FOLDER KIND SWEEPS [rows]\n", me);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace qm;
    using namespace qm::bench;
    if (argc < 2) return usage(argv[0]);
    const std::string what = argv[1];
    try {
        if (what == "kinds" && argc == 2) {
            for (const SheetKind& k : sheet_kinds()) std::printf("%s %d\n", k.name.c_str(), k.sweeps);
            return 0;
        }
        if (what == "write" && argc == 4) {
            const SheetKind& kind = sheet_kind(argv[2]);
            const std::filesystem::path folder = argv[3];
            std::filesystem::create_directories(folder / "TAVOLK");
            write_worksheet_file(kind, folder / "TAVOLK" / (upper_ascii(kind.name) + ".VCC"));
            write_sc_file(kind, folder / (kind.name + ".sc"));
            return 0;
        }
        if (what == "run" && (argc == 5 || (argc == 6 && std::string(argv[5]) == "rows"))) {
            const int sweeps = std::atoi(argv[4]);
            const bool by_rows = argc == 6;
            double sum = 0;
            const bool ran = run_on_loaded_sheet(std::filesystem::absolute(argv[2]), upper_ascii(argv[3]), [&](ProgramState& s) {
                if (by_rows) s.calc_by_rows = 1;
                for (int k = 0; k < sweeps; ++k) recalculate_sheet(s);
                for (float v : s.cell_value) sum += v;
            });
            if (!ran) return 1;
            std::printf("%.9g\n", sum);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return usage(argv[0]);
}
