// Weak placeholders for routines still being written; each real definition replaces its own.
#include <stdexcept>

#include "core/routines.h"

#define QM_PENDING(name) \
    __attribute__((weak)) void name(ProgramState&) { throw std::logic_error(#name " is not built yet"); }

namespace qm {
QM_PENDING(move_cursor)
QM_PENDING(redraw_sheet)
QM_PENDING(show_cursor_cell)
QM_PENDING(show_cell_at_cursor)
QM_PENDING(apply_default_col_width)
QM_PENDING(count_visible_cols)
QM_PENDING(place_window_at_cursor)
QM_PENDING(switch_window_pane)
}  // namespace qm
