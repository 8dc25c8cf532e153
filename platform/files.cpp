// Files by number for the programs: opened by name, written whole through a temporary file or
// in place, read by the item syntax of the programs' data files; folder listings and deletes.
#include "platform/files.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/byte_string.h"
#include "platform/number_text.h"
#include "platform/print_job.h"
#include "platform/runtime_error.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

bool is_line_end(int c) { return c == '\r' || c == '\n'; }

}  // namespace

struct FileTable::OpenFile {
    std::string name;
    // Input: the whole data up to the first byte 26, and the reading position.
    std::string data;
    size_t pos = 0;
    // Output.
    std::FILE* out = nullptr;
    int column = 0;
    // A printer job: the collected bytes and the device's fallback file.
    fs::path spool, fallback;
    // A file opened for output: the file it will replace, with that file's permission bits (0:
    // a new file); its temporary file, made without a name until link_temp_file gives it the
    // name temp (tried from first_temp on), and a descriptor of it, held until it has taken the
    // target's place or is dropped.  The held descriptor tells which file is this writer's, so
    // that nothing but that file is ever renamed or removed under the name; while it is held,
    // no other file can be given that file's identity.
    fs::path target, first_temp, temp;
    mode_t keep_mode = 0;
    int held = -1;
    int error = 0;   // the first write error (errno): the file is not kept
    bool synced = true;   // false: a scratch file for another program, not synced to the disk

    ~OpenFile() {
        if (out) std::fclose(out);
        std::error_code ec;
        if (holds_temp_name()) ::unlink(temp.c_str());
        if (held >= 0) ::close(held);
        if (!spool.empty()) fs::remove(spool, ec);
    }
    // Whether the temporary file is still to be given its name.
    bool unnamed() const { return held >= 0 && temp.empty(); }
    // Whether the temporary name still names this file's own temporary file.
    bool holds_temp_name() const {
        struct stat named {}, own {};
        return !temp.empty() && held >= 0 && ::lstat(temp.c_str(), &named) == 0 &&
               ::fstat(held, &own) == 0 && S_ISREG(named.st_mode) && named.st_dev == own.st_dev &&
               named.st_ino == own.st_ino;
    }
    int peek() const { return pos < data.size() ? static_cast<unsigned char>(data[pos]) : -1; }
    bool at_end() const { return pos >= data.size(); }
    // Consumes a line end (CR, LF, CR LF or LF CR) when one stands at the position.
    bool take_line_end() {
        const int c = peek();
        if (!is_line_end(c)) return false;
        ++pos;
        const int d = peek();
        if (is_line_end(d) && d != c) ++pos;
        return true;
    }
    // Ends an item: skips the rest up to a comma or line end and takes that delimiter.
    void finish_item(bool skip_other) {
        if (skip_other)
            while (!at_end() && peek() != ' ' && peek() != ',' && !is_line_end(peek())) ++pos;
        while (peek() == ' ') ++pos;
        if (peek() == ',')
            ++pos;
        else
            take_line_end();
    }
};

FileTable::FileTable(fs::path root) : root_(std::move(root)) {
    for (int i = 1; i <= 3; ++i)
        devices_["LPT" + std::to_string(i)] = "LPT" + std::to_string(i) + ".PRN";
    devices_["PRN"] = "LPT1.PRN";
}

FileTable::~FileTable() { close_all(); }

void FileTable::set_device_path(const std::string& device, fs::path target) {
    std::string key = upper_ascii(device);
    if (!key.empty() && key.back() == ':') key.pop_back();
    devices_[key] = std::move(target);
}

namespace {

// Whether the plain file st at path is kept from being written by its owner: no write
// permission bit, or none for this user.  Such a file stays as it is, even for a user whom the
// system would let write it.
bool kept_from_writing(const struct stat& st, const fs::path& path) {
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// What a file written through a temporary file replaces at path: the permission bits that the
// new file keeps, 0 when nothing stands there or a link does (the link gives way to a new file,
// and what it names is neither looked at nor changed).  A folder, a named pipe, a device or
// anything else that is not a plain file is refused (75); with refuse_read_only a plain file
// kept from being written too (70): the rename would replace it.
mode_t replaced_file_mode(const fs::path& path, bool refuse_read_only, const std::string& what) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return 0;
    if (!S_ISREG(st.st_mode)) raise_error(err::path_file_access, what);
    if (refuse_read_only && kept_from_writing(st, path)) raise_error(err::permission_denied, what);
    return st.st_mode & 07777;
}

}  // namespace

