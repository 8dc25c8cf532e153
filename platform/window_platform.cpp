// The real window: freeglut on the main thread draws the text screen and queues keys; the
// program's logic runs on a thread of its own and meets the window only through the platform.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/platform.h"
#include "platform/process.h"
#include "platform/window_font.h"
#include "platform/window_render.h"
#include "platform/window_sound.h"
#include "platform/window_wake.h"

namespace qm {

namespace {

// A screen changed by a key is drawn as soon as the program has done the key's work (the program
// thread wakes the window).  Besides, a tick shows the changes made during long work, 30 times a
// second while the program works or a key has just come, and otherwise twice a second makes sure
// the window still exists (and blinks what blinks in time), so an idle program costs next to
// nothing.
constexpr auto kFrame = std::chrono::milliseconds(33);
constexpr auto kQuietTick = std::chrono::milliseconds(500);
constexpr auto kKeySpell = std::chrono::milliseconds(100);   // busy ticks after a key, until the program takes it
constexpr int kBlinkMs = 500;
constexpr double kTickSeconds = 1.0 / 18.2;

class WindowPlatform : public Platform {
public:
    explicit WindowPlatform(const WindowOptions& opt)
        : Platform(std::filesystem::current_path()), options_(opt), atlas_(win::builtin_atlas()) {}

    void idle_wait(std::chrono::milliseconds max_wait) override {
        if (closed_) throw ProgramClosed{};
        show_changes();
        waiting_ = true;
        keys_.wait_for(max_wait);
        waiting_ = false;
        if (closed_) throw ProgramClosed{};
    }

    // A message shown before the pause is seen during it.
    void pause(std::chrono::milliseconds d) override {
        show_changes();
        Platform::pause(d);
    }

    void set_window_title(const std::string& title) override {
        std::lock_guard<std::mutex> lock(mu_);
        pending_title_ = title;
    }

    int load_font(const std::string& file, int pixel_height, const std::string& options) override {
        const bool bold = options.find("bold") != std::string::npos;
        std::shared_ptr<win::GlyphAtlas> atlas;
        std::error_code ec;
        if (!file.empty()) {
            const std::filesystem::path path = files_.map(file);
            if (std::filesystem::is_regular_file(path, ec)) atlas = win::atlas_from_font_file(path.string(), pixel_height, bold);
        }
        if (!atlas) {   // the named file is missing or no font: a monospace font of the system
            const std::string found = win::find_monospace_font(bold);
            if (!found.empty()) atlas = win::atlas_from_font_file(found, pixel_height, bold);
        }
        if (!atlas) return -1;
        std::lock_guard<std::mutex> lock(mu_);
        fonts_.push_back(std::move(atlas));
        return static_cast<int>(fonts_.size());
    }

    void select_font(int handle) override {
        std::lock_guard<std::mutex> lock(mu_);
        if (handle < 1 || handle > static_cast<int>(fonts_.size()))
            raise_error(err::invalid_handle, "select_font");
        if (options_.builtin_font) return;   // the cell font of a fixed window never changes
        atlas_ = fonts_[static_cast<size_t>(handle - 1)];
        resize_to_fit_ = true;
        ++look_;
    }

    void play_tone(double hz, double ticks) override { tones_.play(hz, ticks * kTickSeconds); }
    void beep() override { tones_.play(783.99, 0.2, 0.25); }

