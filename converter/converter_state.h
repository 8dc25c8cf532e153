// The converter's whole program state: one record alive for the whole run, shared by its four
// phases (dump reading, worksheet file writing, read-back, dump copy).  The screen geometry,
// the stores, the sheet settings and the exchange fields of the record writer and reader are
// the worksheet program's SheetState; its activity mark is the worksheet program's
// (set_activity_mark), and the converter has no second window to show (window_split is only
// cleared with the split by the layout reset).
#pragma once
#include "core/sheet_state.h"
#include "platform/byte_string.h"

namespace qm {

struct ConverterState : SheetState {
    // Constants, set once by the set-up.
    ByteString sheet_folder;
    ByteString dump_separator;        // byte 13 between the items of a copy record

    // Run fields.
    ByteString sheet_name;
};

}  // namespace qm
