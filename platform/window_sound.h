// The real window's tones.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qm::win {

// Where a tone's samples go.  play() sounds mono 16-bit samples at rate to their end; `wait`
// sleeps at most the time given and is true once the tones are going away, which cuts the
// sound short.  Without a device to sound on it returns at once.
class ToneOutput {
public:
    virtual ~ToneOutput() = default;
    virtual void play(const std::vector<int16_t>& pcm, int rate,
                      const std::function<bool(std::chrono::milliseconds)>& wait) = 0;
};

// The sound card through OpenAL Soft, opened at the first tone; silent without an audio device.
std::unique_ptr<ToneOutput> openal_output();

// Tones on a thread of their own: play() never waits, a tone asked for while one sounds is
// dropped, and without an audio device nothing sounds and nothing fails.
class ToneGenerator {
public:
    explicit ToneGenerator(std::unique_ptr<ToneOutput> output = openal_output());
    ~ToneGenerator();
    // A square wave of hz for `seconds`, then `silence` seconds in which no other tone starts.
    // False when dropped.
    bool play(double hz, double seconds, double silence = 0.0);
    // The samples of a request (mono 16-bit) as the output gets them.
    static constexpr int kRate = 22050;
    static std::vector<int16_t> samples(double hz, double seconds, double silence, int rate);
private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qm::win
