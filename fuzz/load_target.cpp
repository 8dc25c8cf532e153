// The worksheet Load: the input is a worksheet file, loaded (which recalculates and draws it)
// and saved under another name.  What that Save wrote must load and save again with the same
// cells and sheet settings, in a fresh run of the program: a difference is lost or changed
// data, a fault like a crash.  Cells are compared as Load reads them: a text shorter than its
// three type characters ("V)" from the record "(V)") comes back with one ")" more from the
// next Save and Load, once ("(V))" and "(V)))" both read "V))").  (Window places may differ:
// a Load stopped by a bad record does not bring the windows in step, a whole one does.)
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "fuzz/fuzz_support.h"

namespace {

// A cell record as Load reads it: the name, then the text (the three characters after "(" and
// whatever follows the character after them).
std::string cell_as_read(const std::string& line) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos || colon + 1 == line.size()) return line;
    const std::string tail = line.substr(colon + 1);
    return line.substr(0, colon + 1) + tail.substr(1, 3) + (tail.size() > 5 ? tail.substr(5) : "");
}

// The cells and the sheet settings ("/G...") of a worksheet file, in file order.
std::string data_records(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string kept;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) end = bytes.size();
        const std::string line = bytes.substr(at, end - at);
        if (line.rfind(">", 0) == 0) kept += cell_as_read(line) + "\n";
        if (line.rfind("/G", 0) == 0) kept += line + "\n";
        at = end + 2;
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qm::fuzz;
    const auto folder = run_folder() / "TAVOLK";
    put_file("TAVOLK/F.VCC", std::string(reinterpret_cast<const char*>(data), size));
    std::filesystem::remove(folder / "G.VCC");
    std::filesystem::remove(folder / "H.VCC");
    {
        FuzzPlatform plat;
        plat.type("/SLF\r/SSG\r");
        run_worksheet(plat);
    }
    if (!std::filesystem::exists(folder / "G.VCC")) return 0;
    FuzzPlatform again;
    again.type("/SLG\r/SSH\r");
    run_worksheet(again);
    const std::string saved = data_records(folder / "G.VCC"), resaved = data_records(folder / "H.VCC");
    if (saved != resaved) {
        std::fprintf(stderr, "qm fuzz: a saved worksheet loads and saves differently\n--- saved\n%s\n--- saved again\n%s\n",
                     saved.c_str(), resaved.c_str());
        std::abort();
    }
    return 0;
}