void FileTable::check_free_number(int number, const std::string& what) const {
    if (number < 1 || number > 255) raise_error(err::bad_file_name_or_number, what);
    if (open_.count(number)) raise_error(err::file_already_open, what);
}

void FileTable::open_file(const std::string& name, FileMode mode, int number) {
    const std::string what = "open_file " + name;
    check_free_number(number, what);

    auto f = std::make_unique<OpenFile>();
    f->name = name;
    fs::path path;
    std::string device = upper_ascii(name);
    if (!device.empty() && device.back() == ':') device.pop_back();
    auto dev = devices_.find(device);
    const bool device_name = name.size() > 2 && name.back() == ':' &&
                             name.find_first_of("\\/:") == name.size() - 1;
    if (dev != devices_.end()) {
        path = dev->second.is_absolute() ? dev->second : map(dev->second.generic_string());
        if (mode != FileMode::input) f->fallback = path;
    } else if (device_name) {
        check_file_name(device, what, false);
        path = map(device);
    } else {
        check_file_name(name, what, false);
        path = map(name);
    }

    if (mode == FileMode::input) {
        f->data = read_items_file(path, 0, what);
    } else if (!f->fallback.empty()) {
        std::error_code ec;
        if (fs::is_directory(path, ec)) raise_error(err::path_file_access, what);
        f->out = open_spool_file(f->spool);
        if (!f->out) raise_error(error_number_for(errno, f->spool), what);
    } else {
        f->keep_mode = replaced_file_mode(path, true, what);
        f->target = path;
        open_temp_file(*f, path.parent_path() / (path.stem().string() + ".$$$"), what);
    }
    open_[number] = std::move(f);
}

void FileTable::open_scratch_input(const std::string& name, int number) {
    const std::string what = "open_file " + name;
    check_free_number(number, what);
    check_file_name(name, what, false);
    auto f = std::make_unique<OpenFile>();
    f->name = name;
    f->data = read_items_file(map(name), O_NOFOLLOW, what);
    open_[number] = std::move(f);
}

std::string FileTable::read_items_file(const fs::path& path, int flags, const std::string& what) {
    std::string data = read_plain_file(path, flags, what);
    const size_t eof = data.find('\x1a');   // the end-of-file byte ends the data
    if (eof != std::string::npos) data.resize(eof);
    return data;
}

std::string FileTable::read_whole_file(const fs::path& path, const std::string& what) {
    return read_plain_file(path, 0, what);
}

namespace {

// Tries the temporary names of target from `first` on (see open_temp_file) with take, which
// makes its name exclusively and gives 0, or the errno that failed; a name that anything stands
// at already (EEXIST) moves on to the next.  name is the last name tried.
template <class Take>
int take_temp_name(const fs::path& target, const fs::path& first, fs::path& name, Take take) {
    // Every name tried stands in the folder already; a folder holds far fewer of one file's.
    constexpr int kLastInSeries = 1000000;
    name = first;
    for (int n = 0;;) {
        if (name != target) {
            const int e = take(name);
            if (e != EEXIST) return e;
        }
        if (n == kLastInSeries) return EEXIST;
        name = target.parent_path() / (target.filename().string() + ".$$" + std::to_string(++n));
    }
}

// Whether a file made without a name can be linked into its folder: through its descriptor's
// entry in /proc, which an unprivileged process may link.
bool can_link_unnamed() {
    static const bool can = ::access("/proc/self/fd", X_OK) == 0;
    return can;
}

bool unnamed_files_unsupported(int e) { return e == EOPNOTSUPP || e == EISDIR || e == EINVAL; }

}  // namespace

void FileTable::open_temp_file(OpenFile& f, const fs::path& first, const std::string& what) {
    f.first_temp = first;
    const fs::path dir = f.target.parent_path().empty() ? fs::path(".") : f.target.parent_path();
    int fd = -1;
    int e = can_link_unnamed() ? fault("unnamed") : EOPNOTSUPP;
    if (e == 0) {
        errno = 0;
        fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0) e = errno;
    }
    if (fd < 0 && unnamed_files_unsupported(e)) {
        e = take_temp_name(f.target, first, f.temp, [&](const fs::path& name) {
            if (const int injected = fault("create")) return injected;
            errno = 0;
            fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            return fd >= 0 ? 0 : errno;
        });
        if (fd < 0) f.temp.clear();
    }
    // A full disk, or no file left to make on it, is a full disk (61).
    if (fd < 0) raise_error(write_error_number(e, f.target), what);
    // From now on the temporary file goes with f unless it takes target's place.
    f.held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    e = f.held >= 0 ? 0 : (errno != 0 ? errno : EIO);
    if (e != 0 && !f.temp.empty()) {
        ::unlink(f.temp.c_str());   // made a moment ago, exclusively, by this writer
        f.temp.clear();
    }
    if (e == 0 && f.keep_mode != 0 && ::fchmod(fd, f.keep_mode) != 0) e = errno != 0 ? errno : EIO;
    if (e != 0) {
        ::close(fd);
        raise_error(error_number_for(e, f.target), what);
    }
    f.out = stream_for(fd, "wb");
    if (!f.out) raise_error(error_number_for(errno, f.target), what);
}

