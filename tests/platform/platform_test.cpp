#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <thread>

#include "platform/platform.h"
#include "tests/support/error_code.h"
#include "tests/support/headless_run.h"

namespace qm::testing_platform {
namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessRun;
using testing_support::TempFolder;

using testing_support::error_code_of;

std::string trimmed(const std::string& s) {
    std::string t = s;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
}

TEST(KeyQueue, HoldsFifteenKeysInOrder) {
    KeyQueue q;
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(q.push(std::string(1, static_cast<char>('a' + i))));
    EXPECT_FALSE(q.push("z"));   // dropped
    EXPECT_EQ(q.size(), 15u);
    EXPECT_EQ(q.poll(), "a");
    EXPECT_TRUE(q.push(key::ctrl_end));
    for (int i = 1; i < 15; ++i) q.poll();
    EXPECT_EQ(q.poll(), key::ctrl_end);
    EXPECT_EQ(q.poll(), "");
    EXPECT_TRUE(q.empty());
}

TEST(KeyQueue, WaitEndsOnAKeyOnWakeOrOnTimeout) {
    KeyQueue q;
    EXPECT_FALSE(q.wait_for(std::chrono::milliseconds(1)));
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        q.push("k");
    });
    EXPECT_TRUE(q.wait_for(std::chrono::seconds(30)));
    pusher.join();
    EXPECT_EQ(q.poll(), "k");
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        q.wake();
    });
    EXPECT_FALSE(q.wait_for(std::chrono::seconds(30)));
    waker.join();
    q.push("x");
    EXPECT_TRUE(q.wait_for(std::chrono::seconds(0)));
}

using Headless = HeadlessRun;

// Every key the program would take, polling and waiting as it does until the keys run out,
// added to got.
void take_every_key(HeadlessPlatform& plat, std::string& got) {
    for (;;) {
        std::string k = plat.poll_key();
        if (k.empty()) {
            try {
                plat.idle_wait(std::chrono::milliseconds(5));
            } catch (const KeysExhausted&) {
                return;
            }
            continue;
        }
        got += k;
    }
}

TEST_F(Headless, IdleWaitThrowsWhenNoKeyIsLeft) {
    plat->type("ab");
    plat->press(key::up);
    EXPECT_NO_THROW(plat->idle_wait(std::chrono::milliseconds(5)));
    EXPECT_EQ(plat->poll_key(), "a");
    EXPECT_EQ(plat->poll_key(), "b");
    EXPECT_EQ(plat->poll_key(), key::up);
    EXPECT_THROW(plat->idle_wait(std::chrono::milliseconds(5)), KeysExhausted);
    EXPECT_EQ(error_code_of([&] { plat->select_font(-1); }), 258);
}

TEST_F(Headless, KeysBeyondTheQueueAreTypedAsTheProgramWaits) {
    const std::string many = "ABCDEFGHIJKLMNOPQRST";   // 20 keys
    plat->type(many);
    EXPECT_EQ(plat->keys().size(), 15u);
    EXPECT_EQ(plat->keys_not_yet_typed(), 5u);
    std::string got;
    take_every_key(*plat, got);
    EXPECT_EQ(got, many);
    // end_program discards only what waits in the queue; later keys answer its question.
    plat->type(many + "!");
    EXPECT_THROW(plat->end_program(), ProgramEnded);
    EXPECT_EQ(plat->keys().size(), 5u);   // "PQRST!" came in after the clear; "P" answered
}

// A step runs once the keys before it are taken, and the keys after it wait for it; drop_keys
// leaves neither keys nor steps.
TEST_F(Headless, StepsBetweenKeysRunInTheirPlace) {
    std::string got;
    plat->type("ab");
    plat->then([&] { got += "[step, " + std::to_string(plat->keys().size()) + " waiting]"; });
    plat->type("c");
    plat->then(nullptr);   // only holds back the keys after it
    plat->type("d");
    EXPECT_EQ(plat->keys().size(), 2u);
    EXPECT_EQ(plat->keys_not_yet_typed(), 4u);   // steps included
    take_every_key(*plat, got);
    EXPECT_EQ(got, "ab[step, 0 waiting]cd");

    got.clear();
    plat->type("xy");
    plat->then([&] { got += "[step]"; });
    plat->type("z");
    plat->drop_keys();
    EXPECT_EQ(plat->keys().size(), 0u);
    EXPECT_EQ(plat->keys_not_yet_typed(), 0u);
    take_every_key(*plat, got);
    EXPECT_EQ(got, "");
}

