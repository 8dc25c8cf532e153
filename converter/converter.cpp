// The converter's run: screen, set-up, the worksheet name, the four phases, the end.
//
// No error handler is installed: a failing platform operation goes to the platform's
// unhandled-error report.  Declining ends the program at once; "Continue" drops the rest of
// the failing step and goes on with the next one, except that a file which could not be
// opened, read to its end or written ends the run (nothing later would be sound: the next
// phase would read a stale or missing file).
#include "converter/converter.h"

#include "core/pure_functions.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace qm {

void run_converter(Platform& platform) {
    ConverterState s;
    s.plat = &platform;
    try {
        step(s, [&] { platform.screen().clear_screen(); });
        set_up_converter(s);
        read_sheet_name(s);
        try {
            read_sheet_dump(s);
            write_worksheet_file(s);
            read_back_worksheet_file(s);
            write_dump_copy(s);
        } catch (ConverterRunStopped&) {
        }
        platform.end_program();
    } catch (ProgramEnded&) {
    } catch (ProgramClosed&) {
    }
}

void set_up_converter(ConverterState& s) {
    detect_display(s);
    s.max_row = 511;
    s.max_col = 95;
    s.sheet_folder = "TAVOLK";
    s.screen_rows = 25;
    s.screen_cols = 80;
    s.status_poke_offset = static_cast<int16_t>((s.screen_rows * s.screen_cols - 12) * 2);
    s.wide_mode = 1;
    s.blank_line = spaces(40 * (s.wide_mode + 1));
    s.dump_separator = ByteString(1, '\r');
    const size_t cells = static_cast<size_t>(s.max_col + 1) * static_cast<size_t>(s.max_row + 1);
    s.cell_value.assign(cells, 0.0f);
    s.cell_text.make(cells);
    s.cell_flags.assign(cells, 0);
    s.column_width.assign(static_cast<size_t>(s.max_col + 1), 0);
}

void read_sheet_name(ConverterState& s) {
    Platform& p = *s.plat;
    step(s, [&] { p.screen().print_text("? "); });
    try {
        s.sheet_name = p.input_line();
    } catch (ProgramClosed&) {
        p.stop_program_now();
    }
}

ByteString converter_file_name(const ConverterState& s, const char* extension) {
    return s.sheet_folder + "\\" + s.sheet_name + extension;
}

void report_error(ConverterState& s, const RuntimeError& e) {
    if (!s.plat->unhandled_error_report(e)) s.plat->stop_program_now();
}

void end_run_after(ConverterState& s, const RuntimeError& e) {
    // A file left half written is not kept.
    s.plat->files().discard_file(kConverterFile);
    report_error(s, e);
    throw ConverterRunStopped{};
}

void open_converter_file(ConverterState& s, const char* extension, FileMode mode) {
    try {
        s.plat->files().open_file(converter_file_name(s, extension), mode, kConverterFile);
    } catch (RuntimeError& e) {
        end_run_after(s, e);
    }
}

}  // namespace qm
