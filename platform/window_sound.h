// The real window's tones.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace qm::win {

// Tones through OpenAL on a thread of their own: play() never waits, a tone asked for while
// one plays is dropped, and without an audio device nothing sounds and nothing fails.
class ToneGenerator {
public:
    ToneGenerator();
    ~ToneGenerator();
    // A square wave of hz for `seconds`, then `silence` seconds in which no other tone starts.
    // False when dropped.
    bool play(double hz, double seconds, double silence = 0.0);
    // Samples of a request (mono 16-bit), for the player and for tests.
    static std::vector<int16_t> samples(double hz, double seconds, double silence, int rate);
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm::win
