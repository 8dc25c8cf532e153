#include "platform/platform.h"

#include "platform/process.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <thread>

namespace qm {

namespace fs = std::filesystem;

Platform::Platform(fs::path root) : files_(std::move(root)) {}

Platform::~Platform() = default;

// The guard below hides the text cursor on every way out, including an exception thrown while
// waiting for a key.
std::string Platform::input_line() {
    screen_.show_text_cursor(true);
    struct HideCursor {
        TextScreen& s;
        ~HideCursor() { s.show_text_cursor(false); }
    } hide{screen_};
    std::string line;
    struct Pos { int row, col; };
    // Kept per byte so that Backspace blanks the exact cell the byte was echoed to, even after the
    // echo has wrapped onto a new row.
    std::vector<Pos> echoed;   // where each typed byte was shown
    for (;;) {
        std::string k = wait_for_key();
        if (k == key::enter) {
            screen_.print_text("", true);
            return line;
        }
        if (k == key::backspace) {
            if (line.empty()) continue;
            line.pop_back();
            const Pos p = echoed.back();
            echoed.pop_back();
            screen_.set_cursor_position(p.row, p.col);
            screen_.print_text(" ");
            screen_.set_cursor_position(p.row, p.col);
            continue;
        }
        // Ignores special keys (more than one byte), control bytes below 32, and any byte once the
        // line holds 255.
        if (k.size() != 1 || static_cast<unsigned char>(k[0]) < 32 || line.size() >= 255) continue;
        const Pos at{screen_.cursor_row(), screen_.cursor_column()};
        if (!echoed.empty() && echoed.back().row == at.row && echoed.back().col == screen_.columns())
            for (Pos& p : echoed) --p.row;   // this byte scrolls the rows above it up by one
        echoed.push_back(at);
        line += k;
        screen_.print_text(k);
    }
}

std::string Platform::get_environment_variable(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? std::string(v) : std::string();
}

namespace {
std::tm local_now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}
}  // namespace

// Truncated to a whole clock tick: 10.03 s gives 182.546 ticks, floored to 182, which is 10.0 s.
double Platform::seconds_since_midnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    const double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
    return std::floor(secs * 18.2) / 18.2;   // the clock ticks 18.2 times a second
}

std::string Platform::current_date_text() {
    const std::tm tm = local_now();
    char buf[64];
    // tm_mon counts from 0, so January prints as "01", and tm_year counts from 1900.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900);
    return buf;
}

