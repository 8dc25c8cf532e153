/*
 * Turns a cell's value or label into the text shown in its column. render_number picks a path by
 * the first character of the format code (money, bar, rounded whole number, or general), and each
 * path returns a NumberRendering holding the text, a picture request and the value as rendered,
 * which may differ from the input when digits are cut. A picture request is turned into text
 * later, by picture_text or number_field, through a picture cut from a source string.
 * error_display and logical_display read the ProgramState cell's text, value and flags to decide
 * whether NA, ERROR, TRUE or FALSE replaces the number.
 */
#include "screen/render.h"

#include <algorithm>
#include <cmath>

#include "core/program_state.h"
#include "formula/functions.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// The exponent form of a fixed NumberText whose magnitude is 1 or more, its mantissa cut so
// that the whole text takes `width` characters (a sign position and one digit at least).
ByteString cut_exponent_form(const ByteString& fixed, int width) {
    // The first character is the sign position and is skipped, since instr and mid count from 1;
    // the exponent is the integer digit count less one.
    const char sign = fixed.empty() ? ' ' : fixed[0];
    const ByteString body = mid(fixed, 2);
    const int point = instr(body, ".");
    const ByteString int_digits = point > 0 ? left(body, point - 1) : body;
    ByteString digits = int_digits + (point > 0 ? mid(body, point + 1) : ByteString());
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    ByteString mantissa = digits.substr(0, 1);
    if (digits.size() > 1) mantissa += "." + digits.substr(1);
    const int exponent = static_cast<int>(int_digits.size()) - 1;
    ByteString head = left(ByteString(1, sign) + mantissa, std::max(width - 4, 2));
    if (!head.empty() && head.back() == '.') head.pop_back();
    ByteString exp_text = std::to_string(exponent);
    if (exp_text.size() < 2) exp_text = "0" + exp_text;
    return head + "E+" + exp_text;
}

// Magnitudes with eight integer digits, from 1E+07 up to but not including 1E+08, are printed
// through the integer picture.
bool in_integer_picture_range(double v) {
    const double a = std::fabs(v);
    return a >= 10000000.0 && a < 100000000.0;
}

// General path (also the end of the integer step).
NumberRendering general_number(float value, int width) {
    NumberRendering r;
    r.value = value;
    ByteString shown = number_to_text(value);
    const int e = instr(shown, "E");
    if (e > 0) {
        const double x = round_half_even(text_to_number(mid(shown, e + 1)));
        // Exponent 7 is left whole because such values fall into the integer picture range.
        // Otherwise, when the mantissa leaves no room for the four exponent characters, it is cut
        // to width - 4 characters and the value is parsed back from the cut text.
        if (x != 7 && e > width - 4) {
            r.value = to_single(text_to_number(left(shown, width - 4) + mid(shown, e)));
            shown = number_to_text(r.value);
        }
    }
    if (in_integer_picture_range(r.value)) {
        r.picture = kIntegerPicture;
        r.text = left(shown, width);
        return r;
    }
    // Integer digits that do not fit are shown in the exponent form, never cut off.
    if (instr(shown, "E") == 0 && std::fabs(r.value) >= 1) {
        const int point = instr(shown, ".");
        // The integer length counts the sign position, so " 123" at width 3 already switches to
        // the exponent form.
        const int int_len = point > 0 ? point - 1 : static_cast<int>(shown.size());
        if (int_len > width) {
            shown = cut_exponent_form(shown, width);
            r.value = to_single(text_to_number(shown));
        }
    }
    r.text = left(shown, width);
    return r;
}

NumberRendering money_number(float value, int width) {
    NumberRendering r;
    r.value = value;
    ByteString t = number_to_text(value);
    const int e = instr(t, "E");
    if (e > 0) {
        r.text = t;
        // Exponent texts in the picture range, or with magnitude 0.1 or less, keep their text and
        // ask for the money picture.
        if (in_integer_picture_range(value) || std::fabs(value) <= 0.1f) {
            r.picture = kMoneyPicture;
            return r;
        }
        const int cut = std::min(e, width - 3);
        // The mantissa is cut to at most width - 4 characters and joined to the text's last four
        // characters, then right-aligned.
        r.text = align_right(left(t, cut - 1) + right(t, 4), width);
        return r;
    }
    const int p = instr(t, ".");
    if (p == 0)
        t += ".00";
    else
        t = left(t + "00", p + 2);
    // Two decimals are forced: " 3.5" becomes " 3.50"; " .5" becomes " .50", then " 0.50".
    if (left(t, 2) == " ." || left(t, 2) == "-.") t = left(t, 1) + "0" + mid(t, 2);
    // Text longer than the width is cut at its right end, not right-aligned.
    r.text = static_cast<int>(t.size()) > width ? left(t, width) : align_right(t, width);
    return r;
}

