// Worksheet files written by the converter, loaded by the worksheet program's Load.
#include "converter_fixtures.h"
#include "tests/support/program_run.h"

namespace qm::testing_converter {
namespace {

using testing_support::ProgramRun;

// Each test starts the program first and stops at SetUp unless start() hands back an empty string.
class ConvertedLoad : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
};

TEST_F(ConvertedLoad, TheSmallSheetLoadsAndRecalculates) {
    write("TAVOLK/SMALL.VCC", converter_fixture("SMALL.VCC"));
    type("/SLSMALL\r");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(0, 1), "VG01+1");
    // The stored text is a value cell holding 1+1, so the value 2 shows the loaded sheet was
    // evaluated rather than only filled in.
    EXPECT_EQ(s.value_at(0, 1), 2.0f);
    EXPECT_EQ(s.text_at(1, 2), "LL0Totale");
    EXPECT_EQ(s.width_of(1), 12);
    EXPECT_EQ(s.width_of(0), 9);
    // The cursor is expected at the position the file records, column 1 row 2, not at the sheet's
    // first cell.
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 2);
}

TEST_F(ConvertedLoad, TheFullSheetLoadsWithItsSettingsSplitAndTitles) {
    write("TAVOLK/FULL.VCC", converter_fixture("FULL.VCC"));
    type("/SLFULL\r");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.text_at(0, 0), "LL0Titolo");
    // The sheet's last cell, column 95 row 511, must load as well; its formula 1-3 evaluates to
    // -3.
    EXPECT_EQ(s.text_at(95, 511), "V$1-3");
    EXPECT_EQ(s.value_at(95, 511), -3.0f);
    EXPECT_EQ(s.text_at(52, 6), "VG0A1/0");
    EXPECT_EQ(s.text_at(3, 4), "LC1Centrato");
    EXPECT_EQ(s.default_col_width, 10);
    EXPECT_EQ(s.width_of(1), 8);
    EXPECT_EQ(s.width_of(3), 4);
    EXPECT_EQ(s.manual_recalc, 1);
    EXPECT_EQ(s.calc_by_rows, 1);
    EXPECT_EQ(s.split_kind, "V");
    EXPECT_EQ(s.split_col_count, 3);
    EXPECT_EQ(s.windows_synced, -1);
    EXPECT_EQ(s.title_rows, 2);
    // The program goes on taking keys after it.
    EXPECT_EQ(type("\x1b"), "");
}

}  // namespace
}  // namespace qm::testing_converter
