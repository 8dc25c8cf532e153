// One evaluation's working state: what every evaluation starts from.
#include "formula/evaluation.h"

namespace qm {

Evaluation::Evaluation(ProgramState& state, bool in_sweep)
    : s(state), m(formula_memory(state)), sweeping(in_sweep) {}

void Evaluation::start() {
    x = 0;
    operand = 0;
    scanned = Operator::none;
    function_code = 0;
    paren_level = 0;
    level_operator[0] = kFirstOperator;
    level_value[0] = 0;
    for (int16_t& f : level_function) f = 0;
    special_display = 0;
    rewrite_too_long = rewrite_read_cell = false;
}

}  // namespace qm
