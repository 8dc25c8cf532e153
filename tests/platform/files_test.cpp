#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <variant>

#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/plain_files.h"
#include "platform/process.h"
#include "platform/runtime_error.h"
#include "tests/support/error_code.h"
#include "tests/support/not_plain.h"
#include "tests/support/stand_in_lp.h"
#include "tests/support/temp_folder.h"

namespace qm::testing_platform {
namespace {

namespace fs = std::filesystem;
using testing_support::NotPlain;
using testing_support::TempFolder;

using testing_support::error_code_of;

// Existing components are matched regardless of case and take the stored spelling; components not
// found keep the spelling given. For example, "tavolk\\BUDGET.VCC" finds folder TAVOLK and file
// Budget.vcc, giving root/TAVOLK/Budget.vcc.
TEST(PathMapping, SeparatorsDriveRootAndCase) {
    TempFolder dir;
    dir.write("TAVOLK/Budget.vcc", "x");
    dir.write("help/VEHLP8A.BLD", "x");
    const fs::path root = dir.path();
    struct Case { const char* name; const char* want; };
    const Case cases[] = {
        {"TAVOLK\\Budget.vcc", "TAVOLK/Budget.vcc"},   // exact
        {"tavolk\\BUDGET.VCC", "TAVOLK/Budget.vcc"},   // found ignoring case per component
        {"C:\\TAVOLK\\BUDGET.VCC", "TAVOLK/Budget.vcc"},   // drive letter dropped
        {"\\HELP\\vehlp8a.bld", "help/VEHLP8A.BLD"},  // leading "\" is the run folder
        {"/HELP/VEHLP8A.BLD", "help/VEHLP8A.BLD"},
        {"c:NEW.VCC", "NEW.VCC"},                      // new names kept as built
        {"TAVOLK\\NewOne.VCC", "TAVOLK/NewOne.VCC"},
        {"NOFOLDER\\X.VCC", "NOFOLDER/X.VCC"},
        {"TAVOLK\\\\.\\Budget.vcc", "TAVOLK/Budget.vcc"},
        {"..\\..\\etc\\passwd", "etc/passwd"},         // never climbs above the run folder
        {"TAVOLK\\..\\..\\X", "X"},
    };
    // Dot and doubled-separator components vanish, and ".." stops at the root. For example,
    // "TAVOLK\\..\\..\\X" drops TAVOLK, the second ".." has nothing left to remove, and root/X
    // remains.
    for (const Case& c : cases) EXPECT_EQ(map_path(root, c.name), root / c.want) << c.name;
    // A bare drive letter with nothing after it maps to the root itself.
    EXPECT_EQ(map_path(root, "C:"), root);
}

// A missing file in an existing folder gives 53, and a missing or non-folder parent gives 76.
// Empty names, wildcards and control bytes give 64, and a folder opened for input gives 75.
// Existing names, matched in any case, give 0.
TEST(FileErrors, OpenMapsOperatingSystemErrors) {
    TempFolder dir;
    dir.write("HERE.DAT", "1\r\n");
    dir.write("SUB/IN.DAT", "1\r\n");
    FileTable files(dir.path());
    struct Case { const char* name; FileMode mode; int code; };
    const Case cases[] = {
        {"MISSING.DAT", FileMode::input, 53},
        {"NOSUCH\\X.DAT", FileMode::input, 76},
        {"NOSUCH\\X.DAT", FileMode::output, 76},
        {"HERE.DAT\\X.DAT", FileMode::output, 76},   // a file where a folder should be
        {"", FileMode::input, 64},
        {"A*.DAT", FileMode::output, 64},
        {"A?.DAT", FileMode::input, 64},
        {"A\x01.DAT", FileMode::output, 64},
        {"SUB", FileMode::input, 75},
        {"HERE.DAT", FileMode::input, 0},
        {"sub\\in.dat", FileMode::input, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_code_of([&] { files.open_file(c.name, c.mode, 1); }), c.code) << c.name;
        // Closing after every case, whether or not the open succeeded, frees channel 1 for the
        // next case; closing a channel that is not open does nothing, as checked below.
        files.close_file(1);
    }
    files.open_file("HERE.DAT", FileMode::input, 1);
    // Reopening a channel that is already open raises 55 and leaves the first file open, which is
    // why the write on channel 1 below still meets an input file.
    EXPECT_EQ(error_code_of([&] { files.open_file("SUB\\IN.DAT", FileMode::input, 1); }), 55);
    // Reading or writing a channel that was never opened raises 52.
    EXPECT_EQ(error_code_of([&] { files.read_line(2); }), 52);
    EXPECT_EQ(error_code_of([&] { files.write_text(2, "x"); }), 52);
    EXPECT_EQ(error_code_of([&] { files.write_text(1, "x"); }), 54);   // open for reading
    files.close_file(2);                                          // not open: nothing
    // close_all releases every channel, so a later read on channel 1 raises 52 like any unopened
    // channel.
    files.close_all();
    EXPECT_FALSE(files.is_open(1));
    EXPECT_EQ(error_code_of([&] { files.read_number_item(1); }), 52);
}

// ENOENT depends on the path: 76 when the parent folder does not exist (nofolder), 53 when it does
// (here, inside the existing temp folder).
TEST(FileErrors, OperatingSystemErrorNumbers) {
    TempFolder dir;
    const fs::path here = dir.path() / "X.DAT", nofolder = dir.path() / "NO" / "X.DAT";
    struct Case { int os; fs::path path; int code; };
    const Case cases[] = {
        {ENOENT, here, 53},   {ENOENT, nofolder, 76}, {ENOTDIR, here, 76},
        {EACCES, here, 70},   {EPERM, here, 70},      {EROFS, here, 70},
        {ENAMETOOLONG, here, 64}, {EISDIR, here, 75}, {EIO, here, 75},
    };
    for (const Case& c : cases) EXPECT_EQ(error_number_for(c.os, c.path), c.code) << c.os << " " << c.path;
}

TEST(FileErrors, RefusedAccessIs70) {
    // Permission bits do not stop root, so the expected 70 could not arise there.
    if (geteuid() == 0) GTEST_SKIP() << "needs a non-root user: root may open every file";
    TempFolder dir;
    dir.write("LOCKED.DAT", "1");
    dir.write("RO/X.DAT", "1");
    // Mode 0 takes away read permission on the file; the 0555 folder refuses the creation of
    // NEW.DAT inside it.
    chmod((dir.path() / "LOCKED.DAT").c_str(), 0);
    chmod((dir.path() / "RO").c_str(), 0555);
    FileTable files(dir.path());
    EXPECT_EQ(error_code_of([&] { files.open_file("LOCKED.DAT", FileMode::input, 1); }), 70);
    EXPECT_EQ(error_code_of([&] { files.open_file("RO\\NEW.DAT", FileMode::output, 1); }), 70);
    // Write permission on RO is restored so the folder's contents can be removed afterwards.
    chmod((dir.path() / "RO").c_str(), 0755);
}

// One reading step of a table case: n number, i 16-bit, s single, t text item, l line,
// e end-of-file test; a step with code != 0 expects that error.
struct Step {
    char op;
    // Holds a double for n, i and s steps, a string for t and l steps, and a bool for e steps;
    // error steps leave 0.0 unread.
    std::variant<double, std::string, bool> want;
    int code = 0;
};
// The i and s expectations are given as doubles and converted when compared.
Step N(double v) { return {'n', v}; }
Step I(double v) { return {'i', v}; }
Step S(double v) { return {'s', v}; }
Step T(std::string s) { return {'t', std::move(s)}; }
Step L(std::string s) { return {'l', std::move(s)}; }
Step E(bool b) { return {'e', b}; }
// An Err step only checks the raised code; its want is never compared because the throw skips the
// comparison.
Step Err(char op, int code) { return {op, 0.0, code}; }

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<Step> steps;
};

// Steps run in order on one channel, so each starts where the previous one stopped. In "only
// blanks skipped, tab is junk", the tab is not skipped, so the first item starts with junk and
// reads 0, its rest up to the comma is discarded, and 8 follows. In "16-bit rounds half to even",
// 32767.5 rounds to 32768 and raises 6.
TEST(ItemSyntax, ReadingTable) {
    const ReadCase cases[] = {
        {"numbers on lines", " 25 \r\n 80 \r\n-1 \r\n", {N(25), N(80), N(-1), E(true), Err('n', 62)}},
        {"comma separated", "1,2 , 3,-4.5E2", {N(1), N(2), N(3), N(-450), E(true)}},
        {"D exponent and point", ".5D1,1.25e-2\r\n", {N(5), N(0.0125)}},
        {"only blanks skipped, tab is junk", " \t7,8", {N(0), N(8)}},
        {"junk after a number skipped", "12abc 34,5x\r\n6", {N(12), N(34), N(5), N(6)}},
        {"empty items and empty line are 0", ",\r\n\r\n  ,9", {N(0), N(0), N(0), N(0), N(9)}},
        {"item not starting a number is 0", "X12,3", {N(0), N(3)}},
        {"lone CR, LF, LF CR line ends", "1\r2\n3\n\r4\r\n5", {N(1), N(2), N(3), N(4), N(5), E(true)}},
        {"LF CR is one line end", "1\n\r\r\n2", {N(1), N(0), N(2)}},
        {"byte 26 ends the data", "1\r\n2\x1a" "3\r\n", {N(1), N(2), E(true), Err('n', 62)}},
        {"byte 26 ends a line", "AB\x1a" "CD", {L("AB"), E(true), Err('l', 62)}},
        {"empty file", "", {E(true), Err('n', 62), Err('t', 62), Err('l', 62)}},
        {"text items trimmed", "  \tHello World \t, x \r\nC:\r\n\r\nlast", {T("Hello World"), T("x"), T("C:"), T(""), T("last"), E(true)}},
        {"quoted text", "\"A, B \" junk,next\r\n\"open", {T("A, B "), T("next"), T("open")}},
        {"line after a number on its line", " 5 \r\nthe text\r\n", {N(5), L("the text"), E(true)}},
        {"line after a number and comma", " 5 ,rest, \"of\" line \r\nx", {N(5), L("rest, \"of\" line "), L("x")}},
        {"line after number then other text", "5  abc def\r\n", {N(5), L("abc def")}},
        {"number then empty line", "3\r\n\r\nX", {N(3), L(""), L("X")}},
        {"20 entries ending in CR LF", "A\r\nB\r\n", {L("A"), L("B"), E(true)}},
        {"16-bit rounds half to even", "2.5,3.5,-2.5,32767.4,-32768", {I(2), I(4), I(-2), I(32767), I(-32768)}},
        {"16-bit overflow", "32767.5", {Err('i', 6)}},
        {"16-bit negative overflow", "-40000", {Err('i', 6)}},
        {"single overflow", "1E39,3.4E38", {Err('s', 6), S(3.4e38)}},
    };
    TempFolder dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name is rewritten for each case, and a new FileTable per case starts with no
        // channel open.
        dir.write("IN.DAT", c.bytes);
        FileTable files(dir.path());
        files.open_file("IN.DAT", FileMode::input, 1);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            const Step& st = c.steps[k];
            // Together the traces name the case and the 1-based step when an expectation fails.
            SCOPED_TRACE("step " + std::to_string(k + 1));
            try {
                switch (st.op) {
                // EXPECT_DOUBLE_EQ tolerates a few units of last place, so parsed values such as
                // 0.0125 need not be bit-exact.
                case 'n': { const double v = files.read_number_item(1); EXPECT_DOUBLE_EQ(v, std::get<double>(st.want)); break; }
                case 'i': { const int v = files.read_int16_item(1); EXPECT_EQ(v, std::get<double>(st.want)); break; }
                case 's': { const float v = files.read_single_item(1); EXPECT_FLOAT_EQ(v, static_cast<float>(std::get<double>(st.want))); break; }
                case 't': { const std::string v = files.read_text_item(1); EXPECT_EQ(v, std::get<std::string>(st.want)); break; }
                case 'l': { const std::string v = files.read_line(1); EXPECT_EQ(v, std::get<std::string>(st.want)); break; }
                case 'e': { const bool v = files.at_end_of_file(1); EXPECT_EQ(v, std::get<bool>(st.want)); break; }
                }
                // Reached only when the read returned, so a step that expects an error fails here.
                EXPECT_EQ(st.code, 0) << "no error raised";
            } catch (const RuntimeError& e) {
                // For a non-error step the code is 0, so any raised error fails.
                EXPECT_EQ(e.code, st.code);
            } catch (const std::exception& e) {
                // Any other exception is a failure of its own, reported by its message.
                ADD_FAILURE() << e.what();
            }
        }
    }
}

