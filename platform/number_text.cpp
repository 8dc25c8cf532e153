// Number and text conversion, written by hand so that no locale ever touches a number.
#include "platform/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/runtime_error.h"

namespace qm {

namespace {

// Exact decimal expansion of a finite, non-negative double: all significant digits
// (no leading zeros, at least "0") and the decimal exponent of the first digit.
struct Decimal {
    std::string digits;  // "0" for zero
    int exponent = 0;    // value = 0.d1d2d3... x 10^(exponent+1)
};

// glibc prints the exact binary value when asked for enough digits: 767 decimals after the
// first digit cover every double, 119 every single-precision value.
constexpr int kDoubleDigits = 767;
constexpr int kSingleDigits = 119;

Decimal exact_decimal(double v, int decimals = kDoubleDigits) {
    char buf[800];
    std::snprintf(buf, sizeof buf, "%.*e", decimals, v);
    std::string s(buf);
    Decimal d;
    std::size_t epos = s.find('e');
    std::string mant = s.substr(0, epos);
    d.exponent = std::stoi(s.substr(epos + 1));
    for (char c : mant)
        if (c >= '0' && c <= '9') d.digits.push_back(c);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits == "0") d.exponent = 0;
    return d;
}

// The exact decimal expansion of a positive single-precision value worked out in 128-bit
// integers, as exact_decimal gives it, when its digits fit them: every value from about
// 5E-07 up (and smaller ones with fewer bits); false for the others.
bool exact_single_decimal(float value, Decimal& d) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    uint32_t mantissa = bits & 0x7FFFFF;
    int shift = -149;   // value = mantissa * 2^shift
    if (biased != 0) {
        mantissa |= 0x800000;
        shift = biased - 150;
    }
    if (mantissa == 0 || biased == 0xFF) return false;
    while ((mantissa & 1) == 0) {
        mantissa >>= 1;
        ++shift;
    }
    // value = n * 10^power, n a whole number.
    unsigned __int128 n = mantissa;
    int power = 0;
    if (shift >= 0) {
        if (shift > 104) return false;
        n <<= shift;
    } else {
        if (shift < -44) return false;   // 5^44 times 24 bits stays below 2^128
        for (int k = 0; k < -shift; ++k) n *= 5;
        power = shift;
    }
    // Its digits: up to two pieces of 19 digits below the highest part.
    constexpr uint64_t kPiece = 10000000000000000000ull;
    uint64_t pieces[3];
    int count = 0;
    while (n > std::numeric_limits<uint64_t>::max()) {
        pieces[count++] = static_cast<uint64_t>(n % kPiece);
        n /= kPiece;
    }
    char buf[64];
    char* end = std::to_chars(buf, buf + 20, static_cast<uint64_t>(n)).ptr;
    while (count > 0) {
        char piece[20];
        char* piece_end = std::to_chars(piece, piece + sizeof piece, pieces[--count]).ptr;
        const std::ptrdiff_t len = piece_end - piece;
        std::memset(end, '0', static_cast<size_t>(19 - len));
        std::memcpy(end + (19 - len), piece, static_cast<size_t>(len));
        end += 19;
    }
    const int length = static_cast<int>(end - buf);
    d.exponent = length - 1 + power;
    while (end - buf > 1 && end[-1] == '0') --end;
    d.digits.assign(buf, end);
    return true;
}

// Adds one unit to the last digit of a digit string; returns true when it grew a digit.
bool increment_digits(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    digits.insert(digits.begin(), '1');
    return true;
}

// Keeps `keep` digits of an exact expansion, rounding half up on the exact value.
// Updates the exponent when rounding carries into a new digit.
void round_digits_half_up(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits = "0";
        d.exponent = 0;
        return;
    }
    if (static_cast<int>(d.digits.size()) <= keep) return;
    bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (keep == 0) {
        if (up) {
            d.digits = "1";
            d.exponent += 1;
        } else {
            d.digits = "0";
            d.exponent = 0;
        }
        return;
    }
    if (up && increment_digits(d.digits)) {
        d.exponent += 1;
        d.digits.pop_back();
    }
}

std::string two_digit_exponent(int e) {
    std::string out = e < 0 ? "-" : "+";
    int a = e < 0 ? -e : e;
    if (a < 10) out += '0';
    out += std::to_string(a);
    return out;
}