std::string Platform::current_time_text() {
    const std::tm tm = local_now();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

// Sleeps in a loop because sleep_until may return before the deadline. The steady clock keeps
// changes to the wall clock out of the wait.
void Platform::pause(std::chrono::milliseconds d) {
    if (d.count() <= 0) return;
    const auto until = std::chrono::steady_clock::now() + d;
    while (std::chrono::steady_clock::now() < until) std::this_thread::sleep_until(until);
}

// A bare name (no slash or backslash) that does not exist in the mapped folder is started by that
// name with lookup turned on. Anything else is started at its mapped path. A program that could
// not be started gives -1.
int Platform::run_program(const std::string& program, const std::vector<std::string>& args) {
    const fs::path mapped = files_.map(program);
    std::error_code ec;
    const bool plain_name = program.find('/') == std::string::npos && program.find('\\') == std::string::npos;
    if (!fs::exists(mapped, ec) && plain_name) return start_and_wait(program, args, root(), true).value_or(-1);
    return start_and_wait(mapped.string(), args, root(), false).value_or(-1);
}

bool Platform::run_interactive_shell() {
    // xterm runs the user's shell ($SHELL) and stays until that shell ends; it then ends with
    // status 0 whatever the shell's own status.  Any other end is xterm's own failure (no
    // display to open, no terminal device to get): the terminal was not available.
    return start_and_wait("xterm", {}, root(), true) == 0;
}

void Platform::list_files_on_screen(const std::string& pattern) {
    screen_.print_text("C:\\", true);   // the run folder plays the drive root
    const std::vector<std::string> names = files_.list_files(pattern);
    for (const std::string& n : names) {
        // Pads each name to the next multiple of 18: a 5-character name gets 13 spaces, and an
        // 18-character name gets a whole extra 18.
        std::string cell = n + std::string(18 - n.size() % 18, ' ');
        screen_.print_text(cell);
    }
    screen_.print_text("", true);
    std::error_code ec;
    fs::path folder = root();
    const size_t cut = pattern.find_last_of("\\/");
    // For "DATA\\*.WKS" the cut falls after the backslash, so the free space is that of the mapped
    // "DATA\\" folder. It is reported as 0 when it cannot be read.
    if (cut != std::string::npos) folder = files_.map(pattern.substr(0, cut + 1));
    const fs::space_info space = fs::space(folder, ec);
    const unsigned long long free_bytes = ec ? 0ULL : static_cast<unsigned long long>(space.available);
    screen_.print_text(std::to_string(free_bytes) + " Bytes free", true);
}

void Platform::save_screen_image(const std::string& name, int offset, int length) {
    const std::string what = "save_screen_image " + name;
    // The length must fit the 16-bit field of the header.
    if (length < 0 || length > 0xFFFF) raise_error(err::illegal_function_call, what);
    const fs::path path = files_.map(name);
    std::error_code ec;
    if (!fs::is_directory(path.parent_path(), ec)) raise_error(err::path_not_found, what);
    std::vector<uint8_t> bytes = screen_.image_bytes(offset, length);
    // The file starts with a 7-byte header: marker 253, then segment, offset and length, each low
    // byte first. Segment 0 is written as 0xB800.
    const int seg = screen_.selected_segment() == 0 ? 0xB800 : screen_.selected_segment();
    std::vector<uint8_t> out = {253,
                                static_cast<uint8_t>(seg & 0xFF), static_cast<uint8_t>((seg >> 8) & 0xFF),
                                static_cast<uint8_t>(offset & 0xFF), static_cast<uint8_t>((offset >> 8) & 0xFF),
                                static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>((length >> 8) & 0xFF)};
    out.insert(out.end(), bytes.begin(), bytes.end());
    files_.write_whole_file(path, std::string(out.begin(), out.end()), what);
}

void Platform::load_screen_image(const std::string& name, bool visible_only) {
    const std::string what = "load_screen_image " + name;
    // The segment bytes (1 and 2) are read past; only the offset and length are used.
    const std::string bytes = files_.read_whole_file(files_.map(name), what);
    const std::vector<uint8_t> data(bytes.begin(), bytes.end());
    if (data.size() < 7 || data[0] != 253) raise_error(err::bad_file_mode, what);
    const int offset = data[3] | (data[4] << 8);
    const size_t length = static_cast<size_t>(data[5] | (data[6] << 8));
    if (data.size() < 7 + length) raise_error(err::bad_file_mode, what);
    size_t keep = length;
    if (visible_only) {
        const size_t visible = static_cast<size_t>(screen_.columns() * screen_.rows() * 2);
        // On an 80 x 25 screen, visible is 4000 bytes. Offset 3900 with length 200 keeps 100
        // bytes, and an offset of 4000 or more keeps none.
        keep = static_cast<size_t>(offset) >= visible ? 0 : std::min(length, visible - static_cast<size_t>(offset));
    }
    screen_.load_image_bytes(offset, std::vector<uint8_t>(data.begin() + 7, data.begin() + 7 + static_cast<long>(keep)));
}

void Platform::end_program() {
    files_.close_all();
    // Keys typed earlier are dropped so that they cannot answer the prompt below.
    keys_.clear();
    screen_.set_cursor_position(screen_.rows(), 1);
    screen_.print_text("Press any key to continue");
    try {
        wait_for_key();
    } catch (const KeysExhausted&) {
        // a test gave no key for the last wait: the program ends all the same
    }
    throw ProgramEnded{};
}

void Platform::stop_program_now() { throw ProgramEnded{}; }

bool Platform::unhandled_error_report(const RuntimeError& e) {
    const int row = screen_.rows();
    screen_.set_cursor_position(row, 1);
    std::string msg = "Unhandled Error #" + std::to_string(e.code) + ": " + error_name(e.code) + ". Continue? (Y/N)";
    // The message is cut to columns - 1 and padded with spaces to that width. On 80 columns a
    // 90-character message keeps 79, and the rest of the row is cleared without writing its last
    // column.
    if (static_cast<int>(msg.size()) >= screen_.columns()) msg.resize(static_cast<size_t>(screen_.columns() - 1));
    screen_.print_text(msg + std::string(static_cast<size_t>(screen_.columns() - 1 - static_cast<int>(msg.size())), ' '));
    return wait_for_continue_answer();
}

std::string Platform::wait_for_key() {
    for (;;) {
        std::string k = poll_key();
        if (!k.empty()) return k;
        // Runs only while the queue is empty; the platform decides how long idle_wait really
        // waits.
        idle_wait(std::chrono::milliseconds(1000));
    }
}

std::optional<bool> Platform::continue_answer(const std::string& k) {
    if (k == "S" || k == "s" || k == "Y" || k == "y") return true;
    if (k == "N" || k == "n" || k == key::esc) return false;
    return std::nullopt;
}

bool Platform::wait_for_continue_answer() {
    for (;;) {
        const std::string k = wait_for_key();
        // Enter counts as going on.
        if (k == key::enter) return true;
        if (const std::optional<bool> answer = continue_answer(k)) return *answer;
    }
}

HeadlessPlatform::HeadlessPlatform(fs::path root) : Platform(std::move(root)) {}

void HeadlessPlatform::type(const std::string& keys) {
    for (char c : keys) press(std::string(1, c));
}

void HeadlessPlatform::press(const std::string& key_code) {
    // A key goes to later_keys_ when the queue is full, or when anything is already waiting there,
    // so that keys keep their order behind earlier keys and steps.
    if (!later_keys_.empty() || !keys_.push(key_code)) later_keys_.push_back({key_code, nullptr});
}

void HeadlessPlatform::then(std::function<void()> step) {
    // An empty step becomes a no-op, because idle_wait tells a step from a key only by whether the
    // step is set.
    later_keys_.push_back({"", step ? std::move(step) : [] {}});
}

void HeadlessPlatform::drop_keys() {
    later_keys_.clear();
    keys_.clear();
}

// Moves waiting keys into the queue until it is full or a step is reached. A step runs only once
// the queue is empty, and the keys after it are typed in the same pass. Nothing in the queue
// afterwards ends the test's run with KeysExhausted.
void HeadlessPlatform::idle_wait(std::chrono::milliseconds) {
    ++idle_waits;
    while (!later_keys_.empty()) {
        Later& next = later_keys_.front();
        if (next.step) {
            if (!keys_.empty()) break;   // the keys before the step are taken first
            // Moved out and popped before the call, so a step that types keys or drops keys
            // changes the deque after its own entry is gone.
            const std::function<void()> step = std::move(next.step);
            later_keys_.pop_front();
            step();
            continue;
        }
        if (!keys_.push(next.key)) break;
        later_keys_.pop_front();
    }
    if (keys_.empty()) throw KeysExhausted{};
}

void HeadlessPlatform::select_font(int handle) {
    // Any other handle is accepted.
    if (handle == -1) raise_error(err::invalid_handle, "select_font");
}

int HeadlessPlatform::run_program(const std::string& program, const std::vector<std::string>& args) {
    if (on_run_program) return on_run_program(program, args);
    return Platform::run_program(program, args);
}

bool HeadlessPlatform::unhandled_error_report(const RuntimeError& e) {
    // Records the error; the answer is the test's continue_after_error instead of a key.
    reported_errors.push_back(e);
    return continue_after_error;
}

// Rows are 1-based; each row's text is joined by "\n" with no trailing newline.
std::string HeadlessPlatform::dump() const {
    std::string out;
    for (int r = 1; r <= screen_.rows(); ++r) {
        if (r > 1) out += "\n";
        out += screen_.row_text(r);
    }
    return out;
}

}  // namespace qm
