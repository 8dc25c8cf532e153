#include "platform/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

namespace qm {

namespace {

// Starts the program; its process id, or nothing when it could not be started.
std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, bool search_path) {
    std::vector<std::string> argv_s;
    argv_s.push_back(program);
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dir_s = dir.string();
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return std::nullopt;
    posix_spawn_file_actions_addchdir_np(&actions, dir_s.c_str());
    pid_t pid = 0;
    const int rc = search_path ? posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ)
                               : posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return std::nullopt;
    return pid;
}

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits until the process ends; its exit code.
int wait_for_end(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return exit_code_of(status);
}

}  // namespace

std::optional<int> start_and_wait(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, bool search_path) {
    const std::optional<pid_t> pid = spawn(program, args, dir, search_path);
    if (!pid) return std::nullopt;
    return wait_for_end(*pid);
}

LimitedRun start_and_wait_at_most(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir, bool search_path,
                                  std::chrono::milliseconds limit) {
    LimitedRun run;
    const std::optional<pid_t> pid = spawn(program, args, dir, search_path);
    if (!pid) return run;
    run.started = true;
    run.pid = *pid;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Looked at often at first (a quick program is seen at once), then every 50 ms.
    std::chrono::milliseconds step{1};
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(*pid, &status, WNOHANG);
        if (got == *pid) {
            run.exit_code = exit_code_of(status);
            return run;
        }
        if (got < 0 && errno != EINTR) {
            run.exit_code = -1;
            return run;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return run;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline - now));
        step = std::min(step * 2, std::chrono::milliseconds(50));
    }
}

void let_run_on(const LimitedRun& run, std::function<void()> after_end) {
    if (!run.still_running()) return;
    const pid_t pid = run.pid;
    try {
        std::thread([pid, after_end = std::move(after_end)] {
            wait_for_end(pid);
            if (after_end) after_end();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to wait with: the process is collected when the program ends.
    }
}

}  // namespace qm
