// The platform: one interface, two implementations (the real window and the headless one).
// Program logic runs on one thread and calls these; the window draws and queues keys on its own.
// platform/ is the lowest layer: it includes nothing outside its own folder.
#pragma once
#include <chrono>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/key_queue.h"
#include "platform/runtime_error.h"
#include "platform/text_screen.h"

namespace qm {

struct WindowOptions {
    std::string program;        // the program's own name: messages, and the caption when no title is set
    std::string title;          // "" gives the program's own name as the caption
    bool resizable = true;
    bool builtin_font = false;  // 8 x 16 built-in cell font, fixed window size
};

class Platform {
public:
    explicit Platform(std::filesystem::path root);
    virtual ~Platform();

    TextScreen& screen() { return screen_; }
    KeyQueue& keys() { return keys_; }
    FileTable& files() { return files_; }
    const std::filesystem::path& root() const { return files_.root(); }

    // Keyboard.
    std::string poll_key() { return keys_.poll(); }
    // Waits (without spinning) until a key waits or max_wait passes.  The headless platform
    // throws KeysExhausted when no key waits; the real one throws ProgramClosed once the
    // window is gone.
    virtual void idle_wait(std::chrono::milliseconds max_wait) = 0;
    // Line input with echo at the cursor, where a blinking text cursor shows meanwhile; Enter
    // ends it and moves to the next row.
    std::string input_line();

    // Window and font.
    virtual void set_window_title(const std::string& title) = 0;
    virtual int load_font(const std::string& file, int pixel_height, const std::string& options) = 0;
    virtual void select_font(int handle) = 0;   // -1: error 258
    virtual std::string get_environment_variable(const std::string& name);
    void hide_key_labels() {}

    // Sound: never blocks; a tone asked for while one plays is dropped.
    virtual void play_tone(double hz, double ticks) = 0;   // ticks of 1/18.2 s
    virtual void beep() = 0;                               // 783.99 Hz 0.2 s, then 0.25 s silence

    // Clock.
    virtual double seconds_since_midnight();
    virtual std::string current_date_text();   // MM-DD-YYYY
    virtual std::string current_time_text();   // HH:MM:SS
    virtual void pause(std::chrono::milliseconds d);   // monotonic; headless returns at once

    // Outside programs: started directly (no shell), waits until it ends; returns its exit code.
    virtual int run_program(const std::string& program, const std::vector<std::string>& args);
    // A terminal window (xterm, looked up on the PATH only and started directly) running the
    // user's shell in the run folder; waits until the window closes.  False when no terminal
    // could be started, or it ended with a failure of its own (a status other than 0).
    virtual bool run_interactive_shell();

    // At the cursor: the current folder ("C:\\", the run folder), the names matching pattern in
    // columns 18 wide, then the free space of the pattern's folder's file system and
    // " Bytes free".  Error 53 after the first line when nothing matches.
    void list_files_on_screen(const std::string& pattern);

    // Screen images (ScreenImageFile).  53 missing file, 54 bad header or short file.
    // visible_only: the bytes that would land past the visible screen are dropped.
    void save_screen_image(const std::string& name, int offset, int length);
    void load_screen_image(const std::string& name, bool visible_only = false);

    // Program end: closes files, "Press any key to continue" on the last row, waits for a key,
    // then throws ProgramEnded.  stop_program_now throws ProgramEnded at once.
    [[noreturn]] virtual void end_program();
    [[noreturn]] void stop_program_now();
    // Report for an error no handler takes: names the error and asks "Continue?".
    // True to go on with the next step, false to end.
    virtual bool unhandled_error_report(const RuntimeError& e);
    // A fault of the program's own (an exception that is no run-time error) reached the key
    // loop, which goes on with a message.  Nothing more here; the fuzzing harness stops on it.
    virtual void program_fault(const std::exception&) {}

protected:
    // Waits (through idle_wait) until a key comes and returns it.
    std::string wait_for_key();
    // Waits for the answer to "Continue?": Enter or continue_answer's keys; others are passed over.
    bool wait_for_continue_answer();
    // The answer a key gives to "Continue?": S or Y (either case) go on, N or Esc end; none for
    // any other key.
    static std::optional<bool> continue_answer(const std::string& k);

    TextScreen screen_;
    KeyQueue keys_;
    FileTable files_;
};

// The headless platform that tests drive.
class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(std::filesystem::path root);
    // Keys for the program, in order: they enter the 15-key queue while it has room; the rest
    // wait as keys not typed yet and enter the queue as the program waits for keys.
    void type(const std::string& keys);          // every byte one key
    void press(const std::string& key_code);
    // A step between keys: it runs when the program waits for a key and every key before it has
    // been taken; the keys after it are typed only then.
    void then(std::function<void()> step);
    size_t keys_not_yet_typed() const { return later_keys_.size(); }   // steps included
    // Drops the waiting keys, the keys not typed yet and the steps between them.
    void drop_keys();
    void idle_wait(std::chrono::milliseconds max_wait) override;
    int idle_waits = 0;
    void set_window_title(const std::string& title) override { title_ = title; }
    const std::string& window_title() const { return title_; }
    int load_font(const std::string&, int, const std::string&) override { return 1; }
    void select_font(int handle) override;
    void play_tone(double hz, double ticks) override { tones_.push_back({hz, ticks}); }
    void beep() override { tones_.push_back({783.99, 0.2 * 18.2}); }
    double seconds_since_midnight() override { return 43200.0; }
    std::string current_date_text() override { return "12-31-1999"; }
    std::string current_time_text() override { return "12:00:00"; }
    void pause(std::chrono::milliseconds d) override { paused_ms_ += d.count(); }
    int run_program(const std::string& program, const std::vector<std::string>& args) override;
    std::function<int(const std::string&, const std::vector<std::string>&)> on_run_program;
    // Counts the shells; on_run_shell, when set, stands in for the terminal (the real one is
    // Platform::run_interactive_shell).
    bool run_interactive_shell() override {
        ++shells_run;
        return on_run_shell ? on_run_shell() : true;
    }
    int shells_run = 0;
    std::function<bool()> on_run_shell;
    bool unhandled_error_report(const RuntimeError& e) override;
    bool continue_after_error = true;
    std::vector<RuntimeError> reported_errors;
    void program_fault(const std::exception&) override { ++program_faults; }
    int program_faults = 0;

    struct Tone { double hz, ticks; };
    std::vector<Tone> tones_;
    long paused_ms_ = 0;
    std::string text(int row) const { return screen_.row_text(row); }
    std::string dump() const;   // all rows joined by "\n"
private:
    std::string title_;
    struct Later {
        std::string key;
        std::function<void()> step;   // set: a step, not a key
    };
    std::deque<Later> later_keys_;
};

// Runs program(platform) on a logic thread inside a real freeglut window, returns when it ends.
// Without a display to open the window on it says so in one line on stderr and gives 1.
int run_in_window(const WindowOptions& options, const std::function<void(Platform&)>& program);

}  // namespace qm
