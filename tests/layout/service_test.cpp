// Version and Service, through the whole program.
#include "tests/storage/storage_fixture.h"

namespace qm::testing_storage {
namespace {

// Keeps the screen as it stands when the program pauses for half a second.
class PauseWatch : public FeedingPlatform {
public:
    using FeedingPlatform::FeedingPlatform;
    void pause(std::chrono::milliseconds d) override {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += text(r) + "\n";
        at_pause.push_back(all);
        cursor_at_pause.push_back({screen_.cursor_row(), screen_.cursor_column()});
        FeedingPlatform::pause(d);
    }
    std::vector<std::string> at_pause;
    std::vector<std::pair<int, int>> cursor_at_pause;
};

class Service : public ProgramRun {
protected:
    void SetUp() override {
        auto p = std::make_unique<PauseWatch>(dir.path());
        watch = p.get();
        plat = std::move(p);
        s.plat = plat.get();
        start();
    }
    std::string screen_text() const {
        std::string all;
        for (int r = 1; r <= 25; ++r) all += row(r) + "\n";
        return all;
    }
    PauseWatch* watch = nullptr;
};

TEST_F(Service, VersionLineStaysOnThePromptLine) {
    type("/V");
    EXPECT_EQ(prompt_line(), "Version Number: ZQ-2.1-KEP-IBM");
    key_code(key::right);
    type("");
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(Service, GoToCellAndKeysNotOffered) {
    type("/X>C5\r");
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 4);
    for (const char* keys : {"/XQ", "/X\x1b", "/X?"}) {
        const std::string before = s.text_at(2, 4);
        type(keys);
        EXPECT_EQ(prompt_line(), "Service: M > *") << keys;
        EXPECT_EQ(s.cursor_col, 2);
        EXPECT_EQ(s.text_at(2, 4), before);
    }
}

// The key is echoed after the question for half a second, then the line is cleared; bars
// drawn afterwards use it, bars already on the screen keep the old character.
TEST_F(Service, HistogramCharacterIsEchoedAndUsedForLaterBars) {
    s.text_at(0, 0) = "V*03";
    s.value_at(0, 0) = 3;
    key_code(key::home);
    type("/X*#");
    ASSERT_EQ(watch->at_pause.size(), 1u);
    EXPECT_EQ(watch->at_pause[0].substr(23 * 81, 27), "Carattere per istogramma: #");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(s.histogram_char, "#");
    EXPECT_EQ(row(4).substr(3, 4), " ***");
    key_code(key::home);
    type("");
    EXPECT_EQ(row(4).substr(3, 4), " ###");
}

// An echoed control key shows as its character: nothing scrolls, moves or clears, neither
// here nor in Repeat.  Any key is taken, two-byte keys too.
TEST_F(Service, EchoedControlKeysShowAsCharacters) {
    type("\"Titolo\r");
    const std::string typed[] = {key::enter, "\n", "\x0c", key::tab, "\x0b", "\x1e", key::ext('H')};
    for (const std::string& k : typed) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(k.back())));
        watch->at_pause.clear();
        watch->cursor_at_pause.clear();
        const std::string before = screen_text();
        keys("/X*");
        key_code(k);
        keys("/-");
        key_code(k);
        type("");
        ASSERT_EQ(watch->at_pause.size(), 2u);
        for (const std::string& shot : watch->at_pause) {
            EXPECT_EQ(shot.substr(0, 23 * 81), before.substr(0, 23 * 81));   // rows 1 to 23
            EXPECT_EQ(shot.substr(24 * 81), before.substr(24 * 81));         // the status line
        }
        EXPECT_EQ(watch->at_pause[0].substr(23 * 81, 26 + k.size()), "Carattere per istogramma: " + k);
        EXPECT_EQ(watch->cursor_at_pause[0], std::make_pair(24, 27 + static_cast<int>(k.size())));
        EXPECT_EQ(watch->cursor_at_pause[1].first, 24);
        EXPECT_EQ(s.histogram_char, k);
    }
}

}  // namespace
}  // namespace qm::testing_storage
