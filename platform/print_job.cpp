// Printer jobs: the private spool file that collects a job, its hand-over to the print spooler
// and the port's fallback file it goes to otherwise.
#include "platform/print_job.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <cstdlib>
#include <unistd.h>

#include "platform/plain_files.h"
#include "platform/process.h"
#include "platform/runtime_error.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// Opens the port's file at path for appending, made when missing; a link of that name is never
// followed (ELOOP), a folder is refused (EISDIR), anything else that is not a plain file (a
// named pipe, a device) too, never waited on (ENXIO).  nullptr (errno set) when it cannot be
// opened.
std::FILE* open_appending(const fs::path& path) {
    const int fd = open_plain_file(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
    return fd < 0 ? nullptr : stream_for(fd, "ab");
}

// Appends the bytes of the file from to the file to: 0, or the errno of the first failure.
int append_file(const fs::path& from, const fs::path& to) {
    const int fd = open_plain_file(from, O_RDONLY | O_NOFOLLOW);
    std::FILE* in = fd < 0 ? nullptr : stream_for(fd, "rb");
    if (!in) return errno != 0 ? errno : EIO;
    std::FILE* out = open_appending(to);
    int e = out ? 0 : errno;
    char buf[65536];
    size_t n;
    while (e == 0 && (n = std::fread(buf, 1, sizeof buf, in)) > 0) {
        errno = 0;
        if (std::fwrite(buf, 1, n, out) != n) e = errno != 0 ? errno : EIO;
    }
    if (e == 0 && std::ferror(in)) e = EIO;
    std::fclose(in);
    errno = 0;
    if (out && std::fclose(out) != 0 && e == 0) e = errno != 0 ? errno : EIO;
    return e;
}

}  // namespace

std::FILE* open_spool_file(fs::path& spool) {
    std::error_code ec;
    std::string name = (fs::temp_directory_path(ec) / "quillmor-print-XXXXXX").string();
    errno = 0;
    const int fd = mkstemp(name.data());
    if (fd < 0) return nullptr;
    spool = name;
    std::FILE* out = stream_for(fd, "wb");
    if (!out) {
        const int e = errno;
        ::unlink(spool.c_str());   // made a moment ago, exclusively, for this job
        errno = e;
    }
    return out;
}

bool hand_over_print_job(const fs::path& spool, const fs::path& fallback, const fs::path& dir,
                         std::chrono::milliseconds limit, const std::string& what) {
    const LimitedRun lp = start_and_wait_at_most("lp", {"-o", "raw", spool.string()}, dir, true, limit);
    const bool printed = lp.exit_code == 0;
    const int e = printed ? 0 : append_file(spool, fallback);
    std::error_code ec;
    fs::remove(spool, ec);
    if (refused_as_not_plain(e)) raise_error(err::path_file_access, what);
    return printed || (e == 0 && !lp.started);
}

}  // namespace qm
