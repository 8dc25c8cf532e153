// Printing: the Print command with its printer settings, the pointing of a print block, and
// the sheet and contents printers that write the block into print file 1.  printing/ may
// include screen/ and the folders below it.
#pragma once
#include "core/program_state.h"

namespace qm {

// The command ("P" of the command menu).  The block runs from the cursor cell to a typed or
// pointed end cell; the job goes to printer_device or to a ".PRF" file.
void print_command(ProgramState& s);
// The printer device and type questions; sets printer_device, printer_type and the control
// strings.  Esc changes nothing.
void ask_printer_settings(ProgramState& s);

// Pointing: the block grows from the cursor cell with the arrow keys.  Enter leaves the end
// cell in coord_col/coord_row and the cursor fields on the first cell; Esc sets
// point_cancelled to -1, clears every mark and shows the first cell again.
void choose_print_range(ProgramState& s);
void return_to_range_start(ProgramState& s);   // goto_cell on mark_start_col/mark_start_row
void clear_print_marks(ProgramState& s);       // every mark of the sheet
void unmark_cursor_column(ProgramState& s);    // the cursor's column, mark_start_row..cursor_row
void unmark_cursor_row(ProgramState& s);       // the cursor's row, mark_start_col..cursor_col

// The printers: the block cursor_col/cursor_row .. last_col/last_row into file 1, at
// page_width, counting pages on from page_number.
void print_sheet(ProgramState& s, int last_col, int last_row);
void print_contents(ProgramState& s, int last_col, int last_row);
// Pads the page, writes its numbered footer, makes the header due again.
void end_page(ProgramState& s);
// The row number (0-based row + 1) as three digits with leading zeros.
ByteString make_row_label(int row);

}  // namespace qm