NumberRendering bar_number(float value, int width, char bar_char) {
    NumberRendering r;
    r.value = value;
    double n = truncate_value(value);
    // The bar count is clamped to 0..width with NaN as 0. The leading blank takes one cell, so 5.7
    // at width 4 shows " ***".
    if (n > width) n = width;
    if (n < 0 || std::isnan(n)) n = 0;
    const int bars = static_cast<int>(n);
    r.text = left(" " + repeat_char(bars, bar_char) + spaces(width), width);
    return r;
}

}  // namespace

ByteString fill_right(const ByteString& text, int width) {
    if (width <= 0) return "";
    ByteString out = left(text, width);
    return out + spaces(width - static_cast<int>(out.size()));
}

ByteString align_right(const ByteString& text, int width) {
    if (width <= 0) return "";
    ByteString out = left(text, width);
    return spaces(width - static_cast<int>(out.size())) + out;
}

NumberRendering render_number(float value, int width, const ByteString& format_code, char bar_char) {
    const char code = format_code.empty() ? ' ' : format_code[0];
    switch (code) {
    case '$':
        return money_number(value, width);
    case '*':
        return bar_number(value, width, bar_char);
    case 'I': {
        const double v = value;
        // Halves round away from zero: -2.5 becomes -3 before the general path.
        const double whole = std::floor(std::fabs(v) + 0.5) * (v > 0 ? 1 : v < 0 ? -1 : 0);
        return general_number(to_single(whole), width);
    }
    default:
        return general_number(value, width);
    }
}

ByteString render_label(const ByteString& label, int width, const ByteString& format_code) {
    const ByteString cut = left(label, width);
    const ByteString pad = trim_right(cut);
    // Integer division leaves any odd blank on the right when centring.
    const int h = (width - static_cast<int>(pad.size())) / 2;
    const char code = format_code.empty() ? ' ' : format_code[0];
    switch (code) {
    case 'L':
        return fill_right(pad, width);
    case 'R':
        return align_right(pad, width);
    case 'C':
        return fill_right(spaces(h) + pad, width);
    case '-': {
        const ByteString filled = fill_right(pad, width);
        // The label's first character is repeated across the width; an empty label gives blanks.
        return repeat_char(width, filled.empty() ? ' ' : filled[0]);
    }
    default:
        return cut;
    }
}

ByteString integer_picture(const ByteString& source, int width) {
    if (width <= 0) return "";
    const int n = static_cast<int>(source.size());
    // A width beyond the source's length is filled with blanks in front; otherwise the source's
    // rightmost characters are kept.
    if (width > n) return spaces(width - n) + source;
    return right(source, width);
}

// Dropping three characters and adding ".##" keeps the picture's length: width 10 stays 10.
ByteString money_picture_of(const ByteString& int_picture) { return mid(int_picture, 4) + ".##"; }

ByteString picture_text(const ByteString& source, const NumberRendering& r, int width) {
    if (r.picture == kNoPicture) return r.text;
    if (width <= 0) return "";
    ByteString picture = integer_picture(source, width);
    if (r.picture == kMoneyPicture) picture = money_picture_of(picture);
    // A cut that holds no '#' gives blanks of the width instead of formatting.
    if (picture.find('#') == ByteString::npos) return spaces(width);   // no picture source
    return format_with_picture(picture, r.value);
}

ByteString number_field(const ByteString& source, const NumberRendering& r, int width) {
    if (r.picture != kNoPicture) return align_right(picture_text(source, r, width), width);
    return align_right(r.text, width);
}

std::optional<ByteString> error_display(ProgramState& s, int col, int row) {
    const ByteString& text = s.text_at(col, row);
    if (left(text, 1) != "V") return std::nullopt;   // labels and empty cells show no error
    const float v = s.value_at(col, row);
    // Only a cell whose text starts with "V" can show an error, and not one whose value differs
    // from the error value while tests_cell_status accepts its text.
    if (v != kErrorValue && tests_cell_status(text)) return std::nullopt;
    std::optional<ByteString> shown;
    const int16_t flags = s.flags_at(col, row);
    if (flags > 127)
        shown = "NA";
    else if (flags > 63)
        shown = "ERROR";
    // A magnitude at or past the error value shows "ERROR" even when the flags chose "NA".
    if (std::fabs(v) >= kErrorValue) shown = "ERROR";
    return shown;
}

std::optional<ByteString> logical_display(ProgramState& s, int col, int row) {
    const float v = s.value_at(col, row);
    // Negative or fractional values never show as logical. The first three characters of the cell
    // text are skipped, and a logical constant shows from its second character on.
    if (v < 0 || v != std::floor(v)) return std::nullopt;
    const ByteString formula = mid(s.text_at(col, row), 4);
    const int w = s.width_of(col);
    if (is_logical_constant(formula)) return align_right(mid(formula, 2), w);
    if (!is_logical_formula(formula)) return std::nullopt;
    return align_right(v != 0 ? "TRUE" : "FALSE", w);
}

}  // namespace qm
