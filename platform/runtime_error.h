// Run-time errors of the programs: a numbered error plus the operation that failed.
#pragma once
#include <stdexcept>
#include <string>

namespace qm {

// Run-time error numbers met by the programs.
namespace err {
constexpr int illegal_function_call = 5;
constexpr int overflow = 6;
constexpr int out_of_memory = 7;
constexpr int subscript_out_of_range = 9;
constexpr int duplicate_definition = 10;
constexpr int bad_file_name_or_number = 52;
constexpr int file_not_found = 53;
constexpr int bad_file_mode = 54;
constexpr int file_already_open = 55;
constexpr int disk_full = 61;
constexpr int input_past_end = 62;
constexpr int bad_file_name = 64;
constexpr int device_unavailable = 68;
constexpr int permission_denied = 70;
constexpr int path_file_access = 75;
constexpr int path_not_found = 76;
constexpr int invalid_handle = 258;
}  // namespace err

struct RuntimeError : std::runtime_error {
    int code;
    std::string operation;   // the platform operation that failed, e.g. "open_file TAVOLK.INI"
    RuntimeError(int c, std::string what_failed)
        : std::runtime_error("error " + std::to_string(c) + " in " + what_failed),
          code(c), operation(std::move(what_failed)) {}
};

// The error's name as the platform's own report gives it ("File not found").
std::string error_name(int code);

// A numbered error for an exception of the standard library that reached a handler: memory
// and length failures are 7, an index out of range 9, anything else 5.
RuntimeError as_runtime_error(const std::exception& e);

[[noreturn]] inline void raise_error(int code, const std::string& operation) {
    throw RuntimeError(code, operation);
}

// Control transfers that are not errors.
struct ProgramClosed {};   // the window was closed: end at once
struct KeysExhausted {};   // headless platform: a wait found no more keys to give
struct ProgramEnded {};    // end_program finished

}  // namespace qm
