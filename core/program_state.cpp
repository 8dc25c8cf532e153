/*
 * Empties the program state for Clear; only the platform pointer survives.
 */
#include "core/program_state.h"

#include "platform/platform.h"

namespace qm {

void reset_program_state(ProgramState& s) {
    Platform* p = s.plat;
    if (p) p->files().close_all();
    s = ProgramState{};
    s.plat = p;
}

}  // namespace qm
