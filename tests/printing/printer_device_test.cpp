// Jobs for the printer devices: handed to the print spooler, or kept in the port's file.
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "print_fixture.h"
#include "tests/support/stand_in_lp.h"

namespace qm::testing_printing {
namespace {

using testing_support::StandInLp;
using testing_support::TempFolder;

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

}  // namespace
}  // namespace qm::testing_printing
