// Version and Service.
#include "layout/service.h"

#include "core/program_state.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/coordinates.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

// Any key becomes the bars' character; it is echoed after the question for half a second.
void choose_histogram_char(ProgramState& s) {
    ask_key(s, "Carattere per istogramma: ");
    s.histogram_char = s.work_text;
    s.plat->screen().print_characters(s.work_text);
    pause_half_second(s);
    clear_prompt_line(s);
}

// The width between 40 and 80 columns.  The split and the locked titles were made for the old
// width and go; the screen is set up again for the new one, the cells and the used extent stay,
// and the running key loop takes the next key.
void switch_screen_width(ProgramState& s) {
    ask_key(s, "Video mode: 40 80");
    s.layout_wide_mode = s.wide_mode;
    int16_t wanted;
    if (s.work_text == "4") {
        wanted = 0;
    } else if (s.work_text == "8") {
        wanted = 1;
    } else {
        clear_prompt_line(s);
        return;
    }
    if (wanted == s.layout_wide_mode) {
        clear_prompt_line(s);
        return;
    }
    s.wide_mode = wanted;
    s.screen_cols = wanted == 1 ? 80 : 40;
    reset_windows_on_mode_change(s);
    s.cursor_col = 0;
    s.cursor_row = 0;
    setup_screen_after_mode(s);
}

}  // namespace

void version_command(ProgramState& s) {
    show_prompt(s, "Version Number: ZQ-2.1-KEP-IBM");
}

void service_command(ProgramState& s) {
    ask_key(s, "Service: M > *");
    if (s.work_text == ">") {
        prompt_goto_cell(s);
    } else if (s.work_text == "*") {
        choose_histogram_char(s);
    } else if (s.work_text == "M" && s.video_segment != kMonochromeSegment) {
        switch_screen_width(s);
    }
    // Any other key, and the width switch on a monochrome display, leave the question on the
    // prompt line.
}

}  // namespace qm
