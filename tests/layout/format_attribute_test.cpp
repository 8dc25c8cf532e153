// Format and Attribute on the cursor cell, through the whole program.
#include "tests/support/program_run.h"

namespace qm::testing_layout {
namespace {

using testing_support::ProgramRun;

class CellCommands : public ProgramRun {
protected:
    void SetUp() override { start(); }
    const ByteString& cursor_text() { return s.text_at(s.cursor_col, s.cursor_row); }
    // The cursor cell's text after the keys, starting from text.
    ByteString after(const ByteString& text, const std::string& keys) {
        s.write_text(s.cursor_col, s.cursor_row, text);
        type(keys);
        return cursor_text();
    }
};

TEST_F(CellCommands, FormatTakesOnlyTheFormatsOfTheCellsType) {
    struct Case { const char* text; const char* keys; const char* result; const char* prompt; } cases[] = {
        {"LL0abc", "/FR", "LR0abc", "Format: L R C"},
        {"LL0abc", "/FC", "LC0abc", "Format: L R C"},
        {"L-0=", "/FL", "LL0=", "Format: L R C"},        // a repeated-character label
        {"VG012", "/F$", "V$012", "Format: G $ I *"},
        {"VG012", "/FI", "VI012", "Format: G $ I *"},
        {"V$;12", "/FG", "VG;12", "Format: G $ I *"},    // hidden and protected: taken all the same
        {"VG012", "/FL", "VG012", ""},                   // not offered: the line is cleared
        {"LL0abc", "/F$", "LL0abc", ""},
        {"LL0abc", "/F-", "LL0abc", ""},
        {"", "/F", "", "Cella vuota"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(after(c.text, c.keys), c.result) << c.text << " " << c.keys;
        EXPECT_EQ(prompt_line(), c.prompt) << c.text << " " << c.keys;
    }
}

// The new format shows at once, with the status field's format mark, without recalculating.
TEST_F(CellCommands, FormatRedrawsTheCellAtOnce) {
    type("12\r");
    s.value_at(0, 0) = 3;   // a stale value: no recalculation may replace it
    type("/F*");
    EXPECT_EQ(row(4).substr(3, 9), " ***     ");
    EXPECT_EQ(row(25)[79 - 1], '*');   // status cell 13: the format character
    EXPECT_EQ(s.value_at(0, 0), 3);
}

// Every answer on every code, the codes 12, 14 and 16 of loaded files included.  L is given
// on a label cell and V on a value cell; the others on a label cell.
TEST_F(CellCommands, AttributeCodesByAnswer) {
    struct Row { int code, ps, pn, hs, hn, a, l, v; } rows[] = {
        {0, 1, 0, 11, 0, 0, 2, 4},      {1, 1, 0, 11, 1, 1, 1, 1},
        {2, 3, 2, 13, 2, 0, 2, 2},      {3, 3, 2, 13, 3, 3, 3, 3},
        {4, 5, 4, 15, 4, 0, 4, 4},      {5, 5, 4, 15, 5, 5, 5, 5},
        {10, 11, 10, 10, 0, 0, 10, 10}, {11, 11, 10, 11, 1, 11, 11, 11},
        {12, 13, 12, 11, 2, 0, 12, 12}, {13, 13, 12, 13, 3, 13, 13, 13},
        {14, 15, 14, 14, 4, 0, 14, 14}, {15, 15, 14, 15, 5, 15, 15, 15},
        {16, 17, 16, 16, 6, 0, 16, 16},
    };
    auto code_after = [&](char type, int code, const std::string& keys) {
        const ByteString text = ByteString(1, type) + (type == 'L' ? "L" : "G") + chr(48 + code) + "1";
        return asc(mid(after(text, "/A" + keys), 3, 1)) - 48;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(code_after('L', r.code, "PS"), r.ps);
        EXPECT_EQ(code_after('L', r.code, "PN"), r.pn);
        EXPECT_EQ(code_after('L', r.code, "HS"), r.hs);
        EXPECT_EQ(code_after('L', r.code, "HN"), r.hn);
        EXPECT_EQ(code_after('L', r.code, "A"), r.a);
        EXPECT_EQ(code_after('L', r.code, "L"), r.l);
        EXPECT_EQ(code_after('V', r.code, "V"), r.v);
        // The restriction of the other type, and keys not offered, change nothing.
        EXPECT_EQ(code_after('V', r.code, "L"), r.code);
        EXPECT_EQ(code_after('L', r.code, "V"), r.code);
        EXPECT_EQ(code_after('L', r.code, "PX"), r.code);
        EXPECT_EQ(code_after('L', r.code, "Z"), r.code);
    }
}

// On an empty cell P, H and A are refused; L and V make a cell there, inside the used extent.
TEST_F(CellCommands, AttributeOnAnEmptyCell) {
    for (const char* keys : {"/APS", "/APN", "/AHS", "/AHN", "/AA"}) {
        EXPECT_EQ(after("", keys), "") << keys;
        EXPECT_EQ(prompt_line(), "Cella Vuota") << keys;
    }
    for (const char* keys : {"/APX", "/AQ"}) {
        EXPECT_EQ(after("", keys), "") << keys;
        EXPECT_EQ(prompt_line(), "") << keys;
    }
    s.cursor_col = 2;
    s.cursor_row = 4;
    type("/AL");
    EXPECT_EQ(s.text_at(2, 4), "LL2");
    s.cursor_col = 3;
    s.cursor_row = 6;
    type("/AV");
    EXPECT_EQ(s.text_at(3, 6), "VG4");
    EXPECT_EQ(s.last_used_col, 3);
    EXPECT_EQ(s.last_used_row, 6);
    // The new label cell takes labels only, the value cell values only.
    type("\"ok\r");
    EXPECT_EQ(s.text_at(3, 6), "VG4");
    s.cursor_col = 2;
    s.cursor_row = 4;
    type("=5\r");
    EXPECT_EQ(s.text_at(2, 4), "LL2");
    type("\"ok\r");
    EXPECT_EQ(s.text_at(2, 4), "LL2ok");
    type("/SSATTR\r");
    const std::string saved = read("TAVOLK/ATTR.VCC");
    EXPECT_NE(saved.find(">D7:(VG4)\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find(">C5:(LL2)ok\r\n"), std::string::npos) << saved;
}

// Every path but the refusal recalculates, in manual mode too, and draws the sheet again.
TEST_F(CellCommands, AttributeRecalculatesEvenInManualMode) {
    s.manual_recalc = 1;
    s.write_text(0, 0, "VG02");
    s.write_text(1, 0, "VG0A1*10");
    s.last_used_col = 1;
    for (const char* keys : {"/AQ", "/AP\x1b", "/AA", "/AL"}) {
        s.write_text(0, 0, "VG02");
        s.value_at(0, 0) = 7;   // stale values, as after entries in manual mode
        s.value_at(1, 0) = 0;
        type(keys);
        EXPECT_EQ(s.value_at(1, 0), 20) << keys;
        EXPECT_EQ(row(4).substr(12, 9), "       20") << keys;
    }
    s.cursor_row = 3;   // an empty cell: the refusal recalculates nothing
    s.value_at(1, 0) = 0;
    type("/AA");
    EXPECT_EQ(s.value_at(1, 0), 0);
}

}  // namespace
}  // namespace qm::testing_layout