// Numbers are written with a leading blank or minus and a trailing blank; .5 loses its leading
// zero and 1e7 takes exponent form; write_line_end writes CR LF.
TEST(ItemSyntax, WritingNumbersTextAndLineEnds) {
    TempFolder dir;
    FileTable files(dir.path());
    files.open_file("OUT.DAT", FileMode::output, 2);
    files.write_int(2, 25);
    files.write_line_end(2);
    files.write_int(2, -1);
    files.write_line_end(2);
    files.write_number(2, 0.5f);
    files.write_text(2, "C:");
    files.write_line_end(2);
    files.write_line_end(2);
    files.write_number(2, 1e7f);
    // After the last CR LF only " 1E+07 " (seven bytes) was written, and columns count from 1, so
    // the next write would land in column 8.
    EXPECT_EQ(files.output_column(2), 8);
    files.close_file(2);
    EXPECT_EQ(dir.read("OUT.DAT"), " 25 \r\n-1 \r\n .5 C:\r\n\r\n 1E+07 ");   // nothing added at close

    // What was written reads back item by item.
    files.open_file("OUT.DAT", FileMode::input, 2);
    EXPECT_EQ(files.read_int16_item(2), 25);
    EXPECT_EQ(files.read_int16_item(2), -1);
    EXPECT_EQ(files.read_single_item(2), 0.5f);
    // After a number, read_line skips the blanks that followed it and returns the rest of that
    // line.
    EXPECT_EQ(files.read_line(2), "C:");
    // The empty line reads as an empty text item.
    EXPECT_EQ(files.read_text_item(2), "");
    EXPECT_EQ(files.read_single_item(2), 1e7f);
    EXPECT_TRUE(files.at_end_of_file(2));

    // Output empties an existing file.
    files.close_all();
    // The lower-case name finds OUT.DAT, and output mode empties it before writing.
    files.open_file("out.dat", FileMode::output, 1);
    files.write_text(1, "A");
    files.close_file(1);
    EXPECT_EQ(dir.read("OUT.DAT"), "A");
}

