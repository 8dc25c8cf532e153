// What every program that works on a worksheet holds: the text screen's geometry and the
// prompt text, the sheet limits and stores, the sheet settings that a worksheet file carries,
// and the exchange fields of the routines that both the worksheet program and the converter
// run (the cell-name maker, the reference parser, the worksheet file's records, the prompt
// line, the layout reset).  ProgramState and ConverterState derive from it, and those routines
// take it; the names are the worksheet program's.  The settings editor keeps its settings as
// the settings file's own numbers and shares nothing of this.
#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "core/cell_texts.h"
#include "platform/byte_string.h"

namespace qm {

class Platform;

struct SheetState {
    Platform* plat = nullptr;   // the platform this run draws on (not part of the cleared state)

    // Text screen: size, width mode (0: 40 columns, 1: 80), the status line's place, a blank
    // line of the screen's width, the DisplayKind, and what show_prompt shows.
    int16_t screen_rows = 0, screen_cols = 0, wide_mode = 0, status_poke_offset = 0;
    ByteString blank_line;
    double video_segment = 0;
    ByteString prompt_text;     // what show_prompt showed last; the error handler's message

    // Sheet limits and worksheet stores (element = store_index(column, row)); a text changes
    // only through write_text (cell_text.write).
    int16_t max_row = 0, max_col = 0;
    CellTexts cell_text;
    std::vector<float> cell_value;
    std::vector<int16_t> cell_flags;
    std::vector<int16_t> column_width;

    // Sheet settings: the viewport, the recalculation method and order, the default width,
    // the layout's width mode, the window split and the locked titles.
    int16_t cursor_col = 0, cursor_row = 0, left_col = 0, top_row = 0;
    int16_t manual_recalc = 0, calc_by_rows = 0, default_col_width = 0, layout_wide_mode = 0;
    int16_t window_split = 0;
    ByteString split_kind;
    int16_t split_col_count = 0, split_row_count = 0, split_cell_col = 0, split_cell_row = 0;
    int16_t win2_left_col = 0, win2_top_row = 0, windows_synced = 0;
    int16_t title_cols = 0, title_rows = 0, title_left_col = 0, title_top_row = 0;

    // Exchange fields of the cell-name maker (name_col, name_row -> cell_name), the reference
    // parser (cell_body, loop_i, scan_char -> eval_col, eval_row, ref_old_text) and the
    // worksheet file's records.
    int16_t name_col = 0, name_row = 0;
    ByteString cell_name;
    ByteString cell_body, scan_char, ref_old_text;
    int loop_i = 0;   // also a position in a text, which may be longer than 32,767 bytes
    int16_t eval_col = 0, eval_row = 0;
    ByteString field_sep;
    ByteString record_line;   // the worksheet-file line just read
    int16_t loop_col = 0, loop_row = 0;

    // Store access; a cell outside the sheet (or a column outside 96) raises error 9.
    static int cell_index(int col, int row) {
        if (col < 0 || col >= kSheetCols || row < 0 || row >= kSheetRows) [[unlikely]]
            cell_outside_sheet();
        return static_cast<int>(store_index(col, row));
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void cell_outside_sheet();
    const ByteString& text_at(int col, int row) const { return cell_text[cell_index(col, row)]; }
    // The cell's text becomes `text` (cell_text.write); the text it replaces is handed back.
    ByteString write_text(int col, int row, ByteString text) {
        return cell_text.write(cell_index(col, row), std::move(text));
    }
    float& value_at(int col, int row) { return cell_value[cell_index(col, row)]; }
    int16_t& flags_at(int col, int row) { return cell_flags[cell_index(col, row)]; }
    int16_t& width_of(int col);
    // Whether (col, row) is a cell of the sheet (up to max_col, max_row).
    bool holds_cell(int col, int row) const { return col >= 0 && col <= max_col && row >= 0 && row <= max_row; }
    // The column's width, 0 for a column without one (as the formula caches key it).
    int16_t width_or_zero(int col) const {
        return col >= 0 && col < static_cast<int>(column_width.size()) ? column_width[col] : 0;
    }
};

// One window again: no split, its kind "N", no column or row count.  The split cell, the
// second window's origin, the synchronised scrolling and the locked titles stay.
void clear_window_split(SheetState& s);
// No locked titles: no title columns or rows, and their origin at A1.
void clear_locked_titles(SheetState& s);

// cell_name := the name of (name_col, name_row): column letters, then the row counted from 1
// without a sign.  Error 5 below column -65.
void make_cell_name(SheetState& s);

}  // namespace qm
