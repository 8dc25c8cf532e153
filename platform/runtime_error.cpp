/*
 * Gives error numbers the names the platform's report shows, and turns any standard-library
 * exception that reaches a handler into a numbered RuntimeError, so handlers only ever deal with
 * one error type.
 */
#include "platform/runtime_error.h"

#include <new>
#include <stdexcept>

namespace qm {

std::string error_name(int code) {
    switch (code) {
    case err::illegal_function_call: return "Illegal function call";
    case err::overflow: return "Overflow";
    case err::out_of_memory: return "Out of memory";
    case err::subscript_out_of_range: return "Subscript out of range";
    case err::duplicate_definition: return "Duplicate Definition";
    case err::bad_file_name_or_number: return "Bad file name or number";
    case err::file_not_found: return "File not found";
    case err::bad_file_mode: return "Bad file mode";
    case err::file_already_open: return "File already open";
    case err::disk_full: return "Disk full";
    case err::input_past_end: return "Input past end of file";
    case err::bad_file_name: return "Bad file name";
    case err::device_unavailable: return "Device Unavailable";
    case err::permission_denied: return "Permission denied";
    case err::path_file_access: return "Path/File access error";
    case err::path_not_found: return "Path not found";
    case err::invalid_handle: return "Invalid handle";
    // A number without its own case, such as 0 or 11, gets this generic name rather than an empty
    // string.
    default: return "Unprintable error";
    }
}

RuntimeError as_runtime_error(const std::exception& e) {
    // A RuntimeError keeps its own code and operation and is returned as a copy, so the result is
    // the same type whatever the input.
    if (auto* r = dynamic_cast<const RuntimeError*>(&e)) return *r;
    int code = err::illegal_function_call;
    // length_error counts as out of memory, like bad_alloc; a type that matches none of these
    // checks stays error 5.
    if (dynamic_cast<const std::bad_alloc*>(&e) || dynamic_cast<const std::length_error*>(&e))
        code = err::out_of_memory;
    else if (dynamic_cast<const std::out_of_range*>(&e))
        code = err::subscript_out_of_range;
    // The original what() becomes the operation, so the message reads "error 9 in " followed by
    // the original text.
    return RuntimeError(code, e.what());
}

}  // namespace qm