// After "AB" the next column is 3, so tab to 5 pads two blanks before C. Tab to 3 from column 6
// adds CR LF and then two blanks. The CR LF inside "D\r\nE" resets the count, E sits in column 1,
// and tab to 2 adds nothing.
TEST(ItemSyntax, TabInAFileCountsFromTheLastLineEnd) {
    TempFolder dir;
    FileTable files(dir.path());
    files.open_file("TAB.PRF", FileMode::output, 1);
    files.write_text(1, "AB");
    files.tab_to_column(1, 5);
    files.write_text(1, "C");
    files.tab_to_column(1, 3);   // past it: a line end first
    files.write_text(1, "D\r\nE");
    files.tab_to_column(1, 2);
    files.close_all();
    EXPECT_EQ(dir.read("TAB.PRF"), "AB  C\r\n  D\r\nE");
}

// No spooler runs, so each printer port writes to its fallback file in the root, named after the
// port with .PRN. With or without the colon, in any case, and as PRN, the name reaches LPT1.PRN,
// and later jobs append rather than empty it.
TEST(Devices, WithoutASpoolerPrinterJobsGrowTheirFallbackFiles) {
    testing_support::StandInLp no_lp(0, false);
    TempFolder dir;
    FileTable files(dir.path());
    files.open_file("LPT1:", FileMode::output, 1);
    files.write_text(1, "page 1\f");
    // close_file returns true here although the job went to a file; the refused job further down
    // returns false.
    EXPECT_TRUE(files.close_file(1));
    files.open_file("lpt1", FileMode::output, 1);
    files.write_text(1, "page 2\f");
    files.close_file(1);
    files.open_file("Prn:", FileMode::output, 1);   // PRN is the first port
    files.write_text(1, "page 3\f");
    files.close_file(1);
    EXPECT_EQ(dir.read("LPT1.PRN"), "page 1\fpage 2\fpage 3\f");
    EXPECT_FALSE(fs::exists(dir.path() / "PRN"));
    // set_device_path sends a port's output to a file under the root; the folder must exist when
    // the port is opened, so it is created first.
    files.set_device_path("LPT2:", "OUT/PRINTER2.TXT");
    fs::create_directories(dir.path() / "OUT");
    files.open_file("LPT2:", FileMode::output, 1);
    files.write_text(1, "x");
    files.close_all();
    EXPECT_EQ(dir.read("OUT/PRINTER2.TXT"), "x");
    // A COM port writes to a plain file named after the port, without .PRN.
    files.open_file("COM1:", FileMode::output, 1);
    files.write_text(1, "y");
    files.close_all();
    EXPECT_EQ(dir.read("COM1"), "y");
}

