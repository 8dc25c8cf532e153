// Weak placeholders for routines still being written; each real definition replaces its own.
#include <stdexcept>

#include "core/routines.h"

#define QM_PENDING(name) \
    __attribute__((weak)) void name(ProgramState&) { throw std::logic_error(#name " is not built yet"); }

namespace qm {
QM_PENDING(start_program)
QM_PENDING(setup_screen)
QM_PENDING(setup_screen_after_mode)
QM_PENDING(draw_status_frame)
QM_PENDING(main_loop)
QM_PENDING(init_new_sheet)
QM_PENDING(note_used_extent)
QM_PENDING(reset_column_widths)
QM_PENDING(set_printer_codes)
QM_PENDING(read_cell_attr)
QM_PENDING(make_cell_name)
QM_PENDING(label_entry)
QM_PENDING(value_entry)
QM_PENDING(command_menu)
__attribute__((weak)) ResumeAt on_error_handler(ProgramState&, const RuntimeError&) {
    return ResumeAt::message_step;
}
QM_PENDING(detect_display)
QM_PENDING(set_screen_geometry)
QM_PENDING(show_prompt)
QM_PENDING(clear_prompt_line)
QM_PENDING(clear_top_lines)
QM_PENDING(show_cell_error)
QM_PENDING(error_beep)
QM_PENDING(wait_key)
QM_PENDING(pause_half_second)
QM_PENDING(edit_top_line)
QM_PENDING(move_cursor)
QM_PENDING(redraw_sheet)
QM_PENDING(show_cursor_cell)
QM_PENDING(show_cell_at_cursor)
QM_PENDING(read_cell_coordinates)
QM_PENDING(recolour_status_field)
QM_PENDING(show_memory_indicator)
QM_PENDING(show_file_name)
QM_PENDING(apply_default_col_width)
QM_PENDING(count_visible_cols)
QM_PENDING(evaluate_formula)
QM_PENDING(recalculate_sheet)
QM_PENDING(decode_reference)
}  // namespace qm
