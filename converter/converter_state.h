// The converter's whole program state: one record alive for the whole run, shared by its four
// phases (dump reading, worksheet file writing, read-back, dump copy).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/byte_string.h"
#include "platform/runtime_error.h"

namespace qm {

class Platform;

struct ConverterState {
    Platform* plat = nullptr;

    // Constants, set once by the set-up.
    int16_t max_row = 0;
    int16_t max_col = 0;
    ByteString sheet_folder;
    int16_t screen_rows = 0;
    int16_t screen_cols = 0;
    int16_t status_poke_offset = 0;   // the activity mark is the character byte at this + 22
    int16_t wide_mode = 0;
    ByteString blank_line;
    ByteString dump_separator;        // byte 13 between the items of a copy record

    double video_segment = 0;         // DisplayKind left by detect_display

    // Worksheet stores, column index varying fastest.
    std::vector<ByteString> cell_text;
    std::vector<float> cell_value;
    std::vector<int16_t> cell_flags;
    std::vector<int16_t> column_width;

    // Sheet settings.
    int16_t cursor_col = 0;
    int16_t cursor_row = 0;
    int16_t left_col = 0;
    int16_t top_row = 0;
    int16_t manual_recalc = 0;
    int16_t calc_by_rows = 0;
    int16_t default_col_width = 0;
    int16_t layout_wide_mode = 0;
    ByteString split_kind;
    int16_t split_col_count = 0;
    int16_t split_row_count = 0;
    int16_t split_cell_col = 0;
    int16_t split_cell_row = 0;
    int16_t win2_left_col = 0;
    int16_t win2_top_row = 0;
    int16_t windows_synced = 0;
    int16_t title_cols = 0;
    int16_t title_rows = 0;
    int16_t title_left_col = 0;
    int16_t title_top_row = 0;
    // Cleared with the split by the layout reset; the converter has no second window to show.
    int16_t window_split = 0;

    // Run fields.
    ByteString sheet_name;
    ByteString prompt_text;

    // Exchange fields of the cell-name maker and the reference parser.
    int16_t name_col = 0;
    int16_t name_row = 0;
    ByteString cell_name;
    ByteString cell_body;
    ByteString scan_char;
    int16_t loop_i = 0;
    int16_t eval_col = 0;
    int16_t eval_row = 0;
    ByteString ref_old_text;

    // Worksheet file writer and reader.
    ByteString field_sep;
    int16_t loop_col = 0;
    int16_t loop_row = 0;
    ByteString record_line;
    int16_t scan_pos = 0;
    int16_t scan_pos2 = 0;

    // The stores by column and row; error 9 outside them.
    ByteString& text_at(int col, int row) { return cell_text[cell_index(col, row)]; }
    float& value_at(int col, int row) { return cell_value[cell_index(col, row)]; }
    int16_t& flags_at(int col, int row) { return cell_flags[cell_index(col, row)]; }
    int16_t& width_of(int col) {
        if (col < 0 || col > max_col || column_width.empty())
            raise_error(err::subscript_out_of_range, "column width");
        return column_width[static_cast<size_t>(col)];
    }
    bool in_sheet(int col, int row) const {
        return col >= 0 && col <= max_col && row >= 0 && row <= max_row && !cell_text.empty();
    }

private:
    size_t cell_index(int col, int row) const {
        if (!in_sheet(col, row)) raise_error(err::subscript_out_of_range, "cell store");
        return static_cast<size_t>(row) * static_cast<size_t>(max_col + 1) + static_cast<size_t>(col);
    }
};

}  // namespace qm
