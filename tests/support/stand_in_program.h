// A stand-in outside program: a folder put first on the PATH for the test's lifetime, holding
// an executable script of the given name and body.  The script's folder is `folder()`, so a
// script can leave what it saw there.  Without a name the PATH holds only that empty folder,
// so no outside program is found at all.  The script exports STAND_IN_FOLDER (its folder), so
// what it starts can be told from other processes (`processes_running`).
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/temp_folder.h"

namespace qm::testing_support {

class StandInProgram {
public:
    StandInProgram(const std::string& name, const std::string& body) {
        const char* old = std::getenv("PATH");
        had_path_ = old != nullptr;
        if (old) old_path_ = old;
        const std::string bin = folder_.path().string();
        if (!name.empty()) {
            folder_.write(name, "#!/bin/sh\nexport STAND_IN_FOLDER='" + bin + "'\n" + body);
            chmod((folder_.path() / name).c_str(), 0755);
        }
        const std::string path = !name.empty() && had_path_ ? bin + ":" + old_path_ : bin;
        setenv("PATH", path.c_str(), 1);
    }
    ~StandInProgram() {
        if (had_path_)
            setenv("PATH", old_path_.c_str(), 1);
        else
            unsetenv("PATH");
    }
    StandInProgram(const StandInProgram&) = delete;
    StandInProgram& operator=(const StandInProgram&) = delete;

    std::string folder() const { return folder_.path().string(); }
    std::string read(const std::string& name) const { return folder_.read(name); }

    // The processes of the stand-in that still run: the script itself (its command line names
    // its folder) and whatever it started (their environment names the folder).  Processes
    // that have ended and wait to be collected hold neither and are not counted.
    int processes_running() const {
        const std::string script = folder() + "/";
        const std::string mark = "STAND_IN_FOLDER=" + folder() + '\0';
        int n = 0;
        std::error_code ec;
        for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
            const std::string pid = it->path().filename().string();
            if (pid.find_first_not_of("0123456789") != std::string::npos || pid == std::to_string(getpid()))
                continue;
            // A process that ends while it is read fails the read (ESRCH, raised by the stream
            // buffer): it is counted as gone.
            auto contents = [&](const char* what) {
                try {
                    std::ifstream in(it->path() / what, std::ios::binary);
                    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                } catch (const std::exception&) {
                    return std::string();
                }
            };
            if (contents("cmdline").find(script) != std::string::npos ||
                (contents("environ") + '\0').find(mark) != std::string::npos)
                ++n;
        }
        return n;
    }

private:
    TempFolder folder_;
    std::string old_path_;
    bool had_path_ = false;
};

}  // namespace qm::testing_support
