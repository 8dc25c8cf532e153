// The DIF import: the input is a DIF file, imported at A1 with vectors as columns and at the
// cursor once more with vectors as rows, then the sheet is saved.
#include "core/control.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "fuzz/fuzz_support.h"
#include "storage/dif_import.h"

namespace {

// One import as the Storage menu runs it: run-time errors go to the error handler.
void import(qm::ProgramState& s, const char* orientation) {
    s.storage_folder = "TAVOLK";
    s.dif_file_name = "F.DIF";
    s.dif_orientation = orientation;
    try {
        qm::dif_load(s);
    } catch (const qm::RuntimeError& e) {
        qm::end_command_on_error(s, e);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    put_file("TAVOLK/F.DIF", std::string(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove(run_folder() / "TAVOLK" / "G.VCC");
    FuzzPlatform plat;
    qm::ProgramState s;
    s.plat = &plat;
    try {
        qm::start_program(s);   // the start-up, then the key loop finds no key
    } catch (const qm::KeysExhausted&) {
    }
    plat.type("\r\r");   // the answers to the import's messages
    try {
        import(s, "C");
        s.cursor_col = 3;
        s.cursor_row = 5;
        import(s, "R");
    } catch (const qm::KeysExhausted&) {
    }
    plat.type("/SSG\r");
    try {
        qm::main_loop(s);
    } catch (const qm::KeysExhausted&) {
    }
    plat.files().close_all();
    return 0;
}
