// The cell that an @LCHOOSE formula shows.
#include "formula/lchoose.h"

#include <cmath>

#include "core/program_state.h"
#include "formula/engine.h"
#include "platform/number_text.h"

namespace qm {

LchooseChoice lchoose_choice(ProgramState& s, const ByteString& number_text) {
    LchooseChoice c;
    if (number_text == " 1.7E+38") {
        c.text = "ERROR";
        c.format_code = "L";
        return c;
    }
    const double col = std::floor(text_to_number(number_text));
    const int point = instr(number_text, ".");
    const double row = std::floor(text_to_number(mid(number_text, point + 1)));
    // A code that names no cell of the sheet (a formula that computed with the code) shows
    // as an error rather than stopping every redraw.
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

LchooseChoice lchoose_choice_at(ProgramState& s, int col, int row) {
    const float value = s.value_at(col, row);
    int chosen_col = 0, chosen_row = 0;
    if (lchoose_chosen_cell(s, col, row, chosen_col, chosen_row) &&
        to_single(text_to_number(int_to_text(chosen_col) + "." + int_to_text(chosen_row))) == value) {
        LchooseChoice c;
        if (chosen_col < 0 || chosen_col > s.max_col || chosen_row < 0 || chosen_row > s.max_row) {
            c.text = "ERROR";
            c.format_code = "L";
            return c;
        }
        c.col = chosen_col;
        c.row = chosen_row;
        const ByteString& chosen = s.text_at(chosen_col, chosen_row);
        c.text = mid(chosen, 4);
        c.format_code = mid(chosen, 2, 1);
        return c;
    }
    return lchoose_choice(s, number_to_text(value));
}

}  // namespace qm
