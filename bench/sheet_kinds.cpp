/*
 * Builds the benchmark sheets, each kind in two formula dialects: this program's and sc's, so the
 * same sheet can be timed in both. A SheetKind supplies one cell per column and row; kind_cell
 * puts the row numbers in column A and asks the kind for every other column. write_worksheet_file
 * stores a kind through the program's own worksheet record writer, and write_sc_file writes it as
 * sc text commands. prepare_run_folder and run_on_loaded_sheet drive the real program on a
 * headless platform: typed keys load the sheet, a callback runs on it and Quit ends the run. When
 * no cell was loaded, why_not_loaded says why.
 */
#include "bench/sheet_kinds.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "core/pure_functions.h"
#include "app/startup.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/settings_file.h"
#include "storage/worksheet_records.h"
#include "tests/support/sheet_setup.h"

namespace qm::bench {

namespace fs = std::filesystem;

// Rows count from 0 in sc and from 1 here, so (0, 0) is "A0" for sc and "A1" for this program.
std::string Dialect::cell(int col, int row) const {
    return column_letters(static_cast<int16_t>(col)) + std::to_string(sc ? row : row + 1);
}

// For sc every name is lowercased, except @AVERAGE, which becomes @avg; this program's names pass
// unchanged.
std::string Dialect::fn(const std::string& name) const {
    if (!sc) return name;
    if (name == "@AVERAGE") return "@avg";
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return lower;
}

// The two dialects take the arguments in opposite order: round(2, "X") gives "@round(X,2)" for sc
// and "@ROUND(2,X)" here.
std::string Dialect::round(int digits, const std::string& x) const {
    const std::string d = std::to_string(digits);
    return sc ? "@round(" + x + "," + d + ")" : "@ROUND(" + d + "," + x + ")";
}

// Only the function name differs; key and range keep the same order in both dialects.
std::string Dialect::choose(const std::string& key, const std::string& range) const {
    return (sc ? "@index(" : "@CHOOSE(") + key + "," + range + ")";
}

// For sc the extra 0 is vlookup's third argument.
std::string Dialect::lookup(const std::string& key, const std::string& range) const {
    return sc ? "@vlookup(" + key + "," + range + ",0)" : "@LOOKUP(" + key + "," + range + ")";
}

// sc gets the sum written out, each flow divided by (1 + rate) raised to its place in the range.
// For rate "0.01", columns 2 to 3 and row 0, that is the cell at (2, 0) over 1.01^1, plus the cell
// at (3, 0) over 1.01^2.
std::string Dialect::npv(const std::string& rate, int col0, int col1, int row) const {
    if (!sc) return "@NPV(" + rate + "," + cell(col0, row) + ":" + cell(col1, row) + ")";
    // The digits from the rate's '.' onward are appended to "1": "0.01" gives "1.01", so the rate
    // text must contain a '.'.
    const std::string base = "1" + rate.substr(rate.find('.'));   // 1 + rate, for rates under 1
    std::string sum;
    for (int c = col0; c <= col1; ++c)
        sum += (sum.empty() ? "" : "+") + cell(c, row) + "/" + base + "^" + std::to_string(c - col0 + 1);
    return sum;
}

namespace {

// Shorthands for the three kinds of cell body; a number's body is its decimal text.
KindCell formula(std::string body) { return {KindCell::formula, std::move(body)}; }
KindCell number(int n) { return {KindCell::number, std::to_string(n)}; }
KindCell number(std::string text) { return {KindCell::number, std::move(text)}; }
KindCell label(std::string text) { return {KindCell::label, std::move(text)}; }

// One formula in every cell, the same text throughout.
SheetKind same_text(std::string name, std::string holds, int sweeps,
                    std::function<std::string(const Dialect&)> text) {
    // The text is built once per cell from the dialect; column and row are ignored.
    return {std::move(name), std::move(holds), sweeps,
            [text](const Dialect& d, int, int) { return formula(text(d)); }};
}

// Each kind gives a name, a description, its sweep count and a cell function. The functions are
// only called for columns from 1 on, so every c - 1 lies on the sheet.
std::vector<SheetKind> make_kinds() {
    std::vector<SheetKind> kinds;
    // A formula of numbers alone keeps its value: a sweep checks each cell's text and stores
    // the kept value, evaluating nothing.  What this kind times is that cost per cell.
    kinds.push_back(same_text("const", "`1+2*3-4/5`, numbers alone: the kept value, the text checked, nothing evaluated",
                              600, [](const Dialect&) { return "1+2*3-4/5"; }));
    kinds.push_back(same_text("refs", "`A1+A2`", 1500,
                              [](const Dialect& d) { return d.cell(0, 0) + "+" + d.cell(0, 1); }));
    for (int n : {10, 100, 512}) {
        // The wider the sum, the fewer sweeps: 600 for 10 cells, 80 for 100 and 15 for 512.
        const int sweeps = n == 10 ? 600 : n == 100 ? 80 : 15;
        kinds.push_back(same_text("sum" + std::to_string(n), "`@SUM` of " + std::to_string(n) + " cells",
                                  sweeps, [n](const Dialect& d) { return d.fn("@SUM") + "(" + d.range(0, 0, n - 1) + ")"; }));
    }
    kinds.push_back(same_text("nestedif", "nested `@IF(A1>0,@IF(B1>0,1,2),3)`", 300, [](const Dialect& d) {
        return d.fn("@IF") + "(" + d.cell(0, 0) + ">0," + d.fn("@IF") + "(" + d.cell(1, 0) + ">0,1,2),3)";
    }));
    // Formulas that differ from cell to cell, as Replicate makes them.
    kinds.push_back({"relrefs", "its own left and upper neighbours, `(B3+C2)/2`", 800,
                     [](const Dialect& d, int c, int r) {
                         // The first row has no upper neighbour, so it halves its left neighbour
                         // alone.
                         if (r == 0) return formula(d.cell(c - 1, 0) + "/2");
                         return formula("(" + d.cell(c - 1, r) + "+" + d.cell(c, r - 1) + ")/2");
                     }});
    kinds.push_back({"chain", "its left neighbour plus one, `B3+1`: a chain through every column", 1500,
                     [](const Dialect& d, int c, int r) { return formula(d.cell(c - 1, r) + "+1"); }});
    kinds.push_back({"lookup", "`@LOOKUP(A<row>,A1:A100)`", 60, [](const Dialect& d, int, int r) {
                         return formula(d.fn("@LOOKUP") + "(" + d.cell(0, r) + "," + d.range(0, 0, 99) + ")");
                     }});
    kinds.push_back({"avgmax", "numbers in rows 1-50, then `@AVERAGE` and `@MAX` (alternate columns) of the 50 cells above", 120,
                     [](const Dialect& d, int c, int r) {
                         if (r < 50) return number(r + c);
                         // Rows from 50 on take the 50 cells directly above (rows r-50 to r-1);
                         // odd columns average them and even ones take the maximum.
                         return formula(d.fn(c % 2 ? "@AVERAGE" : "@MAX") + "(" + d.range(c, r - 50, r - 1) + ")");
                     }});
    kinds.push_back({"mixed", "groups of four columns: a label, two numbers, `C1*D1`", 4000,
                     [](const Dialect& d, int c, int r) -> KindCell {
                         // (c - 1) % 4 counts from column B, so B, F, J and so on hold the labels.
                         switch ((c - 1) % 4) {
                             case 0: return {KindCell::label, "Item" + std::to_string(r + 1)};
                             case 1: return number(r + 1);
                             case 2: return number(c);
                             default: return formula(d.cell(c - 2, r) + "*" + d.cell(c - 1, r));
                         }
                     }});
    // The sheets people make: groups of columns from B on (the last group cut at the sheet's
    // edge), labels and numbers among the formulas.  Each formula reads the same left to right
    // (this program) as with the usual operator precedence (sc).
    kinds.push_back({"mixedsum", "groups of five columns: a label, two numbers, `C1*D1`, `@SUM(B1:E1)` (over the label)", 2500,
                     [](const Dialect& d, int c, int r) -> KindCell {
                         // first is the group's label column. For c = 5: (5 - 1) % 5 = 4, so first
                         // = 1 and the sum runs from column 1 to column 4, the label included.
                         const int first = c - (c - 1) % 5;
                         switch ((c - 1) % 5) {
                             case 0: return label("Item" + std::to_string(r + 1));
                             case 1: return number(r % 9 + 1);
                             case 2: return number(c);
                             case 3: return formula(d.cell(c - 2, r) + "*" + d.cell(c - 1, r));
                             default: return formula(d.fn("@SUM") + "(" + d.cell(first, r) + ":" + d.cell(c - 1, r) + ")");
                         }
                     }});
    kinds.push_back({"invoice", "groups of six columns: a label, quantity, price, `@ROUND(2,C1*D1)` amount, "
                                "`@ROUND(2,E1*0.22)` tax, `G1+E2+F2` running total",
                     1000, [](const Dialect& d, int c, int r) -> KindCell {
                         switch ((c - 1) % 6) {
                             case 0: return label("Art" + std::to_string(r + 1));
                             case 1: return number(r % 12 + 1);
                             case 2: return number(std::to_string(r % 40 + c) + ".99");
                             case 3: return formula(d.round(2, d.cell(c - 2, r) + "*" + d.cell(c - 1, r)));
                             case 4: return formula(d.round(2, d.cell(c - 1, r) + "*0.22"));
                             default:
                                 // The first row's running total has no row above it, so it adds
                                 // only amount and tax.
                                 if (r == 0) return formula(d.cell(c - 2, r) + "+" + d.cell(c - 1, r));
                                 return formula(d.cell(c, r - 1) + "+" + d.cell(c - 2, r) + "+" + d.cell(c - 1, r));
                         }
                     }});
    kinds.push_back({"roundprj", "`@ROUND(2,B1*1.05)`: its left neighbour grown by 5%, rounded, in every cell", 400,
                     [](const Dialect& d, int c, int r) { return formula(d.round(2, d.cell(c - 1, r) + "*1.05")); }});
    kinds.push_back({"compound", "a rate in B, then `(B<r>/100+1)^<c-1>*A<r>`: compound growth", 250,
                     [](const Dialect& d, int c, int r) -> KindCell {
                         // Column 1 holds the rate, 1 to 10 by row; each further column raises 1 +
                         // rate/100 to its distance from B and multiplies column A.
                         if (c == 1) return number(r % 10 + 1);
                         return formula("(" + d.cell(1, r) + "/100+1)^" + std::to_string(c - 1) + "*" + d.cell(0, r));
                     }});
    kinds.push_back({"datatab", "groups of eight columns: a label, six numbers, `@SUM` of the six", 2500,
                     [](const Dialect& d, int c, int r) -> KindCell {
                         // k is the place within the group of eight: 0 is the label, 1 to 6
                         // numbers, 7 the sum of the six columns before it.
                         const int k = (c - 1) % 8;
                         if (k == 0) return label("Row" + std::to_string(r + 1));
                         if (k < 7) return number((r * 7 + c * 3) % 100);
                         return formula(d.fn("@SUM") + "(" + d.cell(c - 6, r) + ":" + d.cell(c - 1, r) + ")");
                     }});
    kinds.push_back({"budget", "groups of sixteen columns: a label, twelve months, the year's `@SUM`, its `@AVERAGE` "
                               "and `@MAX`; every tenth row the subtotal (`@SUM`) of the nine above",
                     1500, [](const Dialect& d, int c, int r) -> KindCell {
                         // k is the place in the group of sixteen and first is the group's label
                         // column, so the months lie at first + 1 to first + 12.
                         const int k = (c - 1) % 16;
                         const int first = c - k;
                         const bool subtotal = r % 10 == 9;
                         if (k == 0) return label(subtotal ? "Subtotal" : "Voce" + std::to_string(r + 1));
                         // On a subtotal row the months and the year's sum add up the nine rows
                         // above; the average and maximum columns keep their own formulas.
                         if (subtotal && k <= 13) return formula(d.fn("@SUM") + "(" + d.range(c, r - 9, r - 1) + ")");
                         if (k <= 12) return number((r * 13 + k * 7) % 500 + 100);
                         const std::string months = d.cell(first + 1, r) + ":" + d.cell(first + 12, r);
                         if (k == 13) return formula(d.fn("@SUM") + "(" + months + ")");
                         return formula(d.fn(k == 14 ? "@AVERAGE" : "@MAX") + "(" + months + ")");
                     }});
    // A customer table: a name, an amount, a category 1-5, the category's rate chosen from the
    // first five amounts, the amount's step looked up in column A's first 50 numbers, a price
    // from both.  Every range pass but the last of a row meets a key of 1 or more that lies
    // inside its range.
    kinds.push_back({"choose", "groups of six columns: a name, an amount, a category 1-5, `@CHOOSE(D1,C1:C5)`, "
                               "`@LOOKUP(C1,A1:A50)`, `E1*F1/10`",
                     1000, [](const Dialect& d, int c, int r) -> KindCell {
                         switch ((c - 1) % 6) {
                             case 0: return label("Cust" + std::to_string(r + 1));
                             case 1: return number((r * 37 + c * 11) % 90 + 1);
                             case 2: return number((r * 3 + c) % 5 + 1);
                             // The rate list is rows 0 to 4 of column 2, the first group's amount
                             // column. The key is the category just left of this cell, 1 to 5.
                             case 3: return formula(d.choose(d.cell(c - 1, r), d.range(2, 0, 4)));
                             // c - 3 is the group's amount column. It is looked up in the first 50
                             // rows of column A, which hold 1 to 50.
                             case 4: return formula(d.lookup(d.cell(c - 3, r), d.range(0, 0, 49)));
                             default: return formula(d.cell(c - 2, r) + "*" + d.cell(c - 1, r) + "/10");
                         }
                     }});
    // Cash flows: a label, twelve months, their net present value at 1% a month.
    kinds.push_back({"cashflow", "groups of fourteen columns: a label, twelve monthly flows, `@NPV(0.01,C1:N1)`", 600,
                     [](const Dialect& d, int c, int r) -> KindCell {
                         const int k = (c - 1) % 14;
                         if (k == 0) return label("Flow" + std::to_string(r + 1));
                         // The flows fall between -100 and 299, so some months are negative.
                         if (k <= 12) return number((r * 17 + k * 29) % 400 - 100);
                         // The twelve month columns just left of this cell, c - 12 to c - 1.
                         return formula(d.npv("0.01", c - 12, c - 1, r));
                     }});
    return kinds;
}

}  // namespace

const std::vector<SheetKind>& sheet_kinds() {
    // Built on the first call only; later calls return the same vector.
    static const std::vector<SheetKind> kinds = make_kinds();
    return kinds;
}

// A linear search by name; an unknown name throws invalid_argument.
const SheetKind& sheet_kind(const std::string& name) {
    for (const SheetKind& k : sheet_kinds())
        if (k.name == name) return k;
    throw std::invalid_argument("no sheet kind " + name);
}

// Column A always holds the row number from 1 up, whatever the kind, so ranges and lookups over A
// see 1, 2, 3 and so on.
KindCell kind_cell(const SheetKind& kind, const Dialect& d, int col, int row) {
    return col == 0 ? number(row + 1) : kind.cell(d, col, row);
}

void write_worksheet_file(const SheetKind& kind, const fs::path& file) {
    // The platform's folder is the file's own, so the file opened below by its bare name lands
    // beside it.
    HeadlessPlatform plat(file.parent_path());
    ProgramState s;
    s.plat = &plat;
    testing_support::set_up_formula_sheet(s);
    s.default_col_width = 9;
    s.split_kind = "N";
    const Dialect ours;
    for (int c = 0; c < kSheetCols; ++c) {
        for (int r = 0; r < kSheetRows; ++r) {
            const KindCell cell = kind_cell(kind, ours, c, r);
            // The prefix is type, format and attribute '0', the same layout that entry stores:
            // labels as "LL0", values as "VG0".
            s.write_text(c, r, (cell.type == KindCell::label ? "LL0" : "VG0") + cell.body);
        }
    }
    // The used extent is set to the whole sheet, the same full extent the benchmark sheets in
    // recalc_bench set.
    s.last_used_col = kSheetCols - 1;
    s.last_used_row = kSheetRows - 1;
    FileTable& files = plat.files();
    files.open_file(file.filename().string(), FileMode::output, 1);
    write_worksheet_records(s, files, 1, worksheet_writing(s));
    files.close_file(1);
}

// sc reads its commands in file order; here the rows run outer and the columns inner.
void write_sc_file(const SheetKind& kind, const fs::path& file) {
    std::ofstream out(file, std::ios::binary);
    const Dialect sc{true};
    for (int r = 0; r < kSheetRows; ++r) {
        for (int c = 0; c < kSheetCols; ++c) {
            const KindCell cell = kind_cell(kind, sc, c, r);
            if (cell.type == KindCell::label)
                out << "leftstring " << sc.cell(c, r) << " = \"" << cell.body << "\"\n";
            else
                out << "let " << sc.cell(c, r) << " = " << cell.body << "\n";
        }
    }
    // Puts sc's cursor on the first cell.
    out << "goto A0 A0\n";
    // The stream is tested only once, after all writing, so a file that never opened also ends
    // here with the exception.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

void prepare_run_folder(const fs::path& folder) {
    const fs::path script = fs::path(QM_SOURCE_DIR) / "scripts" / "prepare_run_folder.sh";
    const fs::path data = fs::path(QM_BINARY_DIR) / "data";
    // The script gets the built data folder and the target folder and runs from the current
    // folder.
    const std::optional<int> rc = start_and_wait(script.string(), {data.string(), folder.string()}, fs::current_path(), false);
    // A run with no exit code gives an empty optional, which also differs from 0 and throws.
    if (rc != 0) throw std::runtime_error("cannot prepare the run folder " + folder.string());
}

namespace {

// The words on the screen, its rows trimmed and joined by " / ".
std::string screen_words(HeadlessPlatform& plat) {
    std::string shown;
    for (int row = 1; row <= plat.screen().rows(); ++row) {
        std::string line = plat.text(row);
        // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
        // row is erased and skipped below.
        line.erase(line.find_last_not_of(' ') + 1);
        line.erase(0, line.find_first_not_of(' '));
        if (!line.empty()) shown += (shown.empty() ? "" : " / ") + line;
    }
    return shown;
}

// Why the worksheet NAME did not load in the run folder: the first of what the program reads on
// the way that is missing (the folder, its settings file, the worksheet folder, the worksheet
// file), each found as the program finds a name; else what the program showed: `said` when it
// came to wait for a key with nothing loaded (the Load's message, or a start-up file's), else
// the screen it stopped on.
std::string why_not_loaded(HeadlessPlatform& plat, const fs::path& folder, const std::string& name,
                           const std::optional<std::string>& said) {
    const std::string prepare = "prepare it with " + (fs::path(QM_SOURCE_DIR) / "scripts" / "prepare_run_folder.sh").string() +
                                " " + (fs::path(QM_BINARY_DIR) / "data").string() + " " + folder.string();
    const std::string write = "sheet_timer write KIND " + folder.string() + " writes it";
    // The checks go in the order in which the program reaches these names, so the first missing
    // one is reported.
    if (!fs::is_directory(folder)) return "there is no such folder: " + prepare;
    if (!fs::is_regular_file(map_path(folder, kSettingsFile)))
        return "the folder has no settings file " + std::string(kSettingsFile) + ": " + prepare;
    if (!fs::is_directory(map_path(folder, "TAVOLK"))) return "the folder has no worksheet folder TAVOLK: " + write;
    if (!fs::is_regular_file(map_path(folder, "TAVOLK\\" + name + ".VCC")))
        return "the worksheet folder TAVOLK has no file " + name + ".VCC: " + write;
    // Text the callback saved when nothing had loaded comes first; otherwise the words of the
    // screen the run stopped on.
    const std::string words = said ? *said : screen_words(plat);
    return "the program read no cell from TAVOLK/" + name + ".VCC" + (words.empty() ? "" : "; it showed: " + words);
}

}  // namespace

bool run_on_loaded_sheet(const fs::path& folder, const std::string& name,
                         const std::function<void(ProgramState&)>& loaded) {
    HeadlessPlatform plat(folder);
    ProgramState s;
    s.plat = &plat;
    bool ran = false;
    std::optional<std::string> said;   // what the program showed when it came to wait with nothing loaded
    // The keys go into the platform's queue before the program starts: the "/" menu, S, L, the
    // name and Enter.
    plat.type("/SL" + name + "\r");
    // The callback runs when the program comes to wait for a key after the typed keys.
    plat.then([&] {
        // Nothing counts as loaded while the used extent is still at A1, so a sheet whose only
        // cell is A1 is reported as not loaded.
        if (s.last_used_col == 0 && s.last_used_row == 0) {   // nothing loaded
            // The Load's message when there is one, else the screen's words.
            said = s.prompt_text.empty() ? screen_words(plat) : s.prompt_text;
            return;
        }
        loaded(s);
        ran = true;
    });
    // Queued after the callback: Quit, its confirmation, then a space for the key that ends the
    // program.
    plat.type("/SQS ");   // Quit, confirmed; any key ends the program
    try {
        run_worksheet_program(s);
    } catch (const KeysExhausted&) {
    }
    // Only a run whose callback never got a loaded sheet prints the reason on stderr.
    if (!ran)
        std::fprintf(stderr, "the worksheet %s did not load in %s: %s\n", name.c_str(), folder.c_str(),
                     why_not_loaded(plat, folder, name, said).c_str());
    return ran;
}

}  // namespace qm::bench