int FileTable::link_temp_file(OpenFile& f) {
    const std::string self = "/proc/self/fd/" + std::to_string(f.held);
    const int e = take_temp_name(f.target, f.first_temp, f.temp, [&](const fs::path& name) {
        if (const int injected = fault("create")) return injected;
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    });
    if (e != 0) f.temp.clear();
    return e;
}

namespace {

// Syncs a folder so that a rename in it lasts; file systems that cannot are let be.
void sync_folder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

// Flushes, syncs (a scratch file excepted) and closes an output file, names its temporary file
// when it was made without a name, then renames it into its target's place; every step checked.  On
// a failure the temporary file is removed and the error raised.
void FileTable::finish_output(OpenFile& f, const std::string& what) {
    int e = f.error;
    auto step = [&](const char* name, auto&& op) {
        if (e != 0) return;
        e = fault(name);
        if (e != 0) return;
        errno = 0;
        if (!op()) e = errno != 0 ? errno : EIO;
    };
    step("flush", [&] { return std::fflush(f.out) == 0; });
    if (f.synced)
        step("sync", [&] { return ::fsync(fileno(f.out)) == 0 || errno == EINVAL || errno == EROFS; });
    const int injected = e == 0 ? fault("close") : 0;
    errno = 0;
    const bool closed = std::fclose(f.out) == 0;
    f.out = nullptr;
    if (e == 0) e = injected != 0 ? injected : (closed ? 0 : (errno != 0 ? errno : EIO));
    if (f.unnamed())
        step("link", [&] {
            errno = link_temp_file(f);
            return errno == 0;
        });
    if (!f.temp.empty()) {
        step("rename", [&] {
            // Only this writer's own file is moved: a name that something else took meanwhile
            // fails the write (75) and is left alone.
            if (!f.holds_temp_name()) {
                errno = EEXIST;
                return false;
            }
            return std::rename(f.temp.c_str(), f.target.c_str()) == 0;
        });
        if (e == 0) {
            f.temp.clear();
            sync_folder(f.target.parent_path());
        }
    }
    if (e != 0) raise_error(write_error_number(e, f.target.empty() ? f.spool : f.target), what);
}

bool FileTable::close_file(int number) {
    auto it = open_.find(number);
    if (it == open_.end()) return true;
    const std::unique_ptr<OpenFile> f = std::move(it->second);
    open_.erase(it);
    if (!f->out) return true;
    finish_output(*f, "close #" + std::to_string(number) + " " + f->name);
    if (f->spool.empty()) return true;
    const fs::path spool = std::exchange(f->spool, fs::path());
    return hand_over_print_job(spool, f->fallback, root_, spooler_time_limit_,
                               "close #" + std::to_string(number) + " " + f->name);
}

void FileTable::discard_file(int number) { open_.erase(number); }

void FileTable::close_all() {
    while (!open_.empty()) {
        try {
            close_file(open_.begin()->first);
        } catch (const RuntimeError&) {
        }
    }
}

void FileTable::write_whole_file(const fs::path& path, const std::string& bytes, const std::string& what) {
    OpenFile f;
    f.target = path;
    f.keep_mode = replaced_file_mode(path, false, what);
    open_temp_file(f, path.parent_path() / (path.filename().string() + ".$$$"), what);
    write_and_finish(f, bytes, what);
}

void FileTable::write_scratch_file(const std::string& name, const std::string& bytes) {
    const std::string what = "open_file " + name;
    check_file_name(name, what, false);
    OpenFile f;
    f.target = map(name);
    f.synced = false;
    // Never written through a link of that name, nor into a named pipe or a device: each is
    // refused as a folder is before anything is written, and the file is emptied only then.
    errno = 0;
    const int fd = open_plain_file(f.target, O_WRONLY | O_CREAT | O_NOFOLLOW);
    if (fd < 0) raise_error(error_number_for(errno, f.target), what);
    struct stat st {};
    int e = 0;
    if (::fstat(fd, &st) != 0 || kept_from_writing(st, f.target))
        e = EACCES;
    else if (::ftruncate(fd, 0) != 0)
        e = errno != 0 ? errno : EIO;
    if (e != 0) {
        ::close(fd);
        raise_error(write_error_number(e, f.target), what);
    }
    f.out = stream_for(fd, "wb");
    if (!f.out) raise_error(error_number_for(errno, f.target), what);
    write_and_finish(f, bytes, "close " + name);
}

void FileTable::write_bytes(OpenFile& f, const std::string& bytes) {
    if (f.error != 0) return;
    f.error = fault("write");
    errno = 0;
    if (f.error == 0 && !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f.out) != bytes.size())
        f.error = errno != 0 ? errno : EIO;
}

