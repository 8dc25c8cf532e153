// Sequential files by number, with the item syntax of the programs' data files.
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/plain_files.h"

namespace qm {

enum class FileMode { input, output };

class FileTable {
public:
    explicit FileTable(std::filesystem::path root);
    ~FileTable();
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path map(const std::string& name) const { return map_path(root_, name); }

    // Errors: 53 missing file, 76 missing folder, 70 refused, 64 bad name, 55 number open, 75
    // a folder, a named pipe, a device or anything else that is not a plain file, 7 a file
    // larger than kLargestFile.  A file opened for input is read whole at once, never waiting on
    // what stands at its name (open_plain_file); a link there is followed.
    // A file opened for output is written into a new temporary file of its folder (see
    // open_temp_file) and takes the place of the named file only when close_file has flushed,
    // synced and closed it without fault; an existing file without write permission is refused
    // (70) and stays.  A link at the named file is replaced by a new file of a new file's
    // permission bits, and what it names is neither looked at nor changed; anything else there
    // that is not a plain file is refused (75).
    // The printer devices "LPT1" .. "LPT3" and "PRN" (any case, with or without ":") are the
    // system printer: what is written to them is collected and handed to the print spooler
    // when the file is closed (see close_file).  Read, they give their fallback files.  Other
    // device names ("COM1:") open the file of that name without the colon in the run folder.
    void open_file(const std::string& name, FileMode mode, int number);
    // A number not open: nothing.  Closing a printer job hands its bytes to the spooler
    // ("lp -o raw FILE", lp looked up on the PATH only, started directly); when there is no
    // lp, it refuses the job or it has not ended within the spooler time limit (then it is
    // ended, with what it started, first), the bytes are appended to the device's fallback
    // file (LPTn.PRN; PRN is LPT1).  False only when the spooler refused the job (or ran out of
    // time) or the bytes could not be delivered anywhere.  A link (or a folder) in place of the
    // fallback file is never written through: the job is dropped and error 75 raised.
    // Every step of the closing is checked: a file that could not be written whole raises the
    // error met (61 for a full disk or a file-size limit), its temporary file is removed and
    // the named file stays as it was.
    bool close_file(int number);
    // Closes without keeping what was written (a failed command's file): the temporary file or
    // the printer job is dropped.  Never fails.
    void discard_file(int number);
    void close_all();   // closes every file; failures are dropped
    // Writes bytes as a file opened for output and closed is written: whole or not at all,
    // through a temporary file (open_temp_file); a file there without write permission is
    // replaced all the same, keeping its permission bits.
    void write_whole_file(const std::filesystem::path& path, const std::string& bytes,
                          const std::string& operation);
    // The bytes of the file at path, read as open_file reads a file for input, with its errors.
    std::string read_whole_file(const std::filesystem::path& path, const std::string& operation);
    // Writes bytes over the file `name` in place, for another program to read at once (a
    // scratch exchange, never the user's data): no temporary file, no sync, no rename, but
    // every step checked, with open_file's and close_file's error numbers (70 for a file
    // without write permission, which stays as it was; 61 for a full disk).  A link of that
    // name is never written through, nor a named pipe or a device waited on: each is refused as
    // a folder of that name is (75), before anything is written.
    void write_scratch_file(const std::string& name, const std::string& bytes);
    // Opens the scratch file `name` for reading as `number`, as open_file does, but never
    // through a link of that name (75): what another program left there is read, not a file
    // that a link planted meanwhile names.
    void open_scratch_input(const std::string& name, int number);
    // Fault injection for tests: called before each step of writing a file ("unnamed", "create",
    // "write", "flush", "sync", "link", "close", "rename"); a non-zero errno it returns makes
    // that step fail with it.
    void set_fault_hook(std::function<int(const std::string& step)> hook) { fault_hook_ = std::move(hook); }
    bool is_open(int number) const;

    // Writing (error 52 when the number is not open).
    void write_text(int number, const std::string& bytes);      // unchanged, no quotes
    void write_number(int number, float v);                     // NumberText + one blank
    void write_int(int number, int v);                          // NumberText of integer + one blank
    void write_line_end(int number);                            // CR LF
    // Column (1-based) where the next byte goes, counted from the last line end written.
    int output_column(int number) const;
    // Blanks up to column n of the file's line; a line end first when already past n.
    void tab_to_column(int number, int n);

