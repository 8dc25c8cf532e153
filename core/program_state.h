// The worksheet program's one program state: the worksheet stores, the settings, the colours,
// the cursor and window state, the sheet modes, the printer strings and the exchange fields.
// Every number is 0 and every text empty at program entry; Clear empties it the same way.
// Each subsystem's fields come from its *_fields.h, which includes only platform/.  The state lies
// below every subsystem; the program's top (app/) sits above them all.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/sheet_state.h"
#include "formula/formula_fields.h"
#include "platform/byte_string.h"
#include "platform/runtime_error.h"
#include "printing/printing_fields.h"
#include "screen/screen_fields.h"
#include "storage/storage_fields.h"

namespace qm {

class Platform;

constexpr int kMaxExternal = 20;      // external functions

// The sheet stores, the sheet settings, the screen geometry and the exchange fields that the
// converter shares come from SheetState.
struct ProgramState : SheetState, ScreenFields, FormulaFields, StorageFields, PrintingFields {
    // The print range's marks, one per cell (element as in the stores).
    std::vector<int16_t> print_range_marks;

    // External functions.
    std::vector<ByteString> external_function_table;
    int16_t external_function_count = 0;

    // Settings (screen_rows and screen_cols are in SheetState).
    int16_t colour_scheme = 0;
    ByteString data_path, printer_device;
    int16_t printer_type = 0, sound_flag = 0;

    // ColourSet.
    int16_t cell_fg = 0, cell_bg = 0, frame_fg = 0, frame_bg = 0;
    int16_t highlight_fg_color = 0, highlight_bg_color = 0, mark_fg = 0, mark_bg = 0;

    // Screen geometry.
    int16_t visible_cols = 0, shown_col_count = 0;
    ByteString number_picture_source, histogram_char;
    float degree_factor = 0, memory_total = 0;

    // Viewport and window layout beyond the sheet settings.
    int16_t cursor_row_on_screen = 0, scroll_left_flag = 0;
    int16_t active_pane = 0, win2_needs_init = 0;

    // Sheet modes and used extent.
    int16_t iteration_count = 0, delta_flag = 0;
    int16_t auto_garbage = 0, has_data_path = 0, last_used_col = 0, last_used_row = 0;
    int16_t skip_external_call = 0;

    // PrinterControlStrings.
    ByteString bold_on, bold_off, prn_compressed, prn_normal, prn_end;

    // Exchange fields.
    ByteString work_text, cell_format_code;
    int16_t cell_attr = 0;
    int16_t entry_from_key = 0, keep_case = 0, edit_free_arrows = 0;
    ByteString edit_exit_key;
    ByteString edit_tail;   // Edit: the end of a text too long for the edit line, put back after it
    int16_t eval_error = 0, freeze_flag = 0;
    int16_t coord_col = 0, coord_row = 0, coord_error = 0;
    int16_t point_cancelled = 0;
    int16_t pane_col1 = 0, pane_col2 = 0, pane_row1 = 0, pane_row2 = 0;

    // Scratch fields.
    ByteString ref_text, ref_prefix_text;
};

// Every field zero or empty, the stores released, all files closed; the platform pointer stays.
void reset_program_state(ProgramState& s);

}  // namespace qm
