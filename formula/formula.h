// The formula engine as the rest of the program calls it: evaluation and the recalculation
// sweeps.  formula/ may include core/ and platform/ only; it reports the cells it computed and
// the formula errors it met (FormulaReports) and leaves drawing them to screen/.  Its own
// working state is in formula/evaluation.h and formula/memory.h.
#pragma once
#include <cstdint>

#include "core/program_state.h"
#include "formula/functions.h"
#include "formula/reference.h"

namespace qm {

// Formula error codes.
namespace ferr {
constexpr int bad_expression = 1;      // "ESPRESSIONE ERRATA"
constexpr int bad_function = 2;        // "FUNZIONE ERRATA"
constexpr int bad_variable = 3;        // "VARIABILE ERRATA"
constexpr int no_such_cell = 4;        // "CELLA INESISTENTE"
constexpr int too_many_parens = 5;     // "TROPPE PARENTESI"
constexpr int unbalanced_parens = 6;   // "PARENTESI SBILANCIATE"
constexpr int bad_character = 7;       // "'" c "' NON AMMESSO"
}  // namespace ferr

// Cell flags.
constexpr int16_t kFlagsPlain = 7;
constexpr int16_t kFlagError = 64;
constexpr int16_t kFlagNa = 128;

// What the engine tells its caller as it works; the screen folder's routines draw it.  Either
// may be left out (nothing is shown then).
struct FormulaReports {
    // Each value cell a recalculation has just computed (column, row).
    void (*cell_computed)(ProgramState& s, int col, int row) = nullptr;
    // The evaluation of cell (eval_col, eval_row) stopped on formula error eval_error;
    // bad_char is the character refused by a bad-character error.  Told at once, before the
    // evaluation returns.
    void (*formula_error)(ProgramState& s, int bad_char) = nullptr;
    // The cells a recalculation tells cell_computed of (the shown ones): columns
    // first_col..last_col, rows first_row..last_row.
    int first_col = 0, last_col = kSheetCols - 1, first_row = 0, last_row = kSheetRows - 1;
};

// Evaluates the formula in work_text for cell (eval_col, eval_row).  Leaves eval_result,
// eval_error, freeze_flag (-1 when the text ended with "!"), the cell's ERROR and NA flags, and
// in work_text the text to store ("#" references inlined, a closing "!" taken off).
void evaluate_formula(ProgramState& s, const FormulaReports& reports = {});
// Evaluates the value cell (loop_col, loop_row), stores its value and tells cell_computed.
void evaluate_stored_cell(ProgramState& s, const FormulaReports& reports = {});
// The recalculation sweep over the used part of the sheet, by columns or by rows
// (calc_by_rows), telling cell_computed of each value cell inside the reports' window.  The
// range exchange file is written only when an outside function is about to read it.
void recalculate_cells(ProgramState& s, const FormulaReports& reports = {});

// The cell that the @LCHOOSE of cell (col, row) chose at its last evaluation: true with
// the chosen column and row (which may lie outside the sheet), false when none was chosen.
bool lchoose_chosen_cell(const ProgramState& s, int col, int row, int& chosen_col, int& chosen_row);
// The value @LCHOOSE gives for choosing cell (col, row): the number text of col, ".", the
// number text of row (int_to_text: " 3. 12"), read as a number and rounded to single.
float lchoose_code(int col, int row);

}  // namespace qm
