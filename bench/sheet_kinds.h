// The generated 96 x 512 sheets that the benchmarks time, each written for this program (as its
// Save writes a worksheet file) and for sc (in the order sc saves its own sheets, row by row),
// and the real program run on one of them headlessly in a run folder prepared as ./run.sh
// prepares it (the shipped settings and external-function list).
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/program_state.h"

namespace qm::bench {

// What one cell holds: a number, a label or a formula, in this program's words or in sc's.
struct KindCell {
    enum Type { number, label, formula } type = number;
    std::string body;   // the number, the label's text or the formula
};

// How a formula names cells, ranges and functions: this program counts rows from 1 and writes
// its functions in capitals; sc counts rows from 0 and writes them in small letters.
struct Dialect {
    bool sc = false;
    std::string cell(int col, int row) const;   // col and row 0-based
    std::string range(int col, int row0, int row1) const { return cell(col, row0) + ":" + cell(col, row1); }
    std::string fn(const std::string& name) const;   // "@SUM" or "@sum"
    // x rounded to `digits` decimals: "@ROUND(2,x)" or "@round(x,2)".
    std::string round(int digits, const std::string& x) const;
    // The key-th cell of a range: "@CHOOSE(key,range)" or sc's "@index(key,range)".
    std::string choose(const std::string& key, const std::string& range) const;
    // The last value of a range not above the key: "@LOOKUP(key,range)" or sc's
    // "@vlookup(key,range,0)" (its own @lookup gives the next column's value).
    std::string lookup(const std::string& key, const std::string& range) const;
    // The net present value at `rate` (a decimal, "0.01") of the cells of row `row` from column
    // col0 to col1: "@NPV(0.01,C1:N1)", or in sc, which has no such function, the sum of the
    // discounted cells written out, "C0/1.01^1+D0/1.01^2+...".
    std::string npv(const std::string& rate, int col0, int col1, int row) const;
};

struct SheetKind {
    std::string name;    // also the worksheet's name (in capitals)
    std::string holds;   // what its cells hold, for people
    int sweeps;          // how many sweeps bench/compare_sc.sh times
    // The cell at (col, row), 0-based, of the columns after A; column A holds the row numbers.
    std::function<KindCell(const Dialect&, int col, int row)> cell;
};

// Every kind, in the order compare_sc.sh prints them.
const std::vector<SheetKind>& sheet_kinds();
// The kind of that name; throws std::invalid_argument for an unknown one.
const SheetKind& sheet_kind(const std::string& name);

// The cell at (col, row) of a kind, column A included.
KindCell kind_cell(const SheetKind& kind, const Dialect& d, int col, int row);

// The worksheet file NAME.VCC (this program's Save order and records) and sc's file NAME.sc.
void write_worksheet_file(const SheetKind& kind, const std::filesystem::path& file);
void write_sc_file(const SheetKind& kind, const std::filesystem::path& file);

// A run folder filled from the build's data files by scripts/prepare_run_folder.sh, as
// ./run.sh fills run/.
void prepare_run_folder(const std::filesystem::path& folder);

// Runs the worksheet program headlessly in a prepared run folder: its start-up, Load of the
// worksheet NAME from the worksheet folder, then `loaded` on the loaded program state (inside
// the key wait, as between two keys), then Quit.  False, with a line on stderr saying why (the
// first of the run folder, its settings file, the worksheet folder and the worksheet file found
// missing, else what the program showed), when nothing was loaded for `loaded` to run on.
bool run_on_loaded_sheet(const std::filesystem::path& folder, const std::string& name,
                         const std::function<void(ProgramState&)>& loaded);

}  // namespace qm::bench