    // The report as a message box over the screen: Yes (the keys Y and S, or a click) goes on,
    // No (N, Esc, or a click) ends; Enter chooses the marked button, Tab and the side arrows
    // move the mark.
    bool unhandled_error_report(const RuntimeError& e) override {
        keys_.clear();   // keys typed before the error do not answer the question
        clicked_ = -1;
        {
            std::lock_guard<std::mutex> lock(mu_);
            box_ = win::error_box_for(e.code, e.operation);
            ++look_;
        }
        struct Hide {
            WindowPlatform* p;
            ~Hide() {
                std::lock_guard<std::mutex> lock(p->mu_);
                p->box_ = win::ErrorBox{};
                ++p->look_;
            }
        } hide{this};
        for (;;) {
            const int clicked = clicked_.exchange(-1);
            if (clicked >= 0) return clicked == 0;
            const std::string k = poll_key();
            if (k.empty()) {
                idle_wait(std::chrono::milliseconds(1000));
                continue;
            }
            std::lock_guard<std::mutex> lock(mu_);
            if (k == key::enter) return box_.focus == 0;
            if (const std::optional<bool> answer = continue_answer(k)) return *answer;
            if (k == key::tab || k == key::left || k == key::right) {
                box_.focus = 1 - box_.focus;
                ++look_;
            }
        }
    }

    // The program thread has done its work for now: what it changed is drawn at once.
    void show_changes() {
        uint64_t look = 0;
        bool window_change = false;
        {
            std::lock_guard<std::mutex> lock(mu_);
            look = look_;
            window_change = pending_title_.has_value() || resize_to_fit_;
        }
        wake_.wake_if_changed(screen(), look, window_change);
    }

    // Window side (main thread).
    void close() {
        closed_ = true;
        keys_.wake();
    }

    const WindowOptions options_;
    std::atomic<bool> closed_{false};
    std::atomic<bool> logic_done_{false};
    std::atomic<bool> waiting_{false};   // the program waits for a key
    std::atomic<int> clicked_{-1};   // the error box's button clicked: 0 Yes, 1 No
    int exit_code_ = 0;
    win::FrameWake wake_;

    std::mutex mu_;   // guards what follows
    std::optional<std::string> pending_title_;
    std::shared_ptr<const win::GlyphAtlas> atlas_;
    std::vector<std::shared_ptr<win::GlyphAtlas>> fonts_;
    win::ErrorBox box_;
    uint64_t look_ = 0;   // changes with the font and the error box
    bool resize_to_fit_ = false;

private:
    win::ToneGenerator tones_;
};

// The freeglut side: one window per process.
struct View {
    WindowPlatform* plat = nullptr;
    GLuint texture = 0;
    int tex_w = 0, tex_h = 0;
    std::vector<uint8_t> rgba;
    // What the texture shows, to skip redrawing an unchanged screen.
    uint64_t shown_version = ~0ull, shown_look = ~0ull;
    TextScreen::Snapshot shown;
    bool blink_on = true, blinking = false;
    std::chrono::steady_clock::time_point next_blink{};
    bool dirty = true;
    int fixed_w = 0, fixed_h = 0;   // the size of a window that cannot be resized
    Display* dpy = nullptr;
    Window xwin = 0;
    bool lost = false;   // the window was destroyed from outside
    int pressed_button = -1;   // the error box's button under the mouse when it was pressed
    std::chrono::steady_clock::time_point last_input{}, last_window_check{};
};
View g_view;

std::shared_ptr<const win::GlyphAtlas> current_atlas(uint64_t* look = nullptr) {
    std::lock_guard<std::mutex> lock(g_view.plat->mu_);
    if (look) *look = g_view.plat->look_;
    return g_view.plat->atlas_;
}

// Brings the texture up to date; true when it changed.
bool refresh_texture(bool force) {
    WindowPlatform& p = *g_view.plat;
    uint64_t look = 0;
    const auto atlas = current_atlas(&look);
    const uint64_t version = p.screen().version();
    const auto now = std::chrono::steady_clock::now();
    bool blink_changed = false;
    if (g_view.blinking && now >= g_view.next_blink) {
        g_view.blink_on = !g_view.blink_on;
        g_view.next_blink = now + std::chrono::milliseconds(kBlinkMs);
        blink_changed = true;
    }
    if (!force && !blink_changed && version == g_view.shown_version && look == g_view.shown_look) return false;
    TextScreen::Snapshot snap = p.screen().snapshot();
    if (!force && !blink_changed && look == g_view.shown_look && win::same_picture(snap, g_view.shown)) {
        g_view.shown_version = version;   // rewritten with the same contents
        return false;
    }
    win::ErrorBox box;
    {
        std::lock_guard<std::mutex> lock(p.mu_);
        box = p.box_;
    }
    const bool blinking = win::has_blinking(snap);
    if (blinking && !g_view.blinking) g_view.next_blink = now + std::chrono::milliseconds(kBlinkMs);
    g_view.blinking = blinking;
    // The text cursor shows at once where it moves to, and blinks from there.
    if (snap.text_cursor && (!g_view.shown.text_cursor || snap.cur_row != g_view.shown.cur_row ||
                             snap.cur_col != g_view.shown.cur_col)) {
        g_view.blink_on = true;
        g_view.next_blink = now + std::chrono::milliseconds(kBlinkMs);
    }
    int w = 0, h = 0;
    // Only the cells that changed are painted again, unless the font, the report or the
    // blinking phase changed the whole picture.
    const bool whole = force || blink_changed || look != g_view.shown_look || box.shown;
    const win::Painted painted = win::render_screen(snap, *atlas, &box, g_view.blink_on || !blinking,
                                                    g_view.rgba, w, h, whole ? nullptr : &g_view.shown);
    glBindTexture(GL_TEXTURE_2D, g_view.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (w != g_view.tex_w || h != g_view.tex_h) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, g_view.rgba.data());
        g_view.tex_w = w;
        g_view.tex_h = h;
    } else if (painted.first_row >= 0) {
        const int y0 = painted.first_row * atlas->cell_h, y1 = (painted.last_row + 1) * atlas->cell_h;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, w, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE,
                        g_view.rgba.data() + static_cast<size_t>(y0) * w * 4);
    }
    g_view.shown_version = version;
    g_view.shown_look = look;
    g_view.shown = std::move(snap);
    return true;
}

