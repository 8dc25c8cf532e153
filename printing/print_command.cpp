// The Print command and the printer settings.
#include <optional>

#include "core/control.h"
#include "core/sheet_routines.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "printing/printing.h"
#include "screen/coordinates.h"
#include "screen/prompt_status.h"
#include "screen/key_wait.h"

namespace qm {

namespace {

constexpr int kFile = 1;

// An answer typed on a blank top line, the arrows moving inside it; into work_text.
void edit_answer(ProgramState& s, const char* question) {
    clear_top_lines(s);
    show_prompt(s, question);
    s.edit_extent = 0;
    s.edit_free_arrows = -1;
    edit_top_line(s);
    s.edit_free_arrows = 0;
}

bool is_printer_port(const ByteString& device) {
    return device == "LPT1:" || device == "LPT2:" || device == "LPT3:";
}

// The end cell of the block, typed or (after Esc) pointed, into last_col, last_row.  False,
// with the command over, when it was refused or the pointing cancelled.
bool read_block_end(ProgramState& s, int& last_col, int& last_row) {
    show_prompt(s, "PRINT: fino a ");
    read_cell_coordinates(s);
    if (s.coord_error != 0) {
        if (s.work_text != key::esc) {
            show_cell_error(s);
            return false;
        }
        s.coord_error = 0;
        choose_print_range(s);   // a cancelled pointing has cleared its marks
        if (s.point_cancelled == -1) return false;
    }
    last_col = s.coord_col;
    last_row = s.coord_row;
    // The end may not lie before the first cell, nor outside the sheet (the coordinate
    // reader takes columns past CR and rows past 512).
    if (last_row < s.cursor_row || last_col < s.cursor_col || last_col > s.max_col ||
        last_row > s.max_row) {
        show_cell_error(s);
        return false;
    }
    return true;
}

// The job's trailer and closing steps; a job the spooler refused is reported once the
// screen stands again (its bytes went to the port's file), and so is a failure of the closing
// itself (a link at the port's file, a full disk).
void end_print_job(ProgramState& s, const ByteString& destination) {
    show_recalculation_marks(s);
    FileTable& f = s.plat->files();
    f.write_text(kFile, s.prn_normal + s.prn_end);
    f.write_line_end(kFile);
    std::optional<RuntimeError> failed;
    bool delivered = false;
    try {
        delivered = f.close_file(kFile);
    } catch (const RuntimeError& e) {
        failed = e;   // the file is closed (or dropped) all the same
    }
    show_memory_indicator(s);
    clear_top_lines(s);
    clear_print_marks(s);
    s.coord_col = s.cursor_col;
    s.coord_row = s.cursor_row;
    goto_cell(s);
    if (failed) throw *failed;
    if (!delivered) raise_error(err::device_unavailable, "print " + destination);
}

}  // namespace

void print_command(ProgramState& s) {
    ByteString destination, mode;
    for (;;) {
        const ByteString choice = ask_key(s, "Print: Printer,File,Settings");
        if (choice == "S") {
            ask_printer_settings(s);
            clear_top_lines(s);
            continue;
        }
        if (choice == "P") {
            destination = s.printer_device;
        } else if (choice == "F") {
            edit_answer(s, "Print: Nome file");
            if (s.work_text == key::esc || s.work_text.empty()) {
                clear_top_lines(s);
                continue;
            }
            destination = left(s.work_text, 8) + ".PRF";
        } else {
            clear_prompt_line(s);
            return;
        }
        mode = ask_key(s, "Print: Sheet,Formulas");
        if (mode == "S" || mode == "F") break;
        clear_prompt_line(s);
    }
    int last_col = 0, last_row = 0;
    if (!read_block_end(s, last_col, last_row)) return;
    s.page_width = 80;
    s.page_number = 0;
    FileTable& f = s.plat->files();
    if (mode == "F") {
        f.open_file(destination, FileMode::output, kFile);
        print_contents(s, last_col, last_row);
    } else {
        const ByteString compressed = ask_key(s, "Stampa compressa (S/N):");
        f.open_file(destination, FileMode::output, kFile);
        if (compressed == "S") {
            s.page_width = 132;
            f.write_text(kFile, s.prn_compressed);
        }
        print_sheet(s, last_col, last_row);
    }
    end_print_job(s, destination);
}

void ask_printer_settings(ProgramState& s) {
    edit_answer(s, "Print: Porta Stampante");
    if (s.work_text == key::esc) return;
    ByteString device = s.work_text;
    if (device == "LPT1" || device == "LPT2" || device == "LPT3") device += ":";
    s.printer_device = device;
    if (is_printer_port(s.printer_device)) {
        const ByteString type = ask_key(s, "Print: Tipo Stampante [0-1-2]:");
        s.printer_type = to_nearest_integer(text_to_number(type));
    } else {
        s.printer_type = 0;   // control codes go to the printer ports only
    }
    set_printer_codes(s);
}

}  // namespace qm
