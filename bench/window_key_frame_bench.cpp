// From a key pressed in the real window to the frame on screen that shows its effect.  The
// worksheet program runs in its window on the display of DISPLAY (under Xvfb:
// `xvfb-run -a build/bin/window_key_frame_bench`), in a run folder prepared as ./run.sh prepares
// it; keys go in through the X server as a keyboard's do (XTest), and every frame the program
// draws (the damage its drawing does to the window, XDamage) is read back as pixels, rows 1 to
// 24 (the status line's clock changes by itself), until the window has stayed still for a
// while.  An iteration's time is from the key press to the last frame that changed those rows.
// Counters: the median and the worst time and the share of keys shown within one and within
// two 60 Hz frames (16.7 and 33.3 ms).
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/sheet_kinds.h"
#include "platform/byte_string.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr const char* kTitle = "QUILLMOR 2.1 for DUXO";
constexpr auto kStill = 250ms;   // no change for this long: the key's frames are all shown
constexpr double kFrameMs = 1000.0 / 60.0;

// The worksheet program in its window, and the damage its drawing does to the window.
class WindowProgram {
public:
    explicit WindowProgram(Display* dpy) : dpy_(dpy) {}
    ~WindowProgram() {
        if (damage_) XDamageDestroy(dpy_, damage_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // Starts the program in a run folder as shipped, with the worksheet of `kind` (none: an
    // empty sheet) loaded.  An empty text, or what went wrong.
    std::string start(const bench::SheetKind* kind) {
        const std::filesystem::path run = dir_.path() / "run";
        bench::prepare_run_folder(run);
        if (kind) bench::write_worksheet_file(*kind, run / "TAVOLK" / (upper_ascii(kind->name) + ".VCC"));
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (::chdir(run.c_str()) == 0) ::execl(QM_PROGRAM, QM_PROGRAM, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid_ < 0) return "cannot start " QM_PROGRAM;
        win_ = find_window();
        if (!win_) return "no window titled \"" + std::string(kTitle) + "\" (no GLX on the display?)";
        // The part of the window on the screen (with no window manager it may stand a pixel
        // past the screen's edge, where it cannot be read back).
        XWindowAttributes attrs{};
        for (int i = 0; i < 200 && attrs.map_state != IsViewable; ++i) {
            XGetWindowAttributes(dpy_, win_, &attrs);
            if (attrs.map_state != IsViewable) std::this_thread::sleep_for(50ms);
        }
        if (attrs.map_state != IsViewable) return "the window was never shown";
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(dpy_, win_, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
        left_ = std::max(0, -x);
        top_ = std::max(0, -y);
        width_ = std::min(attrs.width, DisplayWidth(dpy_, DefaultScreen(dpy_)) - x) - left_;
        height_ = std::min(attrs.height * 24 / 25, DisplayHeight(dpy_, DefaultScreen(dpy_)) - y) - top_;
        XWarpPointer(dpy_, None, win_, 0, 0, 0, 0, 20, 20);   // no window manager: the keyboard
        XSetInputFocus(dpy_, win_, RevertToParent, CurrentTime);   // goes to the window under the pointer
        int error_base = 0;
        if (!XDamageQueryExtension(dpy_, &damage_event_, &error_base)) return "the display has no DAMAGE extension";
        damage_ = XDamageCreate(dpy_, win_, XDamageReportNonEmpty);
        XSync(dpy_, False);
        shown_ = rows_image();
        wait_still(2s);   // the first frames
        if (kind) {
            type("/sl" + kind->name);
            press(XK_Return);
            if (!wait_still(30s)) return "the sheet did not load";
        }
        return "";
    }

    // Types the characters of text, waiting for the window to be still after each.
    void type(const std::string& text) {
        for (char ch : text) {
            press(ch == '\r' ? XK_Return : ch == '/' ? XK_slash : static_cast<KeySym>(static_cast<unsigned char>(ch)));
            wait_still();
        }
    }

    // Presses and releases a key; the time of the press.
    Clock::time_point press(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(dpy_, sym);
        const Clock::time_point t = Clock::now();
        XTestFakeKeyEvent(dpy_, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy_, code, False, CurrentTime);
        XFlush(dpy_);
        return t;
    }

    // Waits for rows 1 to 24 to change and then stay still for kStill (or until `limit` has
    // passed); the time of the last frame that changed them, none when nothing changed.
    std::optional<Clock::time_point> wait_still(std::chrono::milliseconds limit = 3s) {
        std::optional<Clock::time_point> last;
        const Clock::time_point end = Clock::now() + limit;
        for (;;) {
            const Clock::time_point now = Clock::now();
            const Clock::time_point until = last ? std::min(*last + kStill, end) : end;
            if (now >= until) return last;
            if (!XPending(dpy_)) {
                pollfd pfd{ConnectionNumber(dpy_), POLLIN, 0};
                const auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
                ::poll(&pfd, 1, static_cast<int>(wait.count()));
                continue;
            }
            XEvent ev;
            XNextEvent(dpy_, &ev);
            if (ev.type != damage_event_ + XDamageNotify) continue;
            const Clock::time_point at = Clock::now();
            XDamageSubtract(dpy_, damage_, None, None);
            std::vector<char> image = rows_image();
            if (image != shown_) {
                shown_ = std::move(image);
                last = at;
            }
        }
    }

private:
    Window find_window() {
        const Clock::time_point end = Clock::now() + 20s;
        while (Clock::now() < end) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned n = 0;
            Window found = 0;
            if (XQueryTree(dpy_, DefaultRootWindow(dpy_), &root, &parent, &children, &n)) {
                for (unsigned i = 0; i < n && !found; ++i) {
                    char* name = nullptr;
                    if (XFetchName(dpy_, children[i], &name) && name) {
                        if (std::strcmp(name, kTitle) == 0) found = children[i];
                        XFree(name);
                    }
                }
                if (children) XFree(children);
            }
            if (found) return found;
            std::this_thread::sleep_for(50ms);
        }
        return 0;
    }

    // The pixels of text rows 1 to 24.
    std::vector<char> rows_image() {
        XImage* img = XGetImage(dpy_, win_, left_, top_, width_, height_, AllPlanes, ZPixmap);
        if (!img) return {};
        std::vector<char> bytes(img->data, img->data + static_cast<size_t>(img->bytes_per_line) * img->height);
        XDestroyImage(img);
        return bytes;
    }

    Display* dpy_;
    testing_support::TempFolder dir_;
    pid_t pid_ = 0;
    Window win_ = 0;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;   // what is read back of the window
    int damage_event_ = 0;
    Damage damage_ = 0;
    std::vector<char> shown_;
};

// X errors (a window gone while it is looked at) are no reason to end the benchmark.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

struct DisplayConnection {
    Display* dpy = XOpenDisplay(nullptr);
    DisplayConnection() { XSetErrorHandler(ignore_x_error); }
    ~DisplayConnection() {
        if (dpy) XCloseDisplay(dpy);
    }
};

// Times `step` (which presses the key timed and gives the time of the press) once an iteration.
template <class Step>
void time_keys(benchmark::State& state, const bench::SheetKind* kind, Step step) {
    DisplayConnection display;
    if (!display.dpy) {
        state.SkipWithError("no display: run it under xvfb-run -a");
        return;
    }
    WindowProgram program(display.dpy);
    const std::string failed = program.start(kind);
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    std::vector<double> ms;
    int iteration = 0;
    for (auto _ : state) {
        const Clock::time_point pressed = step(program, iteration++);
        const std::optional<Clock::time_point> shown = program.wait_still();
        if (!shown) {
            state.SkipWithError("the key changed nothing on the screen");
            return;
        }
        const double t = std::chrono::duration<double, std::milli>(*shown - pressed).count();
        state.SetIterationTime(t / 1000.0);
        ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    const auto within = [&](double limit) {
        return static_cast<double>(std::upper_bound(ms.begin(), ms.end(), limit) - ms.begin()) / ms.size();
    };
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["worst_ms"] = ms.back();
    state.counters["in_1_frame"] = within(kFrameMs);
    state.counters["in_2_frames"] = within(2 * kFrameMs);
}

// The cursor moved down and up again on a full sheet of two-reference formulas.
void BM_CursorKey(benchmark::State& state) {
    time_keys(state, &bench::sheet_kind("refs"), [](WindowProgram& p, int i) {
        return p.press(i % 2 ? XK_Up : XK_Down);
    });
}
BENCHMARK(BM_CursorKey)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);

// A number typed into A1 of a full sheet: Enter stores it, and the automatic sweep and the redraw
// follow before the frame.
void entry_key(benchmark::State& state, const bench::SheetKind& kind) {
    time_keys(state, &kind, [](WindowProgram& p, int i) {
        p.type(std::string(1, static_cast<char>('1' + i % 9)));
        return p.press(XK_Return);
    });
}

[[maybe_unused]] const bool registered = [] {
    for (const bench::SheetKind& kind : bench::sheet_kinds())
        benchmark::RegisterBenchmark(("BM_EntryKey/" + kind.name).c_str(), entry_key, kind)
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
