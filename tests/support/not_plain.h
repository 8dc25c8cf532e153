// Things that stand at a file's name without being a plain file: a named pipe, a device, links
// to them.
#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_folder.h"

namespace qm::testing_support {

// What stands at a name that is not a plain file.  A named pipe is held open for reading and
// writing by the test itself, so that a program that opened it would neither wait for the other
// end nor meet its end: what it wrote shows in the pipe, and a read of it never ends.
class NotPlain {
public:
    enum Kind { pipe, link_to_pipe, link_to_device, device };
    NotPlain() = default;
    NotPlain(const NotPlain&) = delete;
    NotPlain& operator=(const NotPlain&) = delete;
    // False when this system does not let the test make a device node.
    bool plant(Kind kind, const std::filesystem::path& at) {
        switch (kind) {
            case pipe: return make_pipe(at);
            case link_to_pipe:
                if (!make_pipe(elsewhere_.path() / "PIPE")) return false;
                std::filesystem::create_symlink(elsewhere_.path() / "PIPE", at);
                return true;
            case link_to_device:
                std::filesystem::create_symlink("/dev/zero", at);
                return true;
            case device: return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;   // null
        }
        return false;
    }
    // What a program wrote into the pipe.
    std::string sent() const {
        std::string bytes;
        char buf[256];
        ssize_t n;
        while (held_ >= 0 && (n = ::read(held_, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
        return bytes;
    }
    ~NotPlain() {
        if (held_ >= 0) ::close(held_);
    }
    static const char* name(Kind kind) {
        const char* names[] = {"a named pipe", "a link to a named pipe", "a link to a device", "a device"};
        return names[kind];
    }

private:
    bool make_pipe(const std::filesystem::path& at) {
        if (::mkfifo(at.c_str(), 0666) != 0) return false;
        held_ = ::open(at.c_str(), O_RDWR | O_NONBLOCK);
        return held_ >= 0;
    }
    TempFolder elsewhere_;
    int held_ = -1;
};

}  // namespace qm::testing_support
