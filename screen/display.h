// Display detection, screen geometry and the layout reset on a change of width mode.
// The converter runs detect_display and reset_windows_on_mode_change on the SheetState it
// shares with the worksheet program; the settings editor, which shares no sheet, takes the
// display kind from display_kind.
#pragma once
#include "core/sheet_state.h"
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

// The DisplayKind from the display-type byte; selects the text screen's memory for every
// later screen-memory read and write.
inline double display_kind(TextScreen& screen) {
    screen.select_memory_segment(0);
    const int kind = screen.read_memory_byte(kDisplayTypeOffset);
    const double segment = kind == 7 ? kMonochromeSegment : kColourTextSegment;
    screen.select_memory_segment(segment_of_display(segment));
    return segment;
}

// Sets s.video_segment by display_kind.
void detect_display(SheetState& s);

// Gives up the window split and the locked titles when they were made for another width
// mode.  The split cell, the second window's origin, the synchronised scrolling, the active
// pane and layout_wide_mode itself stay.  Draws nothing.  Load, the width change and the
// second window call it too.
void reset_windows_on_mode_change(SheetState& s);

// The worksheet program's screen geometry (rows, width mode and the status line's place) from
// the settings.
void set_screen_geometry(ProgramState& s);

// The new-sheet settings: viewport, modes, column widths, cell flags, window layout, status
// field and printer strings (cell texts and values stay).
void init_new_sheet(ProgramState& s);
// The screen set up for the geometry in the state: its size, cleared, a new sheet's layout (the
// cells and their used extent stay), the grid, the cursor cell, the menu prompt and the status
// line's frame.  Draws and returns; the running key loop takes the next key.
void setup_screen_after_mode(ProgramState& s);
// The status line's frame (its fields are filled by their own routines).
void draw_status_frame(ProgramState& s);
// The worksheet screen again after a command that used the whole screen: the sheet, the
// cursor cell and the status line's frame drawn anew (its file-name field blank).
void show_sheet_again(ProgramState& s);
// The end of a whole-screen command that failed or showed its last screen: the next key is
// taken (and is no command), then show_sheet_again.
void sheet_again_after_key(ProgramState& s);

}  // namespace qm