void FileTable::write_and_finish(OpenFile& f, const std::string& bytes, const std::string& what) {
    write_bytes(f, bytes);
    finish_output(f, what);
}

bool FileTable::is_open(int number) const { return open_.count(number) != 0; }

FileTable::OpenFile& FileTable::get(int number, const char* operation) {
    auto it = open_.find(number);
    if (it == open_.end())
        raise_error(err::bad_file_name_or_number, std::string(operation) + " #" + std::to_string(number));
    return *it->second;
}

void FileTable::write_text(int number, const std::string& bytes) {
    OpenFile& f = get(number, "write");
    if (!f.out) raise_error(err::bad_file_mode, "write #" + std::to_string(number));
    // A failed write leaves the file unkept: its close raises the error again.
    write_bytes(f, bytes);
    if (f.error != 0)
        raise_error(write_error_number(f.error, f.target.empty() ? fs::path(f.name) : f.target),
                    "write #" + std::to_string(number));
    for (char c : bytes) {
        if (c == '\r' || c == '\n')
            f.column = 0;
        else
            ++f.column;
    }
}

void FileTable::write_number(int number, float v) { write_text(number, number_to_text(v) + " "); }

void FileTable::write_int(int number, int v) { write_text(number, int_to_text(v) + " "); }

void FileTable::write_line_end(int number) { write_text(number, "\r\n"); }

int FileTable::output_column(int number) const {
    auto it = open_.find(number);
    if (it == open_.end())
        raise_error(err::bad_file_name_or_number, "column #" + std::to_string(number));
    return it->second->column + 1;
}

void FileTable::tab_to_column(int number, int n) {
    const int col = output_column(number);
    if (n < 1) n = 1;
    if (col > n) write_line_end(number);
    const int from = col > n ? 1 : col;
    if (n > from) write_text(number, std::string(static_cast<size_t>(n - from), ' '));
}

double FileTable::read_number_item(int number) {
    OpenFile& f = get(number, "read");
    const std::string what = "read #" + std::to_string(number);
    if (f.out) raise_error(err::bad_file_mode, what);
    if (f.at_end()) raise_error(err::input_past_end, what);
    while (f.peek() == ' ') ++f.pos;
    // sign, digits, point and digits, exponent E or D with sign and digits
    const size_t start = f.pos;
    auto digit = [&] { return f.peek() >= '0' && f.peek() <= '9'; };
    if (f.peek() == '+' || f.peek() == '-') ++f.pos;
    bool any = false;
    while (digit()) { ++f.pos; any = true; }
    if (f.peek() == '.') {
        ++f.pos;
        while (digit()) { ++f.pos; any = true; }
    }
    if (any && (f.peek() == 'E' || f.peek() == 'e' || f.peek() == 'D' || f.peek() == 'd')) {
        const size_t mark = f.pos;
        ++f.pos;
        if (f.peek() == '+' || f.peek() == '-') ++f.pos;
        if (!digit()) f.pos = mark;
        while (digit()) ++f.pos;
    }
    const std::string text = f.data.substr(start, f.pos - start);
    const double v = any ? text_to_number(text) : 0.0;
    f.finish_item(true);
    return v;
}

int16_t FileTable::read_int16_item(int number) {
    const double v = read_number_item(number);
    return to_int16_checked(v, ("read #" + std::to_string(number)).c_str());
}

float FileTable::read_single_item(int number) {
    const double v = read_number_item(number);
    // Values from FLT_MAX + half a unit in the last place on round to infinity: too large.
    const double limit = static_cast<double>(FLT_MAX) + std::ldexp(1.0, 103);
    if (!(std::fabs(v) < limit)) raise_error(err::overflow, "read #" + std::to_string(number));
    return static_cast<float>(v);
}