void on_display() {
    refresh_texture(g_view.dirty);
    g_view.dirty = false;
    const int ww = glutGet(GLUT_WINDOW_WIDTH), wh = glutGet(GLUT_WINDOW_HEIGHT);
    glViewport(0, 0, ww, wh);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, g_view.texture);
    // Smooth scaling; a window of the picture's own size shows it pixel for pixel.
    const GLint filter = (ww == g_view.tex_w && wh == g_view.tex_h) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);   // the whole screen, scaled into the window
    glTexCoord2f(0, 1); glVertex2f(-1, -1);
    glTexCoord2f(1, 1); glVertex2f(1, -1);
    glTexCoord2f(1, 0); glVertex2f(1, 1);
    glTexCoord2f(0, 0); glVertex2f(-1, 1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glutSwapBuffers();
}

void on_reshape(int w, int h) {
    if (g_view.fixed_w && (w != g_view.fixed_w || h != g_view.fixed_h)) {
        glutReshapeWindow(g_view.fixed_w, g_view.fixed_h);
        return;
    }
    glutPostRedisplay();
}

void push_key(const std::string& k) {
    g_view.last_input = std::chrono::steady_clock::now();
    if (!k.empty()) g_view.plat->keys().push(k);   // a full queue drops the key
}

void on_key(unsigned char key, int, int) { push_key(win::key_from_char(key)); }

void on_special(int key, int, int) {
    push_key(win::key_from_special(key, (glutGetModifiers() & GLUT_ACTIVE_CTRL) != 0));
}

void on_close() { g_view.plat->close(); }

