// Start-up of the worksheet program: settings, colours, external functions, screen and a new
// sheet, then the main key loop.  Clear runs it again on an emptied state.
#include <algorithm>
#include <optional>

#include "core/control.h"
#include "app/main_loop.h"
#include "app/error_handler.h"
#include "app/startup.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "platform/settings_file.h"
#include "screen/display.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

const char* const kWindowTitle = "QUILLMOR 2.1 for DUXO";
const char* const kExternalList = "ZQEXTF.DAT";
constexpr int kFile = 1;

// A settings or colour file that cannot be read: the start-up cannot go on without it.
// Shows which file failed and why, then ends through "Press any key to continue".
[[noreturn]] void stop_on_startup_file(ProgramState& s, const char* name, const RuntimeError& e) {
    Platform& p = *s.plat;
    p.files().close_all();
    ByteString why;
    switch (e.code) {
        case err::file_not_found:
        case err::path_not_found:
            why = "File non trovato: ";
            break;
        case err::input_past_end:
            why = "File incompleto: ";
            break;
        default:
            why = "Errore" + int_to_text(e.code) + " nel file ";
            break;
    }
    TextScreen& scr = p.screen();
    scr.set_screen_size(80, 25);
    scr.set_text_colour(7, 0);
    scr.clear_screen();
    scr.set_cursor_position(1, 1);
    scr.print_text(why + name);
    p.end_program();
    throw ProgramEnded{};   // end_program never comes back
}

void create_stores(ProgramState& s) {
    const size_t cells = static_cast<size_t>(s.max_col + 1) * static_cast<size_t>(s.max_row + 1);
    s.cell_value.assign(cells, 0.0f);
    s.cell_text.make(cells);
    s.cell_flags.assign(cells, 0);
    s.column_width.assign(static_cast<size_t>(s.max_col + 1), 0);
    s.external_function_table.assign(kMaxExternal + 1, ByteString());
    s.print_range_marks.assign(cells, 0);
}

// The seven settings; a file that cannot be read whole ends the program.
void read_settings(ProgramState& s) {
    FileTable& f = s.plat->files();
    Settings<int16_t> settings;
    try {
        f.open_file(kSettingsFile, FileMode::input, kFile);
        read_settings_items(f, kFile, settings);
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        stop_on_startup_file(s, kSettingsFile, e);
    }
    s.screen_rows = settings.screen_rows;
    s.screen_cols = settings.screen_cols;
    s.colour_scheme = settings.colour_scheme;
    s.data_path = settings.data_path;
    s.printer_device = settings.printer_device;
    s.printer_type = settings.printer_type;
    s.sound_flag = settings.sound_flag;
}

const char* colour_file_name(const ProgramState& s) {
    if (s.colour_scheme == 1 || s.video_segment == kMonochromeSegment) return "MONO.COL";
    if (s.colour_scheme == 0) return "STANDARD.COL";
    return "ZADIRU.COL";
}

void read_colours(ProgramState& s) {
    const char* name = colour_file_name(s);
    FileTable& f = s.plat->files();
    try {
        f.open_file(name, FileMode::input, kFile);
        int16_t* fields[] = {&s.cell_fg, &s.cell_bg, &s.frame_fg, &s.frame_bg,
                             &s.highlight_fg_color, &s.highlight_bg_color, &s.mark_fg, &s.mark_bg};
        for (int16_t* field : fields) *field = f.read_int16_item(kFile);
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        stop_on_startup_file(s, name, e);
    }
}

// The external-function list (optional).  A missing list means no external functions.  Any
// other failure (a 21st entry is error 9) is reported once the screen stands; the entries read
// so far are kept, never more than the table holds.
std::optional<ByteString> read_external_functions(ProgramState& s) {
    FileTable& f = s.plat->files();
    s.external_function_count = 0;
    try {
        f.open_file(kExternalList, FileMode::input, kFile);
        while (!f.at_end_of_file(kFile)) {
            ++s.external_function_count;
            if (s.external_function_count > kMaxExternal)
                raise_error(err::subscript_out_of_range, "external_function_table");
            s.external_function_table[s.external_function_count] = f.read_text_item(kFile);
        }
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        s.external_function_count = std::min<int16_t>(s.external_function_count, kMaxExternal);
        f.close_file(kFile);
        if (e.code == err::file_not_found) return std::nullopt;
        on_error_handler(s, e);
        return s.prompt_text;
    }
    return std::nullopt;
}

void show_startup_message(ProgramState& s, const std::optional<ByteString>& message) {
    if (!message) return;
    show_prompt(s, *message);
}

}  // namespace

void start_program(ProgramState& s) {
    Platform& p = *s.plat;
    p.set_window_title(kWindowTitle);
    // The font: a missing one never stops the program; the platform keeps its own then.
    const int font = p.load_font(p.get_environment_variable("SYSTEMROOT") + "\\Fonts\\cour.ttf", 20,
                                 "monospace,bold");
    if (font != -1) p.select_font(font);
    detect_display(s);
    s.max_row = kSheetRows - 1;
    s.max_col = kSheetCols - 1;
    create_stores(s);
    read_settings(s);
    read_colours(s);
    const std::optional<ByteString> message = read_external_functions(s);
    set_screen_geometry(s);
    setup_screen_after_mode(s);
    show_startup_message(s, message);
    main_loop(s);
}

void run_worksheet_program(ProgramState& s) {
    for (;;) {
        try {
            start_program(s);
            return;
        } catch (RestartProgram&) {
            reset_program_state(s);
        } catch (QuitProgram&) {
            return;
        } catch (ProgramEnded&) {
            return;
        }
    }
}

}  // namespace qm
