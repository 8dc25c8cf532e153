// The settings editor: shows the seven settings of "TAVOLK.INI", changes them one at a time
// through a numbered menu and writes the file whole on request.
//
// No error handler is installed: a failing platform operation goes to the platform's
// unhandled-error report; "Continue" drops the rest of the failing step and goes on with the
// next one, declining ends the program at once.  Each `step` below is one such step.
#include "config/config.h"

#include <cmath>
#include <string>

#include "platform/number_text.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace qm {

namespace {

constexpr int kFile = 1;
constexpr const char* kColourImage = "HELP\\KRELOF_C.BLD";
constexpr const char* kMonoImage = "HELP\\KRELOF_M.BLD";

// Reports a failure that no handler takes.  Returns when the user chose to go on.
void report_unhandled(ConfigState& s, const RuntimeError& e) {
    if (!s.plat->unhandled_error_report(e)) s.plat->stop_program_now();
}

template <class F>
void step(ConfigState& s, F&& body) {
    try {
        body();
    } catch (RuntimeError& e) {
        report_unhandled(s, e);
    }
}

// "? " at the cursor, then one typed line over a cleared rest of the row, so that no earlier
// answer shows through a shorter one.  A window closed while typing ends the program at once,
// without a message and without saving.
ByteString ask_line(ConfigState& s) {
    TextScreen& scr = s.plat->screen();
    step(s, [&] {
        scr.print_text("? ");
        const int row = scr.cursor_row(), col = scr.cursor_column();
        scr.print_text(std::string(static_cast<size_t>(scr.columns() - col + 1), ' '));
        scr.set_cursor_position(row, col);
    });
    try {
        return s.plat->input_line();
    } catch (ProgramClosed&) {
        s.plat->stop_program_now();
    }
}

// A bare text item ends at a comma or a line end and loses its leading and trailing blanks and
// tabs; one whose first character after them is a double quote is read as a quoted item that
// runs on over the following line ends to the next double quote.
bool breaks_bare_item(const ByteString& t) {
    if (t.find_first_of(",\r\n") != ByteString::npos) return true;
    const size_t first = t.find_first_not_of(" \t");
    return first != ByteString::npos && t[first] == '"';
}

// A text item is written bare, except that one a bare item would cut, shift or run on (see
// above) goes between double quotes.  Leading and trailing blanks of a bare text are dropped
// on reading, as they always were.
ByteString text_item(const ByteString& t) {
    if (breaks_bare_item(t) && t.find('"') == ByteString::npos) return "\"" + t + "\"";
    return t;
}

// A text that no item can carry whole: one that needs the quotes but holds a double quote.
bool storable_as_item(const ByteString& t) {
    return !breaks_bare_item(t) || t.find('"') == ByteString::npos;
}

bool is_one_of(const ByteString& text, std::initializer_list<const char*> accepted) {
    for (const char* a : accepted)
        if (text == a) return true;
    return false;
}

}  // namespace

void run_config(Platform& platform) {
    ConfigState s;
    s.plat = &platform;
    try {
        start_config(s);
    } catch (ProgramEnded&) {
    } catch (ProgramClosed&) {
    }
}

void start_config(ConfigState& s) {
    Platform& p = *s.plat;
    step(s, [&] { p.set_window_title(kConfigTitle); });
    step(s, [&] { s.system_root = p.get_environment_variable("SYSTEMROOT"); });
    s.font_path = s.system_root + "\\Fonts\\cour.ttf";
    s.font_options = "monospace,bold";
    step(s, [&] { s.font_handle = p.load_font(s.font_path, 20, s.font_options); });
    step(s, [&] { p.select_font(s.font_handle); });
    step(s, [&] { p.screen().clear_screen(); });
    s.video_segment = display_kind(p.screen());
    step(s, [&] {
        p.load_screen_image(s.video_segment != kColourTextSegment ? kMonoImage : kColourImage);
    });
    read_settings(s);
    show_settings(s);
    config_menu(s);
}

void read_settings(ConfigState& s) {
    FileTable& f = s.plat->files();
    step(s, [&] { f.open_file(kSettingsFile, FileMode::input, kFile); });
    // One reading step: a failing item leaves it and the items after it unread.
    step(s, [&] { read_settings_items(f, kFile, s); });
    step(s, [&] { f.close_file(kFile); });
}