int digit_value(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    return v >= 0 && v < base ? v : -1;
}

}  // namespace

std::string number_to_text(float value) {
    double v = value;
    // Infinity and not-a-number show as the error value they stand for, so that a text
    // written to a file always reads back as a number.
    if (std::isnan(v) || std::isinf(v)) v = std::signbit(v) && !std::isnan(v) ? -kErrorValue : kErrorValue;
    // Negative zero has no sign position of its own: it shows as 0.
    std::string out = v < 0 ? "-" : " ";
    v = std::fabs(v);
    if (v == 0) return out + "0";
    // A whole number of at most seven digits is its own exact expansion (the usual case on a
    // sheet); everything else is expanded by the library.
    if (v < 1e7 && v == std::floor(v)) {
        char digits[8];
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<int>(v)).ptr;
        out.append(digits, end);
        return out;
    }
    Decimal d;
    if (!exact_single_decimal(static_cast<float>(v), d)) d = exact_decimal(v, kSingleDigits);
    round_digits_half_up(d, 7);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
    const int n = static_cast<int>(d.digits.size());
    const int e = d.exponent;
    if (e <= 6 && e - n >= -8) {
        if (e < 0) {
            out += '.';
            out.append(static_cast<std::size_t>(-e - 1), '0');
            out += d.digits;
        } else if (n <= e + 1) {
            out += d.digits;
            out.append(static_cast<std::size_t>(e + 1 - n), '0');
        } else {
            out += d.digits.substr(0, static_cast<std::size_t>(e + 1));
            out += '.';
            out += d.digits.substr(static_cast<std::size_t>(e + 1));
        }
        return out;
    }
    out += d.digits[0];
    if (n > 1) {
        out += '.';
        out += d.digits.substr(1);
    }
    out += 'E';
    out += two_digit_exponent(e);
    return out;
}

std::string int_to_text(int v) {
    if (v < 0) return "-" + std::to_string(-static_cast<long long>(v));
    return " " + std::to_string(v);
}

double text_to_number(const std::string& text) {
    // Blanks are ignored wherever they stand.
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ') s.push_back(c);
    std::size_t i = 0;

    if (s.size() >= 2 && s[0] == '&' && (s[1] == 'H' || s[1] == 'h' || s[1] == 'O' || s[1] == 'o')) {
        const int base = (s[1] == 'H' || s[1] == 'h') ? 16 : 8;
        std::uint64_t acc = 0;
        for (i = 2; i < s.size(); ++i) {
            int dv = digit_value(s[i], base);
            if (dv < 0) break;
            if (acc > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(dv)) /
                          static_cast<unsigned>(base))
                raise_error(err::overflow, "text_to_number");
            acc = acc * static_cast<unsigned>(base) + static_cast<unsigned>(dv);
        }
        return static_cast<double>(acc);
    }

    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string digits;  // significant digits, leading zeros dropped
    int point_shift = 0;  // value = digits x 10^(point_shift + exp)
    bool any_digit = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        any_digit = true;
        if (digits.empty() && s[i] == '0') continue;
        digits.push_back(s[i]);
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
            any_digit = true;
            if (digits.empty() && s[i] == '0') {
                --point_shift;
                continue;
            }
            digits.push_back(s[i]);
            --point_shift;
        }
    }
    if (!any_digit) return 0.0;
    long long exp = 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        bool eneg = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            ++i;
        }
        for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
            if (exp < 100000) exp = exp * 10 + (s[i] - '0');
        if (eneg) exp = -exp;
    }
    if (digits.empty()) return negative ? -0.0 : 0.0;
    // Build a plain "d.ddde+x" text and convert it with from_chars, which rounds correctly
    // and never looks at the locale.
    long long e10 = static_cast<long long>(point_shift) + exp + static_cast<long long>(digits.size()) - 1;
    if (e10 > 100000) e10 = 100000;
    if (e10 < -100000) e10 = -100000;
    std::string c = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(e10);
    double v = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), v);
    if (res.ec == std::errc::result_out_of_range)
        v = e10 > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -v : v;
}

double round_half_even(double v) {
    if (!std::isfinite(v)) return v;
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int16_t to_nearest_integer(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::fmod(round_half_even(v), 65536.0);
    if (r < 0) r += 65536.0;
    auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(r));
    return static_cast<int16_t>(low);
}

