// Outside programs started directly (never through a command interpreter).
#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// Starts program with args in folder dir and waits until it ends.  With search_path a name
// without "/" is looked up on the PATH only.  Gives the exit code (-1 when it ended by a
// signal), or nothing when it could not be started.
std::optional<int> start_and_wait(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, bool search_path);

// A program started with a time limit.
struct LimitedRun {
    bool started = false;
    std::optional<int> exit_code;   // as start_and_wait gives it; none while it still runs
    int pid = -1;                   // still running: hand it to let_run_on
    bool still_running() const { return started && !exit_code; }
};

// Starts program as start_and_wait does, but waits at most limit for it to end.
LimitedRun start_and_wait_at_most(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, bool search_path,
                                  std::chrono::milliseconds limit);

// Leaves a program that outran its limit to end on its own: a waiter of its own collects it
// when it ends (so it leaves no zombie) and then runs after_end.
void let_run_on(const LimitedRun& run, std::function<void()> after_end);

}  // namespace qm
