// Program-state fields used only by the screen routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct ScreenFields {
    // The top-line editor: the length of the text on the edit line (the columns read back) and
    // the edit column, where the next typed key goes (1 to 80).  A caller that shows a text to
    // edit sets both first.
    int16_t edit_extent = 0;
    int16_t edit_column = 0;

    // Grid, cell rendering and cursor cell.
    int16_t cursor_x_offset = 0;          // widths of the columns left_col .. cursor_col - 1
    int16_t cursor_slot_width = 0;        // width of the cursor slot last shown
    int16_t cursor_in_second_window = 0;  // -1 when the cursor cell lies in the second window

    // Split windows.
    int16_t pane_saved_col = 0;           // the cursor cell kept when the second window is
    int16_t pane_saved_row = 0;           // entered, where the first window takes it back
};

}  // namespace qm
