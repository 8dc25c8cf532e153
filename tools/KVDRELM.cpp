// The outside interpreter of external functions.  It is started with the function's entry
// from "ZQEXTF.DAT" as its one argument (the first character is a marker, the rest the
// function's name), reads the values of the last range from "ZQDATA.DAT" in the current
// folder (first item the cell count, then one value per item), and writes the result back
// into "ZQDATA.DAT" as its first item.  When it cannot compute a result it leaves the file
// empty, and the worksheet shows ERROR.
//
// Adding a function: give it a case in compute() below and an entry line in ZQEXTF.DAT.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime_error.h"

namespace {

std::optional<double> compute(const std::string& name, std::vector<double> v) {
    const double n = static_cast<double>(v.size());
    if (v.empty()) return std::nullopt;
    double mean = 0;
    for (double x : v) mean += x;
    mean /= n;
    if (name == "MEDIAN") {
        std::sort(v.begin(), v.end());
        size_t h = v.size() / 2;
        return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
    }
    if (name == "VAR" || name == "STDEV") {
        if (v.size() < 2) return std::nullopt;
        double ss = 0;
        for (double x : v) ss += (x - mean) * (x - mean);
        double var = ss / (n - 1);
        return name == "VAR" ? var : std::sqrt(var);
    }
    if (name == "PRODUCT") {
        double p = 1;
        for (double x : v) p *= x;
        return p;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const char* data_file = "ZQDATA.DAT";
    std::string entry = argc > 1 ? argv[1] : "";
    std::string name = entry.size() > 1 ? entry.substr(1) : "";
    // Read and written as the worksheet program reads and writes it: items separated by
    // commas or line ends, never through a link of that name, never waiting on a named pipe or
    // a device there (each ends the interpreter with nothing written).
    qm::FileTable files(std::filesystem::current_path());
    std::optional<double> result;
    std::vector<double> items;
    try {
        files.open_scratch_input(data_file, 1);
        while (!files.at_end_of_file(1)) items.push_back(files.read_number_item(1));
        files.close_file(1);
    } catch (const qm::RuntimeError& e) {
        if (e.code != qm::err::file_not_found) return 1;   // no file: no values
    }
    if (!items.empty()) {
        long count = std::lround(items[0]);
        std::vector<double> values(items.begin() + 1, items.end());
        if (count >= 0 && static_cast<size_t>(count) <= values.size()) values.resize(count);
        result = compute(name, values);
    }
    std::string text;
    if (result && std::isfinite(*result)) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.9G\r\n", *result);
        if (n > 0) text.assign(buf, static_cast<size_t>(n));
    }
    try {
        files.write_scratch_file(data_file, text);
    } catch (const qm::RuntimeError&) {
        return 1;
    }
    return result ? 0 : 2;
}
