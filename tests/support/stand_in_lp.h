// A stand-in print spooler: an `lp` script first on the PATH that records its arguments (one a
// line) and appends the bytes of the file it was given, then ends with the chosen exit code.
// One that hangs first waits in a process of its own that does not end by itself (a spooler
// that never answers).  Without a script (installed = false) the PATH holds only an empty
// folder, so no `lp` is found.
#pragma once
#include <string>

#include "tests/support/stand_in_program.h"

namespace qm::testing_support {

class StandInLp : public StandInProgram {
public:
    explicit StandInLp(int exit_code = 0, bool installed = true, bool hangs = false)
        : StandInProgram(installed ? "lp" : "",
                         "d=\"$(dirname \"$0\")\"\n" +
                         (hangs ? std::string("sleep 300\n") : std::string()) +
                         "printf '%s\\n' \"$@\" >> \"$d/args\"\n"
                         "for f in \"$@\"; do last=\"$f\"; done\n"
                         "cat \"$last\" >> \"$d/job\"\n"
                         "exit " + std::to_string(exit_code) + "\n") {}

    std::string args() const { return read("args"); }   // "" when never started
    std::string job() const { return read("job"); }
};

}  // namespace qm::testing_support
