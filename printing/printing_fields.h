// Program-state fields used only by the printing routines of the worksheet program.
#pragma once
#include <cstdint>

namespace qm {

struct PrintingFields {
    // Print job.
    int16_t page_width = 0;        // 80, or 132 for compressed print
    int16_t page_number = 0;       // pages ended so far in the job
    int16_t page_line_count = 0;   // lines counted on the current page (a page ends at 61)
    int16_t header_due = 0;        // -1: the next sheet row is preceded by the column header

    // Print range pointing: the block's fixed first cell.
    int16_t mark_start_col = 0, mark_start_row = 0;
};

}  // namespace qm
