// The worksheet converter: asks for one worksheet name, reads its dump "TAVOLK\name.VCX",
// writes it as the worksheet file "TAVOLK\name.VCC", reads that file back and writes the copy
// "TAVOLK\name.TTT" in the dump layout.
#pragma once
#include "converter/converter_state.h"
#include "platform/files.h"
#include "platform/runtime_error.h"
#include "storage/worksheet_records.h"

namespace qm {

class Platform;

inline constexpr int kConverterFile = 1;

// The whole program on a platform; returns when the program has ended.
void run_converter(Platform& platform);

// The steps of the run, each on the one program state.
void set_up_converter(ConverterState& s);
void read_sheet_name(ConverterState& s);
void read_sheet_dump(ConverterState& s);
void write_worksheet_file(ConverterState& s);
void read_back_worksheet_file(ConverterState& s);
void write_dump_copy(ConverterState& s);

// The converter's forms of the shared record writer and reader: every cell of the sheet column
// by column, the layout's width mode, a split line only when a count is set; "/W1" ignored,
// window_split left alone, settings taken as they stand.
RecordWriteOptions converter_write_options();
RecordReadOptions converter_read_options();

// "TAVOLK\" + the name as typed + the extension (".VCX", ".VCC", ".TTT").
ByteString converter_file_name(const ConverterState& s, const char* extension);

// An error no handler takes goes to the platform's report.  Declining ends the program at
// once; on "Continue" report_error returns and the caller goes on with its next step, while
// end_run_after leaves the rest of the run (a file that could not be opened, read to its end
// or written) and throws ConverterRunStopped, which the run takes as its end.
void report_error(ConverterState& s, const RuntimeError& e);
[[noreturn]] void end_run_after(ConverterState& s, const RuntimeError& e);
struct ConverterRunStopped {};

// One step of the run: an error in it is reported (report_error) and the rest of it dropped.
template <class F>
void step(ConverterState& s, F&& body) {
    try {
        body();
    } catch (RuntimeError& e) {
        report_error(s, e);
    }
}

// Opens "TAVOLK\name" + extension as the converter's file; a file that cannot be opened ends
// the run (end_run_after).
void open_converter_file(ConverterState& s, const char* extension, FileMode mode);

}  // namespace qm
