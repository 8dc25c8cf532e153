#include "platform/process.h"

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <thread>

namespace qm {

namespace {

// Starts the program; its process id, or nothing when it could not be started.
// With own_group it leads a process group of its own.
std::optional<pid_t> spawn(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, bool search_path, bool own_group = false) {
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
    posix_spawnattr_t attr;
    if (posix_spawnattr_init(&attr) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return std::nullopt;
    }
    if (own_group) {
        posix_spawnattr_setpgroup(&attr, 0);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    }
    pid_t pid = 0;
    const int rc = search_path ? posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                               : posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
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

// Whether the process has ended, without collecting it: while it is not collected its id, and
// so its process group's, cannot be given to another process.
bool has_ended(pid_t pid) {
    siginfo_t info{};
    info.si_pid = 0;
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) < 0) {
        if (errno != EINTR) return true;
    }
    return info.si_pid == pid;
}

// The programs that start_and_wait_at_most waits for, not collected yet (each leads its group).
std::mutex g_limited_mu;
std::set<pid_t> g_limited;

// Collects a limited run that has ended or is being killed: its exit code.
int collect(pid_t pid) {
    {
        std::lock_guard<std::mutex> lock(g_limited_mu);
        g_limited.erase(pid);
    }
    return wait_for_end(pid);
}

// Ends the process group that pid leads: asked to end (SIGTERM), given up to a second to do so,
// then whatever is left of it is killed.
void end_group(pid_t pid) {
    ::kill(-pid, SIGTERM);
    const auto grace_until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!has_ended(pid) && std::chrono::steady_clock::now() < grace_until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::kill(-pid, SIGKILL);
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
    pid_t pid = 0;
    {
        std::lock_guard<std::mutex> lock(g_limited_mu);   // known to end_limited_runs at once
        const std::optional<pid_t> started = spawn(program, args, dir, search_path, true);
        if (!started) return run;
        pid = *started;
        g_limited.insert(pid);
    }
    run.started = true;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Looked at often at first (a quick program is seen at once), then every 50 ms.
    std::chrono::milliseconds step{1};
    for (;;) {
        if (has_ended(pid)) {
            run.exit_code = collect(pid);
            return run;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            end_group(pid);
            collect(pid);
            return run;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(step, deadline - now));
        step = std::min(step * 2, std::chrono::milliseconds(50));
    }
}

void end_limited_runs() {
    std::lock_guard<std::mutex> lock(g_limited_mu);
    for (const pid_t pid : g_limited) ::kill(-pid, SIGKILL);
}

}  // namespace qm
