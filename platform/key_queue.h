// The key queue: at most 15 waiting KeyCode values (one byte, or byte 0 + scan code).
#pragma once
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>

namespace qm {

class KeyQueue {
public:
    static constexpr size_t kCapacity = 15;
    bool push(const std::string& key);          // false when full (key dropped)
    std::string poll();                         // "" when none waits; never waits
    bool empty() const;
    size_t size() const;
    void clear();
    // Waits until a key waits, the timeout passes or wake() is called.  True when a key waits.
    bool wait_for(std::chrono::milliseconds timeout);
    void wake();
private:
    mutable std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::string> keys_;
    bool woken_ = false;
};

// Key codes as texts.
namespace key {
inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline const std::string up = ext(72), down = ext(80), left = ext(75), right = ext(77),
    home = ext(71), end = ext(79), pgup = ext(73), pgdn = ext(81), ins = ext(82), del = ext(83),
    ctrl_home = ext(119), ctrl_end = ext(117);
inline const std::string enter = "\r", esc = "\x1b", backspace = "\b", tab = "\t", ctrl_e = "\x05";
}  // namespace key

}  // namespace qm
