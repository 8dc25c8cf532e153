// Display detection, screen geometry and the layout reset on a change of width mode.
// detect_display and reset_windows_on_mode_change are templates over the program state so
// that the settings editor and the converter use them with their own state types.
#pragma once
#include "platform/platform.h"

namespace qm {

struct ProgramState;

constexpr double kMonochromeSegment = -20480;   // B000 read as a signed 16-bit number
constexpr double kColourTextSegment = -18432;   // B800
constexpr int kDisplayTypeOffset = 1097;        // display-type byte in segment 0

// The text screen's segment for a DisplayKind, as the memory segment selector takes it.
inline int segment_of_display(double video_segment) {
    return video_segment == kMonochromeSegment ? 0xB000 : 0xB800;
}

// Sets s.video_segment from the display-type byte and selects the text screen's memory for
// every later screen-memory read and write.  Needs s.plat.
template <class State>
void detect_display(State& s) {
    TextScreen& screen = s.plat->screen();
    screen.select_memory_segment(0);
    const int kind = screen.read_memory_byte(kDisplayTypeOffset);
    s.video_segment = kind == 7 ? kMonochromeSegment : kColourTextSegment;
    screen.select_memory_segment(segment_of_display(s.video_segment));
}

// Gives up the window split and the locked titles when they were made for another width
// mode.  The split cell, the second window's origin, the synchronised scrolling, the active
// pane and layout_wide_mode itself stay.  Draws nothing.
template <class State>
void reset_windows_on_mode_change(State& s) {
    if (s.layout_wide_mode == s.wide_mode) return;
    s.window_split = 0;
    s.split_kind.assign(1, 'N');
    s.split_col_count = 0;
    s.split_row_count = 0;
    s.title_cols = 0;
    s.title_rows = 0;
    s.title_left_col = 0;
    s.title_top_row = 0;
}

// The worksheet program's own instance (Load, the width change and the second window call it).
void reset_windows_on_mode_change(ProgramState& s);
// The worksheet program's display detection, and its screen geometry (rows, width mode and
// the status line's place) from the settings.
void detect_display(ProgramState& s);
void set_screen_geometry(ProgramState& s);

}  // namespace qm
