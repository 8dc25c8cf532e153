// A worksheet program state on a headless platform, set up as after the start-up (stores,
// widths, flags, 80 x 25 screen) without running the start-up itself.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/routines.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_storage {

class StorageState : public testing_support::HeadlessRun {
protected:
    StorageState() { fresh_sheet(s, 80); }

    static void fresh_sheet(ProgramState& st, int columns) {
        testing_support::fill_sheet_stores(st);
        st.print_range_marks.assign(96 * 512, 0);
        st.eval_accumulator.assign(21, 0.0f);
        st.level_operator.assign(21, 0);
        st.level_function.assign(21, 0);
        st.default_col_width = 9;
        st.screen_rows = 25;
        st.screen_cols = static_cast<int16_t>(columns);
        st.wide_mode = columns == 80 ? 1 : 0;
        st.layout_wide_mode = st.wide_mode;
        st.blank_line = std::string(columns, ' ');
        st.split_kind = "N";
        st.status_poke_offset = static_cast<int16_t>(2 * (25 * columns - 12));
        st.plat->screen().set_screen_size(columns, 25);
    }
};

}  // namespace qm::testing_storage

#include <deque>
#include <functional>
#include <filesystem>

#include "core/control.h"
#include "platform/key_queue.h"

namespace qm::testing_storage {

// A headless platform that hands out any number of keys, 15 at a time as the queue allows.
// A check queued between keys runs when the program waits for the key after it.
class FeedingPlatform : public HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    void feed(const std::string& keys) {
        for (char c : keys) pending.push_back({std::string(1, c), nullptr});
    }
    void feed_key(const std::string& code) { pending.push_back({code, nullptr}); }
    void then(std::function<void()> check) { pending.push_back({"", std::move(check)}); }
    void idle_wait(std::chrono::milliseconds wait) override {
        while (keys_.size() < 15 && !pending.empty()) {
            if (pending.front().check) {
                if (!keys_.empty()) break;
                auto check = std::move(pending.front().check);
                pending.pop_front();
                check();
                continue;
            }
            keys_.push(pending.front().key);
            pending.pop_front();
        }
        HeadlessPlatform::idle_wait(wait);
    }
    void program_fault(const std::exception&) override { ++program_faults; }
    int program_faults = 0;
    struct Item {
        std::string key;
        std::function<void()> check;
    };
    std::deque<Item> pending;
};

// The whole worksheet program on a temp folder with the shipped settings and colour files
// and an empty "TAVOLK" folder.
class ProgramRun : public ::testing::Test {
protected:
    ProgramRun() : plat(std::make_unique<FeedingPlatform>(dir.path())) {
        s.plat = plat.get();
        for (const char* f : {"TAVOLK.INI", "MONO.COL", "STANDARD.COL", "ZADIRU.COL"})
            std::filesystem::copy_file(std::filesystem::path(QM_SOURCE_DIR) / "data" / f, dir.path() / f);
        std::filesystem::create_directories(dir.path() / "TAVOLK");
    }
    // Start-up, then the main key loop until the keys run out.  Returns what ended the run:
    // "" (keys exhausted), "restart" or "quit".
    std::string start(const std::string& keys = "") {
        plat->feed(keys);
        return run([&] { start_program(s); });
    }
    std::string type(const std::string& keys) {
        plat->feed(keys);
        std::string end = run([&] { main_loop(s); });
        EXPECT_TRUE(plat->pending.empty()) << "the program stopped waiting for keys early";
        return end;
    }
    // Queues keys and checks for the next type().
    void keys(const std::string& k) { plat->feed(k); }
    void key_code(const std::string& code) { plat->feed_key(code); }
    void then(std::function<void()> check) { plat->then(std::move(check)); }
    template <class F>
    std::string run(F&& body) {
        try {
            body();
        } catch (const KeysExhausted&) {
            return "";
        } catch (const RestartProgram&) {
            return "restart";
        } catch (const QuitProgram&) {
            return "quit";
        } catch (const ProgramEnded&) {
            return "quit";
        }
        return "returned";
    }
    void write(const std::string& name, const std::string& bytes) { dir.write(name, bytes); }
    std::string read(const std::string& name) const { return dir.read(name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
    std::string row(int r) const { return plat->text(r); }
    std::string prompt_line() const { return trim_right(row(24)); }

    testing_support::TempFolder dir;
    std::unique_ptr<FeedingPlatform> plat;
    ProgramState s;
};

}  // namespace qm::testing_storage
