// Outside programs started directly (never through a command interpreter).
#pragma once
#include <chrono>
#include <filesystem>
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
    std::optional<int> exit_code;   // as start_and_wait gives it; none when it ran out of time
};

// Starts program as start_and_wait does, in a process group of its own, and waits at most limit
// for it to end.  One that has not ended by then is ended with everything it started (its
// process group: asked to end, then killed) and collected before this returns, so nothing of it
// runs on.
LimitedRun start_and_wait_at_most(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, bool search_path,
                                  std::chrono::milliseconds limit);

// Kills, with what they started, the programs that start_and_wait_at_most is waiting for: the
// program is closing and waits for nothing.  Each such wait then ends at once, as for a program
// that failed.
void end_limited_runs();

}  // namespace qm
