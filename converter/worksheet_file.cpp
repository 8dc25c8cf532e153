// The worksheet file "TAVOLK\name.VCC": written from the stores with the shared record writer
// and read back into them with the shared record reader, in the converter's variants.
#include "converter/converter.h"
#include "platform/platform.h"

namespace qm {

constexpr int kFile = kConverterFile;

RecordWriteOptions converter_write_options() {
    RecordWriteOptions o;
    o.whole_sheet_by_columns = true;
    o.mode_from_layout = true;
    o.split_by_counts = true;
    return o;
}

RecordReadOptions converter_read_options() {
    RecordReadOptions o;
    o.apply_one_window = false;
    o.set_window_split = false;
    o.check_settings_names = false;
    return o;
}

void write_worksheet_file(ConverterState& s) {
    FileTable& f = s.plat->files();
    open_converter_file(s, ".VCC", FileMode::output);
    try {
        write_worksheet_records(s, f, kFile, converter_write_options());
    } catch (RuntimeError& e) {
        if (e.code != err::illegal_function_call) end_run_after(s, e);
        // A setting too far left for a cell name: the records before it are in the file and
        // the read-back keeps the dump's values for the rest.
        report_error(s, e);
    }
    try {
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        end_run_after(s, e);
    }
}

void read_back_worksheet_file(ConverterState& s) {
    FileTable& f = s.plat->files();
    s.field_sep = ":";
    s.split_kind = "N";
    open_converter_file(s, ".VCC", FileMode::input);
    const auto options = converter_read_options();
    try {
        while (!f.at_end_of_file(kFile)) {
            const ByteString line = f.read_line(kFile);
            // A name that gives no cell of the stores is reported; that record stores nothing.
            step(s, [&] { apply_worksheet_record(s, line, options); });
        }
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        end_run_after(s, e);
    }
}

}  // namespace qm
