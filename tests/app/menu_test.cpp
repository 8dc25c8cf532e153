// The "/" menu chain, the Storage menu, Clear and Quit, driven by keys.
#include "app/main_loop.h"
#include "tests/support/program_run.h"

namespace qm::testing_app {
namespace {

using testing_support::ProgramRun;

// Three of these back out of any menu or question depth reached in the exhaustive key test below.
const std::string kEsc = "\x1b";

class Menu : public ProgramRun {
protected:
    // An empty result from start() is required before any menu test runs.
    void SetUp() override { ASSERT_EQ(start(), ""); }
};

// A key that is not in a menu closes it and empties the prompt line. "/Q" opens nothing, because Q
// is only offered under Storage. Answering N to the Quit question must not start a cell entry.
TEST_F(Menu, PromptsAndUnknownKeys) {
    keys("/");
    then([&] { EXPECT_EQ(prompt_line(), "Comandi: ABCDEFGIMPRSTVWX-?"); });
    EXPECT_EQ(type("Z"), "");
    EXPECT_EQ(prompt_line(), "");
    keys("/S");
    then([&] { EXPECT_EQ(prompt_line(), "Storage: L S D F M C Q #"); });
    EXPECT_EQ(type("X"), "");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(type("/Q"), "");   // Quit lives in the Storage menu only
    EXPECT_EQ(type("/SqN"), "");
    EXPECT_EQ(s.text_at(0, 0), "");   // "N" after the question started no entry
}

// Declining the question returns to the loop. Confirming makes run() report "quit", puts the
// screen back to 80 columns and leaves the closing prompt on row 25.
TEST_F(Menu, QuitAsksAndEndsOnS) {
    keys("/SQ");
    then([&] { EXPECT_EQ(prompt_line(), "Quit: Confermi (S/N)?"); });
    EXPECT_EQ(type("n"), "");
    EXPECT_EQ(prompt_line(), "");
    keys("/sqs");
    EXPECT_EQ(run([&] { main_loop(s); }), "quit");
    EXPECT_EQ(plat->screen().columns(), 80);
    EXPECT_EQ(trim_right(row(25)), "Press any key to continue");
}

// The second settings line asks for 40 columns, and the test asserts that width before quitting.
TEST_F(Menu, QuitFromFortyColumnsSetsEightyColumns) {
    write("TAVOLK.INI", " 25 \r\n 40 \r\n 0 \r\nC:\r\nLPT1:\r\n 0 \r\n 0 \r\n");
    reset_program_state(s);
    ASSERT_EQ(start(), "");
    ASSERT_EQ(plat->screen().columns(), 40);
    keys("/SQS");
    EXPECT_EQ(run([&] { main_loop(s); }), "quit");
    EXPECT_EQ(plat->screen().columns(), 80);
}

// After N declines, the confirmed Clear makes run() report "restart" and closes the file open as
// number 1.
TEST_F(Menu, ClearStartsAfreshWithTheSettingsReadAgain) {
    keys("/C");
    then([&] { EXPECT_EQ(prompt_line(), "Clear: Confermi (S/N)?"); });
    type("N");
    EXPECT_EQ(prompt_line(), "");

    s.write_text(3, 3, "LL0x");
    s.sheet_name = "OLD";
    s.cursor_col = 3;
    plat->files().open_file("OPEN.TXT", FileMode::output, 1);
    keys("/cs");
    ASSERT_EQ(run([&] { main_loop(s); }), "restart");
    EXPECT_FALSE(plat->files().is_open(1));

    // The program's entry empties the state and starts again; the changed settings count.
    write("TAVOLK.INI", " 25 \r\n 40 \r\n 1 \r\nD:\\DATI\r\nLPT2:\r\n 1 \r\n-1 \r\n");
    // Resetting the state and starting again stands in for the program's entry. The new settings
    // file asks for 40 columns, which gives wide_mode 0, plus data path D:\DATI and sound flag -1.
    reset_program_state(s);
    ASSERT_EQ(start(), "");
    EXPECT_EQ(s.text_at(3, 3), "");
    EXPECT_EQ(s.sheet_name, "");
    EXPECT_EQ(s.cursor_col, 0);
    EXPECT_EQ(s.wide_mode, 0);
    EXPECT_EQ(s.data_path, "D:\\DATI");
    EXPECT_EQ(s.sound_flag, -1);
    EXPECT_EQ(prompt_line(), "Premi '/' per il menu");
}

// Each byte from 1 to 255 and each listed extended scan code is sent after every prefix, then
// three Escapes back out. run() must return an empty result each time, as against "quit" or
// "restart".
TEST_F(Menu, NoKeyInEitherMenuBreaksTheProgram) {
    std::vector<std::string> all;
    for (int c = 1; c < 256; ++c) all.push_back(std::string(1, static_cast<char>(c)));
    for (int scan : {59, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83, 117, 119}) all.push_back(key::ext(scan));
    for (const std::string prefix : {"/", "/S", "/SS", "/SL", "/SQ", "/C"}) {
        for (const std::string& k : all) {
            // The two confirmations that end the run are tested on their own.
            if ((prefix == "/SQ" || prefix == "/C") && (k == "S" || k == "s")) continue;
            // The key is traced by the numeric value of its last byte, so extended keys and
            // control bytes print readably.
            SCOPED_TRACE(::testing::Message() << "prefix " << prefix << " key " << static_cast<int>(static_cast<unsigned char>(k.back())));
            keys(prefix);
            key_code(k);
            keys(kEsc + kEsc + kEsc);
            const std::string end = run([&] { main_loop(s); });
            EXPECT_EQ(end, "");
            // Leftover keys are dropped so that the next prefix starts on an empty queue.
            plat->drop_keys();
        }
    }
}

}  // namespace
}  // namespace qm::testing_app
