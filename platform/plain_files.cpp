// Files opened by name only when they are plain files: never a named pipe or a device waited on
// or read, never a file larger than any the programs write.
#include "platform/plain_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/file_names.h"
#include "platform/runtime_error.h"

namespace fs = std::filesystem;

namespace qm {

namespace {

// Errno for what open_plain_file found that is not a plain file.
int not_plain_error(mode_t mode) {
    if (S_ISDIR(mode)) return EISDIR;
    if (S_ISLNK(mode)) return ELOOP;
    return ENXIO;
}

}  // namespace

int open_plain_file(const fs::path& path, int flags, mode_t mode) {
    struct stat st {};
    errno = 0;
    const int looked = (flags & O_NOFOLLOW) ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
    if (looked == 0 && !S_ISREG(st.st_mode)) {
        errno = not_plain_error(st.st_mode);
        return -1;
    }
    if (looked != 0 && (errno != ENOENT || (flags & O_CREAT) == 0)) return -1;
    // Opened without waiting, in case something else was put at the name meanwhile; a plain
    // file never waits, so the flag goes again once the file is known to be one.
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    int e = 0;
    if (::fstat(fd, &st) != 0)
        e = errno != 0 ? errno : EIO;
    else if (!S_ISREG(st.st_mode))
        e = not_plain_error(st.st_mode);
    if (e != 0) {
        ::close(fd);
        errno = e;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool refused_as_not_plain(int e) { return e == EISDIR || e == ELOOP || e == ENXIO; }

std::string read_plain_file(const fs::path& path, int flags, const std::string& what) {
    const int fd = open_plain_file(path, O_RDONLY | flags);
    if (fd < 0) raise_error(error_number_for(errno, path), what);
    std::string data;
    struct stat st {};
    int e = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (e == 0 && static_cast<std::uintmax_t>(st.st_size) > kLargestFile) e = EFBIG;
    if (e == 0) {
        data.reserve(static_cast<size_t>(st.st_size));
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                e = n < 0 ? errno : 0;
                break;
            }
            // a file that grows while it is read stops at the same bound
            if (data.size() + static_cast<size_t>(n) > kLargestFile) {
                e = EFBIG;
                break;
            }
            data.append(buf, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    if (e == EFBIG) raise_error(err::out_of_memory, what);
    if (e != 0) raise_error(err::path_file_access, what);
    return data;
}

std::FILE* stream_for(int fd, const char* mode) {
    errno = 0;
    std::FILE* stream = ::fdopen(fd, mode);
    if (!stream) {
        const int e = errno != 0 ? errno : EIO;
        ::close(fd);
        errno = e;
    }
    return stream;
}

}  // namespace qm
