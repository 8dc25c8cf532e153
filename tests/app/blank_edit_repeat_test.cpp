// Blank, Edit and Repeat through the main key loop.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/program_run.h"

namespace qm::testing_app {
namespace {

using testing_support::RunFolder;

namespace fs = std::filesystem;

// Each test starts from a run folder with the shipped files in it and a program already started,
// in that order.
class CellCommands : public RunFolder {
protected:
    void SetUp() override {
        RunFolder::SetUp();
        shipped_files();
        start();
    }
    // The screen text of sheet cell (col < 8, row < 20) in the first window.
    std::string slot(int col, int row_index) {
        // The first window's rows begin at screen row 4, and each column takes 9 characters after
        // a 3-character margin; slot(1, 2) reads row 6, characters 12 to 20.
        return row(4 + row_index).substr(static_cast<size_t>(3 + 9 * col), 9);
    }
};

TEST_F(CellCommands, BlankWithAnArrowEmptiesEvenAProtectedCellThenMoves) {
    put_cursor_cell(1, 2, "VG15", 5);
    // Bit 64 is set on top of 7; Blank clears only that bit and leaves the 7.
    s.flags_at(1, 2) = 64 + 7;
    // The used extent lies beyond the cell, so the checks below show that Blank leaves it as it
    // is.
    s.last_used_col = 4;
    s.last_used_row = 6;
    // The arrow both ends Blank and moves the cursor, here from row 2 down to row 3.
    keys({"/", "b", key::down});
    loop();
    EXPECT_EQ(s.text_at(1, 2), "");
    EXPECT_EQ(s.value_at(1, 2), 0.0f);
    EXPECT_EQ(s.flags_at(1, 2), 7);
    // The cell's slot on screen is nine blanks, so the display is redrawn as well as the store.
    EXPECT_EQ(slot(1, 2), std::string(9, ' '));
    EXPECT_EQ(s.cursor_row, 3);
    EXPECT_EQ(s.last_used_col, 4);   // never lowered
    EXPECT_EQ(s.last_used_row, 6);

    // A later label entry ended by Enter leaves the cursor where it is.
    keys({"x", "\r"});
    loop();
    // The entry lands on the row the arrow moved to; its opening letter is raised to a capital
    // behind the LL0 prefix.
    EXPECT_EQ(s.text_at(1, 3), "LL0X");
    EXPECT_EQ(s.cursor_row, 3);
}

TEST_F(CellCommands, BlankTakesOnlyEnterOrAnArrow) {
    put_cursor_cell(0, 0, "LL0keep", 2);
    // A fresh /B follows each try, so a letter, PgDn and Esc are each shown to end Blank without
    // touching the cell or the cursor.
    keys({"/", "B", "x", "/", "B", key::pgdn, "/", "B", "\x1b"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "LL0keep");
    EXPECT_EQ(s.cursor_row, 0);

    // Enter blanks the cell in place: the cursor stays on A1.
    keys({"/", "B", "\r"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "");
    EXPECT_EQ(s.value_at(0, 0), 0.0f);
    EXPECT_EQ(s.cursor_row, 0);
    EXPECT_EQ(s.cursor_col, 0);
    // The status field's type and format marks are blank.
    EXPECT_EQ(plat->screen().read_memory_byte(s.status_poke_offset + 18), ' ');
    EXPECT_EQ(plat->screen().read_memory_byte(s.status_poke_offset + 20), ' ');
}

// Row 24 shows the prompt with the cell's type, and row 1 shows the text without its
// three-character prefix.
TEST_F(CellCommands, EditLabelShowsPromptAndText) {
    put_cursor_cell(2, 1, "LR0Hello");
    keys({key::ctrl_e});
    loop();   // stops inside the editor
    EXPECT_EQ(row(24).substr(0, 14), "[Edit]: Label ");
    EXPECT_EQ(row(1).substr(0, 6), "Hello ");
}

// The cell text with its prefix, the keys pressed after Ctrl+E, and the text the cell must hold
// afterwards.
struct EditCase {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
    std::string want;
};

class EditKeys : public CellCommands, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditKeys, EditedTextIsStoredBehindTheSamePrefix) {
    const EditCase& c = GetParam();
    // The cell sits at column 2, row 1; whatever key ends the editor, the cursor must still be
    // there afterwards.
    put_cursor_cell(2, 1, c.text);
    plat->press(key::ctrl_e);
    // All keys are queued before loop runs, so the whole edit happens in one run of the loop.
    for (const std::string& k : c.keys) plat->press(k);
    loop();
    EXPECT_EQ(s.text_at(2, 1), c.want);
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 1);
}

// The third prefix character is the attribute: '1' and ':' refuse the edit while '2' and '4' allow
// it on a label; typed keys overwrite at the cursor and keep their case, Ins opens a blank and Del
// closes the gap.
INSTANTIATE_TEST_SUITE_P(
    Labels, EditKeys,
    ::testing::Values(
        EditCase{"enter_keeps", "LR0Hello", {"\r"}, "LR0Hello"},
        EditCase{"end_appends", "LL0Abc", {key::end, "!", "\r"}, "LL0Abc!"},
        EditCase{"home_overwrites_keeping_case", "LC2Hello", {key::home, "j", "\r"}, "LC2jello"},
        EditCase{"arrows_move_inside", "LL0Hello", {key::right, key::right, "L", "\r"}, "LL0HeLlo"},
        EditCase{"up_down_do_nothing", "LL0Hello", {key::down, key::up, "J", "\r"}, "LL0Jello"},
        EditCase{"del_closes", "LL0ABCDE", {key::right, key::right, key::del, "\r"}, "LL0ABDE"},
        EditCase{"ins_opens", "LL0ABCDE", {key::right, key::right, key::ins, "\r"}, "LL0AB CDE"},
        EditCase{"esc_abandons", "LL0Hello", {"X", "\x1b"}, "LL0Hello"},
        EditCase{"hidden_refused", "LL:secret", {key::end, "!", "\r"}, "LL:secret"},
        EditCase{"protected_refused", "LL1Hello", {key::end, "!", "\r"}, "LL1Hello"},
        EditCase{"label_only_allowed", "LL2Hello", {"J", "\r"}, "LL2Jello"},
        EditCase{"value_only_holding_label_allowed", "LL4Hello", {"J", "\r"}, "LL4Jello"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellCommands, EditValueEvaluatesAgainAndKeepsTheType) {
    // The two string literals join into one text; they only keep the prefix apart from the formula
    // 12+3, whose value is 15.
    put_cursor_cell(1, 1, "V$4" "12+3", 15);
    keys({key::ctrl_e});
    loop();
    EXPECT_EQ(row(24).substr(0, 15), "[Edit]: Valore ");
    keys({key::ctrl_e, key::end, "*", "2", "\r"});
    loop();
    EXPECT_EQ(s.text_at(1, 1), "V$4" "12+3*2");
    // The value 30 means 12+3*2 is worked left to right, as (12+3)*2, and not by precedence.
    EXPECT_EQ(s.value_at(1, 1), 30.0f);
    EXPECT_EQ(s.cursor_row, 1);

    // Letters typed into a value become capitals.
    keys({key::ctrl_e, key::end, "+", "b", "2", "\r"});
    loop();
    EXPECT_EQ(s.text_at(1, 1), "V$4" "12+3*2+B2");
}

TEST_F(CellCommands, EditValueWithAFormulaErrorIsAFailedEntry) {
    put_cursor_cell(1, 1, "VG0" "12+3", 15);
    keys({key::ctrl_e, key::end, "+", "(", "\r"});
    loop();
    // The failed formula is stored as typed, while the value 15 from before stays.
    EXPECT_EQ(s.text_at(1, 1), "VG0" "12+3+(");
    EXPECT_EQ(s.value_at(1, 1), 15.0f);
    EXPECT_NE(s.eval_error, 0);
    EXPECT_NE(row(24).find_first_not_of(' '), std::string::npos);   // the report stays
}

TEST_F(CellCommands, EditedFormulaIsWhatSaveStores) {
    // The save writes into the TAVOLK folder, which must exist before the keys run.
    fs::create_directories(dir.path() / "TAVOLK");
    put_cursor_cell(1, 1, "VG0" "12+3", 15);
    // After Enter, the keys save the sheet under the name ED; the checks below read the file that
    // results.
    keys({key::ctrl_e, key::end, "*", "2", "\r", "/", "S", "S", "E", "D", "\r"});
    loop();
    std::ifstream in(dir.path() / "TAVOLK" / "ED.VCC", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("12+3*2"), std::string::npos) << file;
    // No record keeps the old formula ending right after 12+3, so the edited text replaced it.
    EXPECT_EQ(file.find("12+3\r"), std::string::npos) << file;
}

TEST_F(CellCommands, RefusalShowsCellaBloccata) {
    // Edit refuses each of these: a protected label, attribute '3' on a value, a hidden label and
    // attribute '?'.
    for (const char* text : {"LL1x", "VG3" "1", "LL:x", "LL?x"}) {
        put_cursor_cell(0, 0, text);
        keys({key::ctrl_e});
        loop();
        EXPECT_EQ(row(24).substr(0, 15), "Cella Bloccata ") << text;
    }
}

TEST_F(CellCommands, EditOfAnEmptyCellDoesNothing) {
    put_cursor_cell(0, 0, "");
    // Ctrl+E on an empty cell opens nothing, and the /E that follows does the same, so row 24
    // stays blank.
    keys({key::ctrl_e, "/", "E"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "");
    EXPECT_EQ(row(24).substr(0, 6), std::string(6, ' '));
}

TEST_F(CellCommands, EditStartsFromTheCellNotFromWhatRowOneShows) {
    put_cursor_cell(0, 0, "LL0Formula text");
    // An abandoned prompt left other text on row 1.
    plat->screen().set_cursor_position(1, 1);
    plat->screen().print_text(std::string(80, ' '));
    // Enter at once must keep the text, which shows the editor is filled from the cell and not
    // from row 1.
    keys({"/", "e", "\r"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "LL0Formula text");
}

TEST_F(CellCommands, LongTextKeepsWhatTheLineCannotShow) {
    // The 78 a's fill the line that can be edited; the two blanks and the 30 b's lie beyond it.
    const std::string body = std::string(78, 'a') + "  " + std::string(30, 'b');
    put_cursor_cell(0, 0, "LL0" + body);
    keys({key::ctrl_e, key::end, "c", "\r"});
    loop();
    // End stops after the 78 characters shown, so c goes in there and the hidden rest follows
    // unchanged.
    EXPECT_EQ(s.text_at(0, 0), "LL0" + std::string(78, 'a') + "c  " + std::string(30, 'b'));

    const std::string plain = std::string(100, 'x');
    put_cursor_cell(1, 0, "LL0" + plain);
    keys({key::ctrl_e, "Y", "\r"});
    loop();
    // A key typed at the start overwrites the first x; the other 99, those past the line among
    // them, stay.
    EXPECT_EQ(s.text_at(1, 0), "LL0Y" + std::string(99, 'x'));

    // Texts that fill the line or run past it: End lands where a typed key goes in, at the
    // end of the shown part; a key the full line cannot take sounds the tone.
    for (const std::string& text : {std::string(79, 'f'), std::string(120, 'g') + "end"}) {
        SCOPED_TRACE(text.size());
        put_cursor_cell(2, 0, "LL0" + text);
        // Tones from the earlier case are cleared, so each text counts only its own.
        plat->tones_.clear();
        keys({key::ctrl_e, key::end, "!", "?", "\r"});
        loop();
        // For 79 f's this is 78 f's, then !, then the last f; the ? finds the line full and is
        // dropped.
        EXPECT_EQ(s.text_at(2, 0), "LL0" + text.substr(0, 78) + "!" + text.substr(78));
        EXPECT_EQ(plat->tones_.size(), 1u);
    }
}

TEST_F(CellCommands, EditAtFortyColumnsUsesTheSecondRowOfTheLine) {
    settings(25, 40, 0);
    // The program is reset and started again under the 40-column setting.
    reset_program_state(s);
    start();
    const std::string body = std::string(45, 'k') + std::string(40, 'm');
    put_cursor_cell(0, 0, "LL0" + std::string(50, 'k'));
    keys({key::ctrl_e});
    loop();
    // At 40 columns the 50 k's run onto row 2, which shows the 10 k's past the first 40.
    EXPECT_EQ(row(2).substr(0, 11), std::string(10, 'k') + " ");
    keys({key::ctrl_e, key::end, "!", "\r"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "LL0" + std::string(50, 'k') + "!");

    // A text longer than the line keeps its end; the column header row is never read.
    put_cursor_cell(0, 1, "LL0" + body);
    keys({key::ctrl_e, key::home, "J", "\r"});
    loop();
    // Home then J overwrites only the first character of the 85; the end past the line is kept.
    EXPECT_EQ(s.text_at(0, 1), "LL0J" + body.substr(1));
}

TEST_F(CellCommands, RepeatStoresAnUnprotectedLabelRepeatingTheKey) {
    struct Case { std::vector<std::string> keys; std::string want; };
    // Each stored text is L-0 plus one character: a letter is raised to a capital, a quote or
    // Enter becomes '-', \n and \x1a become the letters J and Z, and an arrow's key text is kept
    // as it is.
    const Case cases[] = {
        {{"="}, "L-0="},  {{"\""}, "L-0-"},  {{"\r"}, "L-0-"},  {{"a"}, "L-0A"},
        {{"\n"}, "L-0J"}, {{"\x1a"}, "L-0Z"}, {{key::up}, "L-0" + key::up},
    };
    for (const Case& c : cases) {
        put_cursor_cell(2, 3, "VG1" "5", 5);   // protected
        // Bit 128 is set on top of 7; Repeat clears only that bit.
        s.flags_at(2, 3) = 128 + 7;
        // The extent is reset to A1, so the checks below show Repeat raising it to column 2, row
        // 3.
        s.last_used_col = 0;
        s.last_used_row = 0;
        plat->press("/");
        plat->press("-");
        for (const std::string& k : c.keys) plat->press(k);
        loop();
        EXPECT_EQ(s.text_at(2, 3), c.want);
        EXPECT_EQ(s.flags_at(2, 3), 7);
        EXPECT_EQ(s.last_used_col, 2);
        EXPECT_EQ(s.last_used_row, 3);
    }
    // The cell shows its character over the column width.
    put_cursor_cell(1, 0, "");
    keys({"/", "-", "="});
    loop();
    // The column is 9 wide, so the character is repeated nine times.
    EXPECT_EQ(slot(1, 0), std::string(9, '='));
}

TEST_F(CellCommands, RepeatEchoesPausesAndEscStoresNothing) {
    put_cursor_cell(0, 0, "LL0keep");
    // The pause total starts at zero, so the check below counts only this command's pause.
    plat->paused_ms_ = 0;
    keys({"/", "-", "\x1b"});
    loop();
    EXPECT_EQ(s.text_at(0, 0), "LL0keep");
    // The pause happens even when Esc then abandons the prompt.
    EXPECT_GE(plat->paused_ms_, 500);

    keys({"/", "-"});
    loop();   // stops at the prompt
    EXPECT_EQ(row(24).substr(0, 23), "Carattere da ripetere: ");
}

}  // namespace
}  // namespace qm::testing_app
