// The converter's dump reader: the input is a sheet dump, converted to a worksheet file and a
// copy; the worksheet program then loads the converted file.
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    put_file("TAVOLK/F.VCX", std::string(reinterpret_cast<const char*>(data), size));
    for (const char* old : {"F.VCC", "F.TTT"}) std::filesystem::remove(run_folder() / "TAVOLK" / old);
    {
        FuzzPlatform plat;
        plat.type("F\r");
        run_converter_on(plat);
    }
    FuzzPlatform sheet;
    sheet.type("/SLF\r!");
    run_worksheet(sheet);
    return 0;
}
