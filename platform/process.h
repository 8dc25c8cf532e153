// Outside programs started directly (never through a command interpreter).
#pragma once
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

}  // namespace qm
