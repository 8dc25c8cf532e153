/*
 * A bounded, thread-safe queue of key texts, shared by a producer and a reader under one mutex:
 * push adds a key and wakes waiters, poll takes the oldest without waiting, and wait_for blocks
 * until a key waits, the timeout passes or wake() is called.
 */
#include "platform/key_queue.h"

namespace qm {

bool KeyQueue::push(const std::string& key) {
    // An empty key is refused, since poll returns "" to mean that none waits.
    if (key.empty()) return false;
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (keys_.size() >= kCapacity) return false;
        keys_.push_back(key);
    }
    cv_.notify_all();
    return true;
}

std::string KeyQueue::poll() {
    std::lock_guard<std::mutex> lock(mu_);
    if (keys_.empty()) return "";
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

bool KeyQueue::empty() const {
    std::lock_guard<std::mutex> lock(mu_);
    return keys_.empty();
}

size_t KeyQueue::size() const {
    std::lock_guard<std::mutex> lock(mu_);
    return keys_.size();
}

void KeyQueue::clear() {
    std::lock_guard<std::mutex> lock(mu_);
    keys_.clear();
}

bool KeyQueue::wait_for(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mu_);
    cv_.wait_for(lock, timeout, [this] { return !keys_.empty() || woken_; });
    // Clearing the flag keeps an earlier wake() from ending a later wait_for.
    woken_ = false;
    return !keys_.empty();
}

void KeyQueue::wake() {
    {
        std::lock_guard<std::mutex> lock(mu_);
        woken_ = true;
    }
    cv_.notify_all();
}

}  // namespace qm
