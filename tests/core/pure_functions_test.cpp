/*
 * Checks the stateless helpers of core/pure_functions on fixed inputs, and the inputs where each
 * must raise illegal_function_call, as read back through error_code_of.
 */
#include <gtest/gtest.h>

#include "core/pure_functions.h"
#include "platform/runtime_error.h"
#include "tests/support/error_code.h"

namespace qm::testing_core {
namespace {

using testing_support::error_code_of;

// Positions count from 1, and 0 or below reads the first byte; one past the end gives 0 and two
// past raises.
TEST(PureFunctions, CharCodeAt) {
    EXPECT_EQ(char_code_at(3, "AB1"), 49);
    EXPECT_EQ(char_code_at(4, "AB1"), 0);
    EXPECT_EQ(char_code_at(0, "AB1"), 65);
    EXPECT_EQ(char_code_at(-7, "AB1"), 65);
    EXPECT_EQ(char_code_at(1, ""), 0);
    EXPECT_EQ(char_code_at(1, "\xE9"), 233);  // read unsigned
    EXPECT_EQ(error_code_of([] { char_code_at(5, "AB1"); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { char_code_at(2, ""); }), err::illegal_function_call);
}

// The results fit a comparison of the whole text with one-character bounds, with true as -1: "AB"
// sorts between "A" and "Z" but "ZA" sorts after "Z", and "12" lies within the digits but "9A"
// lies past them.
TEST(PureFunctions, LetterAndDigitCompareTheWholeText) {
    struct Case { ByteString text; int16_t letter, digit; } cases[] = {
        {"A", -1, 0}, {"Z", -1, 0}, {"AB", -1, 0}, {"ZA", 0, 0}, {"a", 0, 0}, {"", 0, 0},
        {ByteString("\0H", 2), 0, 0}, {"\xC4", 0, 0}, {"@", 0, 0}, {"[", 0, 0},
        {"0", 0, -1}, {"9", 0, -1}, {"12", 0, -1}, {"9A", 0, 0}, {"/", 0, 0}, {":", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_letter(c.text), c.letter) << c.text;
        EXPECT_EQ(is_digit(c.text), c.digit) << c.text;
    }
}

// The names fit a first byte of 64 plus col/26 rounded down and a second of 65 plus the remainder
// truncated toward zero, so -27 gives 62 and 64; a byte outside 0 to 255 raises, which makes 4991
// and -1664 the ends.
TEST(PureFunctions, TwoLetterColumn) {
    struct Case { int16_t col; ByteString name; } cases[] = {
        {26, "AA"}, {51, "AZ"}, {52, "BA"}, {77, "BZ"}, {78, "CA"}, {95, "CR"},
        {25, "@Z"}, {0, "@A"}, {-1, "?@"}, {-26, "?A"}, {-27, ">@"},
    };
    for (const auto& c : cases) EXPECT_EQ(two_letter_column(c.col), c.name) << c.col;
    for (int col = 26; col <= 95; ++col) {
        ByteString n = two_letter_column(static_cast<int16_t>(col));
        EXPECT_EQ(26 * (n[0] - 64) + (n[1] - 65), col);
    }
    EXPECT_EQ(error_code_of([] { two_letter_column(-32768); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { two_letter_column(32767); }), err::illegal_function_call);
    EXPECT_EQ(two_letter_column(4991), "\xFFZ");
    EXPECT_EQ(error_code_of([] { two_letter_column(4992); }), err::illegal_function_call);
    EXPECT_EQ(two_letter_column(-1664), ByteString("\0A", 2));
    EXPECT_EQ(error_code_of([] { two_letter_column(-1665); }), err::illegal_function_call);
}

TEST(PureFunctions, DateMemoryAndControlCodes) {
    // The results fit fixed positions: two bytes from the fourth, then the first two, then the
    // last four, joined by dashes.
    EXPECT_EQ(italian_date("07-04-2001"), "04-07-2001");
    EXPECT_EQ(italian_date("12-31-1999"), "31-12-1999");
    EXPECT_EQ(italian_date(""), "--");
    EXPECT_EQ(italian_date("12-3"), "3-12-12-3");
    EXPECT_EQ(memory_size(0), 655360.0f);
    EXPECT_EQ(memory_size(-5), 655360.0f);
    EXPECT_EQ(add_64_to_control(0), 64);
    EXPECT_EQ(add_64_to_control(31), 95);
    EXPECT_EQ(add_64_to_control(32), 32);
    EXPECT_EQ(add_64_to_control(255), 255);
    EXPECT_EQ(add_64_to_control(-1), 63);
}

}  // namespace
}  // namespace qm::testing_core
