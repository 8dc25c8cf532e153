// Cell rendering: numbers by format, labels by alignment, the number pictures, and the
// decisions to show "NA", "ERROR", TRUE/FALSE or the cell an @LCHOOSE picked.
//
// The functions are self-contained: text, picture request and value come back in one result
// and nothing is left pending between calls.  Which of them a cell shows, and in what order,
// is decided once in screen/cell_view.h for every drawer.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

// Picture requests of a rendered number.
enum : int16_t { kNoPicture = 0, kIntegerPicture = 1, kMoneyPicture = 2 };

struct NumberRendering {
    ByteString text;               // the text to show when picture is kNoPicture
    int16_t picture = kNoPicture;  // otherwise print `value` through this picture
    float value = 0;               // the value as rendered (the general path may cut digits)
};

// The number renderer: format "$" two decimals, "*" bar of bar_char, "I" whole numbers,
// anything else general.
NumberRendering render_number(float value, int width, const ByteString& format_code,
                              char bar_char = '*');
// The label renderer: "L", "R", "C", "-"; any other code gives the label cut to the width
// and unpadded.
ByteString render_label(const ByteString& label, int width, const ByteString& format_code);

// The integer picture for a column width, cut from the picture source ("         #########"),
// and the money picture made from it.
ByteString integer_picture(const ByteString& source, int width);
ByteString money_picture_of(const ByteString& int_picture);
// The picture output of a rendering in full (the print file keeps all of it).
ByteString picture_text(const ByteString& source, const NumberRendering& r, int width);
// The field a rendered number fills on the screen: exactly `width` characters, the picture
// output or the text right-aligned, cut to the width.
ByteString number_field(const ByteString& source, const NumberRendering& r, int width);

// Text helpers: the first `width` characters, blanks after / blanks in front.
ByteString fill_right(const ByteString& text, int width);
ByteString align_right(const ByteString& text, int width);

// "NA" or "ERROR" when the value cell (col, row) is to show one instead of its value.
std::optional<ByteString> error_display(ProgramState& s, int col, int row);
// "TRUE"/"FALSE" (right-aligned in the column's width) when the cell holds a logical formula
// with a whole, non-negative value.
std::optional<ByteString> logical_display(ProgramState& s, int col, int row);

}  // namespace qm
