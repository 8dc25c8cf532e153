// The worksheet Load: the input is a worksheet file, loaded (which recalculates and draws it)
// and saved under another name.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    put_file("TAVOLK/F.VCC", std::string(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove(run_folder() / "TAVOLK" / "G.VCC");
    FuzzPlatform plat;
    plat.keys("/SLF\r/SSG\r");
    run_worksheet(plat);
    return 0;
}
