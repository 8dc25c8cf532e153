// Program paths and file names: their mapping to real paths below the run folder, the rules a
// name must keep, wildcard patterns, and the error numbers of the operating system's errors.
#pragma once
#include <filesystem>
#include <string>

namespace qm {

// Maps a program path ("TAVOLK\\NAME.VCC", "C:\\X\\Y", "/X") to a real path below root:
// "\\" becomes "/", a drive letter is dropped, a leading "/" means root; "." is skipped and ".."
// steps back but never above root; an existing component is found by its exact name, else as
// the one entry whose name matches it ignoring case; new names are kept as built.
std::filesystem::path map_path(const std::filesystem::path& root, const std::string& name);

// A name that open_file and delete_files take as one file of a folder: not empty, no control
// character, none of " < > | * ? : \ /.
bool is_plain_file_name(const std::string& name);

// Error 64 (for `operation`) for a program path that names nothing or holds a character no file
// name may have (a control character, " < > |, a ":" after the drive letter; "*" and "?" unless
// wildcards are allowed).
void check_file_name(const std::string& name, const std::string& operation, bool wildcards_allowed);

// Whether name matches the wildcard pattern: "*" any run, "?" one character, case ignored;
// "X.*" also matches "X" without an extension.
bool name_matches(const std::string& pattern, const std::string& name);

// The run-time error number for an operating-system error (errno) met on path: a missing file
// 53, a missing folder 76, refused 70, a bad name 64, anything else 75.
int error_number_for(int os_error, const std::filesystem::path& path);
// The same for an error met while writing: a full disk, a quota or a file-size limit 61.
int write_error_number(int os_error, const std::filesystem::path& path);

}  // namespace qm
