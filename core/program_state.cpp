#include "core/program_state.h"

#include "platform/platform.h"

namespace qm {

void ProgramState::cell_outside_sheet() { raise_error(err::subscript_out_of_range, "cell store"); }

int16_t& ProgramState::width_of(int col) {
    if (col < 0 || col >= static_cast<int>(column_width.size()))
        raise_error(err::subscript_out_of_range, "column_width");
    return column_width[col];
}

void reset_program_state(ProgramState& s) {
    Platform* p = s.plat;
    if (p) p->files().close_all();
    s = ProgramState{};
    s.plat = p;
}

}  // namespace qm
