// What a cell shows: the one decision behind every drawer of cells (grid, cursor slot,
// recalculated cell, second window, sheet printer).
//
// The decisions are the same everywhere (hidden cell, "NA"/"ERROR" from the cell's flags and
// value, the cell an @LCHOOSE picked, TRUE/FALSE, the number by its format and picture, the
// label by its alignment); each place takes them in the order it needs, listed at CellPlace.
#pragma once
#include "platform/byte_string.h"
#include "screen/render.h"

namespace qm {

struct ProgramState;

// Where a cell is drawn, with the order of decisions each place takes.
enum class CellPlace {
    // Main window: "NA"/"ERROR", hidden, label, @LCHOOSE cell, TRUE/FALSE, number.
    Grid,
    // Cursor slot: hidden, label or number, then "NA"/"ERROR"; on a value cell an @LCHOOSE cell,
    // a number through its picture or TRUE/FALSE override both, in that order.
    CursorSlot,
    // Cursor slot of a cell just blanked: shows nothing but "NA"/"ERROR".
    BlankedCursorSlot,
    // A value cell drawn as the recalculation reaches it: "NA"/"ERROR" or the number; an
    // @LCHOOSE cell, a number through its picture or TRUE/FALSE override them, in that order.  A hidden cell
    // is not hidden here; the next redraw hides it.
    Recalculated,
    // Second window: "NA"/"ERROR", label, number.  Hidden cells show their contents, a logical
    // formula its number and an @LCHOOSE its own value.
    SecondWindow,
    // Sheet printer: hidden, @LCHOOSE cell, label, TRUE/FALSE, number.  "NA"/"ERROR" cells
    // print their stored values.
    Printer,
};

struct CellView {
    // Exactly `width` characters.  For the printer a number with a picture request is to go
    // out through the picture in full (number.picture != kNoPicture); text is then its field
    // cut to the width.
    ByteString text;
    NumberRendering number;     // the number as rendered, when the cell shows one
};

CellView cell_view(ProgramState& s, int col, int row, int width, CellPlace place);

// Whether a cell's attribute digit hides it (an attribute above 9).
bool is_hidden_cell(const ByteString& text);

}  // namespace qm
