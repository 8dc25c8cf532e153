// The program thread's wake-up call to the real window's main loop.
#include "platform/window_wake.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/window_render.h"

namespace qm::win {

FrameWake::FrameWake() {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe2");
}

FrameWake::~FrameWake() {
    ::close(fds_[0]);
    ::close(fds_[1]);
}

bool FrameWake::wake_if_changed(const TextScreen& screen, uint64_t look, bool always) {
    const uint64_t version = screen.version();
    if (!always && version == woken_version_ && look == woken_look_) return false;
    woken_version_ = version;
    TextScreen::Snapshot snap = screen.snapshot();
    if (!always && look == woken_look_ && same_picture(snap, woken_)) return false;
    woken_ = std::move(snap);
    woken_look_ = look;
    wake();
    return true;
}

void FrameWake::wake() {
    const char byte = 1;
    // A full pipe already holds calls enough: the byte may be dropped.
    [[maybe_unused]] const ssize_t n = ::write(fds_[1], &byte, 1);
}

void FrameWake::take() {
    char buf[64];
    while (::read(fds_[0], buf, sizeof buf) > 0) {
    }
}

}  // namespace qm::win
