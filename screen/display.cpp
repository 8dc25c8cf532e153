// Display detection and screen geometry of the worksheet program.
#include "screen/display.h"

#include "core/routines.h"

namespace qm {

void detect_display(SheetState& s) { s.video_segment = display_kind(s.plat->screen()); }

void reset_windows_on_mode_change(SheetState& s) {
    if (s.layout_wide_mode == s.wide_mode) return;
    clear_window_split(s);
    clear_locked_titles(s);
}

// 25 rows always; 40 columns only on a colour display asked for exactly 40; else 80.
void set_screen_geometry(ProgramState& s) {
    s.screen_rows = 25;
    if (s.video_segment != kMonochromeSegment && s.screen_cols == 40) {
        s.wide_mode = 0;
        return;
    }
    s.screen_cols = 80;
    s.wide_mode = 1;
}

}  // namespace qm
