// The record writer and reader in the converter's forms, over the SheetState alone as the
// converter holds it.
#include <gtest/gtest.h>

#include <vector>

#include "converter/converter.h"
#include "platform/runtime_error.h"
#include "storage/worksheet_records.h"

namespace qm::testing_storage {
namespace {

// The stores and settings only: no used extent, no scratch fields.
struct MiniState : SheetState {
    MiniState() {
        max_col = 95;
        max_row = 511;
        cell_text.make(96 * 512);
        column_width.assign(96, 9);
        default_col_width = 9;
        wide_mode = 1;
        layout_wide_mode = 1;
        split_kind = "N";
        field_sep = ":";
    }
};

std::string written(MiniState& s) {
    std::string out;
    build_worksheet_records(s, converter_write_options(),
                            [&](const std::string& line) { out += line + "\r\n"; });
    return out;
}

TEST(OtherState, ConverterWriterAndReader) {
    MiniState s;
    s.write_text(1, 0, "LL0b");
    s.write_text(0, 511, "VG07");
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
    const auto o = converter_read_options();
    for (const char* line : {">A512:(VG0)7", ">B1:(LL0)b", "/GC9", "/GCC12:E1", "/XM4", "/W1",
                             "/WV2/WH3:C1:A1", "/TH1:A1", "/X>A1:>A600"})
        apply_worksheet_record(back, line, o);
    EXPECT_EQ(back.cell_text, s.cell_text);
    EXPECT_EQ(back.column_width, s.column_width);
    EXPECT_EQ(back.split_kind, "V");
    EXPECT_EQ(back.split_col_count, 2);
    EXPECT_EQ(back.split_row_count, 3);   // a line with both counts gives both
    EXPECT_EQ(back.title_rows, 1);
    EXPECT_EQ(back.layout_wide_mode, 0);
    EXPECT_EQ(back.cursor_row, 599);      // taken as it stands
    EXPECT_THROW(apply_worksheet_record(back, ">CS1:(LL0)x", o), RuntimeError);
}

}  // namespace
}  // namespace qm::testing_storage
