// Weak placeholders for routines still being written; each real definition replaces its own.
#include <stdexcept>

#include "core/routines.h"

#define QM_PENDING(name) \
    __attribute__((weak)) void name(ProgramState&) { throw std::logic_error(#name " is not built yet"); }

namespace qm {
QM_PENDING(switch_window_pane)
}  // namespace qm
