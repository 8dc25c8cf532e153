// The compiled form of a cell's formula: the steps the scanner takes over its rewritten text,
// worked out once (formula/compiled.cpp), and the lean program a sweep runs for a formula of
// references, numbers, brackets, operators and plain calls (formula/lean_sweep.cpp).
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

enum class StepKind : uint8_t { function, reference, literal, open, close, operation, bad_character };

struct CompiledStep {
    StepKind kind = StepKind::function;
    bool at_end = false;       // the step's last character ends the text
    Operator op = Operator::none;   // an operation's operator
    int16_t a = 0, b = 0;      // a reference's column and row; a function's code and name
                               // length; a refused character's code
    float value = 0;           // a literal's value
    int32_t resume_x = 0;      // a literal: the scan position where its operator step ran;
                               // a function: where its name starts in the joined names
};

// A lean formula as a sweep runs it: the scanner's levels and operators, which follow from the
// text alone, worked out once; what is left is reading the operands and combining them.  Each
// entry reads its operand (or opens a level, or starts a range) and applies the operator its
// level holds then.
enum LeanSource : uint8_t {
    from_reference,
    from_literal,
    from_close,    // the value of the level just closed
    from_zero,     // no operand: an operator step, or the end of the formula
    lean_open,     // opens a level
    lean_range_start,
    from_call,     // the value of the call whose level just closed
};
// An entry's code: where its operand comes from and the operator applied, one switch value.
constexpr uint8_t lean_code(LeanSource source, Operator op) {
    return static_cast<uint8_t>(source * 16 + static_cast<uint8_t>(op));
}
constexpr LeanSource lean_source(uint8_t code) { return static_cast<LeanSource>(code >> 4); }
constexpr Operator lean_operator(uint8_t code) { return static_cast<Operator>(code & 15); }

struct LeanOp {
    uint8_t code = 0;      // lean_code(source, operator applied)
    uint8_t level = 0;     // the level worked on
    bool own = false;      // a reference to the cell itself
    uint32_t data = 0;     // a reference's cell (row * 96 + column); a literal's value (its
                           // bits); a call's function code; the range operator's end (the
                           // last reference read, kNoReference none)
};
constexpr uint32_t kNoReference = 0xFFFFFFFF;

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
    bool lean = false;                // only references, numbers, brackets and operators other
                                      // than "^": the lean run of the steps takes it
    bool lean_calls = false;          // calls plain functions: only a sweep's lean program takes
                                      // it (while no outside function is named)
    bool sweepable = false;           // lean or lean with calls, and free of "#": a sweep may
                                      // take the cell straight from its stored text, by its lean
                                      // program
    // Shared by the cells of one text unless a reference is the cell's own.
    std::shared_ptr<const std::vector<LeanOp>> lean_ops;
    int16_t lean_ref_col = -1, lean_ref_row = -1;   // its last reference (-1: none)
    uint8_t own_status = 0;           // kMarkError / kMarkNa of the text itself
};

// The last form worked out, for the next cell of the same text (a sheet often holds one
// formula many times): the form with no reference marked as the cell's own, and what the
// rewriting left.  Not kept when the rewriting read the cell's position.
struct CompiledTemplate {
    CompiledFormula form;             // valid: there is one
    std::string rewritten;
    bool too_long = false;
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
void let_steps_go_if_swept(const ProgramState& s, CompiledFormula& f);

// The lean program of the steps (with `target` the evaluated cell's index, for its own
// references): false when a lean run would always give up (brackets that do not match, too
// many levels).  last_reference: the last reference the steps read (kNoReference none).
bool lean_program(const std::vector<CompiledStep>& steps, int target, std::vector<LeanOp>& out,
                  uint32_t& last_reference);
// Marks the references of f's lean program to the cell `target` as its own (none for
// kNoReference); a program that needs no change stays shared.
void mark_own_references(CompiledFormula& f, uint32_t target);

}  // namespace qm