// A left click on one of the error box's buttons (pressed and released on the same button)
// chooses it.
void on_mouse(int button, int state, int x, int y) {
    if (button != GLUT_LEFT_BUTTON) return;
    g_view.last_input = std::chrono::steady_clock::now();
    WindowPlatform& p = *g_view.plat;
    const int ww = glutGet(GLUT_WINDOW_WIDTH), wh = glutGet(GLUT_WINDOW_HEIGHT);
    if (ww <= 0 || wh <= 0) return;
    const int cols = g_view.shown.cols, rows = g_view.shown.rows;   // the picture is scaled into the window
    int hit = -1;
    {
        std::lock_guard<std::mutex> lock(p.mu_);
        hit = win::error_box_button_at(p.box_, cols, rows, x * cols / ww, y * rows / wh);
    }
    if (state == GLUT_DOWN) {
        g_view.pressed_button = hit;
        return;
    }
    if (hit >= 0 && hit == g_view.pressed_button) {
        p.clicked_ = hit;
        p.keys().wake();
    }
    g_view.pressed_button = -1;
}

// X errors never end the program; one about our window means it is gone.
int on_x_error(Display*, XErrorEvent* e) {
    if (e->resourceid == g_view.xwin) g_view.lost = true;
    return 0;
}

// The connection to the display is lost (the window was killed): the program ends at once.
int on_x_io_error(Display*) {
    std::fflush(nullptr);
    std::_Exit(0);
}

bool window_exists() {
    if (!g_view.dpy || !g_view.xwin) return true;
    XWindowAttributes attrs;
    return XGetWindowAttributes(g_view.dpy, g_view.xwin, &attrs) != 0 && !g_view.lost;
}

// The window's title and size, and the screen's picture brought up to date (the display
// callback shows it).
void update_window() {
    WindowPlatform& p = *g_view.plat;
    std::optional<std::string> title;
    bool fit = false;
    {
        std::lock_guard<std::mutex> lock(p.mu_);
        title.swap(p.pending_title_);
        std::swap(fit, p.resize_to_fit_);
    }
    if (title) glutSetWindowTitle(title->empty() ? p.options_.program.c_str() : title->c_str());
    if (refresh_texture(false)) glutPostRedisplay();
    if (fit) {   // a new font: the window takes the size of 80 x 25 of its cells once
        const auto atlas = current_atlas();
        glutReshapeWindow(80 * atlas->cell_w, TextScreen::kRows * atlas->cell_h);
    }
}

void on_tick(std::chrono::steady_clock::time_point now) {
    if (now - g_view.last_window_check >= kQuietTick) {   // destroyed by another program: closed like any window
        g_view.last_window_check = now;
        if (!window_exists()) g_view.plat->close();
    }
    update_window();
}

// When the next tick is due after one at `last`.
std::chrono::steady_clock::time_point next_tick_after(std::chrono::steady_clock::time_point last,
                                                      std::chrono::steady_clock::time_point now) {
    const bool busy = !g_view.plat->waiting_ || now - g_view.last_input < kKeySpell;
    auto next = last + (busy ? kFrame : kQuietTick);
    if (g_view.blinking) next = std::min(next, g_view.next_blink);
    return next;
}

// freeglut's events and redraws, the tick and the program thread's wake-ups, until the window
// is closed or the program ends.  Between them the loop sleeps on the display's connection and
// the wake-up pipe.
void run_window_loop() {
    WindowPlatform& p = *g_view.plat;
    using Clock = std::chrono::steady_clock;
    const int x_fd = ConnectionNumber(g_view.dpy);
    Clock::time_point last_tick = Clock::now();
    for (;;) {
        glutMainLoopEvent();   // the events read, then the redraw asked for
        if (p.logic_done_ || p.closed_) return;
        const Clock::time_point now = Clock::now();
        const Clock::time_point next_tick = next_tick_after(last_tick, now);
        if (now >= next_tick) {
            last_tick = now;
            on_tick(now);
            continue;
        }
        if (XPending(g_view.dpy)) continue;   // events already taken off the connection
        pollfd fds[2] = {{x_fd, POLLIN, 0}, {p.wake_.fd(), POLLIN, 0}};
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_tick - now);
        if (::poll(fds, 2, static_cast<int>(wait.count())) > 0 && (fds[1].revents & POLLIN)) {
            p.wake_.take();
            if (p.logic_done_ || p.closed_) return;
            update_window();
        }
    }
}

