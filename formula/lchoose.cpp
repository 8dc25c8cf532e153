// The cell that an @LCHOOSE formula shows.
#include "formula/lchoose.h"

#include <cmath>

#include "core/program_state.h"
#include "formula/formula.h"
#include "platform/number_text.h"

namespace qm {

namespace {

// The cell (col, row) as an @LCHOOSE choice: its text after the prefix and its format
// character; a place outside the sheet shows as "ERROR".
LchooseChoice choice_of_cell(ProgramState& s, double col, double row) {
    LchooseChoice c;
    if (!(col >= 0 && col <= s.max_col && row >= 0 && row <= s.max_row)) {
        c.text = "ERROR";
        c.format_code = "L";
        return c;
    }
    c.col = static_cast<int>(col);
    c.row = static_cast<int>(row);
    const ByteString& chosen = s.text_at(c.col, c.row);
    c.text = mid(chosen, 4);
    c.format_code = mid(chosen, 2, 1);
    return c;
}

// The cell decoded from the number text of an @LCHOOSE value ("column.row"); the error
// value, or a code that names no cell of the sheet (a formula that computed with the code),
// shows as an error rather than stopping every redraw.
LchooseChoice decoded_choice(ProgramState& s, const ByteString& number_text) {
    if (number_text == " 1.7E+38") return choice_of_cell(s, -1, -1);
    const double col = std::floor(text_to_number(number_text));
    const int point = instr(number_text, ".");
    const double row = std::floor(text_to_number(mid(number_text, point + 1)));
    return choice_of_cell(s, col, row);
}

}  // namespace

LchooseChoice lchoose_choice_at(ProgramState& s, int col, int row) {
    const float value = s.value_at(col, row);
    int chosen_col = 0, chosen_row = 0;
    if (lchoose_chosen_cell(s, col, row, chosen_col, chosen_row) &&
        lchoose_code(chosen_col, chosen_row) == value)
        return choice_of_cell(s, chosen_col, chosen_row);
    return decoded_choice(s, number_to_text(value));
}

}  // namespace qm