void config_menu(ConfigState& s) {
    Platform& p = *s.plat;
    for (;;) {
        step(s, [&] { p.screen().set_cursor_position(kMenuRow, kMenuColumn); });
        s.menu_choice = ask_line(s);
        if (s.menu_choice == "0") {
            save_settings(s);
            return;
        }
        if (s.menu_choice == "9") end_config(s);
        if (s.menu_choice.size() == 1 && s.menu_choice[0] >= '1' && s.menu_choice[0] <= '7') {
            edit_option(s, s.menu_choice[0] - '0');
        } else {
            step(s, [&] { p.beep(); });
        }
    }
}

void save_settings(ConfigState& s) {
    FileTable& f = s.plat->files();
    step(s, [&] { f.open_file(kSettingsFile, FileMode::output, kFile); });
    auto number = [&](float v) {
        step(s, [&] {
            f.write_number(kFile, v);
            f.write_line_end(kFile);
        });
    };
    auto text = [&](const ByteString& t) {
        step(s, [&] {
            f.write_text(kFile, text_item(t));
            f.write_line_end(kFile);
        });
    };
    number(s.screen_rows);
    number(s.screen_cols);
    number(s.colour_scheme);
    text(s.data_path);
    text(s.printer_device);
    number(s.printer_type);
    number(s.sound_flag);
    step(s, [&] { f.close_file(kFile); });
    end_config(s);
}

void end_config(ConfigState& s) {
    step(s, [&] { s.plat->screen().clear_screen(); });
    s.plat->end_program();
    throw ProgramEnded{};   // end_program never comes back
}

void edit_option(ConfigState& s, int n) {
    TextScreen& scr = s.plat->screen();
    for (;;) {
        step(s, [&] { scr.set_cursor_position(kOptionRow, kOptionColumn); });
        step(s, [&] { scr.print_text("Opzione " + std::to_string(n)); });
        s.option_answer = ask_line(s);
        const ByteString& a = s.option_answer;
        bool accepted = false;
        switch (n) {
            case 1:
                s.screen_rows = 25;
                accepted = true;
                break;
            case 2:
                step(s, [&] {
                    // Compared as read, before any rounding to single precision.
                    const double v = text_to_number(a);
                    if (v == 40 || v == 80) {
                        s.screen_cols = to_single(v);
                        accepted = true;
                    }
                });
                break;
            case 3:
                s.scheme_number = 0;   // what a failed conversion leaves
                step(s, [&] { s.scheme_number = to_single(floor_value(text_to_number(a))); });
                if (s.scheme_number >= 0 && s.scheme_number <= 2) {
                    s.colour_scheme = s.scheme_number;
                    accepted = true;
                }
                break;
            case 4:
                if (a.size() == 2 && a[1] == ':' && a[0] >= 'A' && a[0] <= 'Z') {
                    s.data_path = a;
                    accepted = true;
                }
                break;
            case 5:
                if (storable_as_item(a)) {
                    s.printer_device = a;
                    accepted = true;
                }
                break;
            case 6:
                if (is_one_of(a, {"0", "1", "2"})) {
                    s.printer_type = to_single(text_to_number(a));
                    accepted = true;
                }
                break;
            case 7:
                if (is_one_of(a, {"0", "1"})) {
                    s.sound_flag = to_single(text_to_number(a));
                    accepted = true;
                }
                break;
            default:
                return;
        }
        if (!accepted) continue;
        show_settings(s);
        return;
    }
}

void show_settings(ConfigState& s) {
    TextScreen& scr = s.plat->screen();
    step(s, [&] { scr.set_text_colour(0, 7); });
    int row = kPanelFirstRow;
    auto show = [&](auto&& text) {
        step(s, [&] {
            scr.set_cursor_position(row, kPanelColumn);
            scr.print_text(text(), true);
        });
        ++row;
    };
    show([&] { return format_with_picture(" ## ", s.screen_rows); });
    show([&] { return format_with_picture(" ## ", s.screen_cols); });
    show([&] { return format_with_picture(" #  ", s.colour_scheme); });
    show([&] { return format_with_picture("\\  \\", " " + s.data_path); });
    show([&] { return format_with_picture("\\         \\", " " + s.printer_device); });
    show([&] { return format_with_picture(" #  ", s.printer_type); });
    show([&] { return format_with_picture(" #  ", s.sound_flag); });
    step(s, [&] { scr.set_text_colour(7, 0); });
}

}  // namespace qm
