// The colour files: the input is the colour file the shipped settings name, read at start-up
// and used for the sheet, the menu, an entry and the status line.
#include "fuzz/fuzz_support.h"

#include "platform/key_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    put_file("STANDARD.COL", std::string(reinterpret_cast<const char*>(data), size));
    FuzzPlatform sheet;
    sheet.type("=12\r\"label\r");
    sheet.press(qm::key::right);
    sheet.type("/");
    sheet.press(qm::key::esc);
    sheet.type(">B5\r");
    run_worksheet(sheet);
    restore_shipped("STANDARD.COL");
    return 0;
}
