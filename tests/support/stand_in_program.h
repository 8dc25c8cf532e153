// A stand-in outside program: a folder put first on the PATH for the test's lifetime, holding
// an executable script of the given name and body.  The script's folder is `folder()`, so a
// script can leave what it saw there.  Without a name the PATH holds only that empty folder,
// so no outside program is found at all.
#pragma once
#include <sys/stat.h>

#include <cstdlib>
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
            folder_.write(name, "#!/bin/sh\n" + body);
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

private:
    TempFolder folder_;
    std::string old_path_;
    bool had_path_ = false;
};

}  // namespace qm::testing_support
