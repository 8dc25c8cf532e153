// The cursor: moved and shown, its cell in its slot, the window placed around it, the arrow keys.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

// The cursor moved to cursor_col, cursor_row: the window follows it when needed, the top lines
// and status field show its cell and the slot gets the highlight.
void move_cursor(ProgramState& s);
void show_cursor_cell(ProgramState& s);
// The cursor's cell drawn in its slot in the highlight pair (an empty work_text: just blanked).
void show_cell_at_cursor(ProgramState& s);
// The window placed so that the cursor cell shows, past any locked titles, and drawn.
void place_window_at_cursor(ProgramState& s);
// The main key loop's move for an arrow key (the cursor moved and shown); false for any
// other key.
bool move_by_arrow_key(ProgramState& s, const ByteString& key);

}  // namespace qm
