/*
 * Checks the byte-string helpers, which count positions from 1: a start of 0 acts as 1, and a
 * negative length means up to the end. Out-of-range pieces come back empty rather than raising
 * errors. asc and chr raise RuntimeError code 5 on empty or out-of-range input. overwrite never
 * changes a string's length.
 */
#include <gtest/gtest.h>

#include "platform/byte_string.h"
#include "platform/runtime_error.h"

namespace qm::testing_platform {
namespace {

// For example, mid("HELLO", 2, -1) runs from E to the end, giving "ELLO". A start past the end, or
// a length of 0, gives an empty string.
TEST(ByteString, PiecesOutOfRangeAreEmptyNeverErrors) {
    struct Case { const char* s; int start, len; const char* want; };
    const Case cases[] = {
        {"HELLO", 2, 3, "ELL"},  {"HELLO", 2, -1, "ELLO"}, {"HELLO", 4, 10, "LO"},
        {"HELLO", 6, 1, ""},     {"HELLO", 99, -1, ""},   {"HELLO", 1, 0, ""},
        {"HELLO", 1, -5, "HELLO"}, {"HELLO", 0, 2, "HE"}, {"", 1, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mid(c.s, c.start, c.len), c.want) << c.s << " " << c.start << " " << c.len;
    EXPECT_EQ(left("ABC", 0), "");
    EXPECT_EQ(left("ABC", -1), "");
    EXPECT_EQ(left("ABC", 9), "ABC");
    EXPECT_EQ(right("ABC", 2), "BC");
    EXPECT_EQ(right("ABC", 9), "ABC");
    EXPECT_EQ(right("ABC", -2), "");
}

// The result is a 1-based position, or 0 when there is no match. An empty search string matches at
// the start only while the start is within the string: start 2 in "ABC" gives 2, start 7 in
// "ABCABC" gives 0.
TEST(ByteString, SearchFromStart) {
    struct Case { int start; const char* s; const char* find; int want; };
    const Case cases[] = {
        {1, "ABCABC", "BC", 2}, {3, "ABCABC", "BC", 5}, {6, "ABCABC", "BC", 0},
        {7, "ABCABC", "", 0},   {2, "ABC", "", 2},       {1, "", "", 0},
        {1, "", "A", 0},        {1, "ABC", "X", 0},      {0, "ABC", "A", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(instr(c.start, c.s, c.find), c.want) << c.start << " '" << c.s << "' '" << c.find << "'";
}

TEST(ByteString, CodesAreUnsignedAndEmptyIsError5) {
    EXPECT_EQ(asc("\xB3X"), 179);
    EXPECT_EQ(chr(186), "\xBA");
    try {
        asc("");
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, 5);
    }
    for (int bad : {-1, 256}) {
        try {
            chr(bad);
            FAIL() << bad;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, 5);
        }
    }
    // byte 200 sorts after "z", as bytes compare unsigned
    EXPECT_LT(ByteString("z"), ByteString("\xC8"));
}

// Replacement text is cut to fit, so "XYZ" at position 4 of "ABCDE" gives "ABCXY". A length of 1
// takes only the first byte of the replacement.
TEST(ByteString, OverwriteKeepsTheLength) {
    struct Case { const char* s; int start; const char* with; int len; const char* want; };
    const Case cases[] = {
        {"|        ", 4, "AB", -1, "|  AB    "}, {"ABCDE", 4, "XYZ", -1, "ABCXY"},
        {"ABCDE", 2, "XYZ", 1, "AXCDE"},        {"ABCDE", 6, "X", -1, "ABCDE"},
        {"ABCDE", 0, "X", -1, "XBCDE"},         {"", 1, "X", -1, ""},
        {"ABCDE", 1, "", -1, "ABCDE"},
    };
    for (const Case& c : cases) {
        ByteString s = c.s;
        overwrite(s, c.start, c.with, c.len);
        EXPECT_EQ(s, c.want) << c.s << " " << c.start << " " << c.with;
    }
}

TEST(ByteString, TrimAndCase) {
    EXPECT_EQ(trim_right("  A B  "), "  A B");
    EXPECT_EQ(trim_left("  A B  "), "A B  ");
    EXPECT_EQ(trim_right("   "), "");
    // Only a to z change case; bytes above 127 stay as they are.
    EXPECT_EQ(upper_ascii("ab\x82z1"), "AB\x82Z1");
    EXPECT_EQ(spaces(-3), "");
    EXPECT_EQ(repeat_char(3, '-'), "---");
}

}  // namespace
}  // namespace qm::testing_platform