    // Reading by ItemSyntax (error 62 past the end, 52 not open).
    double read_number_item(int number);          // the number as read (caller narrows)
    int16_t read_int16_item(int number);          // rounded half to even; error 6 outside int16
    float read_single_item(int number);           // error 6 when too large for single
    std::string read_text_item(int number);
    std::string read_line(int number);
    // The same line into out, whose storage is reused (for reading many lines).
    void read_line(int number, std::string& out);
    bool at_end_of_file(int number);

    // Folder operations.
    // Whether a file of that name is there (a folder of that name is none).
    bool exists(const std::string& name) const;
    // Patterns take "*" and "?" in the last component, case ignored ("*.*" also matches names
    // without a point); a last component without them is the one file it names (map_path).
    // Error 53 when nothing matches, the folder missing included.
    void delete_files(const std::string& pattern);
    // The names matching pattern, sorted by bytes; with folders_too the matching subfolders
    // are listed with the files.
    std::vector<std::string> list_files(const std::string& pattern, bool folders_too = false) const;
    void rename_over(const std::string& from, const std::string& to);

    // Printer devices: the fallback file (appended; relative paths below root).
    void set_device_path(const std::string& device, std::filesystem::path target);
    // How long closing a printer job waits for the spooler (30 seconds; tests shorten it).
    void set_spooler_time_limit(std::chrono::milliseconds limit) { spooler_time_limit_ = limit; }

private:
    struct OpenFile;
    OpenFile& get(int number, const char* operation);
    // Error 52 for a number out of range, 55 for one open.
    void check_free_number(int number, const std::string& operation) const;
    // The data of a file read for its items: the plain file at path (open_plain_file with
    // flags) up to its first end-of-file byte 26.
    static std::string read_items_file(const std::filesystem::path& path, int flags,
                                       const std::string& operation);
    std::filesystem::path root_;
    std::map<int, std::unique_ptr<OpenFile>> open_;
    std::map<std::string, std::filesystem::path> devices_;
    std::function<int(const std::string&)> fault_hook_;
    std::chrono::milliseconds spooler_time_limit_{std::chrono::seconds(30)};
    int fault(const char* step) const { return fault_hook_ ? fault_hook_(step) : 0; }
    void finish_output(OpenFile& f, const std::string& operation);
    // Writes bytes into f's open output unless a write failed already; the first failure is
    // kept in f.error, and the file is not kept.
    void write_bytes(OpenFile& f, const std::string& bytes);
    // Writes bytes into f's open output, then finishes it (finish_output).
    void write_and_finish(OpenFile& f, const std::string& bytes, const std::string& operation);
    // Makes the temporary file that every output (open_file, write_whole_file) is written into
    // before it takes the place of f.target, and opens it into f.out.  It is made without a name
    // in the target's folder, and gets one only when it is whole (link_temp_file), just before
    // it is renamed into the target's place; a file system that cannot make a file without a
    // name gets it made under its temporary name at once.  That name is `first`, or when
    // anything at all stands there (a file, a link, a folder, another writer's temporary file),
    // the next free one of the series "NAME.EXT.$$1", "NAME.EXT.$$2", ...: it is taken
    // exclusively, never through a link, and nothing that stands under a name is ever removed,
    // so a writer takes only a name that it made itself, and what a killed writer left only
    // moves the next one along the series.  Its permission bits are f.keep_mode (0: those the
    // system gives a new file), set on the open file.  The errors of open_file, reported for
    // f.target (61 for a full disk or no file left to make, 75 for a series taken through).
    void open_temp_file(OpenFile& f, const std::filesystem::path& first, const std::string& operation);
    // Gives the file made without a name its temporary name (as open_temp_file names it): 0, or
    // the errno that failed.
    int link_temp_file(OpenFile& f);
};

// Gives up file `number` when the scope ends, unless the scope closed it itself: a command that
// an error ends leaves no file of its own open, and what it was writing is not kept.
class FileGivenUp {
public:
    FileGivenUp(FileTable& files, int number) : files_(files), number_(number) {}
    ~FileGivenUp() { files_.discard_file(number_); }
    FileGivenUp(const FileGivenUp&) = delete;
    FileGivenUp& operator=(const FileGivenUp&) = delete;

private:
    FileTable& files_;
    int number_;
};

}  // namespace qm
