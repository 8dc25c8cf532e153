/*
 * Keeps one temporary run folder per process, filled from the shipped files on first use and
 * removed when the static folder object is destroyed at the process's end; every file write and
 * platform of the targets works in it. FuzzPlatform binds the headless platform to that folder,
 * answers every start of an outside program with 0, and aborts on any fault the key loop reports.
 * The three run helpers treat KeysExhausted as the normal end of a script, print the last screen
 * when asked to, and close the platform's files, so the next run in the same process starts with
 * none open.
 */
#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <typeinfo>

#include "config/config.h"
#include "converter/converter.h"
#include "core/control.h"
#include "app/startup.h"

namespace qm::fuzz {

namespace fs = std::filesystem;

namespace {

// The shipped files: the built run folder's when there is one (it holds the built screen
// images), else the sources'.
fs::path shipped_folder() {
    const fs::path built = fs::path(QM_BINARY_DIR) / "data";
    // The screen image is the test: a built data folder without it falls back to the sources' data
    // folder.
    if (fs::exists(built / "HELP" / "KRELOF_C.BLD")) return built;
    return fs::path(QM_SOURCE_DIR) / "data";
}

const char* const kShipped[] = {"TAVOLK.INI",        "MONO.COL",          "STANDARD.COL",
                                "ZADIRU.COL",        "ZQEXTF.DAT",        "HELP/KRELOF_C.BLD",
                                "HELP/KRELOF_M.BLD"};

struct Folder {
    fs::path path;
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "qm-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the pattern string becomes the made folder's
        // name; without a folder no target can run, hence the abort.
        if (!mkdtemp(pattern.data())) {
            std::perror("qm fuzz: run folder");
            std::abort();
        }
        path = pattern;
        fs::create_directories(path / "TAVOLK");
        fs::create_directories(path / "HELP");
        // restore skips a shipped file that does not exist and ignores copy errors, so the folder
        // can lack some of these files.
        for (const char* f : kShipped) restore(f);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void restore(const std::string& relative) const {
        const fs::path from = shipped_folder() / relative;
        std::error_code ec;
        if (fs::exists(from)) fs::copy_file(from, path / relative, fs::copy_options::overwrite_existing, ec);
    }
};

Folder& folder() {
    // A function-local static is made on the first call rather than at load, and its destructor
    // removes the whole folder at the process's end.
    static Folder f;
    return f;
}

}  // namespace

const fs::path& run_folder() { return folder().path; }

void put_file(const std::string& relative, const std::string& bytes) {
    std::ofstream out(run_folder() / relative, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void restore_shipped(const std::string& relative) { folder().restore(relative); }

FuzzPlatform::FuzzPlatform() : HeadlessPlatform(run_folder()) {
    // The program name and arguments are ignored.
    on_run_program = [](const std::string&, const std::vector<std::string>&) { return 0; };
}

void FuzzPlatform::program_fault(const std::exception& e) {
    std::fprintf(stderr, "qm fuzz: a fault reached the key loop: %s (%s)\n", e.what(), typeid(e).name());
    std::abort();
}

namespace {

// With QM_FUZZ_SHOW set, each run's last screen goes to stderr (to see what an input does).
void show_screen(const FuzzPlatform& plat, const char* program) {
    // Unset means silent.
    if (!std::getenv("QM_FUZZ_SHOW")) return;
    std::fprintf(stderr, "--- %s\n%s\n", program, plat.dump().c_str());
}

}  // namespace

void run_worksheet(FuzzPlatform& plat) {
    ProgramState s;
    s.plat = &plat;
    try {
        run_worksheet_program(s);
    } catch (const KeysExhausted&) {
    } catch (const RuntimeError& e) {
        // The program's own end for an error no handler takes: the report.
        plat.unhandled_error_report(e);
    }
    show_screen(plat, "QUILLMOR");
    plat.files().close_all();
}

void run_settings_editor(FuzzPlatform& plat) {
    try {
        run_config(plat);
    } catch (const KeysExhausted&) {
    }
    show_screen(plat, "KRELOF");
    plat.files().close_all();
}

void run_converter_on(FuzzPlatform& plat) {
    try {
        run_converter(plat);
    } catch (const KeysExhausted&) {
    }
    show_screen(plat, "sheetconv");
    plat.files().close_all();
}

}  // namespace qm::fuzz
