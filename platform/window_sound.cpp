// The error tone and the beep through OpenAL Soft, played on a thread of their own.
#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/window_sound.h"

namespace qm::win {

namespace {

struct Request { double hz, seconds, silence; };

class OpenAlOutput : public ToneOutput {
public:
    ~OpenAlOutput() override { close_device(); }

    // Sounds the samples until the library has played them all: how long that takes on a busy
    // machine is the library's affair, so the tone is never cut short by the clock.  Only a
    // device that stalls (still playing well past the tone's length) is stopped.
    void play(const std::vector<int16_t>& pcm, int rate,
              const std::function<bool(std::chrono::milliseconds)>& wait) override {
        if (!tried_device_) open_device();
        if (!source_ || pcm.empty()) return;
        ALuint buf = 0;
        alGenBuffers(1, &buf);
        alBufferData(buf, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buf));
        alSourcePlay(source_);
        const auto length = std::chrono::duration<double>(static_cast<double>(pcm.size()) / rate);
        const auto stalled = std::chrono::steady_clock::now() + length + std::chrono::seconds(2);
        for (;;) {
            ALint state = AL_STOPPED;
            alGetSourcei(source_, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING || std::chrono::steady_clock::now() >= stalled) break;
            if (wait(std::chrono::milliseconds(10))) break;
        }
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteBuffers(1, &buf);
        alGetError();
    }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    ALuint source_ = 0;
    bool tried_device_ = false;

    void open_device() {
        tried_device_ = true;
        // Without an audio device the sound libraries complain on stderr; the program stays
        // silent instead, so their words are kept out of the terminal while the device opens.
        std::fflush(stderr);
        const int saved = dup(STDERR_FILENO);
        const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
        device_ = alcOpenDevice(nullptr);
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
        if (null_fd >= 0) close(null_fd);
        if (!device_) return;
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) { close_device(); return; }
        alGenSources(1, &source_);
        if (alGetError() != AL_NO_ERROR) { source_ = 0; close_device(); }
    }
    void close_device() {
        if (source_) alDeleteSources(1, &source_);
        source_ = 0;
        if (context_) { alcMakeContextCurrent(nullptr); alcDestroyContext(context_); }
        context_ = nullptr;
        if (device_) alcCloseDevice(device_);
        device_ = nullptr;
    }
};

}  // namespace

std::unique_ptr<ToneOutput> openal_output() { return std::make_unique<OpenAlOutput>(); }

struct ToneGenerator::Impl {
    std::mutex mu;
    std::condition_variable cv;
    std::optional<Request> pending;
    bool busy = false;   // a request waits or sounds
    bool stop = false;
    std::unique_ptr<ToneOutput> output;
    std::thread worker;

    // Sleeps at most d; true once the generator is going away.
    bool wait(std::chrono::milliseconds d) {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, d, [&] { return stop; });
    }

    void run() {
        std::unique_lock<std::mutex> lock(mu);
        for (;;) {
            cv.wait(lock, [&] { return stop || pending.has_value(); });
            if (stop) break;
            const Request r = *pending;
            pending.reset();
            lock.unlock();
            if (output)
                output->play(ToneGenerator::samples(r.hz, r.seconds, r.silence, kRate), kRate,
                             [this](std::chrono::milliseconds d) { return wait(d); });
            lock.lock();
            busy = false;
        }
        lock.unlock();
        output.reset();   // the device is closed on the thread that opened it
    }
};

ToneGenerator::ToneGenerator(std::unique_ptr<ToneOutput> output) : impl_(std::make_unique<Impl>()) {
    impl_->output = std::move(output);
    impl_->worker = std::thread([this] { impl_->run(); });
}

ToneGenerator::~ToneGenerator() {
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        impl_->stop = true;
    }
    impl_->cv.notify_all();
    impl_->worker.join();
}

bool ToneGenerator::play(double hz, double seconds, double silence) {
    if (!(hz > 0) || !(seconds > 0)) return false;
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        if (impl_->busy || impl_->stop) return false;
        impl_->busy = true;
        impl_->pending = Request{hz, seconds, std::max(0.0, silence)};
    }
    impl_->cv.notify_all();
    return true;
}

std::vector<int16_t> ToneGenerator::samples(double hz, double seconds, double silence, int rate) {
    if (!(hz > 0) || !(seconds > 0) || rate <= 0) return {};
    seconds = std::min(seconds, 30.0);
    silence = std::clamp(silence, 0.0, 30.0);
    const size_t tone = static_cast<size_t>(std::lround(seconds * rate));
    const size_t quiet = static_cast<size_t>(std::lround(silence * rate));
    std::vector<int16_t> out(tone + quiet, 0);
    constexpr int16_t kLevel = 6000;
    const size_t fade = std::min<size_t>(tone / 2, static_cast<size_t>(rate / 500));   // no clicks
    for (size_t i = 0; i < tone; ++i) {
        const double phase = std::fmod(static_cast<double>(i) * hz / rate, 1.0);
        double v = phase < 0.5 ? kLevel : -kLevel;
        if (i < fade) v *= static_cast<double>(i) / fade;
        else if (tone - i <= fade) v *= static_cast<double>(tone - i) / fade;
        out[i] = static_cast<int16_t>(v);
    }
    return out;
}

}  // namespace qm::win
