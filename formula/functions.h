// The built-in @-functions: one table.  A row gives the function's name as written in a
// formula, how it takes its arguments, what the displays and the status carrying read from its
// presence in a formula, and the routine that computes it; the scanner's codes and their count
// follow from the rows.  Adding a function is one row and one routine in formula/functions.cpp.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct Evaluation;
struct ProgramState;

// How a function takes its arguments.
enum class FunctionArgs : uint8_t {
    name_only,      // no argument list: the rewriting puts the value text in its place
    rewritten,      // the rewriting turns the call into operators and parentheses
    value,          // one value: the operand before the closing ")"
    range,          // a range "A1:A9": the results of the range pass
    digits_value,   // a digit count, ",", then the value (@ROUND)
    key_range,      // a key (a number or a cell), ",", then a range
    rate_range,     // as key_range, the key being a rate that 1 is added to (@NPV)
    two_ranges,     // two ranges of one shape (@DOTPROD)
};

// What a function's presence in a formula means to the displays and the status carrying.
enum FunctionMark : uint16_t {
    kShowsLogical = 1,      // the formula shows TRUE/FALSE (a name-only one: its own name)
    kHidesLogical = 2,      // the formula never shows TRUE/FALSE
    kTestsStatus = 4,       // tests a cell's ERROR/NA: the formula's own value shows as it is
    kCarriesError = 8,      // the formula's cell takes the ERROR status
    kCarriesNa = 16,        // the formula's cell takes the NA status
    kShowsChosenCell = 32,  // a formula starting with it shows the chosen cell's contents
    kPlainValue = 64,       // a value call whose routine reads the operand alone (and fixed
                            // settings, and the digit count the call read) and never fails: a
                            // sweep's lean program may apply it
    kReadsCell = 128,       // a name-only one whose value is the evaluated cell's row or column
    kRangeResult = 256,     // a call whose value is one of the last range pass's results (a
                            // lookup's may mark the evaluated cell NA) and that does nothing
                            // else: a sweep's lean program may apply it
};
constexpr int kFunctionMarks = 9;

// A call's value from its operand (and what its argument reading left in the evaluation).
using FunctionRoutine = double (*)(Evaluation& e, double operand);
// A name-only function's value text in the cell being evaluated.
using NameOnlyValue = std::string (*)(ProgramState& s);

struct BuiltinFunction {
    std::string_view name;   // as written: "@ABS(" for a call, "@PI" for a name-only one
    int16_t code;            // the scanner's code (1 up, the calls in table order); 0 when the
                             // scanner never meets it
    FunctionArgs args;
    uint16_t marks;
    FunctionRoutine compute;       // calls with a code
    NameOnlyValue value_text;      // name-only functions
};

// Every built-in function, the calls first: the call with code k is row k - 1.
std::span<const BuiltinFunction> builtin_functions();

// The call whose name (without "@", with "(") the scanner collected; nullptr when none.
const BuiltinFunction* find_builtin_call(std::string_view collected_name);
// The call with this code; nullptr when none.
const BuiltinFunction* builtin_by_code(int code);

// Questions the displays and the status carrying ask of a formula's text (without its
// three-character prefix for the displays, the stored text for the status).
bool is_logical_formula(std::string_view formula);      // may show TRUE/FALSE
bool tests_cell_status(std::string_view formula);       // uses @ISERROR or @ISNA
// Whether the text names @ERROR (error) or @NA (na): the status its cell takes.
void carried_status(std::string_view text, bool& error, bool& na);
bool shows_chosen_cell(std::string_view formula);       // starts with @LCHOOSE(
bool is_logical_constant(std::string_view formula);     // is "@TRUE" or "@FALSE" alone

// The name-only functions' names ("@PI", ...) in table order.  The rewriting replaces them in
// this order; the block commands' reference scans pass over their letters.
const std::vector<std::string_view>& name_only_function_names();

// An evaluation's calls.
void lookup_function_name(Evaluation& e);
// @ROUND's digit count, read from the text t after its "(" at x: one digit, or the unary minus
// and one digit, then ","; x is left on the ",".  2 without them (x left alone).  Error 5 when
// fewer than two characters follow the "(".
int16_t read_round_digits_at(const std::string& t, int& x);
// v rounded to `digits` decimals as @ROUND rounds it, halves away from zero (in double precision).
double round_to_digits(double v, int digits);
// The code of the external function whose name the scanner collected (with its "("); 0 none.
int external_function_code(const ProgramState& s, std::string_view collected);
void apply_function(Evaluation& e);

// The built-in calls that an outside function of the same name stands in for: bit k for the
// call of code k.
uint64_t shadowed_builtin_calls(const ProgramState& s);

}  // namespace qm
