// Files opened by name only when they are plain files: never a named pipe or a device waited on
// or read, never a file larger than any the programs write.
#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/types.h>

namespace qm {

// No file the programs write is larger: a worksheet of 96 x 512 cells, each cell's text at most
// 16 KB as typed (the longest that copying other cells' texts may make it), which the moving of
// references at most doubles, in records of its cell name and brackets, with the sheet's
// settings.  No file is read that is larger (error 7, before anything is read).
constexpr std::uintmax_t kLargestFile = 96ull * 512 * (32 * 1024 + 64) + 64 * 1024;

// Opens the file at path with the open(2) flags given (O_NOFOLLOW: a link of that name is
// refused), never waiting on what stands there: the name is looked at before it is opened, so
// that a named pipe or a device is never opened, and what was opened is looked at again.  -1
// with errno set when it cannot be opened or is not a plain file (EISDIR for a folder, ELOOP for
// a link refused, ENXIO for anything else: see refused_as_not_plain).  With O_CREAT a missing
// file is made.
int open_plain_file(const std::filesystem::path& path, int flags, mode_t mode = 0666);

// Whether an errno of open_plain_file says that what stands at the name is no plain file.
bool refused_as_not_plain(int os_error);

// The bytes of the plain file at path (open_plain_file with flags), read whole: error 7 for a
// file larger than kLargestFile, before anything is read (and for one that grows past it while
// it is read); the errors of the open by error_number_for; 75 for a failed read.
std::string read_plain_file(const std::filesystem::path& path, int flags, const std::string& operation);

// A stream of mode ("wb", "ab", "rb") on the descriptor fd; when none can be made the
// descriptor is closed and nullptr given, errno set.
std::FILE* stream_for(int fd, const char* mode);

}  // namespace qm
