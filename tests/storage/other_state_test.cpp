// The record writer and reader over a state type of its own, as the converter has one.
#include <gtest/gtest.h>

#include <vector>

#include "formula/reference.h"
#include "storage/worksheet_records.h"

namespace qm::testing_other_state {
namespace {

// Only the fields the records touch; no used extent, no window_split, no scratch fields.
struct MiniState {
    int16_t max_col = 95, max_row = 511;
    std::vector<std::string> cells = std::vector<std::string>(96 * 512);
    std::vector<int16_t> widths = std::vector<int16_t>(96, 9);
    std::string& text_at(int c, int r) {
        if (c < 0 || c > 95 || r < 0 || r > 511) raise_error(err::subscript_out_of_range, "cells");
        return cells[r * 96 + c];
    }
    int16_t& width_of(int c) {
        if (c < 0 || c > 95) raise_error(err::subscript_out_of_range, "widths");
        return widths[c];
    }
    int16_t default_col_width = 9, left_col = 0, top_row = 0, cursor_col = 0, cursor_row = 0;
    int16_t manual_recalc = 0, calc_by_rows = 0, wide_mode = 1, layout_wide_mode = 1;
    std::string split_kind = "N";
    int16_t split_col_count = 0, split_row_count = 0, split_cell_col = 0, split_cell_row = 0;
    int16_t win2_left_col = 0, win2_top_row = 0, windows_synced = 0;
    int16_t title_rows = 0, title_cols = 0, title_left_col = 0, title_top_row = 0;
    int16_t loop_col = 0, loop_row = 0, name_col = 0, name_row = 0;
    std::string cell_name, field_sep = ":", record_line, cell_body, scan_char, ref_old_text;
    int16_t scan_pos = 0, scan_pos2 = 0, loop_i = 0, eval_col = 0, eval_row = 0;
};

void make_cell_name(MiniState& s) { make_cell_name_in(s); }
void decode_reference(MiniState& s) { decode_reference_in(s); }

// The converter's forms of the writer and the reader.
const RecordWriteOptions kConverterWrite{.whole_sheet_by_columns = true, .mode_from_layout = true,
                                         .split_by_counts = true};
RecordReadOptions<MiniState> converter_reading() {
    RecordReadOptions<MiniState> o;
    o.apply_one_window = false;
    o.set_window_split = false;
    o.raise_used_extent = false;
    o.check_settings_names = false;
    return o;
}

std::string written(MiniState& s) {
    std::string out;
    build_worksheet_records(s, kConverterWrite,
                            [&](const std::string& line) { out += line + "\r\n"; });
    return out;
}

TEST(OtherState, ConverterWriterAndReader) {
    MiniState s;
    s.text_at(1, 0) = "LL0b";
    s.text_at(0, 511) = "VG07";
    s.width_of(4) = 12;
    s.layout_wide_mode = 0;
    s.split_col_count = 2;
    s.split_row_count = 3;
    s.split_cell_col = 2;
    s.title_rows = 1;
    EXPECT_EQ(written(s),
              ">A512:(VG0)7\r\n>B1:(LL0)b\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/GCC12:E1\r\n"
              "/XM4\r\n/WV2/WH3:C1:A1\r\n/WU\r\n/TH1:A1\r\n");

    MiniState back;
    back.split_row_count = 7;
    const auto o = converter_reading();
    for (const char* line : {">A512:(VG0)7", ">B1:(LL0)b", "/GC9", "/GCC12:E1", "/XM4", "/W1",
                             "/WV2/WH3:C1:A1", "/TH1:A1", "/X>A1:>A600"})
        apply_worksheet_record(back, line, o);
    EXPECT_EQ(back.cells, s.cells);
    EXPECT_EQ(back.widths, s.widths);
    EXPECT_EQ(back.split_kind, "V");
    EXPECT_EQ(back.split_col_count, 2);
    EXPECT_EQ(back.split_row_count, 3);   // a line with both counts gives both
    EXPECT_EQ(back.title_rows, 1);
    EXPECT_EQ(back.layout_wide_mode, 0);
    EXPECT_EQ(back.cursor_row, 599);      // taken as it stands
    EXPECT_THROW(apply_worksheet_record(back, ">CS1:(LL0)x", o), RuntimeError);
}

}  // namespace
}  // namespace qm::testing_other_state
