/*
 * Decides, for one cell and one drawing place, the exact text a place shows and the rendered
 * number behind it. cell_view fetches the cell's stored text and hands it to one view routine per
 * CellPlace; the first byte of that text is the type ('L' label, 'V' value, anything else blank),
 * the format comes through format_of and the contents from mid(text, 4). Each view runs the same
 * tests (error or NA text, hidden attribute, @LCHOOSE pick, TRUE/FALSE, number rendering, label
 * alignment) in its own order and fills a CellView. The cursor and recalculated views share
 * value_overrides, so their later overrides are applied in the same order.
 */
#include "screen/cell_view.h"

#include <optional>

#include "core/program_state.h"
#include "formula/functions.h"
#include "formula/lchoose.h"

namespace qm {

namespace {

// An empty text gets type ' ', which no view takes for a label or a value, so such a cell shows
// spaces or only its error text.
char type_of(const ByteString& text) { return text.empty() ? ' ' : text[0]; }
ByteString format_of(const ByteString& text) { return mid(text, 2, 1); }

// The label of the cell an @LCHOOSE picked, in the picked cell's format.
void show_chosen(ProgramState& s, int col, int row, int width, CellView& v) {
    const LchooseChoice c = lchoose_choice_at(s, col, row);
    v.text = fill_right(render_label(c.text, width, c.format_code), width);
}

// Only the first byte of histogram_char is passed on, and '*' stands in when histogram_char is
// empty.
NumberRendering number_of(ProgramState& s, int col, int row, int width, const ByteString& text) {
    return render_number(s.value_at(col, row), width, format_of(text),
                         s.histogram_char.empty() ? '*' : s.histogram_char[0]);
}

// v.number keeps the rendering as well as the field, so the sheet printer can send a pictured
// number through its picture in full instead of using v.text.
void show_number(ProgramState& s, int col, int row, int width, const ByteString& text, CellView& v) {
    v.number = number_of(s, col, row, width, text);
    v.text = number_field(s.number_picture_source, v.number, width);
}

ByteString label_field(const ByteString& text, int width) {
    return fill_right(render_label(mid(text, 4), width, format_of(text)), width);
}

// The error text is tested first, so here even a hidden cell shows NA/ERROR; TRUE/FALSE is reached
// only by a 'V' cell without an @LCHOOSE pick, because every other type has already returned
// spaces.
void grid_view(ProgramState& s, int col, int row, int w, const ByteString& text, CellView& v) {
    const char type = type_of(text);
    if (auto err = error_display(s, col, row))
        v.text = align_right(*err, w);
    else if (is_hidden_cell(text))
        v.text = repeat_char(w, '*');
    else if (type == 'L')
        v.text = label_field(text, w);
    else if (type == 'V' && shows_chosen_cell(mid(text, 4)))
        show_chosen(s, col, row, w, v);
    else if (type != 'V')
        v.text = spaces(w);
    else if (auto logical = logical_display(s, col, row))
        v.text = align_right(*logical, w);
    else
        show_number(s, col, row, w, text, v);
}

// The cursor slot, the recalculated cell: a first choice (`first`, with the number it was
// rendered from), which on a value cell an @LCHOOSE cell, a number through its picture or
// TRUE/FALSE override, in that order.
void value_overrides(ProgramState& s, int col, int row, int w, const ByteString& text,
                     const ByteString& first, const NumberRendering& number, CellView& v) {
    // The tests read the contents after the header, and this order decides which one wins: an
    // @LCHOOSE pick first, then a picture, then TRUE/FALSE; an error text held in first shows only
    // when none of them applies.
    if (shows_chosen_cell(mid(text, 4))) {
        show_chosen(s, col, row, w, v);
    } else if (number.picture != kNoPicture) {
        v.number = number;
        v.text = number_field(s.number_picture_source, number, w);
    } else if (auto logical = logical_display(s, col, row)) {
        v.text = align_right(*logical, w);
    } else {
        // The fallback still stores the number even when first carries an error text, and it
        // right-aligns first in the slot.
        v.number = number;
        v.text = align_right(first, w);
    }
}

void cursor_view(ProgramState& s, int col, int row, int w, const ByteString& text, bool blanked,
                 CellView& v) {
    // A blanked slot is treated as type ' ', so nothing is rendered and only an error text can
    // fill first.
    const char type = blanked ? ' ' : type_of(text);
    ByteString first;
    NumberRendering number;
    if (!blanked) {
        if (is_hidden_cell(text)) {
            first = repeat_char(w, '*');
        } else if (type == 'L') {
            first = render_label(mid(text, 4), w, format_of(text));
        } else if (type == 'V') {
            number = number_of(s, col, row, w, text);
            first = number.text;
        }
    }
    // The error text replaces whatever was rendered, but on a value cell value_overrides can still
    // put an @LCHOOSE label, a picture or TRUE/FALSE over it.
    if (auto err = error_display(s, col, row)) first = *err;
    if (type != 'V')
        v.text = fill_right(first, w);
    else
        value_overrides(s, col, row, w, text, first, number, v);
}

// The number is rendered whatever the type byte says, and the hidden attribute is not tested at
// all.
void recalculated_view(ProgramState& s, int col, int row, int w, const ByteString& text, CellView& v) {
    const NumberRendering number = number_of(s, col, row, w, text);
    const auto err = error_display(s, col, row);
    value_overrides(s, col, row, w, text, err ? *err : number.text, number, v);
}

// There is no hidden test, no @LCHOOSE test and no TRUE/FALSE test here, so a value cell always
// shows its own rendered number.
void second_window_view(ProgramState& s, int col, int row, int w, const ByteString& text,
                        CellView& v) {
    const char type = type_of(text);
    if (auto err = error_display(s, col, row))
        v.text = align_right(*err, w);
    else if (type == 'L')
        v.text = label_field(text, w);
    else if (type == 'V')
        show_number(s, col, row, w, text, v);
    else
        v.text = spaces(w);
}

// No error test is made, and a TRUE/FALSE text is written as returned, not aligned to w; it is
// tested before the 'V' check, so it applies to any type that is not a label.
void printer_view(ProgramState& s, int col, int row, int w, const ByteString& text, CellView& v) {
    const char type = type_of(text);
    if (is_hidden_cell(text))
        v.text = repeat_char(w, '*');
    else if (type == 'V' && shows_chosen_cell(mid(text, 4)))
        show_chosen(s, col, row, w, v);
    else if (type == 'L')
        v.text = label_field(text, w);
    else if (auto logical = logical_display(s, col, row))
        v.text = *logical;
    else if (type == 'V')
        show_number(s, col, row, w, text, v);
    else
        v.text = spaces(w);
}

}  // namespace

bool is_hidden_cell(const ByteString& text) {
    // The byte at index 2 is promoted to int before 48 is subtracted, so only bytes above '9'
    // count as hidden: ':' (58) gives 10, hidden, and '9' gives 9, shown. A byte below '0' gives a
    // negative value and is not hidden, and text shorter than 3 bytes is never hidden.
    return text.size() >= 3 && static_cast<unsigned char>(text[2]) - 48 > 9;
}

CellView cell_view(ProgramState& s, int col, int row, int width, CellPlace place) {
    // A view that shows no number leaves v.number default-constructed.
    CellView v;
    const ByteString& text = s.text_at(col, row);
    switch (place) {
    case CellPlace::Grid:
        grid_view(s, col, row, width, text, v);
        break;
    case CellPlace::CursorSlot:
    case CellPlace::BlankedCursorSlot:
        cursor_view(s, col, row, width, text, place == CellPlace::BlankedCursorSlot, v);
        break;
    case CellPlace::Recalculated:
        recalculated_view(s, col, row, width, text, v);
        break;
    case CellPlace::SecondWindow:
        second_window_view(s, col, row, width, text, v);
        break;
    case CellPlace::Printer:
        printer_view(s, col, row, width, text, v);
        break;
    }
    // Each CellPlace case calls exactly one view, and BlankedCursorSlot differs from CursorSlot
    // only in the blanked flag it passes.
    return v;
}

}  // namespace qm
