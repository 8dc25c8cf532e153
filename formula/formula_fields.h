// Program-state fields used only by the formula routines of the worksheet program.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qm {

struct FormulaFields {
    // Scanner.
    float operand_value = 0;       // the operand just read
    int16_t scanned_operator = 0;  // operator code just read, 0 otherwise
    int16_t function_code = 0;     // code of the @-name just read
    std::string function_name;     // the @-name being collected
    int16_t literal_negative = 0;  // 0 or -1: sign of the numeric literal being read
    int formula_x = 0;             // scan position (1-based) in the rewritten text; wide
    int16_t last_ref_col = 0, last_ref_row = 0;       // last reference read; kept between runs
    int16_t range_start_col = 0, range_start_row = 0;
    int16_t range_end_col = 0, range_end_row = 0;
    bool evaluating = false;       // an evaluation is running
    bool sweeping = false;         // a recalculation sweep is running
    bool rewrite_too_long = false; // the rewriting stopped at the length bound
    bool rewrite_read_cell = false;// the rewriting put in the evaluated cell's row or column
    int hash_inlinings = 0;        // "#" references inlined in this evaluation

    // Functions.
    int16_t round_digits = 0;
    std::string external_command_entry;

    // Range pass results (kept until the next pass).
    float range_sum = 0;
    int16_t range_count = 0;
    float range_max = 0, range_min = 0, range_npv = 0;
    int16_t npv_period = 0;
    float range_lookup = 0, range_choose = 0, range_lchoose = 0;
    int16_t lchoose_col = -1, lchoose_row = -1;   // the cell that the last pass chose
    // What the range exchange file must hold: the count line (when the range had a shape)
    // and the values; written out before anything may read the file.
    bool exchange_has_count = false;
    int16_t exchange_count = 0;
    std::vector<float> exchange_values;
    bool exchange_pending = false; // not yet written out
    // A lean formula's range pass in a sweep leaves the maximum, minimum, lookup value and
    // count owed, worked out from exchange_values when the sweep next lets anything read them:
    // the pass's first cell (row * 96 + column) and the step to the next.
    bool range_results_owed = false;
    uint32_t owed_range_first = 0, owed_range_step = 0;
    std::string key_text;
    float key_value = 0;

    // @DOTPROD.
    float dot_product = 0;

    // The exact cell that each cell's @LCHOOSE chose (row * 96 + column; -1 none), so the
    // displays can show that cell whatever the numeric code reads back as.
    std::vector<int32_t> lchoose_target;

    // Rewritten text of each cell, keyed on the exact source text and the inputs the
    // rewriting reads; entry per cell (row * 96 + column).
    struct RewriteCacheEntry {
        std::string source;
        std::string rewritten;
        int16_t col = -1, row = -1, iter = 0, width = 0;
        bool too_long = false;   // the rewriting stopped at the length bound
        bool valid = false;
    };
    std::vector<RewriteCacheEntry> rewrite_cache;
    bool rewrite_uncached = false;   // the rewriting neither reads nor fills the cache

    // Compiled form of each cell's formula (column * 512 + row): the scanner's steps over the
    // rewritten text, worked out once.  Keyed like the rewrite cache, on the text after the "#"
    // inlining; a text the steps do not cover is marked and goes through the scanner.
    struct CompiledStep {
        uint8_t kind = 0;
        bool at_end = false;      // the step's last character ends the text
        int16_t a = 0, b = 0;     // column and row, operator code, function code and name
                                  // length, character
        float value = 0;          // a literal's value
        int32_t resume_x = 0;     // a literal: the scan position where its operator step ran;
                                  // a function: where its name starts in the joined names
    };
    // A lean formula as a sweep runs it: the scanner's levels and operators, which follow from
    // the text alone, worked out once; what is left is reading the operands and combining them.
    // Each step reads its operand (or opens a level, or starts a range) and applies the
    // operator its level holds then.
    struct LeanOp {
        uint8_t code = 0;          // where the operand comes from * 16 + the operator applied
                                   // (0: the level keeps its value)
        uint8_t level = 0;         // the level worked on
        bool own = false;          // a reference to the cell itself
        uint32_t data = 0;         // a reference's cell (row * 96 + column); a literal's value
                                   // (its bits); the operator code a level is left with
    };
    struct CompiledFormula {
        std::string text;                 // the source text, then the function steps' names
        uint32_t source_size = 0;
        // The steps, shared by the cells of one text; none for a text the steps do not cover,
        // and none once a sweep takes the form by its lean program alone (a run that needs
        // them works the form out again).
        std::shared_ptr<const std::vector<CompiledStep>> steps;
        int16_t iter = 0, width = 0;
        bool valid = false;
        bool usable = false;              // false: the text goes through the scanner
        bool lean = false;                // only references, numbers, brackets and operators
                                          // other than "^": the lean run takes it
        bool lean_calls = false;          // calls plain functions: only a sweep's lean program
                                          // takes it (while no outside function is named)
        bool sweepable = false;           // lean or lean with calls, and free of "#": a sweep may
                                          // take the cell straight from its stored text, by its
                                          // lean program
        // The steps, then one entry per level used above 0; shared by the cells of one text
        // unless a reference is the cell's own.
        std::shared_ptr<const std::vector<LeanOp>> lean_ops;
        uint8_t lean_levels = 0;          // the levels used above 0
        int16_t lean_op0 = 0;             // the operator level 0 is left with
        int16_t lean_ref_col = -1, lean_ref_row = -1;   // its last reference (-1: none)
        uint8_t own_status = 0;           // kMarkError / kMarkNa of the text itself
    };
    std::vector<CompiledFormula> compiled_formulas;
    // The last form worked out, for the next cell of the same text (a sheet often holds one
    // formula many times): the form with no reference marked as the cell's own, and what the
    // rewriting left.  Not kept when the rewriting read the cell's position.
    struct CompiledTemplate {
        CompiledFormula form;             // valid: there is one
        std::string rewritten;
        bool too_long = false;
    };
    CompiledTemplate last_compiled;
    // false: every formula goes through the scanner, reading the texts as it goes
    bool use_compiled_formulas = true;

    // What a sweep reads of each cell's text (row * 96 + column), worked out on first use:
    // the texts do not change while it runs.  Empty outside a sweep.
    static constexpr uint8_t kMarkValue = 1;   // the text starts with "V"
    static constexpr uint8_t kMarkError = 2;   // names @ERROR
    static constexpr uint8_t kMarkNa = 4;      // names @NA
    static constexpr uint8_t kMarkKnown = 8;   // the cell's mark is worked out
    std::vector<uint8_t> sweep_marks;
};

}  // namespace qm
