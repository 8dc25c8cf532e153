/*
 * Text helpers over std::string that take 1-based positions and clamp instead of failing: a start
 * below 1 counts as 1 and a piece out of range comes back empty, so no std::string call here is
 * given a start past the end; only asc and chr raise a run-time error (illegal function call).
 */
#include "platform/byte_string.h"

#include <algorithm>

#include "platform/runtime_error.h"

namespace qm {

std::string_view mid_view(std::string_view s, int start, int len) {
    if (start < 1) start = 1;
    const size_t from = static_cast<size_t>(start) - 1;
    // Worked example: mid_view("ABCDE", 2, 3) takes from index 1 and gives "BCD"; start 6 gives
    // from 5, past the end, so "". A len beyond the rest is cut by substr.
    if (from >= s.size() || len == 0) return {};
    if (len < 0) return s.substr(from);
    return s.substr(from, static_cast<size_t>(len));
}

ByteString mid(std::string_view s, int start, int len) { return ByteString(mid_view(s, start, len)); }

ByteString left(const ByteString& s, int len) {
    if (len <= 0) return "";
    return s.substr(0, static_cast<size_t>(len));
}

ByteString right(const ByteString& s, int len) {
    if (len <= 0) return "";
    // A len covering the whole text returns it unchanged; otherwise the last len bytes, e.g.
    // right("ABCDE", 2) gives "DE".
    if (static_cast<size_t>(len) >= s.size()) return s;
    return s.substr(s.size() - static_cast<size_t>(len));
}

int instr(int start, std::string_view s, std::string_view find) {
    if (start < 1) start = 1;
    // An empty s gives 0 before the empty-find rule, so instr(1, "", "") is 0.
    if (s.empty() || static_cast<size_t>(start) > s.size()) return 0;
    if (find.empty()) return start;
    const size_t at = s.find(find, static_cast<size_t>(start) - 1);
    // The search starts at the 0-based start - 1 and the hit is turned back to 1-based: instr(2,
    // "ABAB", "AB") finds index 2 and returns 3.
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

void overwrite(ByteString& s, int start, const ByteString& with, int len) {
    if (start < 1) start = 1;
    const size_t from = static_cast<size_t>(start) - 1;
    if (from >= s.size()) return;
    // n is capped by both the replacement's length and the room left, so s never grows: "ABCDE",
    // start 4, with "XYZ" gives "ABCXY".
    size_t n = std::min(with.size(), s.size() - from);
    if (len >= 0) n = std::min(n, static_cast<size_t>(len));
    s.replace(from, n, with, 0, n);
}

int asc(const ByteString& s) {
    if (s.empty()) raise_error(err::illegal_function_call, "asc of an empty text");
    // Cast through unsigned char so bytes 128..255 come back positive.
    return static_cast<unsigned char>(s[0]);
}

ByteString chr(int code) {
    if (code < 0 || code > 255) raise_error(err::illegal_function_call, "chr " + std::to_string(code));
    return ByteString(1, static_cast<char>(code));
}

ByteString spaces(int n) { return n > 0 ? ByteString(static_cast<size_t>(n), ' ') : ByteString(); }

ByteString repeat_char(int n, char c) {
    return n > 0 ? ByteString(static_cast<size_t>(n), c) : ByteString();
}

// Only blanks are removed, not tabs; trim_left below keeps the same rule.
ByteString trim_right(const ByteString& s) {
    size_t end = s.size();
    while (end > 0 && s[end - 1] == ' ') --end;
    return s.substr(0, end);
}

ByteString trim_left(const ByteString& s) {
    size_t from = 0;
    while (from < s.size() && s[from] == ' ') ++from;
    return s.substr(from);
}

// Bytes above 127 are left as they are.
ByteString upper_ascii(const ByteString& s) {
    ByteString out = s;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace qm
