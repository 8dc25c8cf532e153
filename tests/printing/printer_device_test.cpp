// Jobs for the printer devices: handed to the print spooler, or kept in the port's file.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "print_fixture.h"
#include "tests/support/not_plain.h"
#include "tests/support/outside_file.h"
#include "tests/support/stand_in_lp.h"

namespace qm::testing_printing {
namespace {

using testing_support::StandInLp;
using testing_support::TempFolder;
namespace fs = std::filesystem;

class PrinterDevice : public PrintRun {
protected:
    // A contents job of one cell (a label) for a printer of the first kind.
    static std::string job_of(const std::string& name) {
        return "\x1b" "E" + name + "\x1b" "F (LL) : x\r\n" + empty_lines(58) + footer(1) + "\x12\f\r\n";
    }
    const std::string job = job_of("A001");
    void SetUp() override {
        PrintRun::SetUp();
        printer_type(1);
        put(0, 0, "LL0x");
    }
};

TEST_F(PrinterDevice, TheSpoolerGetsTheJobRaw) {
    StandInLp lp;
    type("/PPFA1\r");
    EXPECT_EQ(lp.job(), job);
    EXPECT_EQ(lp.args().substr(0, 7), "-o\nraw\n");
    EXPECT_FALSE(exists("LPT1.PRN"));
    EXPECT_EQ(prompt_line(), "");
}

TEST_F(PrinterDevice, ARefusedJobIsKeptAndReportedAfterTheJobsEnd) {
    StandInLp refusing(1);
    go(1, 1);
    put(1, 1, "LL0x");
    keys("/PPF" + kEsc);   // a pointed block, so there are marks to clear
    key_code(key::right);
    type("\r");
    EXPECT_EQ(refusing.job(), job_of("B002"));
    EXPECT_EQ(read("LPT1.PRN"), refusing.job());
    EXPECT_EQ(prompt_line(), "Errore 68");
    EXPECT_EQ(marked_cells(), 0);
    EXPECT_EQ(s.cursor_col, 1);
    EXPECT_EQ(s.cursor_row, 1);
    EXPECT_FALSE(plat->files().is_open(1));
}

TEST_F(PrinterDevice, WithoutASpoolerJobsGrowThePortsFile) {
    StandInLp no_lp(0, false);
    type("/PSprn\rX");   // PRN: no type question, plain printing
    type("/PPFA1\r");
    type("/PPFA1\r");
    const std::string plain = "A001 (LL) : x\r\n" + empty_lines(58) + footer(1) + "\f\r\n";
    EXPECT_EQ(read("LPT1.PRN"), plain + plain);
    EXPECT_EQ(prompt_line(), "");
}

// Sets environment variables for a test's lifetime (nullptr unsets one).
class ScopedEnv {
public:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// The real spooler client with no print server to reach: it refuses the job, which is kept in
// the port's file and reported.
TEST_F(PrinterDevice, RealLpWithoutAServer) {
    if (access("/usr/bin/lp", X_OK) != 0) GTEST_SKIP() << "cups-client's lp is not installed";
    TempFolder nowhere;
    const std::string socket = (nowhere.path() / "no-server.sock").string();
    ScopedEnv env;
    env.set("PATH", "/usr/bin:/bin");
    env.set("CUPS_SERVER", socket.c_str());
    env.set("PRINTER", nullptr);
    env.set("LPDEST", nullptr);
    type("/PPFA1\r");
    EXPECT_EQ(read("LPT1.PRN"), job);
    EXPECT_EQ(prompt_line(), "Errore 68");
    EXPECT_FALSE(plat->files().is_open(1));
}

// The children of this process that have ended and not been collected.
int zombie_children() {
    int n = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t close = line.rfind(')');   // the name may hold blanks
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == getpid() && state == "Z") ++n;
    }
    return n;
}

// Waits until done() holds; false when it still does not after a minute.  Only for what the
// system finishes on its own after the program has decided (a killed process going away).
bool eventually(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// A spooler that has not ended within its time limit counts as refusing the job: it is ended
// with what it started before the job goes to the port's file and is reported, so the job is
// never printed as well, and neither it nor the job's copy stays behind.  The stand-in never
// ends by itself, so the limit always runs out, however busy the machine.
TEST_F(PrinterDevice, ASpoolerPastItsTimeLimitIsEndedAndItsJobKept) {
    StandInLp hanging(0, true, true);
    TempFolder temp;   // the job's copy is made here
    ScopedEnv env;
    env.set("TMPDIR", temp.path().c_str());
    plat->files().set_spooler_time_limit(std::chrono::milliseconds(100));
    type("/PPFA1\r");
    EXPECT_EQ(read("LPT1.PRN"), job);
    EXPECT_EQ(prompt_line(), "Errore 68");
    EXPECT_FALSE(plat->files().is_open(1));
    EXPECT_TRUE(fs::is_empty(temp.path()));
    EXPECT_EQ(zombie_children(), 0);
    type("/PPFA1\r");   // the next job alike, the port's file growing
    EXPECT_EQ(read("LPT1.PRN"), job + job);
    EXPECT_TRUE(fs::is_empty(temp.path()));
    type("\"y\r");       // and the sheet takes keys
    EXPECT_EQ(s.text_at(0, 0), "LL0y");
    // Killed, its processes go away as soon as the system has taken them; none prints.
    EXPECT_TRUE(eventually([&] { return hanging.processes_running() == 0; }));
    EXPECT_EQ(hanging.job(), "");
    EXPECT_EQ(zombie_children(), 0);
}

// A job that neither the spooler nor the port's file takes is reported, and its temporary copy
// does not stay behind.
TEST_F(PrinterDevice, AJobNobodyTakesLeavesNoCopy) {
    StandInLp refusing(1);
    TempFolder temp;   // the job's copy is made here
    ScopedEnv env;
    env.set("TMPDIR", temp.path().c_str());
    plat->files().set_device_path("LPT1:", dir.path() / "GONE" / "LPT1.PRN");   // cannot be written
    type("/PPFA1\r");
    EXPECT_EQ(refusing.job(), job);
    EXPECT_EQ(prompt_line(), "Errore 68");
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

// A link at the port's file is never written through, whether there is no spooler or it refused
// the job: the job is dropped with "Errore 75" once the screen stands again, the link and what
// it names stay as they were, and no copy of the job stays behind.
TEST_F(PrinterDevice, ALinkAtThePortsFileIsRefused) {
    for (const bool lp_installed : {false, true}) {
        SCOPED_TRACE(lp_installed ? "lp refuses the job" : "no lp");
        testing_support::OutsideFile outside;
        StandInLp lp(1, lp_installed);
        TempFolder temp;   // the job's copy is made here
        ScopedEnv env;
        env.set("TMPDIR", temp.path().c_str());
        const fs::path port_file = dir.path() / "LPT1.PRN";
        outside.link_from(port_file);
        go(1, 1);
        put(1, 1, "LL0x");
        keys("/PPF" + kEsc);   // a pointed block, so there are marks to clear
        key_code(key::right);
        type("\r");
        EXPECT_EQ(lp.job(), lp_installed ? job_of("B002") : "");
        EXPECT_EQ(prompt_line(), "Errore 75");
        EXPECT_TRUE(outside.unchanged());
        EXPECT_TRUE(fs::is_symlink(port_file));
        EXPECT_TRUE(fs::is_empty(temp.path()));
        EXPECT_EQ(marked_cells(), 0);
        EXPECT_EQ(s.cursor_col, 1);
        EXPECT_EQ(s.cursor_row, 1);
        EXPECT_FALSE(plat->files().is_open(1));
        fs::remove(port_file);
        type("/PPFB2\r");   // without the link the port's file takes the next job
        EXPECT_EQ(read("LPT1.PRN"), job_of("B002"));
        EXPECT_TRUE(testing_support::is_plain_file(port_file));
        fs::remove(port_file);
    }
}

// A named pipe or a device at the port's file is never written to nor waited on: the job is
// dropped with "Errore 75", as for a link there, and the pipe gets nothing.
TEST_F(PrinterDevice, ANamedPipeOrADeviceAtThePortsFileIsRefused) {
    using testing_support::NotPlain;
    for (const auto kind : {NotPlain::pipe, NotPlain::device}) {
        SCOPED_TRACE(NotPlain::name(kind));
        NotPlain not_plain;
        StandInLp no_lp(0, false);
        TempFolder temp;   // the job's copy is made here
        ScopedEnv env;
        env.set("TMPDIR", temp.path().c_str());
        const fs::path port_file = dir.path() / "LPT1.PRN";
        fs::remove(port_file);
        if (!not_plain.plant(kind, port_file)) continue;   // no device nodes here
        type("/PPFA1\r");
        EXPECT_EQ(prompt_line(), "Errore 75");
        EXPECT_EQ(not_plain.sent(), "");
        EXPECT_TRUE(fs::is_empty(temp.path()));
        EXPECT_FALSE(plat->files().is_open(1));
    }
}

}  // namespace
}  // namespace qm::testing_printing
