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
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Items are separated by commas or line ends; numbers may use E or D for the exponent.
std::vector<double> read_items(const std::string& bytes) {
    std::vector<double> items;
    std::string item;
    auto flush = [&] {
        std::string t;
        for (char c : item) {
            if (c == ' ' || c == '\t') continue;
            t += (c == 'D' || c == 'd') ? 'E' : c;
        }
        item.clear();
        if (t.empty()) return;
        items.push_back(std::strtod(t.c_str(), nullptr));
    };
    for (char c : bytes) {
        if (c == 26) break;
        if (c == ',' || c == '\r' || c == '\n') flush();
        else item += c;
    }
    flush();
    return items;
}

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
    std::ifstream in(data_file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    std::vector<double> items = read_items(ss.str());
    std::optional<double> result;
    if (!items.empty()) {
        long count = std::lround(items[0]);
        std::vector<double> values(items.begin() + 1, items.end());
        if (count >= 0 && static_cast<size_t>(count) <= values.size()) values.resize(count);
        result = compute(name, values);
    }
    // Written over in place, never through a link of that name (one planted meanwhile is
    // refused: nothing is written).
    const int fd = ::open(data_file, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return 1;
    bool written = true;
    if (result && std::isfinite(*result)) {
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%.9G\r\n", *result);
        written = n > 0 && ::write(fd, buf, static_cast<size_t>(n)) == n;
    }
    if (::close(fd) != 0 || !written) return 1;
    return result ? 0 : 2;
}
