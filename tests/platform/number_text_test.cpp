/*
 * Checks the conversions between numbers and text. number_to_text shows a float with a leading
 * blank or minus sign and seven significant digits, in fixed form or E form. text_to_number reads
 * decimal, E or D exponent, &H and &O text, skips blanks and stops at the first character it
 * cannot use. format_with_picture fills "#" digit fields and backslash text fields, and marks a
 * number too wide for its field with "%". The rounding helpers and checked math report failures as
 * error codes, which error_code_of reads back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/number_text.h"
#include "platform/runtime_error.h"
#include "tests/support/error_code.h"

namespace qm::testing_platform {
namespace {

using testing_support::error_code_of;

// Fixed form is used from 1E-07 up to seven integer digits and E form with a two-digit exponent
// otherwise. kErrorValue, both infinities and NaN all show as 1.7E+38 with their sign.
TEST(NumberToText, FixedAndExponentForms) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float v; const char* text; } cases[] = {
        {0.0f, " 0"},
        {-0.0f, " 0"},  // negative zero has no minus sign
        {1.0f, " 1"},
        {-1.0f, "-1"},
        {0.5f, " .5"},
        {-0.5f, "-.5"},
        {3.14159f, " 3.14159"},
        {2.0f / 3.0f, " .6666667"},
        {1234567.0f, " 1234567"},
        {9999999.0f, " 9999999"},
        {10000000.0f, " 1E+07"},
        {12345678.0f, " 1.234568E+07"},
        {87654321.0f, " 8.765432E+07"},  // stored as 87654320
        {99999999.0f, " 1E+08"},         // 7-digit rounding carries into a new digit
        {9999999.5f, " 1E+07"},
        {1234567.5f, " 1234568"},         // exact tie, rounded up
        {1234568.5f, " 1234569"},
        {1.23e-5f, " .0000123"},
        {1e-7f, " .0000001"},
        {1e-8f, " 1E-08"},
        {0.0000123456f, " 1.23456E-05"},
        {-1.5e-20f, "-1.5E-20"},
        {kErrorValue, " 1.7E+38"},
        {-kErrorValue, "-1.7E+38"},
        {inf, " 1.7E+38"},  // infinity shows as the error value
        {-inf, "-1.7E+38"},
        {std::numeric_limits<float>::quiet_NaN(), " 1.7E+38"},
        {100.0f, " 100"},
        {1e6f, " 1000000"},
        {0.1f, " .1"},
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_to_text(c.v), c.text) << c.v;
}

// The shown text is the exact value rounded half up to seven digits, at every exponent: checked
// against the exact expansion that the C library prints for floats spread over the whole range.
TEST(NumberToText, ShowsTheExactValueRoundedHalfUpToSevenDigits) {
    // Worked example for 12345678.0f: the expansion starts "1.2345678e+07", digits is "12345678"
    // and digit 8 rounds up. That gives "1234568" and strtod of "1.234568e7", matching "
    // 1.234568E+07".
    auto rounded = [](float f) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "%.119e", static_cast<double>(f));
        const std::string exact(buf);
        std::string digits = exact.substr(0, 1) + exact.substr(2, 7);   // 8 digits, point dropped
        int exponent = std::stoi(exact.substr(exact.find('e') + 1));
        const bool up = digits[7] >= '5';
        digits.pop_back();
        if (up) {
            int i = 6;
            // Carry through trailing nines. For 9999999.5f the digits "9999999" all become "0", i
            // goes below 0, and a leading "1" with exponent 7 gives 1.000000e7.
            for (; i >= 0 && digits[static_cast<size_t>(i)] == '9'; --i) digits[static_cast<size_t>(i)] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++exponent;
            } else {
                ++digits[static_cast<size_t>(i)];
            }
        }
        // Only the first seven digits are used, so after a carry the eighth character, a zero, is
        // dropped.
        return std::strtod((digits.substr(0, 1) + "." + digits.substr(1, 6) + "e" +
                            std::to_string(exponent)).c_str(), nullptr);
    };
    // A fixed seed and a linear congruential step keep the sampled floats the same on every run.
    uint32_t seed = 12345;
    // Biased exponents 0 to 254 run from denormals up to the largest finite floats. Exponent 255
    // (infinity and NaN) is left out.
    for (uint32_t biased = 0; biased < 255; ++biased) {
        for (int k = 0; k < 40; ++k) {
            seed = seed * 1664525u + 1013904223u;
            // For each exponent the first three mantissas are fixed: all ones, the lowest bit only
            // and the top bit only. The rest take the top 23 bits of the generator.
            const uint32_t mantissa = k == 0 ? 0x7FFFFF : k == 1 ? 1 : k == 2 ? 0x400000 : seed >> 9;
            const uint32_t bits = (biased << 23) | mantissa;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            // Zero and whole numbers below 1E+07 are left to the whole-number test below.
            if (f == 0 || (f < 1e7f && f == std::floor(f))) continue;
            // Parsing the shown text must give the same double as the rounded exact value. A
            // mismatch prints f in hex float form.
            EXPECT_EQ(text_to_number(number_to_text(f)), rounded(f)) << std::hexfloat << f;
        }
    }
}

// Every integer from 0 to 3000 is checked, then a stride of 9973 below 1E+07, then powers of two
// and the seven-digit edges. Negated zero still shows " 0".
TEST(NumberToText, WholeNumbersShowTheirDigits) {
    auto expect_digits = [](int i) {
        EXPECT_EQ(number_to_text(static_cast<float>(i)), " " + std::to_string(i));
        EXPECT_EQ(number_to_text(static_cast<float>(-i)), (i == 0 ? " " : "-") + std::to_string(i));
    };
    for (int i = 0; i <= 3000; ++i) expect_digits(i);
    for (int i = 3001; i < 10000000; i += 9973) expect_digits(i);
    for (int i : {1000000, 1048576, 4194304, 8388608, 9999990, 9999999}) expect_digits(i);
}

// int_to_text uses the same sign position as number_to_text: a blank for zero and positive values.
TEST(NumberToText, Integers) {
    EXPECT_EQ(int_to_text(12), " 12");
    EXPECT_EQ(int_to_text(-3), "-3");
    EXPECT_EQ(int_to_text(0), " 0");
    EXPECT_EQ(int_to_text(-32768), "-32768");
}

// Reading a shown text back and narrowing it to float must reproduce that text.
TEST(NumberToText, EveryShownTextReadsBackToTheSameText) {
    for (float v : {3.14159f, 1e-7f, 12345678.0f, 0.0000123456f, -2.5e30f, 65535.0f})
        EXPECT_EQ(number_to_text(static_cast<float>(text_to_number(number_to_text(v)))),
                  number_to_text(v));
}

// Text that starts with no number gives 0, and blanks are skipped even inside digits and after a
// sign. An exponent letter without digits is ignored, and a second point or comma ends the number.
// "&o8" gives 0 because 8 is not an octal digit.
TEST(TextToNumber, Forms) {
    struct Case { const char* text; double v; } cases[] = {
        {"", 0}, {"abc", 0}, {"-", 0}, {".", 0},
        {"12", 12}, {" 12 ", 12}, {"8 0", 80}, {"- 5", -5}, {"+3", 3},
        {"80.0", 80}, {"4E1", 40}, {"4e1", 40}, {"1D3", 1000}, {"2.5E-1", 0.25},
        {"1 E 2", 100}, {"1E", 1}, {"1E+", 1},
        {".5", 0.5}, {"1.2.3", 1.2}, {"12abc", 12}, {"1,5", 1}, {"--1", 0},
        {"&HFF", 255}, {"&h10", 16}, {"&O17", 15}, {"&o8", 0}, {"&H", 0}, {"& H 1 F", 31},
        {"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
        {"0.1", 0.1}, {"000123", 123}, {"0.000", 0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(text_to_number(c.text), c.v) << c.text;
    // A decimal exponent out of range gives infinity or zero, not an error.
    EXPECT_TRUE(std::isinf(text_to_number("1E400")));
    EXPECT_EQ(text_to_number("1E-400"), 0.0);
}

// 22 octal digits starting with 1 hold exactly 64 bits, so "&O1777…" passes with code 0. "&O2000…"
// and 17 hex digits need a 65th bit.
TEST(TextToNumber, HexOrOctalBeyond64BitsIsOverflow) {
    EXPECT_EQ(error_code_of([] { text_to_number("&H10000000000000000"); }), err::overflow);
    EXPECT_EQ(error_code_of([] { text_to_number("&O2000000000000000000000"); }), err::overflow);
    EXPECT_EQ(error_code_of([] { text_to_number("&O1777777777777777777777"); }), 0);
}

// The number is right-aligned in the "#" positions and a minus sign takes one of them. Too many
// digits put "%" in front and show every digit. Rounding works on the exact binary value, half up.
TEST(FormatWithPicture, Numbers) {
    struct Case { const char* picture; double v; const char* text; } cases[] = {
        {" ## ", 25, " 25 "},
        {" ## ", 80, " 80 "},
        {" #  ", 0, " 0  "},
        {" #  ", 2.5, " 3  "},       // half up
        {" #  ", -1, " %-1  "},      // the sign takes a position
        {" ## ", 100, " %100 "},
        {" ## ", -9, " -9 "},
        {"##", -2.5, "-3"},
        {"#", 0.49999, "0"},
        {"#", -0.4, "0"},            // rounds to zero: no sign
        {"##.##", 3.14159, " 3.14"},
        {"##.##", 2.675, " 2.67"},   // exact binary value lies below the half
        {"##.##", 0.125, " 0.13"},   // exact half goes up
        {"##.##", -0.125, "-0.13"},
        {"#.##", 0.5, "0.50"},
        {".##", 0.5, ".50"},
        {"##.##", 999.999, "%1000.00"},
        {"########", static_cast<float>(87654321.0), "87654320"},
        {"##", 1e20, "%100000000000000000000"},
        {"x#y", 7, "x7y"},
        // Column pictures: nine "#", and six "#" with two decimals.
        {"#########", 12345678, " 12345678"},
        {"######.##", static_cast<float>(0.0000123456), "     0.00"},
        {"######.##", 12345678, "%12345678.00"},
        {"######.##", -0.25, "    -0.25"},
        {"   #########", 1.5e9, "   %1500000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_with_picture(c.picture, c.v), c.text) << c.picture << " " << c.v;
}

TEST(FormatWithPicture, TextFields) {
    struct Case { const char* picture; const char* text; const char* out; } cases[] = {
        {"\\  \\", " C:", " C: "},
        {"\\  \\", " C:\\DATA", " C:\\"},
        {"\\         \\", " LPT1:", " LPT1:     "},
        {"\\         \\", "", "           "},
        {"ab\\ \\cd", "xyz", "abxyzcd"},
    };
    for (const auto& c : cases) EXPECT_EQ(format_with_picture(c.picture, std::string(c.text)), c.out);
}

// A picture with no "#" or with an unmatched backslash has no field and raises
// illegal_function_call.
TEST(FormatWithPicture, PictureWithoutFieldIsError5) {
    EXPECT_EQ(error_code_of([] { format_with_picture("abc", 1.0); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { format_with_picture("ab\\", std::string("x")); }),
              err::illegal_function_call);
}

TEST(Rounding, NearestIntegerHalvesToEvenKeepsLow16Bits) {
    struct Case { double v; int16_t r; } cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2},
        {32767.5, -32768}, {65537, 1}, {-32769, 32767}, {-65536, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(to_nearest_integer(c.v), c.r) << c.v;
    EXPECT_EQ(round_half_even(-0.5), 0.0);
    EXPECT_EQ(truncate_value(-2.7), -2.0);
    EXPECT_EQ(floor_value(-2.2), -3.0);
}

// The value is rounded half to even before the range check: -32768.5 goes to -32768 and is
// accepted, while 32767.5 goes to 32768 and overflows. NaN also overflows.
TEST(Rounding, CheckedInt16RaisesOverflow) {
    EXPECT_EQ(to_int16_checked(32767.4), 32767);
    EXPECT_EQ(to_int16_checked(-32768.5), -32768);
    EXPECT_EQ(to_int16_checked(2.5), 2);
    for (double v : {32767.5, 32768.0, -32769.0, std::nan("")})
        EXPECT_EQ(error_code_of([v] { to_int16_checked(v); }), err::overflow) << v;
}

// Only domain errors raise illegal_function_call: a negative base with a non-whole exponent, or
// log or sqrt of a value outside the domain. Infinities from division by zero or overflow come
// back as values.
TEST(CheckedMath, DomainErrorsAreError5) {
    EXPECT_EQ(checked_pow(-2, 3), -8);
    EXPECT_EQ(checked_pow(4, 0.5), 2);
    EXPECT_TRUE(std::isinf(checked_pow(0, -1)));   // division by zero raises nothing
    EXPECT_TRUE(std::isinf(checked_pow(10, 400))); // nor does overflow
    EXPECT_DOUBLE_EQ(checked_log(std::exp(1.0)), 1.0);
    EXPECT_EQ(checked_sqrt(0), 0);
    EXPECT_EQ(error_code_of([] { checked_pow(-8, 1.0 / 3); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { checked_log(0); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { checked_log(-1); }), err::illegal_function_call);
    EXPECT_EQ(error_code_of([] { checked_sqrt(-1e-30); }), err::illegal_function_call);
}

}  // namespace
}  // namespace qm::testing_platform