TEST_F(Headless, InputLineEchoesEditsAndMovesToTheNextRow) {
    auto& scr = plat->screen();
    scr.set_cursor_position(3, 1);
    scr.print_text("? ");
    plat->type("AB");
    plat->press(key::left);   // two-byte keys are not typed text
    plat->type("\bC\r");
    EXPECT_EQ(plat->input_line(), "AC");
    EXPECT_EQ(trimmed(row(3)), "? AC");
    EXPECT_EQ(scr.cursor_row(), 4);
    EXPECT_EQ(scr.cursor_column(), 1);

    // Typing runs past the row end and Backspace comes back across it.
    scr.set_cursor_position(10, 79);
    plat->type("XYZ\b\b\b\b\bQ\r");
    EXPECT_EQ(plat->input_line(), "Q");
    EXPECT_EQ(row(10).substr(78), "Q ");
    EXPECT_EQ(trimmed(row(11)), "");
    EXPECT_EQ(scr.cursor_row(), 11);

    // Echo that scrolls the screen: Backspace still blanks the right cells.
    scr.set_cursor_position(24, 79);
    plat->type("ABC\b\b\bZ\r");
    EXPECT_EQ(plat->input_line(), "Z");
    EXPECT_EQ(row(23).substr(78), "Z ");   // one scroll: A and B moved up to row 23
    EXPECT_EQ(trimmed(row(24)), "");

    plat->type("no end");
    EXPECT_THROW(plat->input_line(), KeysExhausted);
}

// A headless platform that keeps what the screen showed each time the program waited for a key.
class WatchedPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void idle_wait(std::chrono::milliseconds max_wait) override {
        seen.push_back(screen_.snapshot());
        HeadlessPlatform::idle_wait(max_wait);
    }
    std::vector<TextScreen::Snapshot> seen;
};

// While a line is typed the text cursor shows where the next character goes, also after an
// echo that filled the row; it goes away when the line ends or the input is cut off.
TEST(InputLine, ShowsTheTextCursorWhereTheNextCharacterGoes) {
    TempFolder dir;
    WatchedPlatform p(dir.path());
    struct Case { int row, col; std::string typed; int want_row, want_col; };
    const Case cases[] = {
        {15, 69, "? 12", 15, 73},
        {10, 78, "XYZ", 11, 1},    // the row is full: the next character starts the next row
        {24, 78, "XYZ", 24, 80},   // the next row comes only with the scroll
    };
    for (const Case& c : cases) {
        p.seen.clear();
        p.screen().set_cursor_position(c.row, c.col);
        EXPECT_FALSE(p.screen().snapshot().text_cursor);
        p.type(c.typed);
        EXPECT_THROW(p.input_line(), KeysExhausted);   // no Enter: the wait finds no more keys
        ASSERT_EQ(p.seen.size(), 1u);
        EXPECT_TRUE(p.seen[0].text_cursor) << c.typed;
        EXPECT_EQ(p.seen[0].cur_row, c.want_row) << c.typed;
        EXPECT_EQ(p.seen[0].cur_col, c.want_col) << c.typed;
        EXPECT_FALSE(p.screen().snapshot().text_cursor) << c.typed;
    }
    p.type("A\r");
    EXPECT_EQ(p.input_line(), "A");
    EXPECT_FALSE(p.screen().snapshot().text_cursor);
}

// A headless platform whose wait really waits for a key (pushed by another thread).
class WaitingPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void idle_wait(std::chrono::milliseconds max_wait) override { keys_.wait_for(max_wait); }
};