int16_t to_int16_checked(double v, const char* operation) {
    double r = round_half_even(v);
    if (!(r >= -32768.0 && r <= 32767.0)) raise_error(err::overflow, operation);
    return static_cast<int16_t>(r);
}

double floor_value(double v) { return std::floor(v); }

std::string format_with_picture(const std::string& picture, double v) {
    // The number field: "#" positions, optionally a point and more "#" positions.
    std::size_t start = std::string::npos;
    for (std::size_t k = 0; k < picture.size(); ++k) {
        if (picture[k] == '#' ||
            (picture[k] == '.' && k + 1 < picture.size() && picture[k + 1] == '#')) {
            start = k;
            break;
        }
    }
    if (start == std::string::npos) raise_error(err::illegal_function_call, "format_with_picture");
    std::size_t k = start;
    int int_positions = 0, decimals = 0;
    bool has_point = false;
    while (k < picture.size() && picture[k] == '#') { ++int_positions; ++k; }
    if (k < picture.size() && picture[k] == '.') {
        has_point = true;
        ++k;
        while (k < picture.size() && picture[k] == '#') { ++decimals; ++k; }
    }
    const std::size_t width = k - start;

    std::string body;
    if (std::isnan(v) || std::isinf(v)) {
        body = std::isinf(v) && v < 0 ? "-" : "";
        body += "1.7E+38";
    } else {
        const bool negative = v < 0;
        Decimal d = exact_decimal(std::fabs(v));
        // Digits kept: those up to the `decimals`-th place after the point.
        int keep = d.digits == "0" ? 0 : d.exponent + 1 + decimals;
        if (d.digits != "0") round_digits_half_up(d, keep);
        // Lay the rounded value out as integer digits and decimals.
        std::string int_part, frac_part;
        if (d.digits == "0") {
            int_part = "";
            frac_part.assign(static_cast<std::size_t>(decimals), '0');
        } else {
            std::string all = d.digits;
            int e = d.exponent;
            // Pad so that the digit string reaches the last decimal place.
            int need = e + 1 + decimals;
            if (static_cast<int>(all.size()) < need) all.append(static_cast<std::size_t>(need - static_cast<int>(all.size())), '0');
            if (e >= 0) {
                int_part = all.substr(0, static_cast<std::size_t>(e + 1));
                frac_part = all.substr(static_cast<std::size_t>(e + 1));
            } else {
                frac_part = std::string(static_cast<std::size_t>(-e - 1), '0') + all;
                frac_part.resize(static_cast<std::size_t>(decimals), '0');
            }
        }
        const bool zero = int_part.empty() && frac_part.find_first_not_of('0') == std::string::npos;
        if (negative && !zero) body = "-";
        std::size_t used = body.size() + int_part.size() + (has_point ? 1 + frac_part.size() : 0);
        if (int_part.empty() && used < width) int_part = "0";
        body += int_part;
        if (has_point) body += "." + frac_part;
    }
    std::string field;
    if (body.size() > width) field = "%" + body;
    else field = std::string(width - body.size(), ' ') + body;
    return picture.substr(0, start) + field + picture.substr(k);
}

std::string format_with_picture(const std::string& picture, const std::string& text) {
    std::size_t open = picture.find('\\');
    std::size_t close = open == std::string::npos ? open : picture.find('\\', open + 1);
    if (close == std::string::npos) raise_error(err::illegal_function_call, "format_with_picture");
    const std::size_t width = close - open + 1;
    std::string field = text.substr(0, width);
    field.append(width - field.size(), ' ');
    return picture.substr(0, open) + field + picture.substr(close + 1);
}

double checked_pow(double base, double exponent) {
    if (base < 0 && std::isfinite(exponent) && exponent != std::floor(exponent))
        raise_error(err::illegal_function_call, "pow");
    return std::pow(base, exponent);
}

double checked_log(double v) {
    if (v <= 0) raise_error(err::illegal_function_call, "log");
    return std::log(v);
}

double checked_sqrt(double v) {
    if (v < 0) raise_error(err::illegal_function_call, "sqrt");
    return std::sqrt(v);
}

}  // namespace qm
