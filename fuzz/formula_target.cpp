// Formula entry: each input line (up to eight, control characters left out, as much as the
// edit line takes) is typed as a value entry into the next cell down, then the sheet is
// recalculated and saved.
#include "fuzz/fuzz_support.h"

#include "platform/key_queue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    std::filesystem::remove(run_folder() / "TAVOLK" / "G.VCC");
    FuzzPlatform sheet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int line = 0; line < 8 && start <= input.size(); ++line) {
        size_t end = input.find('\n', start);
        if (end == std::string::npos) end = input.size();
        std::string typed;
        for (size_t i = start; i < end && typed.size() < 76; ++i) {
            const unsigned char c = static_cast<unsigned char>(input[i]);
            if (c >= 32 && c != 127) typed += static_cast<char>(c);
        }
        sheet.type("=" + typed + "\r");
        sheet.press(qm::key::down);
        start = end + 1;
    }
    sheet.type("!/SSG\r");
    run_worksheet(sheet);
    return 0;
}
