// Label and value entry through the whole program: keys typed in the main key loop, cells and
// screen rows read back.
#include "platform/key_queue.h"
#include "tests/support/program_run.h"

namespace qm::testing_app {
namespace {

using testing_support::WholeProgram;

class Entry : public WholeProgram {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        start();
    }
    // Arrow key codes move the cursor right col times and then down r times; the test stops if the
    // cursor does not end there.
    void go(int col, int r) {
        std::vector<std::string> moves(static_cast<size_t>(col), key::right);
        moves.insert(moves.end(), static_cast<size_t>(r), key::down);
        key_codes(moves);
        ASSERT_EQ(s.cursor_col, col);
        ASSERT_EQ(s.cursor_row, r);
    }
    // Writes the text and value straight into the state, without keys, so a test can start from
    // any prefix.
    void put(int col, int r, const std::string& text, float value = 0) {
        s.write_text(col, r, text);
        s.value_at(col, r) = value;
    }
};

TEST_F(Entry, LabelsKeepTheCaseOfAllButTheOpeningLetter) {
    // Only the opening letter is raised to a capital; the rest of the typed case stays.
    more_keys("hello World\r");
    EXPECT_EQ(cell(0, 0), "LL0Hello World");
    // A leading quote is dropped, and the letter after it keeps its case.
    more_keys("\"quoted Text\r");
    EXPECT_EQ(cell(0, 0), "LL0quoted Text");
    more_keys(" blank first\r");
    EXPECT_EQ(cell(0, 0), "LL0 blank first");
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(row(24), std::string(80, ' '));
    // No case setting is left over once the entry is stored.
    EXPECT_EQ(s.keep_case, 0);
}

TEST_F(Entry, PromptsWhileTyping) {
    more_keys("ab");   // the script ends while the editor waits
    EXPECT_EQ(row(24).substr(0, 6), "Label ");
    EXPECT_EQ(row(1).substr(0, 3), "Ab ");
    EXPECT_EQ(attr(24, 1), 15);

    more_keys("=3");   // a new run of the loop
    EXPECT_EQ(row(24).substr(0, 7), "Valore ");
    EXPECT_EQ(row(1).substr(0, 2), "3 ");
}

TEST_F(Entry, ValuesOpenedByTheirFirstCharacterOrByEqualsAndPlus) {
    struct Case { std::string typed, text; float value; };
    // A digit, '.', '-' or '(' opens a value and is kept in the text; '=' and '+' open one but are
    // dropped, as the texts for 7 and 8 show.
    const Case cases[] = {
        {"12\r", "VG012", 12}, {"=7\r", "VG07", 7}, {"+8\r", "VG08", 8}, {".5\r", "VG0.5", 0.5f},
        {"-3\r", "VG0-3", -3}, {"(4)\r", "VG0(4)", 4},
    };
    for (const Case& c : cases) {
        more_keys(c.typed);
        EXPECT_EQ(cell(0, 0), c.text) << c.typed;
        EXPECT_FLOAT_EQ(s.value_at(0, 0), c.value) << c.typed;
    }
}

TEST_F(Entry, EmptyEditorStoresAnEmptyLabelOrFormula) {
    // A lone quote then Enter stores a label with no text; '=' with nothing after it stores an
    // empty formula.
    more_keys("\"\r");
    EXPECT_EQ(cell(0, 0), "LL0");
    key_codes({key::right, "=", key::enter});
    EXPECT_EQ(cell(1, 0), "VG0");
}

TEST_F(Entry, AnArrowStoresTheEntryAndMovesTheCursor) {
    put(1, 0, "VG0A1*2");   // recalculated after the entry
    s.last_used_col = 1;
    // Down stores 4+2 in A1 and moves to A2; x there, then Right, stores LL0X and moves to B2, and
    // B1 becomes A1*2 = 6*2 = 12.
    key_codes({"4", "+", "2", key::down, "x", key::right});
    EXPECT_EQ(cell(0, 0), "VG04+2");
    EXPECT_FLOAT_EQ(s.value_at(0, 0), 6);
    EXPECT_FLOAT_EQ(s.value_at(1, 0), 12);
    EXPECT_EQ(cell(0, 1), "LL0X");
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_EQ(s.edit_exit_key, "");
    // The column, already 1, stays; the row rises to 1 for A2.
    EXPECT_EQ(s.last_used_col, 1);
    EXPECT_EQ(s.last_used_row, 1);
}

TEST_F(Entry, EscStoresNothingAndKeepsTheTypedTextOnTheTopLine) {
    put(0, 0, "LL0old");
    key_codes({"n", "e", "w", key::esc});
    EXPECT_EQ(cell(0, 0), "LL0old");
    EXPECT_EQ(row(1).substr(0, 4), "New ");
    EXPECT_EQ(row(24), std::string(80, ' '));
}

// Each attribute is tried with a label (q) and with a value (9) on A1; a refused entry leaves the
// text as it was and shows Cella Bloccata.
TEST_F(Entry, AttributeRefusals) {
    struct Case { std::string text; bool label_ok, value_ok; };
    const Case cases[] = {
        {"LL1x", false, false},   // protected
        {"LL3x", false, false},
        {"LL2x", true, false},    // labels only
        {"VG4 1", false, true},   // values only
        {"VG5 1", false, false},
        {"LL/x", false, false},   // a loaded attribute below "0": odd, refused
        {"LL:x", true, true},     // hidden, not protected
    };
    for (const Case& c : cases) {
        put(0, 0, c.text);
        more_keys("q\r");
        EXPECT_EQ(cell(0, 0) == c.text, !c.label_ok) << c.text << " label";
        if (!c.label_ok) {
            EXPECT_EQ(row(24).substr(0, 15), "Cella Bloccata ") << c.text;
        }
        put(0, 0, c.text);
        more_keys("9\r");
        EXPECT_EQ(cell(0, 0) == c.text, !c.value_ok) << c.text << " value";
        if (!c.value_ok) {
            EXPECT_EQ(row(24).substr(0, 15), "Cella Bloccata ") << c.text;
        }
    }
}

TEST_F(Entry, FormatAndAttributeCharactersAreKeptWhateverTheType) {
    // An entry replaces the type letter and the body but keeps the format and attribute
    // characters.
    put(0, 0, "VR0 5", 5);
    more_keys("abc\r");
    EXPECT_EQ(cell(0, 0), "LR0Abc");
    EXPECT_FLOAT_EQ(s.value_at(0, 0), 5);   // a label keeps the cell's number

    put(0, 0, "LC0abc");
    more_keys("6\r");
    EXPECT_EQ(cell(0, 0), "VC06");

    put(0, 0, "LL:abc");
    more_keys("z\r");
    EXPECT_EQ(cell(0, 0), "LL:Z");
}

TEST_F(Entry, LabelOverAnErrorCellClearsItsFlags) {
    put(0, 0, "VG01/0", 1.7e38f);
    // Bit 64 is set on top of 7; a label entry leaves 7 and keeps format G.
    s.flags_at(0, 0) = 7 + 64;
    more_keys("ok\r");
    EXPECT_EQ(cell(0, 0), "LG0Ok");
    EXPECT_EQ(s.flags_at(0, 0), 7);
    EXPECT_EQ(row(4).substr(3, 3), "Ok ");
}

TEST_F(Entry, ANewEntryNeverReadsBackTheOldContentsOfTheTopLine) {
    more_keys("hello\r");
    ASSERT_EQ(row(1).substr(0, 6), "Hello ");
    more_keys("x\r");
    EXPECT_EQ(cell(0, 0), "LL0X");
    more_keys("123\r");
    more_keys("5\r");
    // Format L from the first label carries through both value entries; only the body changes.
    EXPECT_EQ(cell(0, 0), "VL05");   // the label's format character stays
    EXPECT_FLOAT_EQ(s.value_at(0, 0), 5);
}

class Entry40 : public Entry {
protected:
    void SetUp() override {
        WholeProgram::SetUp();
        start(40);
    }
};

TEST_F(Entry40, ANewEntryBlanksBothTopLines) {
    // 45 w's run onto row 2 at 40 columns; the next entry must not pick up what is left there.
    more_keys("\"" + std::string(45, 'w') + "\r");
    ASSERT_EQ(row(2).substr(0, 6), "wwwww ");
    more_keys("x\r");
    EXPECT_EQ(cell(0, 0), "LL0X");
}

TEST_F(Entry, ARefusedEntryDoesNotCorruptTheNextOne) {
    put(0, 0, "LL1locked");
    // x is refused on the protected A1, yet Right still moves to B1, where =7 is stored whole.
    key_codes({"x", key::right, "=", "7", key::enter});
    EXPECT_EQ(cell(0, 0), "LL1locked");
    EXPECT_EQ(cell(1, 0), "VG07");
    EXPECT_EQ(s.entry_from_key, 0);
}

TEST_F(Entry, AFailedFormulaKeepsTheOldValueAndDisplayAndTheCursor) {
    put(2, 4, "VG0 3", 3);
    go(2, 4);
    key_codes({"(", "1", "+", "2", key::down});
    // The closing bracket is missing: the text is stored, but the value 3 stays and Down does not
    // move the cursor.
    EXPECT_EQ(cell(2, 4), "VG0(1+2");
    EXPECT_FLOAT_EQ(s.value_at(2, 4), 3);
    EXPECT_EQ(s.cursor_row, 4);
    EXPECT_NE(row(24).find("PARENTESI SBILANCIATE"), std::string::npos);   // the report stays
    EXPECT_EQ(s.edit_exit_key, "");
    // The cell holds a new text: the used extent covers it.
    EXPECT_EQ(s.last_used_col, 2);
    EXPECT_EQ(s.last_used_row, 4);

    // The next label entry ended by Enter leaves the cursor where it is.
    more_keys("a\r");
    // Format G from the earlier text stays under the new label.
    EXPECT_EQ(cell(2, 4), "LG0A");
    EXPECT_EQ(s.cursor_row, 4);
}

TEST_F(Entry, AFrozenFormulaIsOfferedAsItsNumber) {
    // A trailing ! replaces the formula in the editor by its number, shown as " 5", and the editor
    // waits for one more Enter.
    more_keys("2+3!\r");
    EXPECT_EQ(cell(0, 0), "VG0 5");
    EXPECT_FLOAT_EQ(s.value_at(0, 0), 5);
    EXPECT_EQ(row(1).substr(0, 3), " 5 ");
    EXPECT_EQ(row(24).substr(0, 15), "[Edit]: Valore ");

    // Enter at that step stores the number as a plain value.
    key_codes({key::right, "2", "+", "3", "!", key::enter, key::enter});
    EXPECT_EQ(cell(1, 0), "VG0 5");
    EXPECT_FLOAT_EQ(s.value_at(1, 0), 5);
    EXPECT_EQ(row(24), std::string(80, ' '));
}

TEST_F(Entry, EscAfterFreezingKeepsTheFrozenNumberInsideTheUsedExtent) {
    go(3, 6);
    // Esc at the second step still leaves the frozen text stored, and the extent raised to column
    // 3, row 6.
    more_keys("4*2!\r\x1b");
    EXPECT_EQ(cell(3, 6), "VG0 8");
    EXPECT_FLOAT_EQ(s.value_at(3, 6), 8);
    EXPECT_EQ(s.last_used_col, 3);
    EXPECT_EQ(s.last_used_row, 6);
}

}  // namespace
}  // namespace qm::testing_app