TEST(Devices, ClosingAPrinterJobHandsItsBytesToTheSpooler) {
    testing_support::StandInLp lp;
    TempFolder dir;
    {
        FileTable files(dir.path());
        files.open_file("LPT3:", FileMode::output, 1);
        files.write_text(1, "\x1b" "E\r\n\x0c");
        EXPECT_EQ(lp.args(), "");   // nothing is handed over before the close
        EXPECT_TRUE(files.close_file(1));
        EXPECT_EQ(lp.job(), "\x1b" "E\r\n\x0c");
        const std::string args = lp.args();
        // The recorded arguments are separated by newlines: "-o", "raw", the copy's path, then a
        // final newline. The path is therefore taken from byte 7 up to the last byte.
        ASSERT_EQ(args.rfind("-o\nraw\n", 0), 0u) << args;
        const fs::path spool = args.substr(7, args.size() - 8);
        EXPECT_FALSE(fs::exists(spool));   // the collected copy is gone
        // A job still open when the table goes (the program's end) is handed over too.
        files.open_file("PRN", FileMode::output, 2);
        files.write_text(2, "last");
    }
    // Leaving the scope destroys the table, which hands over the still-open PRN job; job() now
    // shows both jobs' bytes one after the other.
    EXPECT_EQ(lp.job(), "\x1b" "E\r\n\x0c" "last");
    // The spooler took both jobs, so neither port's fallback file was created.
    EXPECT_FALSE(fs::exists(dir.path() / "LPT1.PRN"));
    EXPECT_FALSE(fs::exists(dir.path() / "LPT3.PRN"));
}

