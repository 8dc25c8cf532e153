// Number and text conversion: the rules that decide what cells show and what files contain.
// No locale is ever involved.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

namespace qm {

constexpr float kErrorValue = 1.7e38f;

// NumberText of a single-precision value: sign position (blank or "-"), then the digits.
std::string number_to_text(float v);
// NumberText of a 16-bit integer (" 12", "-3").
std::string int_to_text(int v);
// Blanks anywhere are ignored; sign, digits, point, exponent E or D; "&H" hex and "&O" octal;
// stops at the first other character; 0 without digits.  Error 6 for a hex/octal that overflows.
double text_to_number(const std::string& s);
// "#" digit positions and "." for decimals, right-aligned, rounded half up on the exact binary
// value, a minus sign taking a digit position, "%" before a number that does not fit.
// Text fields "\  \" take a string of the picture's width; other characters are copied.
std::string format_with_picture(const std::string& picture, double v);
std::string format_with_picture(const std::string& picture, const std::string& text);
// Nearest whole number, halves to even.
double round_half_even(double v);
// Nearest whole number, halves to even, low 16 bits kept (no error).
int16_t to_nearest_integer(double v);
// Rounded half to even into a 16-bit field: error 6 outside -32768..32767.
int16_t to_int16_checked(double v, const char* operation = "assignment");
inline double truncate_value(double v) { return std::trunc(v); }
double floor_value(double v);
// Rounds to single precision (the value stored in a cell).
inline float to_single(double v) { return static_cast<float>(v); }

// Mathematical functions that raise error 5 on a domain error (the platform's rules).
double checked_pow(double base, double exponent);
double checked_log(double v);
double checked_sqrt(double v);

}  // namespace qm
