// The key wait and the top-line editor, driven by typed keys.
#include "core/program_state.h"
#include "platform/key_queue.h"
#include "screen/prompt_status.h"
#include "tests/support/sheet_by_hand.h"
#include "screen/key_wait.h"

namespace qm::testing_screen {
namespace {

using testing_support::BareScreen;
using testing_support::kHighlightAttr;

// Fixture on a bare screen that queues a key script and runs the top-line editor on it.
class Editor : public BareScreen {
protected:
    // Types the script into an empty line and returns what the editor gave back.
    std::string edit(const std::vector<std::string>& keys, int free_arrows = -1) {
        for (const auto& k : keys) plat->press(k);
        // A zero extent starts the edit with no text on the line; tests that print a starting text
        // set the extent to its length instead.
        s.edit_extent = 0;
        // -1 lets the arrows move inside the line, as in a prompt; 0 makes them end the entry and
        // come back as edit_exit_key.
        s.edit_free_arrows = static_cast<int16_t>(free_arrows);
        // A marker, so a result the editor never wrote stays visible.
        s.work_text = "<none>";
        run_in_place([&] { edit_top_line(s); });
        return s.work_text;
    }
    static std::vector<std::string> chars(const std::string& text) {
        std::vector<std::string> v;
        for (char c : text) v.push_back(std::string(1, c));
        return v;
    }
    static std::vector<std::string> cat(std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> v;
        for (auto& p : parts) v.insert(v.end(), p.begin(), p.end());
        return v;
    }
};

// Only a to z are raised while keep_case is 0. The neighbour '{', a high byte, an arrow and a
// two-byte key with a letter in it all pass unchanged, and both -1 and 1 keep the case.
TEST_F(Editor, WaitKeyCapitalisesOnlyLowerCaseLettersUnlessCaseIsKept) {
    struct Case { std::string in, out; int keep; };
    const Case cases[] = {
        {"a", "A", 0}, {"z", "Z", 0}, {"A", "A", 0}, {"1", "1", 0}, {"@", "@", 0},
        {"{", "{", 0}, {"\x85", "\x85", 0}, {key::up, key::up, 0}, {std::string("\0a", 2), std::string("\0a", 2), 0},
        {"a", "a", -1}, {"q", "q", 1},
    };
    for (const Case& c : cases) {
        plat->press(c.in);
        s.keep_case = static_cast<int16_t>(c.keep);
        wait_key(s);
        EXPECT_EQ(s.work_text, c.out) << c.in;
    }
}

// The key arrives only after one empty poll, so exactly one idle wait is made, and the clock is
// drawn into 19 cells of row 25 from column 38.
TEST_F(Editor, WaitKeyDrawsTheClockOnEveryPollAndSleepsBetweenPolls) {
    keys_on_wait("x");
    wait_key(s);
    EXPECT_EQ(s.work_text, "X");
    EXPECT_EQ(row(25).substr(37, 19), "31-12-1999 12:00:00");
    EXPECT_EQ(plat->idle_waits, 1);   // one empty poll, one idle wait, then the key
}

// Each case types into an empty 80-column line and checks the returned text and the one-based
// column the cursor ended on. Enter never sets an exit key.
TEST_F(Editor, KeysOfTheLine) {
    const std::string bs = key::backspace, en = key::enter;
    struct Case { const char* what; std::vector<std::string> keys; std::string text; int col; };
    // Worked cases: six typed keys leave the cursor in column 7, and Del at column 3 pulls D and E
    // left over C while Ins there opens a blank. Control bytes 1 and 2 and the tab (9) read back
    // as 65, 66 and 73, that is A, B and I. A lower-case x typed in the line is read back as X.
    const std::vector<Case> cases = {
        {"empty line", {en}, "", 1},
        {"leading blanks stay, trailing go", cat({chars("  AB  "), {en}}), "  AB", 7},
        {"backspace blanks without shifting", cat({chars("ABC"), {bs, en}}), "AB", 3},
        {"backspace in column 1 stays", {bs, "Q", bs, bs, en}, "", 1},
        {"del closes the gap", cat({chars("ABCDE"), {key::home, key::right, key::right, key::del, en}}), "ABDE", 3},
        {"ins opens a blank", cat({chars("ABCDE"), {key::home, key::right, key::right, key::ins, en}}), "AB CDE", 3},
        {"typing overwrites", cat({chars("ABCDE"), {key::home}, chars("XY"), {en}}), "XYCDE", 3},
        {"quote and other two-byte keys dropped", cat({chars("A\"B"), {key::pgup, key::ctrl_home, key::ext(59)}, {en}}), "AB", 3},
        {"control characters read back 64 higher", {"\x01", "\x02", en}, "AB", 3},
        {"end on an empty line stays in column 1", {key::end, "X", en}, "X", 2},
        {"end goes after typed text", cat({chars("ABCDE"), {key::home, key::end}, chars("F"), {en}}), "ABCDEF", 7},
        {"left and right move, up and down do nothing", cat({chars("ABC"), {key::left, key::left, key::up, key::down}, chars("x"), {en}}), "AXC", 3},
        {"left stops in column 1", {key::left, "A", en}, "A", 2},
        {"a tab shows as its character and reads back 64 higher", {"A", key::tab, "B", en}, "AIB", 4},
    };
    for (const Case& c : cases) {
        setup(80);
        EXPECT_EQ(edit(c.keys), c.text) << c.what;
        EXPECT_EQ(s.edit_column, c.col) << c.what;
        EXPECT_EQ(s.edit_exit_key, "") << c.what;
    }
}

// 80 keys are typed but the line takes 79, so the 80th is dropped, the cursor stops in column 80,
// and that column stays blank on screen.
TEST_F(Editor, SeventyNineCharacterLimit) {
    std::string typed;
    for (int i = 0; i < 80; ++i) typed += static_cast<char>('A' + i % 26);
    EXPECT_EQ(edit(cat({chars(typed), {key::enter}})), typed.substr(0, 79));
    EXPECT_EQ(s.edit_column, 80);
    EXPECT_EQ(row(1), typed.substr(0, 79) + " ");

    // Right reaches column 80 but not 81.
    setup(80);
    // 85 Right presses on an empty line still stop at column 80.
    edit(cat({std::vector<std::string>(85, key::right), {key::enter}}));
    EXPECT_EQ(s.edit_column, 80);
}

// A starting line of 80 characters with Ins in column 1 shifts everything right, so Z lands in
// column 81 (row 2, column 1) and the extent grows to 81. Del then pulls it back, and all 80
// characters are returned, one more than typing allows.
TEST_F(Editor, InsOnAFullLinePushesIntoColumn81AndDelBringsItBack) {
    std::string full(80, 'x');
    full[79] = 'Z';
    plat->screen().set_cursor_position(1, 1);
    plat->screen().print_text(full);
    plat->press(key::ins);
    s.edit_extent = 80;
    s.edit_free_arrows = -1;
    run_in_place([&] { edit_top_line(s); });
    EXPECT_EQ(row(1), " " + full.substr(0, 79));
    EXPECT_EQ(row(2)[0], 'Z');
    EXPECT_EQ(s.edit_extent, 81);

    plat->press(key::del);
    plat->press(key::enter);
    // continue_top_line_edit resumes on the line and extent left by the first run.
    run_in_place([&] { continue_top_line_edit(s); });
    EXPECT_EQ(row(1), full);
    EXPECT_EQ(row(2)[0], ' ');
    EXPECT_EQ(s.work_text, full);
}

// With a starting text, End lands on its last character (column 5), so the typed ! overwrites O.
// After typed text, End goes one past it instead.
TEST_F(Editor, EndGoesOntoTheLastCharacterOfAStartingText) {
    plat->screen().set_cursor_position(1, 1);
    plat->screen().print_text("HELLO");
    plat->press(key::end);
    plat->type("!");
    plat->press(key::enter);
    s.edit_extent = 5;
    s.edit_free_arrows = -1;
    run_in_place([&] { edit_top_line(s); });
    EXPECT_EQ(s.work_text, "HELL!");
}

// Esc comes back as byte 27 in work_text, and the typed text stays on row 1, raised to capitals.
TEST_F(Editor, EscReturnsByte27AndLeavesTheTextOnTheLine) {
    poke_status_cell(s, 14, ' ');
    EXPECT_EQ(edit(cat({chars("abc"), {key::esc}})), "\x1b");
    EXPECT_EQ(row(1).substr(0, 4), "ABC ");
    EXPECT_EQ(status_cells()[13], ' ');   // no busy mark without a read-back
}

// Reading the line back on Enter puts '#' in status cell 13 and "00" in cells 1 and 2.
TEST_F(Editor, ReadBackSetsBusyMarkAndMemoryMark) {
    edit({"A", key::enter});
    EXPECT_EQ(status_cells()[13], '#');
    EXPECT_EQ(status_cells().substr(1, 2), "00");
}

// With free_arrows 0, Right ends the entry and is handed back as the exit key. With -1, Left moves
// onto B, Up is ignored, and the typed x overwrites B as X.
TEST_F(Editor, ArrowsEndACellEntryButMoveInsideAPrompt) {
    EXPECT_EQ(edit({"A", "B", key::right}, 0), "AB");
    EXPECT_EQ(s.edit_exit_key, key::right);

    setup(80);
    EXPECT_EQ(edit({"A", "B", key::left, key::up, "x", key::enter}, -1), "AX");
    EXPECT_EQ(s.edit_exit_key, "");
}

// The column the editor waits on is drawn in the highlight colours, while the typed columns stay
// at 7.
TEST_F(Editor, EditColumnIsMarkedWhileWaiting) {
    edit({"A", "B"});   // the script ends while the editor waits on column 3
    EXPECT_EQ(attr(1, 1), 7);
    EXPECT_EQ(attr(1, 2), 7);
    EXPECT_EQ(attr(1, 3), kHighlightAttr);

    // At 40 columns the 41st column of the line is row 2, column 1.
    setup(40);
    // Forty Q's fill row 1 of a 40-column screen, so column 41 of the line is row 2, column 1,
    // where the cursor waits. The resumed edit appends RS there and returns all 42 characters.
    edit(chars(std::string(40, 'Q')));
    EXPECT_EQ(row(1), std::string(40, 'Q'));
    EXPECT_EQ(attr(2, 1), kHighlightAttr);
    plat->type("RS");
    plat->press(key::enter);
    run_in_place([&] { continue_top_line_edit(s); });
    EXPECT_EQ(row(2).substr(0, 3), "RS ");
    EXPECT_EQ(s.work_text, std::string(40, 'Q') + "RS");
}

// The key that opened the entry is already in work_text at column 1, and keep_case -1 stops the
// following bc from being raised.
TEST_F(Editor, EntryFromKeyShowsTheOpeningCharacter) {
    plat->type("bc");
    plat->press(key::enter);
    s.work_text = "A";
    s.edit_column = 1;
    s.edit_extent = 0;
    s.keep_case = -1;
    plat->screen().set_cursor_position(1, 1);
    run_in_place([&] { edit_top_line_from_key(s); });
    EXPECT_EQ(s.work_text, "Abc");
}

}  // namespace
}  // namespace qm::testing_screen
