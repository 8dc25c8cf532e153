// The help pages: screen images in the HELP folder, three at 80 columns (a monochrome set on a
// monochrome display) and five at 40.
#include "screen/help.h"

#include <string>

#include "core/program_state.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

// Loads one page onto the visible screen.  A missing HELP folder counts as a missing page.
void show_help_page(ProgramState& s, const std::string& name) {
    try {
        s.plat->load_screen_image(name, true);
    } catch (const RuntimeError& e) {
        if (e.code != err::path_not_found) throw;
        raise_error(err::file_not_found, e.operation);
    }
}

}  // namespace

void help_command(ProgramState& s) {
    const bool mono = s.video_segment == kMonochromeSegment;
    const bool wide = mono || s.wide_mode != 0;
    const int pages = wide ? 3 : 5;
    for (int i = 0; i < pages; ++i) {
        std::string name = std::string("HELP\\VEHLP") + (wide ? '8' : '4') + static_cast<char>('A' + i);
        if (mono) name += 'M';
        try {
            show_help_page(s, name + ".BLD");
        } catch (const RuntimeError& e) {
            // A page that cannot be read ends the series as a failed file list ends: its
            // message, the next key taken, the worksheet screen whole again.
            set_error_message(s, e.code);
            show_prompt(s, s.prompt_text);
            sheet_again_after_key(s);
            return;
        }
        wait_key(s);
    }
    recolour_status_field(s);
    redraw_sheet(s);
    move_cursor(s);
}

}  // namespace qm
