// The worksheet program on a headless platform, started with the shipped settings (printer
// LPT1:, type 0), for driving the Print command with keys and reading what it printed.
#pragma once
#include <string>

#include "core/sheet_routines.h"
#include "printing/printing.h"
#include "tests/support/program_run.h"
#include "tests/support/sheet_setup.h"

namespace qm::testing_printing {

const std::string kEsc = "\x1b";
const std::string kCr = "\r";

// n empty lines.
inline std::string empty_lines(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "\r\n";
    return out;
}

// The footer line of page n at 80 columns, for a printer whose page end is the form feed.
inline std::string footer(int n) {
    return std::string(39, ' ') + "Pag.  " + std::to_string(n) + " \f\r\n";
}

class PrintRun : public testing_support::ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }

    void printer_type(int type) {
        s.printer_type = static_cast<int16_t>(type);
        set_printer_codes(s);
    }
    // A sheet job to OUT.PRF with the block's end typed: the bytes written.
    std::string print_sheet_to_file(const std::string& end, bool compressed = false) {
        type("/PFOUT\rS" + end + (compressed ? "S" : "N"));
        return read("OUT.PRF");
    }
    std::string print_contents_to_file(const std::string& end) {
        type("/PFOUT\rF" + end);
        return read("OUT.PRF");
    }
    int marked_cells() const {
        int n = 0;
        for (int16_t m : s.print_range_marks) n += m;
        return n;
    }
    bool marked(int col, int row) const { return s.print_range_marks[ProgramState::cell_index(col, row)] == 1; }
    // Attribute byte of the main-window screen cell of (col, row) with the window at A1 and
    // every width 9.
    int screen_attr(int col, int row) {
        return plat->screen().read_memory_byte(2 * ((3 + row) * 80 + 3 + 9 * col) + 1);
    }
};

}  // namespace qm::testing_printing
