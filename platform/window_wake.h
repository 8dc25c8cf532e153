// The program thread's wake-up call to the real window's main loop.
#pragma once
#include <cstdint>

#include "platform/text_screen.h"

namespace qm::win {

// The program thread's call to the window's main loop, through a pipe the loop waits on beside
// the display's connection: once the program has done a key's work and waits for the next key,
// a screen that changed since the last call wakes the window to draw it at once (rather than at
// its next tick); a screen merely rewritten with the same contents wakes nothing, so an idle
// program lets the window sleep.
class FrameWake {
public:
    FrameWake();
    ~FrameWake();
    FrameWake(const FrameWake&) = delete;
    FrameWake& operator=(const FrameWake&) = delete;
    // Readable while a call waits.
    int fd() const { return fds_[0]; }
    // Program thread: wakes the window when the screen looks different from the last call's,
    // when the window's look (font, error report) changed, or `always`.  True when it woke it.
    bool wake_if_changed(const TextScreen& screen, uint64_t look, bool always = false);
    void wake();
    // Window thread: takes every waiting call.
    void take();
private:
    int fds_[2] = {-1, -1};
    uint64_t woken_version_ = ~0ull, woken_look_ = ~0ull;
    TextScreen::Snapshot woken_;
};

}  // namespace qm::win
