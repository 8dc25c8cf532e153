// The worksheet file's records: one writer and one reader, shared by the worksheet program's
// Save and Load and by the converter.  Both work on the SheetState the two programs share:
// the stores, the sheet settings, and the exchange fields of make_cell_name and
// decode_reference.
//
// The differences between the two programs are the options below; worksheet_writing and
// worksheet_reading give the worksheet program's, which also keep its used extent.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/sheet_state.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace qm {

struct ProgramState;

struct RecordWriteOptions {
    // false: cells of the used extent (up to last_used_col, last_used_row), from the
    // bottom-right cell back to A1, row by row; true: every cell of the sheet, column by column
    // (A1, A2 ... A512, B1 ...).
    bool whole_sheet_by_columns = false;
    int16_t last_used_col = 0, last_used_row = 0;
    // "/XM4" or "/XM8" from layout_wide_mode instead of wide_mode.
    bool mode_from_layout = false;
    // false: "/W1" or the split line by split_kind; true: the split line when either count is
    // not 0 and nothing at all otherwise.
    bool split_by_counts = false;
};

struct RecordReadOptions {
    bool apply_one_window = true;     // "/W1" cancels the split (the converter ignores it)
    bool set_window_split = true;     // a split record sets window_split to -1
    // Settings records are checked against the sheet and the screen (the converter takes them
    // as they are): a settings name that decodes outside the sheet, a column width outside 1 to
    // 79, title counts past the sheet or over every column, a split whose second window would
    // not start inside the main window is error 9, and the record changes nothing.
    bool check_settings_names = true;
    void (*after_title_record)(SheetState&) = nullptr;   // the screen-mode check after "/TH" and "/TV"
    // Told of the cell each cell record has just stored its text in.
    std::function<void(int col, int row)> after_cell_record;
};

// The worksheet program's forms: its used extent is written, and each cell record raises
// last_used_col, last_used_row to its cell.
RecordWriteOptions worksheet_writing(const ProgramState& s);
RecordReadOptions worksheet_reading(ProgramState& s);

// The NumberText of a 16-bit value without its sign position ("12"; -3 gives "3").
inline std::string bare_number(int v) { return int_to_text(static_cast<int16_t>(v)).substr(1); }

// Every record line (without its CR LF), in file order, handed to emit.
void build_worksheet_records(SheetState& s, const RecordWriteOptions& o,
                             const std::function<void(const std::string&)>& emit);

// Writes every record, each ended by CR LF, to the open file `number`.
void write_worksheet_records(SheetState& s, FileTable& files, int number,
                             const RecordWriteOptions& o);

// Applies one record line to the state: every record kind is checked in turn, in the order
// below, and each that matches is applied.
// Settings records that need a ":" and have none are ignored.
void apply_worksheet_record(SheetState& s, std::string_view line, const RecordReadOptions& o);

// Reads every line of the open file `number` up to its end and applies it.
void read_worksheet_records(SheetState& s, FileTable& files, int number,
                            const RecordReadOptions& o);

}  // namespace qm
