// The compiled form of a cell's formula: the steps the scanner takes over its rewritten text,
// worked out once (formula/compiled.cpp), and the lean program a sweep runs for a formula of
// references, numbers, brackets, operators, plain calls and range functions
// (formula/lean_program.cpp, run by formula/lean_sweep.cpp).
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formula/operators.h"

namespace qm {

struct Evaluation;
struct ProgramState;
struct FormulaMemory;

enum class StepKind : uint8_t { function, reference, literal, open, close, operation, bad_character };

// The leading argument (the key) that a call reads from the text before its range, or the
// digit count that @ROUND reads before its value.
enum class KeyKind : uint8_t { none, number, cell, digits };

struct CompiledStep {
    StepKind kind = StepKind::function;
    bool at_end = false;       // the step's last character ends the text
    Operator op = Operator::none;   // an operation's operator
    KeyKind key = KeyKind::none;    // a call's key
    bool rate = false;              // the key is a rate: 1 is added to a cell's value
    int16_t a = 0, b = 0;      // a reference's column and row; a function's code and name
                               // length; a refused character's code
    int16_t key_col = 0, key_row = 0;   // a cell key
    int16_t digits = 0;        // @ROUND's digit count
    float value = 0;           // a literal's value; a number key (a rate with its 1 added)
    int32_t resume_x = 0;      // a literal: the scan position where its operator step ran;
                               // a function: where its name starts in the joined names
};

// A lean formula as a sweep runs it: the scanner's levels and operators, which follow from the
// text alone, worked out once; what is left is reading the operands and combining them.  Each
// entry reads its operand (or opens a level, starts a range, reads a key) and applies the
// operator its level holds then.
enum LeanSource : uint8_t {
    from_reference,
    from_literal,
    from_close,        // the value of the level just closed
    from_zero,         // no operand: an operator step, or the end of the formula
    lean_open,         // opens a level
    lean_range_start,
    from_call,         // the value of the plain call whose level just closed
    from_range_call,   // the value of the range function whose level just closed
    lean_key,          // a range function's key, read before its level opens
    from_round,        // the value of the @ROUND call whose level just closed, at the digit
                       // count it applies (the last one that a call read)
};
// An entry's code: where its operand comes from and the operator applied, one switch value.
constexpr uint8_t lean_code(LeanSource source, Operator op) {
    return static_cast<uint8_t>(source * 16 + static_cast<uint8_t>(op));
}
constexpr LeanSource lean_source(uint8_t code) { return static_cast<LeanSource>(code >> 4); }
// A lean entry's operator beyond the scanner's own: the first operand of a level opened just
// before it, which takes the place of the entry that opens the level (0 plus the operand).
constexpr Operator kOpensLevel = static_cast<Operator>(13);
constexpr Operator lean_operator(uint8_t code) { return static_cast<Operator>(code & 15); }

// How an entry names a cell (its data): not at all, as the cell's index (store_index),
// or counted from the evaluated cell's index (so that one program serves the cells of a
// formula copied down or across).
constexpr uint8_t kNoCell = 0;
constexpr uint8_t kCellAbsolute = 1;
constexpr uint8_t kCellRelative = 2;
constexpr uint8_t kCellBits = 3;
constexpr uint8_t kRateKey = 4;       // a cell key of @NPV: 1 is added to its value
constexpr uint8_t kSumUnused = 8;     // a range whose sum nothing reads at once

struct LeanOp {
    uint8_t code = 0;      // lean_code(source, operator applied)
    uint8_t level = 0;     // the level worked on
    uint8_t bits = 0;      // how data names a cell (kCellBits), kRateKey, kSumUnused
    uint32_t data = 0;     // a reference's or a cell key's cell; a literal's or a number key's
                           // value (its bits); a call's function code (for @ROUND the digit
                           // count it applies, in the low 16 bits); the range operator's end
                           // and a range's start (the last reference read; no cell: the one
                           // the engine's memory holds)
};

struct LeanProgram {
    std::vector<LeanOp> ops;
    uint8_t last_reference_bits = kNoCell;   // the last reference the program reads: its column
    int16_t last_col = 0, last_row = 0;      // and row, or their distance from the cell's
    uint64_t calls = 0;                      // bit k: the program calls the function of code k
    bool range_calls = false;                // it calls range functions
    bool flat = false;                       // every entry reads a reference, a number or nothing
                                             // on level 0 and applies an operator other than ":"
                                             // and "^" (so it never fails)
};

struct CompiledFormula {
    std::string text;                 // the source text, then the function steps' names
    uint32_t source_size = 0;
    // The steps, shared by the cells of one text; none for a text the steps do not cover, and
    // none once a sweep takes the form by its lean program alone (a run that needs them works
    // the form out again).
    std::shared_ptr<const std::vector<CompiledStep>> steps;
    int16_t iter = 0, width = 0;
    bool valid = false;
    bool usable = false;              // false: the text goes through the scanner
    bool lean = false;                // only references, numbers, brackets and operators: the
                                      // lean run of the steps takes it
    bool sweepable = false;           // a lean program covers it and it is free of "#": a sweep
                                      // takes the cell by its sweep entry
    // The lean program (sweepable), shared with the cells before it when it is the same; none
    // for a formula of numbers alone, whose value is `constant`.
    std::shared_ptr<const LeanProgram> program;
    float constant = 0;
};

// The last form worked out, for the next cell of the same text (a sheet often holds one
// formula many times): its steps and what the rewriting left.  Not kept when the rewriting
// read the cell's position.
struct CompiledTemplate {
    CompiledFormula form;             // valid: there is one
    std::string rewritten;
    bool too_long = false;
};

// What a sweep reads of a lean cell (in the order of the compiled forms): its program, or the
// value of a formula of numbers alone.  Made from the cell's compiled form when the sweep meets
// the cell, and forgotten when that form is worked out again or when the cell's text is
// written (the sweep hears of it from the text store's record before it starts), so that the
// sweep takes the cell without reading its text.
constexpr uint64_t kEntryStatusBits = 0xFF;           // the key's low byte: the text's marks
                                                      // (kMarkError, kMarkNa)
constexpr uint64_t kEntryMade = 0x100;                // an entry is there
// The key of an entry without its marks: the iteration count and the column's width that the
// form was worked out with.
constexpr uint64_t entry_key(int16_t iter, int16_t width) {
    return kEntryMade | static_cast<uint64_t>(static_cast<uint16_t>(iter)) << 32 |
           static_cast<uint64_t>(static_cast<uint16_t>(width)) << 48;
}
struct SweepEntry {
    uint64_t key = 0;                       // entry_key and the marks; 0: no entry
    const LeanProgram* program = nullptr;   // nullptr: a formula of numbers alone
    float constant = 0;                     // numbers alone: the value