// True when there is a display with OpenGL to open the window on; otherwise says what to do,
// in one line under the program's own name.
bool display_usable(const std::string& program) {
    const char* env = std::getenv("DISPLAY");
    const std::string shown = env ? env : "";
    const char* what_to_do = "set DISPLAY to a running X server, or run it under Xvfb (xvfb-run)";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        if (shown.empty())
            std::fprintf(stderr, "%s: no display to open the window on (DISPLAY is not set); %s\n",
                         program.c_str(), what_to_do);
        else
            std::fprintf(stderr, "%s: cannot open the display \"%s\"; %s\n", program.c_str(), shown.c_str(),
                         what_to_do);
        return false;
    }
    int error_base = 0, event_base = 0;
    const bool glx = glXQueryExtension(dpy, &error_base, &event_base);
    XCloseDisplay(dpy);
    if (!glx)
        std::fprintf(stderr, "%s: the display \"%s\" has no OpenGL (GLX); %s\n", program.c_str(), shown.c_str(),
                     what_to_do);
    return glx;
}

}  // namespace

int run_in_window(const WindowOptions& options, const std::function<void(Platform&)>& program) {
    if (!display_usable(options.program)) return 1;
    WindowPlatform plat(options);
    g_view = View{};
    g_view.plat = &plat;

    int argc = 1;
    std::string name = options.program;
    char* argv[] = {name.data(), nullptr};
    glutInit(&argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
    {
        uint64_t look = 0;
        const auto atlas = current_atlas(&look);
        const int w = 80 * atlas->cell_w, h = TextScreen::kRows * atlas->cell_h;
        glutInitWindowSize(options.builtin_font ? w : w * 3 / 2, options.builtin_font ? h : h * 3 / 2);
        if (!options.resizable || options.builtin_font) {
            g_view.fixed_w = w;
            g_view.fixed_h = h;
        }
    }
    glutCreateWindow(options.title.empty() ? options.program.c_str() : options.title.c_str());
    g_view.dpy = glXGetCurrentDisplay();
    g_view.xwin = glXGetCurrentDrawable();
    XSetErrorHandler(on_x_error);
    XSetIOErrorHandler(on_x_io_error);
    glGenTextures(1, &g_view.texture);
    glBindTexture(GL_TEXTURE_2D, g_view.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glutDisplayFunc(on_display);
    glutReshapeFunc(on_reshape);
    glutKeyboardFunc(on_key);
    glutSpecialFunc(on_special);
    glutCloseFunc(on_close);
    glutMouseFunc(on_mouse);

    std::mutex done_mu;
    std::condition_variable done_cv;
    std::thread logic([&] {
        int code = 0;
        try {
            program(plat);
        } catch (const ProgramEnded&) {
        } catch (const ProgramClosed&) {
        } catch (const KeysExhausted&) {
        } catch (const RuntimeError& e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "error: %s\n", e.what());
            code = 1;
        } catch (...) {
            std::fprintf(stderr, "error: the program ended on an unknown exception\n");
            code = 1;
        }
        plat.files().close_all();
        {
            std::lock_guard<std::mutex> lock(done_mu);
            plat.exit_code_ = code;
            plat.logic_done_ = true;
        }
        plat.wake_.wake();   // the window closes now
        done_cv.notify_all();
    });

    run_window_loop();
    glutExit();     // the window destroyed
    plat.close();   // a logic still waiting for a key ends now
    end_limited_runs();   // and one waiting for the print spooler: no spooler outlives the program

    // The logic ends at its next wait; one that does not come back soon is not waited for.
    {
        std::unique_lock<std::mutex> lock(done_mu);
        if (!done_cv.wait_for(lock, std::chrono::seconds(3), [&] { return plat.logic_done_.load(); })) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
    }
    logic.join();
    g_view.plat = nullptr;
    return plat.exit_code_;
}

}  // namespace qm