TEST(Devices, ARefusedJobGoesToTheFallbackFileAndIsReported) {
    testing_support::StandInLp refusing(1);
    TempFolder dir;
    dir.write("LPT2.PRN", "old\r\n");
    FileTable files(dir.path());
    files.open_file("LPT2:", FileMode::output, 1);
    files.write_text(1, "new\r\n");
    // The refusing spooler still received the bytes, but close_file returns false and the job is
    // appended to the existing LPT2.PRN.
    EXPECT_FALSE(files.close_file(1));
    EXPECT_EQ(refusing.job(), "new\r\n");
    EXPECT_EQ(dir.read("LPT2.PRN"), "old\r\nnew\r\n");
    EXPECT_FALSE(files.is_open(1));
    // Opening the port for input reads its fallback file from the start.
    files.open_file("LPT2:", FileMode::input, 1);   // read back, the port gives its file
    EXPECT_EQ(files.read_line(1), "old");
}

// A program that closes while a job waits for the spooler (its window closed) kills the
// spooler with what it started: the job is kept in the port's file and nothing of it stays.
TEST(Devices, ClosingTheProgramEndsASpoolerStillWaitedFor) {
    testing_support::StandInLp hanging(0, true, true);
    TempFolder dir, temp;
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmpdir = old_tmpdir ? old_tmpdir : "";
    // The job's temporary copy lands in this folder, so the test can check afterwards that nothing
    // is left; the old TMPDIR is restored before the checks.
    setenv("TMPDIR", temp.path().c_str(), 1);   // the job's copy is made here
    FileTable files(dir.path());
    // With a one-hour limit, only end_limited_runs, not the time limit, ends the wait.
    files.set_spooler_time_limit(std::chrono::hours(1));
    files.open_file("LPT1:", FileMode::output, 1);
    files.write_text(1, "job\f");
    // close_file blocks while it waits for the spooler, so it runs on its own thread while the
    // main thread ends the wait.
    std::thread job([&] { EXPECT_FALSE(files.close_file(1)); });
    // Once the spooler runs, it is waited for (a minute at most: only a failure waits it out).
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (hanging.processes_running() == 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Stopping the waited-for spooler makes close_file return false and keep the job in LPT1.PRN.
    end_limited_runs();
    job.join();
    if (old_tmpdir)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_EQ(dir.read("LPT1.PRN"), "job\f");
    // The temporary copy is removed on this path too.
    EXPECT_TRUE(fs::is_empty(temp.path()));
    // Processes the spooler started may take a moment to go; the same one-minute deadline bounds
    // this wait.
    while (hanging.processes_running() != 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(hanging.processes_running(), 0);
    EXPECT_EQ(hanging.job(), "");
}

// A file read, by any of the three ways, at a name where a named pipe or a device stands (or a
// link to one): refused at once (75), never waited on nor read.  A file larger than any the
// programs write is refused before it is read (7).
TEST(NotPlainFiles, AreNeverReadNorWaitedOn) {
    // Each reader is run against every kind of planted non-regular file, then against an oversized
    // regular file.
    const struct {
        const char* reader;
        std::function<void(FileTable&)> read;
    } readers[] = {
        {"open_file", [](FileTable& files) { files.open_file("IN.DAT", FileMode::input, 1); }},
        {"open_scratch_input", [](FileTable& files) { files.open_scratch_input("IN.DAT", 1); }},
        {"read_whole_file", [](FileTable& files) { files.read_whole_file(files.root() / "IN.DAT", "read"); }},
    };
    for (const auto& r : readers) {
        for (const auto kind : {NotPlain::pipe, NotPlain::link_to_pipe, NotPlain::link_to_device, NotPlain::device}) {
            SCOPED_TRACE(std::string(r.reader) + ": " + NotPlain::name(kind));
            TempFolder dir;
            NotPlain planted;
            if (!planted.plant(kind, dir.path() / "IN.DAT")) continue;   // no device nodes here
            FileTable files(dir.path());
            EXPECT_EQ(error_code_of([&] { r.read(files); }), 75);
            // A refused read leaves channel 1 closed.
            EXPECT_FALSE(files.is_open(1));
        }
        SCOPED_TRACE(std::string(r.reader) + ": a file larger than any the programs write");
        TempFolder dir;
        dir.write("IN.DAT", "");
        fs::resize_file(dir.path() / "IN.DAT", kLargestFile + 1);   // sparse: takes no room
        FileTable files(dir.path());
        // kLargestFile + 1 is the smallest size this case refuses.
        EXPECT_EQ(error_code_of([&] { r.read(files); }), 7);
        EXPECT_FALSE(files.is_open(1));
    }
    // The scratch file is read back without following a link, which other files are.
    TempFolder dir, outside;
    outside.write("KEPT", "5\r\n");
    fs::create_symlink(outside.path() / "KEPT", dir.path() / "IN.DAT");
    FileTable files(dir.path());
    // open_file follows the same link and reads the target's 5.
    EXPECT_EQ(error_code_of([&] { files.open_scratch_input("IN.DAT", 1); }), 75);
    files.open_file("IN.DAT", FileMode::input, 1);
    EXPECT_EQ(files.read_int16_item(1), 5);
}

// The files written in place, the scratch file and a printer port's file, with a named pipe or
// a device at their names: refused (75) before anything is written, never waited on; the
// printer job is dropped.
TEST(NotPlainFiles, AreNeverWrittenInPlace) {
    // Both writers meet a pipe and a device at their target names; the printer job goes to
    // LPT1.PRN because no spooler runs.
    for (const auto kind : {NotPlain::pipe, NotPlain::device}) {
        for (const char* writer : {"write_scratch_file", "the port's file"}) {
            SCOPED_TRACE(std::string(writer) + ": " + NotPlain::name(kind));
            testing_support::StandInLp no_lp(0, false);
            TempFolder dir;
            NotPlain planted;
            const bool scratch = std::string(writer) == "write_scratch_file";
            if (!planted.plant(kind, dir.path() / (scratch ? "DATA.DAT" : "LPT1.PRN"))) continue;
            FileTable files(dir.path());
            if (scratch) {
                EXPECT_EQ(error_code_of([&] { files.write_scratch_file("DATA.DAT", "1\r\n"); }), 75);
            } else {
                files.open_file("LPT1:", FileMode::output, 1);
                files.write_text(1, "page\f");
                // The refusal comes at close, when the job is written to the port's file.
                EXPECT_EQ(error_code_of([&] { files.close_file(1); }), 75);
            }
            // Nothing reached the planted pipe or device.
            EXPECT_EQ(planted.sent(), "");
            EXPECT_FALSE(files.is_open(1));
        }
    }
}

// Patterns use ? for one character and * for any run, match in any case, and apply within one
// folder; folders are neither listed nor deleted. "*.*" lists the five top-level files, NOEXT
// included, so a name without a dot matches "*.*".
TEST(Folders, DeleteAndListByPattern) {
    TempFolder dir;
    for (const char* f : {"A.VID", "B.vid", "TAVOLK.VID", "KEEP.VCC", "NOEXT", "TAVOLK/S1.VCC", "TAVOLK/s2.vcc", "TAVOLK/T.DIF"})
        dir.write(f, "x");
    FileTable files(dir.path());
    EXPECT_EQ(files.list_files("tavolk\\*.VCC"), (std::vector<std::string>{"S1.VCC", "s2.vcc"}));
    // ? matches exactly one character, so S1.VCC and s2.vcc, with two characters before the dot,
    // are left out.
    EXPECT_EQ(files.list_files("TAVOLK\\?.*"), (std::vector<std::string>{"T.DIF"}));
    EXPECT_EQ(files.list_files("*.*").size(), 5u);   // the folder itself is not listed; NOEXT is
    EXPECT_EQ(files.list_files("NOEXT.*"), (std::vector<std::string>{"NOEXT"}));
    // A pattern that matches nothing raises 53, whether the folder has no matches or is missing.
    EXPECT_EQ(error_code_of([&] { files.list_files("*.XYZ"); }), 53);
    EXPECT_EQ(error_code_of([&] { files.list_files("NOPE\\*.*"); }), 53);   // nothing found there

    files.delete_files("*.VID");
    EXPECT_FALSE(fs::exists(dir.path() / "A.VID"));
    EXPECT_FALSE(fs::exists(dir.path() / "B.vid"));
    EXPECT_FALSE(fs::exists(dir.path() / "TAVOLK.VID"));
    EXPECT_TRUE(fs::exists(dir.path() / "KEEP.VCC"));
    // Deleting by a pattern that now matches nothing also raises 53.
    EXPECT_EQ(error_code_of([&] { files.delete_files("*.VID"); }), 53);
    files.delete_files("TAVOLK\\S2.VCC");
    EXPECT_FALSE(fs::exists(dir.path() / "TAVOLK/s2.vcc"));
    EXPECT_TRUE(fs::exists(dir.path() / "TAVOLK/S1.VCC"));

    EXPECT_TRUE(files.exists("keep.vcc"));
    // rename_over replaces the existing target.
    files.rename_over("KEEP.VCC", "TAVOLK\\S1.VCC");
    EXPECT_FALSE(files.exists("KEEP.VCC"));
    // A missing source raises 53.
    EXPECT_EQ(error_code_of([&] { files.rename_over("KEEP.VCC", "X"); }), 53);
}

}  // namespace
}  // namespace qm::testing_platform
