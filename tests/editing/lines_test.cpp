// Insert, Delete and Move of rows and columns, typed through the "/" menu.
#include "formula/lchoose.h"
#include "tests/editing/editing_fixture.h"
#include "screen/grid.h"

namespace qm::testing_editing {
namespace {

const std::string kEsc = "\x1b";

class LineCommands : public BlockRun {};

TEST_F(LineCommands, InsertAndDeleteAskForRowOrColumnAndIgnoreOtherKeys) {
    put("A1", "LL0x");
    for (const std::string cmd : {"/I", "/D"}) {
        keys(cmd);
        then([&] { EXPECT_EQ(prompt_line(), cmd == "/I" ? "Insert: Riga Colonna" : "Delete: Riga Colonna"); });
        type(kEsc);
        EXPECT_EQ(prompt_line(), "");
        type(cmd + "X");
        EXPECT_EQ(text("A1"), "LL0x");
    }
}

TEST_F(LineCommands, InsertRowShiftsCellsBelowTheCursorAndLosesTheLastRow) {
    s.manual_recalc = 1;   // values as stored
    put("A1", "VG07");
    value("A1") = 7;
    put("A3", "VG0A1+A3+A512");
    value("A3") = 99;
    flags("A3") = 7 + 64;
    put("C2", "LL0moves");
    put("B511", "LL0to the last row");
    put("B512", "LL0lost");
    s.width_of(2) = 14;
    s.cursor_col = 4;
    s.cursor_row = 1;   // E2
    const int before = tones();
    type("/IR");
    EXPECT_EQ(text("A4"), "VG0A1+A4+A512");
    EXPECT_EQ(tones() - before, 1);   // A512 cannot move
    EXPECT_EQ(value("A4"), 99);
    EXPECT_EQ(flags("A4"), 7 + 64);
    EXPECT_EQ(text("C3"), "LL0moves");
    EXPECT_EQ(text("C2"), "");
    EXPECT_EQ(text("A1"), "VG07");
    EXPECT_EQ(text("A3"), "");
    EXPECT_EQ(value("A3"), 0);
    EXPECT_EQ(flags("A3"), 7);
    EXPECT_EQ(text("B512"), "LL0to the last row");
    EXPECT_EQ(s.width_of(2), 14);   // rows leave the widths alone
    EXPECT_EQ(s.cursor_col, 4);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(LineCommands, ColumnsCarryTheirWidths) {
    put("B1", "LL0b");
    put("C1", "VG0B1+C1+CR1");
    put("CR1", "LL0last");
    s.width_of(1) = 5;
    s.width_of(2) = 12;
    s.width_of(95) = 20;
    s.cursor_col = 1;   // B
    type("/DC");
    EXPECT_EQ(text("B1"), "VG0A1+B1+CQ1");   // the deleted column B goes to A
    EXPECT_EQ(text("CQ1"), "LL0last");
    EXPECT_EQ(text("CR1"), "");
    EXPECT_EQ(s.width_of(1), 12);
    EXPECT_EQ(s.width_of(94), 20);
    EXPECT_EQ(s.width_of(95), 9);

    // At the last column: nothing shifts, the column is emptied and gets the default width.
    s.width_of(95) = 20;
    put("CR1", "LL0gone");
    put("A1", "VG0CR1");
    s.cursor_col = 95;
    const int before = tones();
    type("/IC");
    EXPECT_EQ(text("CR1"), "");
    EXPECT_EQ(s.width_of(95), 9);
    EXPECT_EQ(text("A1"), "VG0CR1");
    EXPECT_EQ(tones() - before, 1);
    EXPECT_EQ(s.width_of(94), 20);
}

TEST_F(LineCommands, UsedExtentAfterInsertAndDelete) {
    struct Case {
        const char* keys;
        int cursor_line, extent_before, extent_after;
    } cases[] = {
        {"/IR", 100, 10, 11},   // below the extent too
        {"/IR", 0, 511, 511},
        {"/IC", 95, 95, 95},
        {"/IC", 3, 10, 11},
        {"/DR", 20, 10, 10},    // after the extent
        {"/DR", 0, 0, 0},
        {"/DR", 5, 10, 9},
        {"/DC", 10, 10, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + std::to_string(c.cursor_line));
        const bool rows = c.keys[2] == 'R';
        (rows ? s.cursor_row : s.cursor_col) = static_cast<int16_t>(c.cursor_line);
        int16_t& extent = rows ? s.last_used_row : s.last_used_col;
        extent = static_cast<int16_t>(c.extent_before);
        type(c.keys);
        EXPECT_EQ(extent, c.extent_after);
        s.cursor_row = s.cursor_col = 0;
    }
}

TEST_F(LineCommands, AutomaticRecalculationEvaluatesTheShiftedSheet) {
    put("A1", "VG02");
    put("A2", "VG0A1*3");
    s.cursor_row = 0;
    type("/IR");
    EXPECT_EQ(text("A3"), "VG0A2*3");
    EXPECT_EQ(value("A3"), 6);   // evaluated after the shift, not merely carried
    EXPECT_NE(row(6).find("6"), std::string::npos);   // grid row of A3 after the redraw
}

TEST_F(LineCommands, AnLchooseCellShowsTheCellItChoseAfterItMoves) {
    s.manual_recalc = 1;
    for (int r = 1; r <= 12; ++r) put("B" + std::to_string(r), "LL0row" + std::to_string(r));
    put("A20", "VG0@LCHOOSE(10,B2:B12)");   // chooses B11, whose code reads back as B2
    recalculate_sheet(s);
    s.cursor_row = 14;
    type("/IR");
    EXPECT_EQ(lchoose_choice_at(s, 0, 20).text, "row11");
    s.cursor_row = 16;
    type("/DR");
    EXPECT_EQ(lchoose_choice_at(s, 0, 19).text, "row11");
    type("/MA20\rA15\r");
    EXPECT_EQ(lchoose_choice_at(s, 0, 14).text, "row11");
}

TEST_F(LineCommands, MovePromptsAndRefusals) {
    put("A2", "LL0x");
    keys("/M");
    then([&] { EXPECT_EQ(prompt_line(), "Move: Da"); });
    keys("A2\r");
    then([&] { EXPECT_EQ(prompt_line(), "Move: A"); });
    type("B3\r");
    EXPECT_EQ(prompt_line(), "Errore di Cella");   // neither column nor row in common
    EXPECT_EQ(text("A2"), "LL0x");

    type("/M1");   // no cell name: back at once, the prompt and the key left as they are
    EXPECT_EQ(prompt_line(), "Move: Da");
    type("/MA2\rA+");
    EXPECT_EQ(prompt_line(), "Move: A A");
    EXPECT_EQ(text("A2"), "LL0x");
}

TEST_F(LineCommands, MoveOutsideTheSheetIsErrorNineAndChangesNothing) {
    put("A5", "VG0A5+A6");
    put("CR5", "LL0last");
    for (const std::string k : {"/MA5\rA0\r", "/MA0\rA5\r", "/MA513A5\r", "/MA5\rA514", "/MCS1\rA1\r", "/MA5\rCT5\r"}) {
        SCOPED_TRACE(k);
        type(k);
        EXPECT_EQ(prompt_line(), "Errore 9");
        EXPECT_EQ(text("A5"), "VG0A5+A6");
        EXPECT_EQ(text("CR5"), "LL0last");
    }
}

TEST_F(LineCommands, MoveRowRotatesTheLinesBetweenAndLosesNothing) {
    s.manual_recalc = 1;
    put("A1", "LL0one");
    put("A2", "VG0A1+A2");
    put("B2", "VG0A512");
    value("A2") = 5;
    flags("A2") = 7 + 128;
    put("A3", "LL0three");
    flags("A3") = 7 + 64;
    put("A4", "VG0A3");
    put("A7", "VG0A3+A2");
    put("A512", "LL0bottom");
    s.cursor_col = 3;
    s.cursor_row = 9;
    type("/MA2\rA5\r");
    EXPECT_EQ(text("A4"), "VG0A1+A4");
    EXPECT_EQ(text("B4"), "VG0A512");
    EXPECT_EQ(value("A4"), 5);
    EXPECT_EQ(flags("A4"), 7);   // the moved line's marks wait for the next evaluation
    EXPECT_EQ(text("A2"), "LL0three");
    EXPECT_EQ(flags("A2"), 7 + 64);
    EXPECT_EQ(text("A3"), "VG0A2");
    EXPECT_EQ(text("A7"), "VG0A2+A4");
    EXPECT_EQ(text("A512"), "LL0bottom");
    EXPECT_EQ(s.cursor_col, 3);
    EXPECT_EQ(s.cursor_row, 9);

    // Towards the start: the line takes the target's place.
    type("/MB4\rB1\r");
    EXPECT_EQ(text("A1"), "VG0A2+A1");
    EXPECT_EQ(text("A2"), "LL0one");
    EXPECT_EQ(text("A7"), "VG0A3+A1");

    // Only the rows count for a row move: two cells of a column past the sheet move row 1.
    type("/MCS1\rCS3\r");
    EXPECT_EQ(text("A1"), "LL0one");
    EXPECT_EQ(text("A2"), "VG0A1+A2");
}

TEST_F(LineCommands, MoveToTheLineAfterTheLastMakesItTheLast) {
    put("A5", "LL0five");
    put("A512", "LL0bottom");
    put("B1", "VG0A5+A512");
    type("/MA5\rA513");   // a row past 100 ends the name by itself
    EXPECT_EQ(text("A512"), "LL0five");
    EXPECT_EQ(text("A511"), "LL0bottom");
    EXPECT_EQ(text("B1"), "VG0A512+A511");

    put("CR1", "LL0cr");
    s.width_of(0) = 4;
    type("/MA1\rCS1\r");
    EXPECT_EQ(text("CQ1"), "LL0cr");
    EXPECT_EQ(text("CR512"), "LL0five");
    EXPECT_EQ(text("A1"), "VG0CR512+CR511");
    EXPECT_EQ(s.width_of(95), 4);
    EXPECT_EQ(s.width_of(0), 9);
}

TEST_F(LineCommands, AMoveThatLeavesTheLineInPlaceRewritesNothing) {
    put("A2", "VG0A01");
    put("A512", "LL0bottom");
    for (const std::string k : {"/MA2\rA2\r", "/MA2\rA3\r", "/MA2\rB2\r"}) {
        type(k);
        EXPECT_EQ(text("A2"), "VG0A01");
        EXPECT_EQ(text("A512"), "LL0bottom");
    }
}

TEST_F(LineCommands, MoveColumnCarriesItsWidth) {
    put("B1", "VG0B1+C1+E1");
    put("C1", "LL0c");
    s.width_of(1) = 15;
    s.width_of(2) = 6;
    type("/MB1\rE1\r");
    EXPECT_EQ(text("D1"), "VG0D1+B1+E1");
    EXPECT_EQ(text("B1"), "LL0c");
    EXPECT_EQ(s.width_of(3), 15);
    EXPECT_EQ(s.width_of(1), 6);
    EXPECT_EQ(s.width_of(95), 9);
}

TEST_F(LineCommands, UsedExtentAfterMove) {
    struct Case {
        const char* keys;
        int extent_before, extent_after;
    } cases[] = {
        {"/MA5\rA20\r", 9, 18},   // out of the extent: the moved row stays covered
        {"/MA100\rA6\r", 9, 10},  // into the extent: its last row is pushed on
        {"/MA3\rA6\r", 9, 9},
        {"/MA100\rA200", 9, 9},   // beyond the extent altogether
        {"/MA5\rA513", 9, 511},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        s.last_used_row = static_cast<int16_t>(c.extent_before);
        type(c.keys);
        EXPECT_EQ(s.last_used_row, c.extent_after);
        EXPECT_EQ(prompt_line(), "");
    }
    s.last_used_col = 2;
    type("/MB1\rH1\r");
    EXPECT_EQ(s.last_used_col, 6);
}

TEST_F(LineCommands, TheShiftedSheetIsSaved) {
    put("A1", "VG02");
    put("A2", "VG0A1*3");
    put("B2", "LL0x");
    s.cursor_row = 1;
    type("/IR");
    type("/SSINS\r");
    EXPECT_EQ(cell_records("TAVOLK/INS.VCC"), ">B3:(LL0)x\r\n>A3:(VG0)A1*3\r\n>A1:(VG0)2\r\n");
    type("/MA3\rA1\r");
    type("/SSMOV\r");
    EXPECT_EQ(cell_records("TAVOLK/MOV.VCC"), ">A2:(VG0)2\r\n>B1:(LL0)x\r\n>A1:(VG0)A2*3\r\n");
    type("/DR");   // the cursor's row 2: A1's reference to it goes to row 1
    type("/SSDEL\r");
    EXPECT_EQ(cell_records("TAVOLK/DEL.VCC"), ">B1:(LL0)x\r\n>A1:(VG0)A1*3\r\n");
}

}  // namespace
}  // namespace qm::testing_editing
