// The settings file: the input is "TAVOLK.INI", read by the worksheet program's start-up and
// by the settings editor, which writes it back; the worksheet program then starts on what the
// editor wrote.
#include "fuzz/fuzz_support.h"

#include "platform/key_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    put_file("TAVOLK.INI", std::string(reinterpret_cast<const char*>(data), size));
    {
        FuzzPlatform sheet;
        sheet.type("=1+2\r\"ab\r");
        sheet.press(qm::key::down);
        run_worksheet(sheet);
    }
    {
        FuzzPlatform editor;
        editor.type("0\r ");
        run_settings_editor(editor);
    }
    FuzzPlatform again;
    again.type("=3\r");
    run_worksheet(again);
    restore_shipped("TAVOLK.INI");
    return 0;
}