    uint8_t status() const { return static_cast<uint8_t>(key & kEntryStatusBits); }
    // Whether the entry is there for a column of this key (entry_key).
    bool current(uint64_t column_key) const { return (key & ~kEntryStatusBits) == column_key; }
};

// A stored value cell's formula: the text after its three-character head, one closing "!"
// (the freeze mark) taken off.
struct StoredFormula {
    const char* text;
    size_t length;
    bool freeze;
};
inline StoredFormula stored_formula(const std::string& stored) {
    const size_t length = stored.size() > 3 ? stored.size() - 3 : 0;
    const bool freeze = length > 0 && stored.back() == '!';
    return {stored.data() + (stored.size() - length), length - freeze, freeze};
}

// Whether the n bytes at a and b are the same; short texts are compared a word at a time.
inline bool same_bytes(const char* a, const char* b, size_t n) {
    auto word = [](const char* p, auto w) {
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (size_t k = 0; k + 8 <= n; k += 8)
            if (word(a + k, uint64_t{}) != word(b + k, uint64_t{})) return false;
        return word(a + n - 8, uint64_t{}) == word(b + n - 8, uint64_t{});
    }
    if (n >= 4)
        return word(a, uint32_t{}) == word(b, uint32_t{}) && word(a + n - 4, uint32_t{}) == word(b + n - 4, uint32_t{});
    for (size_t k = 0; k < n; ++k)
        if (a[k] != b[k]) return false;
    return true;
}

// Whether f is the current form of the source text (after the "#" inlining) in a column of
// this width, at this iteration count.
inline bool form_of_source(const CompiledFormula& f, int16_t iter, int16_t width, const char* source,
                           size_t length) {
    return f.valid && f.iter == iter && f.width == width && f.source_size == length &&
           same_bytes(source, f.text.data(), length);
}

// The compiled form of the source text s.work_text (after the "#" inlining) for the cell being
// evaluated, worked out when its inputs changed; nullptr outside the sheet.  A miss rewrites the
// text (leaving the rewritten text in e.text, as the scanner needs it; `rewritten` tells), or
// takes what the last form worked out gave when that was the same text with the same inputs.
// For a sweep's lean run (for_sweep), a form that it takes keeps no steps.
CompiledFormula* compiled_formula(Evaluation& e, bool& rewritten, bool for_sweep = false);
// Runs the steps of f on the evaluation that evaluate_formula set up.
void run_compiled(Evaluation& e, const CompiledFormula& f);
// Lets the steps of f go when a sweep takes it by its lean program alone.
void let_steps_go_if_swept(const FormulaMemory& m, CompiledFormula& f);

}  // namespace qm