TEST(EndProgram, ClosesFilesDiscardsKeysShowsTheMessageAndWaitsForAKey) {
    TempFolder dir;
    WaitingPlatform p(dir.path());
    p.files().open_file("OUT.DAT", FileMode::output, 1);
    p.files().write_text(1, "kept");
    p.type("xy");   // typed before the end: discarded
    std::atomic<bool> ended{false};
    std::thread logic([&] {
        try {
            p.end_program();
        } catch (const ProgramEnded&) {
            ended = true;
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (trimmed(p.text(25)) != "Press any key to continue" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(trimmed(p.text(25)), "Press any key to continue");
    EXPECT_FALSE(ended);
    EXPECT_TRUE(p.keys().empty());
    p.press("q");
    logic.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(p.files().is_open(1));
    EXPECT_EQ(dir.read("OUT.DAT"), "kept");
}

TEST_F(Headless, EndProgramWithoutKeysStillEnds) {
    EXPECT_THROW(plat->end_program(), ProgramEnded);
    EXPECT_THROW(plat->stop_program_now(), ProgramEnded);
}

TEST_F(Headless, UnhandledErrorReport) {
    const RuntimeError e(53, "open_file TAVOLK.INI");
    plat->continue_after_error = false;
    EXPECT_FALSE(plat->unhandled_error_report(e));
    ASSERT_EQ(plat->reported_errors.size(), 1u);
    EXPECT_EQ(plat->reported_errors[0].code, 53);
    // The base report names the error on the last row and asks to continue.
    plat->type("xs");
    EXPECT_TRUE(plat->Platform::unhandled_error_report(e));
    EXPECT_NE(row(25).find("File not found"), std::string::npos);
    EXPECT_NE(row(25).find("Continue?"), std::string::npos);
    plat->type("N");
    EXPECT_FALSE(plat->Platform::unhandled_error_report(e));
}

TEST_F(Headless, ScreenImageRoundTripAndHeader) {
    auto& scr = plat->screen();
    scr.set_text_colour(14, 1);
    scr.set_cursor_position(1, 1);
    scr.print_text("TOP");
    scr.set_cursor_position(25, 78);
    scr.print_text("END");
    plat->save_screen_image("VIDEO.VID", 0, 4000);
    const std::string bytes = read("VIDEO.VID");
    ASSERT_EQ(bytes.size(), 4007u);
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xFD\x00\xB8\x00\x00\xA0\x0F", 7));
    EXPECT_EQ(bytes.substr(7, 2), "T\x1E");
    scr.clear_screen();
    plat->load_screen_image("video.vid");
    EXPECT_EQ(trimmed(row(1)), "TOP");
    EXPECT_EQ(row(25).substr(77), "END");
    EXPECT_EQ(scr.attribute_at(1, 1), 14 + 16);

    // An image goes to the offset in its header; one reaching past the buffer is clipped.
    write("PART.BLD", std::string("\xFD\x00\xB8\xA2\x00\x04\x00H\x07i\x07", 11));
    plat->load_screen_image("PART.BLD");
    EXPECT_EQ(row(2).substr(1, 2), "Hi");
    write("EDGE.BLD", std::string("\xFD\x00\xB8\xFE\x3F\x04\x00" "abcd", 11));
    EXPECT_NO_THROW(plat->load_screen_image("EDGE.BLD"));
    EXPECT_EQ(scr.read_memory_byte(16382), 'a');
}

TEST_F(Headless, ScreenImageErrors) {
    write("BAD.BLD", std::string("\xFC\x00\xB8\x00\x00\x02\x00zz", 9));
    write("SHORT.BLD", std::string("\xFD\x00\xB8\x00\x00\x10\x00zz", 9));
    write("TINY.BLD", std::string("\xFD\x00", 2));
    struct Case { const char* name; int code; };
    for (const Case& c : {Case{"NONE.BLD", 53}, {"HELP\\NONE.BLD", 76}, {"BAD.BLD", 54},
                          {"SHORT.BLD", 54}, {"TINY.BLD", 54}})
        EXPECT_EQ(error_code_of([&] { plat->load_screen_image(c.name); }), c.code) << c.name;
    EXPECT_EQ(error_code_of([&] { plat->save_screen_image("NOFOLDER\\V.VID", 0, 4000); }), 76);
}

TEST_F(Headless, FileListOnTheScreen) {
    for (const char* f : {"TAVOLK/B.VCC", "TAVOLK/A.VCC", "TAVOLK/C.VCC", "TAVOLK/D.DIF", "TAVOLK/E.VCC"})
        write(f, "x");
    plat->screen().clear_screen();
    plat->list_files_on_screen("TAVOLK\\*.*");
    EXPECT_EQ(trimmed(row(1)), "C:\\");
    EXPECT_EQ(trimmed(row(2)), "A.VCC             B.VCC             C.VCC             D.DIF");
    EXPECT_EQ(trimmed(row(3)), "E.VCC");
    EXPECT_NE(row(4).find(" Bytes free"), std::string::npos);
    EXPECT_NE(row(4).find_first_of("0123456789"), std::string::npos);
    plat->screen().clear_screen();
    EXPECT_EQ(error_code_of([&] { plat->list_files_on_screen("NOWHERE\\*.*"); }), 53);
    EXPECT_EQ(trimmed(row(1)), "C:\\");
}

TEST_F(Headless, RunProgramStartsItDirectlyInTheRunFolder) {
    // The program path goes through the path mapping; arguments reach it unchanged.
    write("KV-DRELM/kvdrelm", "#!/bin/sh\nprintf '%s|' \"$@\" > OUT.TXT\nexit 3\n");
    chmod((dir.path() / "KV-DRELM/kvdrelm").c_str(), 0755);
    EXPECT_EQ(plat->run_program("\\KV-DRELM\\KVDRELM", {"A B", "x;rm -rf y", "$HOME"}), 3);
    EXPECT_EQ(read("OUT.TXT"), "A B|x;rm -rf y|$HOME|");
    EXPECT_EQ(plat->run_program("\\NOWHERE\\PROG", {}), -1);

    std::vector<std::string> seen;
    plat->on_run_program = [&](const std::string& p, const std::vector<std::string>& a) {
        seen.push_back(p);
        seen.insert(seen.end(), a.begin(), a.end());
        return 0;
    };
    EXPECT_EQ(plat->run_program("X", {"1"}), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"X", "1"}));
}

TEST_F(Headless, ClockTexts) {
    EXPECT_EQ(plat->current_date_text(), "12-31-1999");
    const std::string d = plat->Platform::current_date_text();
    ASSERT_EQ(d.size(), 10u);
    EXPECT_EQ(d[2], '-');
    EXPECT_EQ(d[5], '-');
    const std::string t = plat->Platform::current_time_text();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    const double secs = plat->Platform::seconds_since_midnight();
    EXPECT_GE(secs, 0.0);
    EXPECT_LT(secs, 86400.0);
}

}  // namespace
}  // namespace qm::testing_platform
