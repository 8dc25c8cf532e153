// A stand-in print spooler: a folder put first on the PATH for the test's lifetime, holding an
// `lp` script that records its arguments (one a line) and appends the bytes of the file it
// was given, then ends with the chosen exit code.  Without a script (installed = false) the
// PATH holds only that empty folder, so no `lp` is found at all.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "tests/support/temp_folder.h"

namespace qm::testing_support {

class StandInLp {
public:
    explicit StandInLp(int exit_code = 0, bool installed = true) {
        const char* old = std::getenv("PATH");
        had_path_ = old != nullptr;
        if (old) old_path_ = old;
        const std::string bin = folder_.path().string();
        if (installed) {
            folder_.write("lp", "#!/bin/sh\n"
                                "printf '%s\\n' \"$@\" >> '" + bin + "/args'\n"
                                "for f in \"$@\"; do last=\"$f\"; done\n"
                                "cat \"$last\" >> '" + bin + "/job'\n"
                                "exit " + std::to_string(exit_code) + "\n");
            chmod((folder_.path() / "lp").c_str(), 0755);
        }
        const std::string path = installed && had_path_ ? bin + ":" + old_path_ : bin;
        setenv("PATH", path.c_str(), 1);
    }
    ~StandInLp() {
        if (had_path_)
            setenv("PATH", old_path_.c_str(), 1);
        else
            unsetenv("PATH");
    }
    StandInLp(const StandInLp&) = delete;
    StandInLp& operator=(const StandInLp&) = delete;

    std::string args() const { return folder_.read("args"); }   // "" when never started
    std::string job() const { return folder_.read("job"); }

private:
    TempFolder folder_;
    std::string old_path_;
    bool had_path_ = false;
};

}  // namespace qm::testing_support
