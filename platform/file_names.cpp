// Program paths and file names: their mapping to real paths below the run folder, the rules a
// name must keep, wildcard patterns, and the error numbers of the operating system's errors.
#include "platform/file_names.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/runtime_error.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Lengths must agree first; the per-byte comparison folds only A-Z.
bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Splits a program path into its components: "\" and "/" separate, a drive letter is dropped,
// "." is skipped and ".." steps back but never above the root.
std::vector<std::string> components(const std::string& name) {
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    // The first two bytes go only when the second is ":" and the first a letter; "1:X" keeps them.
    if (s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')))
        s.erase(0, 2);
    std::vector<std::string> parts;
    size_t from = 0;
    // Running while from equals the size takes the piece after the last slash; empty pieces from
    // "//" or a leading "/" are dropped, so a leading "/" and none both start at the root.
    // Example: "C:\X\..\..\Y" gives X, then back to empty, then ".." ignored, then Y: just ["Y"].
    while (from <= s.size()) {
        size_t slash = s.find('/', from);
        if (slash == std::string::npos) slash = s.size();
        std::string part = s.substr(from, slash - from);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        from = slash + 1;
    }
    return parts;
}

// The entry of folder dir named part: that name exactly, else the one entry whose name
// matches it ignoring case (none when several do).
std::optional<std::string> find_entry(const fs::path& dir, const std::string& part) {
    std::error_code ec;
    // The exact name is tried first, so no listing is read when it exists.
    if (fs::exists(dir / part, ec)) return part;
    fs::directory_iterator it(dir, ec), end;
    if (ec) return std::nullopt;
    std::optional<std::string> found;
    for (; it != end; it.increment(ec)) {
        // A listing error stops the scan, keeping any match found so far.
        if (ec) break;
        const std::string entry = it->path().filename().string();
        if (!same_ignoring_case(entry, part)) continue;
        // A second case-folded match makes the name ambiguous, so none is returned.
        if (found) return std::nullopt;
        found = entry;
    }
    return found;
}

bool bad_name_char(unsigned char c, bool wildcards_allowed) {
    if (c < 32) return true;
    if (c == '"' || c == '<' || c == '>' || c == '|') return true;
    if (!wildcards_allowed && (c == '*' || c == '?')) return true;
    return false;
}

bool is_separator(unsigned char c) { return c == '\\' || c == '/' || c == ':'; }


}  // namespace

bool is_plain_file_name(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (bad_name_char(c, false) || is_separator(c)) return false;
    return true;
}

int error_number_for(int e, const fs::path& path) {
    switch (e) {
    case ENOENT: {
        std::error_code ec;
        const fs::path parent = path.parent_path();
        // Missing target whose parent folder is not a folder counts as a missing path, e.g.
        // "A/B.TXT" with no A.
        if (!parent.empty() && !fs::is_directory(parent, ec)) return err::path_not_found;
        return err::file_not_found;
    }
    case ENOTDIR: return err::path_not_found;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return err::permission_denied;
    case ENAMETOOLONG:
    case EINVAL: return err::bad_file_name;
    case EISDIR: return err::path_file_access;
    default: return err::path_file_access;
    }
}

int write_error_number(int e, const fs::path& path) {
    switch (e) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::disk_full;
    default: return error_number_for(e, path);
    }
}

void check_file_name(const std::string& name, const std::string& what, bool wildcards_allowed) {
    const auto parts = components(name);
    // A name of separators, dots or a bare drive such as "C:" leaves no component.
    if (parts.empty()) raise_error(err::bad_file_name, what);
    for (unsigned char c : name)
        if (bad_name_char(c, wildcards_allowed)) raise_error(err::bad_file_name, what);
    std::string s = name;
    std::replace(s.begin(), s.end(), '\\', '/');
    // Here the first two bytes are dropped whenever the second is ":", letter or not; any ":" left
    // is refused.
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    if (s.find(':') != std::string::npos) raise_error(err::bad_file_name, what);
}

bool name_matches(const std::string& pattern, const std::string& name) {
    // Wildcard match with backtracking to the latest "*": star_p holds that star, star_n the name
    // position from which the star is currently taken to cover.
    size_t p = 0, n = 0, star_p = std::string::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star_p = p++;
            star_n = n;
        } else if (star_p != std::string::npos) {
            // On a mismatch after a star, the star swallows one more byte and matching restarts
            // just after it.
            p = star_p + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    if (p == pattern.size()) return true;
    // Trace "README" against "*.*": the star absorbs all six bytes, ".*" remains, and the name has
    // no dot, so it matches; "A.B" against "A.*" ends with p at the end and matches directly.
    if (pattern.compare(p, std::string::npos, ".*") == 0 ||
        pattern.compare(p, std::string::npos, ".") == 0)
        return name.find('.') == std::string::npos;
    return false;
}

fs::path map_path(const fs::path& root, const std::string& name) {
    fs::path out = root;
    bool found = true;
    for (const std::string& part : components(name)) {
        // Once a component is not found, the rest are appended as given without lookup, since
        // nothing can stand below a missing entry.
        if (found) {
            if (auto entry = find_entry(out, part)) {
                out /= *entry;
                continue;
            }
            found = false;
        }
        out /= part;
    }
    return out;
}

}  // namespace qm