std::string FileTable::read_text_item(int number) {
    OpenFile& f = get(number, "read");
    const std::string what = "read #" + std::to_string(number);
    if (f.out) raise_error(err::bad_file_mode, what);
    if (f.at_end()) raise_error(err::input_past_end, what);
    while (f.peek() == ' ' || f.peek() == '\t') ++f.pos;
    std::string out;
    if (f.peek() == '"') {
        ++f.pos;
        while (!f.at_end() && f.peek() != '"') out.push_back(f.data[f.pos++]);
        if (f.peek() == '"') ++f.pos;
        while (!f.at_end() && f.peek() != ',' && !is_line_end(f.peek())) ++f.pos;
        f.finish_item(false);
        return out;
    }
    while (!f.at_end() && f.peek() != ',' && !is_line_end(f.peek())) out.push_back(f.data[f.pos++]);
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    f.finish_item(false);
    return out;
}

std::string FileTable::read_line(int number) {
    std::string out;
    read_line(number, out);
    return out;
}

void FileTable::read_line(int number, std::string& out) {
    OpenFile& f = get(number, "read");
    if (f.out) raise_error(err::bad_file_mode, "read #" + std::to_string(number));
    if (f.at_end()) raise_error(err::input_past_end, "read #" + std::to_string(number));
    const char* const from = f.data.data() + f.pos;
    const char* const end = f.data.data() + f.data.size();
    const char* const stop = std::find_if(from, end, [](char c) { return is_line_end(c); });
    out.assign(from, stop);
    f.pos += static_cast<size_t>(stop - from);
    f.take_line_end();
}

bool FileTable::at_end_of_file(int number) {
    OpenFile& f = get(number, "eof");
    return f.out ? true : f.at_end();
}

bool FileTable::exists(const std::string& name) const {
    std::error_code ec;
    const fs::file_status st = fs::status(map(name), ec);
    return fs::exists(st) && !fs::is_directory(st);
}

namespace {

struct PatternParts {
    fs::path folder;
    std::string pattern;
};

PatternParts split_pattern(const FileTable& table, const std::string& pattern, const std::string& what) {
    check_file_name(pattern, what, true);
    std::string s = pattern;
    std::replace(s.begin(), s.end(), '\\', '/');
    if (s.size() >= 2 && s[1] == ':') s.erase(0, 2);
    const size_t slash = s.rfind('/');
    PatternParts out;
    out.pattern = slash == std::string::npos ? s : s.substr(slash + 1);
    out.folder = slash == std::string::npos ? table.root() : table.map(s.substr(0, slash + 1));
    if (out.pattern.empty()) out.pattern = "*";
    std::error_code ec;
    if (!fs::is_directory(out.folder, ec)) raise_error(err::file_not_found, what);   // nothing there matches
    return out;
}

std::vector<fs::path> matching_files(const PatternParts& p, bool folders_too = false) {
    std::vector<fs::path> found;
    std::error_code ec;
    fs::directory_iterator it(p.folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec) && !(folders_too && it->is_directory(kind_ec))) continue;
        if (name_matches(p.pattern, it->path().filename().string())) found.push_back(it->path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

void FileTable::delete_files(const std::string& pattern) {
    const std::string what = "delete_files " + pattern;
    const PatternParts parts = split_pattern(*this, pattern, what);
    std::vector<fs::path> found;
    if (parts.pattern.find_first_of("*?") != std::string::npos) {
        found = matching_files(parts);
    } else {
        // A name without wildcards is one file, found as every name is (map_path).
        std::error_code ec;
        const fs::path path = map(pattern);
        if (fs::is_regular_file(path, ec)) found.push_back(path);
    }
    if (found.empty()) raise_error(err::file_not_found, what);
    for (const fs::path& p : found) {
        std::error_code ec;
        if (!fs::remove(p, ec) && ec) raise_error(error_number_for(ec.value(), p), what);
    }
}

std::vector<std::string> FileTable::list_files(const std::string& pattern, bool folders_too) const {
    const std::string what = "list_files " + pattern;
    const auto found = matching_files(split_pattern(*this, pattern, what), folders_too);
    if (found.empty()) raise_error(err::file_not_found, what);
    std::vector<std::string> names;
    for (const fs::path& p : found) names.push_back(p.filename().string());
    return names;
}

void FileTable::rename_over(const std::string& from, const std::string& to) {
    const std::string what = "rename " + from + " " + to;
    check_file_name(from, what, false);
    check_file_name(to, what, false);
    const fs::path a = map(from), b = map(to);
    std::error_code ec;
    if (!fs::exists(a, ec)) raise_error(error_number_for(ENOENT, a), what);
    fs::rename(a, b, ec);
    if (ec) raise_error(error_number_for(ec.value(), b), what);
}

}  // namespace qm
