// The compiled form of the formulas against the plain text-rewriting scanner: two identical
// sheets, one evaluated each way, must agree byte for byte (a NaN of either sign being one NaN)
// in values, flags, the range exchange file as an outside function would read it, the screen
// and whatever else the rest of the program reads of an evaluation.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "formula/memory.h"
#include "screen/grid.h"
#include "screen/prompt_status.h"
#include "tests/formula/formula_fixture.h"

namespace qm::testing_formula {
namespace {

using testing_support::HeadlessSheet;
using testing_support::record_against_texts;

struct Side : HeadlessSheet {
    int run_error = 0;   // the run-time error of the last evaluation or sweep, 0 none
    const bool compiled;

    explicit Side(bool compiled_forms) : compiled(compiled_forms) {
        fresh_sheet();
        s.highlight_fg_color = 0;
        s.highlight_bg_color = 7;
        s.cell_fg = 7;
        formula_memory(s).use_compiled_formulas = compiled;
        // One external function; its program answers with a number made from its entry.
        s.external_function_count = 1;
        s.external_function_table[1] = "XMYF";
        plat->on_run_program = [this](const std::string&, const std::vector<std::string>&) {
            dir.write("ZQDATA.DAT", "42 \r\n");
            return 0;
        };
    }
    void put(const std::string& name, const std::string& text) {
        auto [c, r] = cell_at(name);
        put_used(c, r, text);
    }
    template <class Step>
    static int run(Step&& step) {
        try {
            step();
        } catch (const RuntimeError& e) {
            return e.code;
        }
        return 0;
    }
    void evaluate(const std::string& name, const std::string& formula) {
        put(name, "VG0" + formula);
        evaluate_unstored(name, formula);
    }
    // Evaluates a formula for the cell as value entry does before it stores the text, and
    // stores nothing (as when the entry is refused).
    void evaluate_unstored(const std::string& name, const std::string& formula) {
        auto [c, r] = cell_at(name);
        run_error = run([&] {
            s.work_text = formula;
            s.eval_col = static_cast<int16_t>(c);
            s.eval_row = static_cast<int16_t>(r);
            evaluate_formula(s, {.formula_error = show_formula_error});
        });
    }
    void sweep() {
        run_error = run([&] { recalculate_sheet(s); });
    }
    // The whole program started in the run folder with the shipped files (a start-up, and
    // Clear, make the engine anew: it is told again which way it evaluates).
    void start_program_run() {
        shipped_files();
        start();
        formula_memory(s).use_compiled_formulas = compiled;
    }
    // Keys through the main key loop, from the cursor on cell `name`; Clear starts the
    // program again.
    void command(const std::string& name, const std::vector<std::string>& keys) {
        auto [c, r] = cell_at(name);
        go(c, r);
        for (const std::string& k : keys) {
            if (k.size() == 2 && k[0] == '\0')
                key_code(k);
            else
                plat->type(k);
        }
        if (HeadlessSheet::type("") == "restart") {
            start("");
            formula_memory(s).use_compiled_formulas = compiled;
        }
    }
    // The range exchange file as an outside function started now would read it.
    std::string exchanged() {
        flush_exchange_file(s, formula_memory(s));
        return dir.read("ZQDATA.DAT");
    }
    // The outside functions listed: XMYF shadows no built-in function, the others do.
    void list_outside_functions(const std::vector<std::string>& entries) {
        for (size_t i = 0; i < entries.size(); ++i) s.external_function_table[i + 1] = entries[i];
        s.external_function_count = static_cast<int16_t>(entries.size());
    }
    // Evaluates a formula as the cell CR512 without storing it there: the run-time error.
    int probe(const std::string& formula) {
        return run([&] {
            s.work_text = formula;
            s.eval_col = kSheetCols - 1;
            s.eval_row = kSheetRows - 1;
            evaluate_formula(s, {.formula_error = show_formula_error});
        });
    }
};

class Compiled : public ::testing::Test {
protected:
    Side text{false}, compiled{true};

    template <class F>
    void both(F&& f) {
        f(text);
        f(compiled);
    }
    void sheet() {
        both([](Side& d) {
            d.put("A1", "VG05");
            d.put("A2", "VG02");
            d.put("A3", "VG03");
            d.put("A4", "VG00");
            d.put("B1", "VG04");
            d.put("C1", "VG0-7");
            d.put("B2", "LL0Totale");
            d.put("B3", "VG0@ERROR");
            d.put("B4", "VG0@NA");
            d.put("C2", "VG0A1*2");
            d.put("C3", "VG0B3+1");
            d.put("C4", "VG0B4*2");
            d.put("C5", "VG0C3");
            d.put("D1", "VG01+2*3");
            d.put("D2", "VG0A1:A3");
        });
        sweeps(2);
    }
    void sweeps(int n) {
        for (int k = 0; k < n; ++k) {
            both([](Side& d) { d.sweep(); });
            expect_same("sweep");
            probe_carried_state();
        }
    }
    // What a sweep leaves for the next evaluation: the last range pass's results (a range
    // function without a range reads them: the bounds, the count and the sum, the lookup and
    // the net present value as the pass's own key gave them, the chosen cell) and the last
    // reference (a ":" before any reference starts there, its pass with the key carried).
    void probe_carried_state() {
        for (const char* f : {"@MAX(0)", "@MIN(0)", "@COUNT(0)", "@AVERAGE(0)", "@LOOKUP(1,0)", "@NPV(1,0)",
                              "@CHOOSE(1,0)", "@LCHOOSE(1,0)", ":A1", "@LOOKUP(1,0)"}) {
            EXPECT_EQ(text.probe(f), compiled.probe(f)) << f;
            expect_same(std::string("after a sweep: ") + f);
        }
    }
    // The bits of the values, every NaN as one: the paths may give a NaN of either sign, which
    // nothing tells apart.
    static uint32_t bits(float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return std::isnan(v) ? 0x7FC00000u : b;
    }
    static std::vector<uint32_t> bits(const std::vector<float>& v) {
        std::vector<uint32_t> out(v.size());
        for (size_t k = 0; k < v.size(); ++k) out[k] = bits(v[k]);
        return out;
    }
    // What the routines outside the engine read: values, flags, the evaluation's results and
    // the text it hands back, the chosen cells, the exchange file and the screen.  The state
    // the next evaluation reads shows in the values of the formulas that follow.
    void expect_same(const std::string& what) {
        SCOPED_TRACE(what);
        const ProgramState& a = text.s;
        const ProgramState& b = compiled.s;
        EXPECT_EQ(text.run_error, compiled.run_error);
        EXPECT_TRUE(bits(a.cell_value) == bits(b.cell_value)) << "cell values";
        EXPECT_TRUE(a.cell_flags == b.cell_flags) << "cell flags";
        EXPECT_EQ(bits(a.eval_result), bits(b.eval_result)) << "result";
        EXPECT_EQ(a.eval_error, b.eval_error);
        EXPECT_EQ(a.freeze_flag, b.freeze_flag);
        EXPECT_EQ(a.delta_flag, b.delta_flag);
        EXPECT_EQ(a.skip_external_call, b.skip_external_call);
        if (text.run_error == 0) {
            EXPECT_EQ(a.work_text, b.work_text);
        }
        EXPECT_TRUE(a.lchoose_target == b.lchoose_target) << "chosen cells";
        EXPECT_EQ(text.exchanged(), compiled.exchanged());
        EXPECT_EQ(text.plat->dump(), compiled.plat->dump());
        EXPECT_EQ(record_against_texts(a), "");
        EXPECT_EQ(record_against_texts(b), "");
    }
    void evaluate_each(const std::vector<std::string>& formulas) {
        int k = 0;
        for (const std::string& f : formulas) {
            const std::string where = "E" + std::to_string(k++ % 40 + 1);   // cells reused
            both([&](Side& d) { d.evaluate(where, f); });
            expect_same(f);
            if (::testing::Test::HasFailure()) return;
        }
    }
};

const std::vector<std::string> kTable = {
    // Operators, left to right, literals and their signs.
    "", "1+2*3-4/5", "2^3^2", "10-2-3", "1+1=2", "3>2", "2>3", "2>=2", "3<=2", "2<>2", "1 2",
    "2A1", "2*", "2+", "2/", "5/0", "-5/0", "50%", "10%*3", ".5", "1.2.3", "-A1", "(-A1)",
    "(2*)", "1-+1", "3>-1", " 1 + 2 ", "A1*-1", "--3", "2*-(3)", "1E5", "1.5E-3", "2E+2",
    "123456.7", "0.001", "99999999999", "1E39*1E39", "(-8)^(1/3)", "2^200", "-", "%", ".",
    "5.", "5%", "5.%", "A1%",
    // References and ranges.
    "A1+B1", "A1+A2", "A1:A3+1", "1+A1:A3", "A1:A3", "A3:A1", "A1:C1", "A1:C3", ":A3", "A1:",
    "A65537", "A0", "A513", "CR512", "CS1", "ZZ1", "A", "B2", "B3", "B4", "C3+C4", "E1",
    // Every function.
    "@ABS(-4)", "@EXP(2)", "@EXP(89)", "@INT(-2.5)", "@LN(0)", "@LN(2)", "@LOG10(1000)",
    "@SQRT(-1)", "@SQRT(2)", "@SIN(30)", "@COS(60)", "@TAN(90)", "@TAN(45)", "@ATAN(1)",
    "@ASIN(1)", "@ASIN(.5)", "@ACOS(-1)", "@ACOS(.2)", "@SGN(C1)", "@ROUND(2,3.14159)",
    "@ROUND(-1,1234)", "@ROUND(5.5)", "@SUM(A1:A3)", "@SUM(A1:A3,B1,2)", "@SUM(A1",
    "@AVERAGE(A1:A3)", "@AVERAGE(A5:A4)", "@MAX(A1:A3)", "@MIN(A1:C1)", "@COUNT(A1:B1)",
    "@COUNT(B1:B4)", "@NPV(.1,A1:A3)", "@NPV(A2,A1:A3)", "@LOOKUP(2.5,A1:A3)",
    "@LOOKUP(1,A1:A3)", "@CHOOSE(2,A1:A3)", "@CHOOSE(9,A1:A3)", "@CHOOSE(A2,A1:C1)",
    "@LOOKUP(,A1:A3)", "@NPV(,A1:A3)", "@LOOKUP(B3,A1:C3)", "@LOOKUP(A2,:A3)+@MAX(A3)",
    "@CHOOSE(A1,A1:A3):A2", "@COUNT(A1:A3)*@AVERAGE(B1:B4)-@MIN(1)",
    "@NOT(0)", "@NOT(A1)", "@ISERROR(B3)", "@ISERROR(A1)", "@ISNA(B4)", "@ISNA(C4)",
    "@LCHOOSE(2,A1:A3)", "@LCHOOSE(7,A1:A3)", "@DELTA(A1-5)", "@DELTA(3)", "@FACT(5)",
    "@FACT(34)", "@FACT(2.5)", "@DOTPROD(A1:A3,B1:B3)", "@DOTPROD(A1:A3,B1:C1)",
    "@IF(A1>0,1,2)", "@IF(A1>0,@IF(B1>0,1,2),3)", "@IF(1,2)", "@IF(1,2,3", "@IF(A1,B3,2)",
    "@MOD(7,3)", "@MOD(-7,3)", "@MOD(7,0)", "@MOD(7", "@MOD(7,3)*@MOD(8,5)", "@OR(0,A1)",
    "@AND(1,0)", "@AND(1,1,1)", "@OR(0,0", "@PI", "@PI*2", "@ERROR", "@ERROR+1", "@NA",
    "@NA*2", "@TRUE", "@FALSE", "@ROW", "@COL", "@ROW*100+@COL", "@ITERCNT", "@WIDTH",
    "@MYF(3)", "@MYF(A1:A3)", "@ABS(@MYF(1))", "@NOSUCH(1)", "@", "@ABS", "@ABS(", "@ ABS(-2)",
    // Hash references, freezing, errors.
    "C2#", "C2#+1", "A1#*2", "B3#", "C2#+C3#", "A1+1!", "!", "A1!+1",
    "((((((((((((((((((((((1))))))))))))))))))))))", "(1", "1)", "1))", "A1,B1", "$5", "\"x\"",
    "1+#", "a1", "A1+b1",
    // Only references, numbers, brackets and operators (the lean run), with its ways out.
    "(A1+2)*(B1-3)/C1>=A2", "B3*2+B4", "C3-C4", "(A1:A3)+(B1:C1)", "A1:A3:B1", "1+(2", "A1:C3+1",
    "((A1))", "A2/(A4)", "(((((((((((((((((((((A1)))))))))))))))))))))", "2*(3", "4)+1",
    // @ROUND's digit count as its call reads it, and powers.
    "@ROUND(0,2.5)", "@ROUND(0,-2.5)", "@ROUND(9,1E30)", "@ROUND(-9,10^39)", "@ROUND(-5,123456789)",
    "@ROUND(1,@ROUND(3,A1/7))", "@ROUND(A,B1)", "@ROUND(-,1)", "@ROUND(1", "@ROUND(12", "@ROUND(",
    "@ROUND(1,2,3)", "@ROUND(2,A1:A3)", "@ROUND(2,C1^2)*@ROUND(-1,A1)", "@ROUND(2,C1^0.5)", "2^-1",
    "(-8)^3", "0^-1", "0^0", "A1^0.5", "C1^0.5", "C1^2", "(C1)^(-1)", "10^39", "10^39-10^39", "A1^40",
    "A1^-40", "2^A1^0.5", "(A1:A3)^2", "(A1+1)^(A2/3)*A3", "1.5^-0.5+C1^-3",
};

TEST_F(Compiled, TableEvaluatedOneByOne) {
    sheet();
    evaluate_each(kTable);
}

TEST_F(Compiled, TableSweptAsASheet) {
    sheet();
    // Column F onwards; formulas that end a sweep with a run-time error are left out.
    std::vector<std::string> kept;
    for (const std::string& f : kTable) {
        text.evaluate("Z500", f);
        if (text.run_error == 0) kept.push_back(f);
    }
    both([&](Side& d) {
        d.put("Z500", "");
        for (size_t n = 0; n < kept.size(); ++n)
            d.put(std::string(1, static_cast<char>('F' + n / 60)) + std::to_string(n % 60 + 1), "VG0" + kept[n]);
    });
    sweeps(2);
    EXPECT_EQ(compiled.run_error, 0);
    // Plain calls run by the sweep's lean programs when no outside function is named.
    both([](Side& d) { d.s.external_function_count = 0; });
    sweeps(2);
    // Most of them run compiled.
    size_t usable = 0, lean = 0;
    for (const auto& f : formula_memory(compiled.s).compiled_formulas) {
        usable += f.valid && f.usable;
        lean += f.valid && f.usable && f.lean;
    }
    EXPECT_GT(usable, kept.size() * 3 / 4);
    EXPECT_GT(lean, kept.size() / 4);
}

TEST_F(Compiled, InputsOfTheRewritingChangeTheCompiledForm) {
    sheet();
    both([](Side& d) {
        d.put("G1", "VG0@ITERCNT*10+@WIDTH");
        d.put("G2", "VG0C2#+1");
        d.put("G3", "VG0@ROW+@COL");
        d.put("G4", "VG0A1+A2");
    });
    sweeps(1);
    both([](Side& d) {
        d.s.iteration_count = 3;   // @ITERCNT
        d.s.width_of(6) = 14;      // @WIDTH in column G
        d.put("C2", "VG0A1*3");    // what "#" copies
        d.put("G4", "VG0A1-A2");   // the cell's own text
    });
    sweeps(1);
    EXPECT_EQ(compiled.s.value_at(6, 0), 44.0f);
    EXPECT_EQ(compiled.s.value_at(6, 1), 16.0f);
    EXPECT_EQ(compiled.s.value_at(6, 3), 3.0f);
    // The same text moved to another cell reads its new position; so does the same text in
    // the next cells, while a text that reads no position is worked out once for them.
    both([](Side& d) {
        d.put("H9", "VG0@ROW+@COL");
        d.put("G3", "VG0@ROW+@COL!");
        for (const char* cell : {"I1", "I2", "I3"}) d.put(cell, "VG0@ROW*10+@COL");
        for (const char* cell : {"I4", "I5", "I6"}) d.put(cell, "VG0@NOT(I5)+@PI+B4");
    });
    sweeps(3);
    EXPECT_EQ(compiled.s.value_at(8, 2), 39.0f);
    EXPECT_EQ(compiled.s.value_at(7, 8), 17.0f);
}

// A sweep takes lean cells straight from their texts and owes their text to the state until
// something reads it: runs of them between other cells, ways out in the middle (a formula
// error, a bad range, a run-time error), cells outside the shown window last, both orders.
TEST_F(Compiled, RunsOfLeanCellsBetweenOthers) {
    sheet();
    // A formula whose sweep stops with a run-time error.
    std::string stops;
    for (const std::string& f : kTable) {
        text.evaluate("Z500", f);
        if (text.run_error != 0) {
            stops = f;
            break;
        }
    }
    ASSERT_FALSE(stops.empty());
    both([](Side& d) {
        d.put("Z500", "");
        d.put("F1", "VG0A1+A2");
        d.put("F2", "VG0(A1:A3)");
        d.put("F3", "VG0@SUM(A1:A3)");
        d.put("F4", "VG0B3*2+B4");      // ERROR and NA carried
        d.put("F5", "VG0F5+1");         // itself
        d.put("F6", "VG0A1-A2!");       // frozen
        d.put("F7", "VG0@ISNA(A1)+A1"); // not lean
        d.put("F8", "VG0A2/A4");
        d.put("F9", "VG01+(2");         // a formula error
        d.put("F10", "VG0A1:C3+1");     // a range of no shape
        d.put("F11", "VG0(B1:C1)*2");
        d.put("F12", "V@0A1+A2");       // a head that names something
        d.put("F13", "VG0@NA+A1");
        d.put("F14", "VG0:A3");
        d.put("F15", "VG0C2#+1");
        d.put("F16", "VG0A1+A2");
        d.put("G40", "VG0(A1:A3)-A1");  // below the shown rows, the last cell
        d.put("G41", "VG0A3*A2");
        d.put("G42", "VG0(A1:A3)+(A1:C3)");  // one range pass, then a range of no shape
        d.put("G43", "VG0(B1:B4)");          // the last: the range results it leaves
        d.put("G44", "VG0@NOT(A1>2)*@ABS(C1)+@SGN(B4)");   // plain calls
        d.put("G45", "VG0(A1:A3)+@INT(A1/3):A2");          // a call before a range operator
        d.put("G46", "VG0@ROUND(1,(A1:A3)^0.5)+A2^-1");     // a rounded power
    });
    sweeps(2);
    both([](Side& d) { d.s.calc_by_rows = 1; });
    sweeps(2);
    both([](Side& d) { d.s.calc_by_rows = 0; });
    // Evaluations after a sweep read what it left; a lean cell evaluated on its own again
    // (its form worked out anew).
    evaluate_each({":A3", "A1:", "B2", "A1+A2"});
    both([](Side& d) { d.evaluate("F2", "(A1:A3)"); });
    expect_same("lean cell on its own");
    both([&](Side& d) { d.put("F12", "VG0" + stops); });
    sweeps(1);
    EXPECT_NE(compiled.run_error, 0);
    both([](Side& d) { d.put("F12", "VG0A1"); });
    sweeps(2);
    // Lean cells taken by the sweep, the others by the evaluator; calls only while no outside
    // function of the same name may stand in for them.
    const auto& forms = formula_memory(compiled.s).compiled_formulas;
    EXPECT_TRUE(forms[store_index(5, 0)].sweepable);
    EXPECT_TRUE(forms[store_index(5, 2)].sweepable);
    EXPECT_FALSE(forms[store_index(5, 6)].sweepable);
    const auto& calls = forms[store_index(6, 43)];
    EXPECT_TRUE(calls.sweepable && calls.program && calls.program->calls && !calls.steps);
    both([](Side& d) { d.list_outside_functions({"XMYF", "XNOT"}); });
    sweeps(2);
    EXPECT_TRUE(calls.sweepable && calls.steps);
    both([](Side& d) {
        d.s.external_function_count = 0;
        d.put("G47", "VG0@ABS(G44-9)");
    });
    sweeps(3);
    EXPECT_TRUE(forms[store_index(6, 45)].sweepable);
    const auto& later = forms[store_index(6, 46)];
    EXPECT_TRUE(later.sweepable && !later.steps);
    both([](Side& d) { d.s.calc_by_rows = 1; });
    sweeps(2);
}

// A power of a negative number to a fractional exponent (error 5) in the middle of a sweep, in a
// formula copied down a column that works out for the cells above it: the sweep stops there,
// with what it did up to then the same both ways, in either order.
TEST_F(Compiled, PowerThatFailsStopsTheSweep) {
    sheet();
    both([](Side& d) {
        for (int r = 1; r <= 30; ++r) {
            const std::string row = std::to_string(r);
            d.put("H" + row, "VG0" + std::to_string(10 - r));
            d.put("I" + row, "VG0@ROUND(3,(H" + row + "+H1)^0.5)");
            d.put("J" + row, "VG0(H" + row + "+2)^1.5*I" + row);
        }
    });
    for (int rows = 0; rows <= 1; ++rows) {
        both([&](Side& d) { d.s.calc_by_rows = static_cast<int16_t>(rows); });
        sweeps(2);
        EXPECT_EQ(compiled.run_error, 5);
    }
    // Once no cell fails the sweep goes through.
    both([](Side& d) {
        d.s.calc_by_rows = 0;
        for (int r = 13; r <= 30; ++r) d.put("J" + std::to_string(r), "VG0" + std::to_string(r));
        for (int r = 20; r <= 30; ++r) d.put("I" + std::to_string(r), "LL0x");
    });
    sweeps(2);
    EXPECT_EQ(compiled.run_error, 0);
}

// Random formulas from the pieces the scanner knows, and some it refuses.
TEST_F(Compiled, GeneratedFormulas) {
    sheet();
    static const char* const pieces[] = {
        "A1", "A2", "A3", "B1", "B3", "B4", "C2", "C3", "A0", "A600", "CR512", "D2", "E3",
        "1", "2.5", ".5", "0", "10%", "1E5", "3E-2", "99999", "@PI", "@ROW", "@COL", "@ERROR",
        "@NA", "@TRUE", "@FALSE", "@ITERCNT", "@WIDTH", "+", "-", "*", "/", "^", ":", ">", "<",
        "=", ">=", "<=", "<>", "(", ")", ")", ",", " ", "@ABS(", "@INT(", "@SUM(", "@IF(",
        "@MOD(", "@OR(", "@AND(", "@NOT(", "@ISERROR(", "@ISNA(", "@MAX(", "@COUNT(",
        "@AVERAGE(", "@SQRT(", "@LN(", "@EXP(", "@FACT(", "@DELTA(", "@ROUND(", "@CHOOSE(",
        "@LOOKUP(", "@LCHOOSE(", "@MYF(", "@XX(", "#", "!", "$", "..", "E", "@ROUND(2,", "@ROUND(-3,",
        "^.5", "^-1", "^(1/3)"};
    std::mt19937 rng(19);
    std::uniform_int_distribution<int> length(1, 12);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(pieces)) - 1);
    std::vector<std::string> formulas;
    for (int n = 0; n < 3000; ++n) {
        std::string f;
        for (int k = length(rng); k > 0; --k) f += pieces[pick(rng)];
        formulas.push_back(f);
    }
    evaluate_each(formulas);
    // The first 200 of them swept as a sheet, twice.
    both([&](Side& d) {
        for (int n = 0; n < 200; ++n)
            d.put("J" + std::to_string(n + 1), "VG0" + formulas[static_cast<size_t>(n)]);
    });
    sweeps(2);
    both([](Side& d) { d.s.external_function_count = 0; });
    sweeps(2);
}

// Sheets of the kinds people make: formulas that differ from cell to cell as Replicate makes
// them (relative references, a chain through every column), lookups with number and cell keys,
// @AVERAGE, @MAX, @MIN and @COUNT over moving ranges, labels and numbers among formulas, nested
// @IF, blocks of rows and columns and reversed ranges among range passes that later cells read;
// swept by columns and by rows, with cells changed between sweeps, with the outside-function
// list, with outside functions named like built-in ones, and without a list.
TEST_F(Compiled, GeneratedSheetsOfManyKinds) {
    constexpr int kCols = 14, kRows = 36;
    auto name = [](int c, int r) { return column_letters(static_cast<int16_t>(c)) + std::to_string(r + 1); };
    auto range = [&](int c, int r0, int r1) { return name(c, r0) + ":" + name(c, r1); };
    // The text of cell (c, r) from column B on; column A holds small numbers.
    using Kind = std::function<std::string(int c, int r)>;
    const std::vector<std::pair<std::string, Kind>> kinds = {
        {"relrefs", [&](int c, int r) {
             return r == 0 ? "VG0" + name(c - 1, 0) + "/2" : "VG0(" + name(c - 1, r) + "+" + name(c, r - 1) + ")/2";
         }},
        {"chain", [&](int c, int r) { return "VG0" + name(c - 1, r) + "+1"; }},
        {"lookup", [&](int c, int r) {
             switch (c % 5) {
                 case 0: return "VG0@LOOKUP(" + name(0, r) + "," + range(0, 0, 19) + ")";
                 case 1: return "VG0@LOOKUP(3," + range(0, r / 2, r / 2 + 9) + ")*2";
                 case 2: return "VG0@CHOOSE(" + name(0, r) + "," + range(1, 0, 9) + ")";
                 case 3: return "VG0@NPV(" + name(0, r) + "," + range(0, 0, 4) + ")+@NPV(10%," + range(0, r, r + 2) + ")";
                 default: return "VG01+@LOOKUP(" + name(c - 1, r) + "," + name(0, 0) + ":" + name(c - 2, 0) + ")";
             }
         }},
        {"avgmax", [&](int c, int r) {
             if (r < 10) return "VG0" + std::to_string((r * c) % 7 - 3);
             static const char* const fns[] = {"@AVERAGE", "@MAX", "@MIN", "@COUNT"};
             return "VG0" + std::string(fns[c % 4]) + "(" + range(c, r - 10, r - 1) + ")";
         }},
        {"mixed", [&](int c, int r) {
             switch ((c - 1) % 4) {
                 case 0: return (r % 7 == 3 ? "LL0@NA" : "LL0Item") + std::to_string(r + 1);
                 case 1: return "VG0" + std::to_string(r + 1);
                 case 2: return r % 9 == 4 ? std::string("VG0@ERROR") : "VG0" + std::to_string(c);
                 default: return "VG0" + name(c - 2, r) + "*" + name(c - 1, r) + (r % 11 == 5 ? "+@NA" : "");
             }
         }},
        {"nestedif", [&](int c, int r) {
             return "VG0@IF(" + name(0, r) + ">3,@IF(" + name(c - 1, r) + ">0,1,2),3)+@ABS(-" + name(0, r) + ")";
         }},
        // Range functions over column ranges of numbers, labels and empty cells (their results
        // owed by the lean passes), then blocks of rows and columns (after passes of their own
        // formula) and reversed ranges, then calls that read the last pass.
        {"blocks", [&](int c, int r) {
             if (r % 7 == 6) return std::string("LL0Note");
             const std::string reader = c % 2 ? "VG0@COUNT(0)" : "VG0@AVERAGE(0)";
             switch ((c + r) % 8) {
                 case 0: return "VG0@SUM(" + range(0, kRows - 3 + c % 3, kRows + 1) + ")";
                 case 1: {   // a block; or the last pass read (its choice the status), a pass, a block
                     const std::string block = name(c - 1, r) + ":" + name(c + 1, r + 4);
                     return c % 2 ? "VG0@NA*0+@CHOOSE(2,0)+@COUNT(" + range(c - 1, r, r) + ")+@SUM(" + block + ")"
                                  : "VG0@SUM(" + block + ")";
                 }
                 case 2: return reader;
                 case 3:
                     return c % 2 ? "VG0@AVERAGE(" + name(c - 1, r + 2) + ".." + name(c - 1, r) + ")"
                                  : "VG0@MIN(" + name(c, r + 1) + ":" + name(0, r + 1) + ")+@CHOOSE(2,0)";
                 case 4: return std::string(c % 2 ? "VG0@MAX(0)-@MIN(0)" : "VG0@LOOKUP(1,0)+@NPV(2,0)");
                 case 5: return "VG0(" + range(0, kRows - 4 + c % 4, kRows + 1) + ")";
                 case 6:
                     return "VG0@DOTPROD(" + name(c - 1, r) + ":" + name(c + 1, r + 2) + "," + range(c, r, r + 2) + ")";
                 default: return reader;
             }
         }},
        // Random shapes in random functions: one column or row, either way round, blocks,
        // ".." and ":" mixed, keys before them, ranges inside brackets and operators, and
        // calls without a range of their own.
        {"shapes", [&](int c, int r) {
             std::mt19937 cell_rng(static_cast<unsigned>(c * 1000 + r));
             auto pick = [&](int n) { return static_cast<int>(cell_rng() % static_cast<unsigned>(n)); };
             if (pick(6) == 0) return std::string(pick(2) ? "LL0Note" : "");
             // Rows past the sheet's last hold nothing.
             auto cell = [&] { return name(pick(kCols), pick(kRows + 4)); };
             auto shape = [&]() -> std::string {
                 const int c0 = pick(kCols), r0 = pick(kRows + 4), len = pick(5);
                 const char* join = pick(2) ? ":" : "..";
                 switch (pick(7)) {
                     case 0: return name(c0, r0) + join + name(c0, std::min(r0 + len, kRows + 3));
                     case 1: return name(c0, std::min(r0 + len, kRows + 3)) + join + name(c0, r0);
                     case 2: return name(c0, r0) + join + name(std::min(c0 + len, kCols - 1), r0);
                     case 3: return name(std::min(c0 + len, kCols - 1), r0) + join + name(c0, r0);
                     case 4: return cell() + join + cell();
                     case 5: return name(c0, r0) + ".." + name(c0, std::min(r0 + len, kRows + 3)) + ":" + cell();
                     default: return "0";
                 }
             };
             static const char* const calls[] = {"@SUM(", "@AVERAGE(", "@MAX(", "@MIN(", "@COUNT(", "(",
                                                 "@LOOKUP(3,", "@NPV(5%,", "@CHOOSE(2,", "@LOOKUP(A3,",
                                                 "@CHOOSE(A2,", "@NOT(", "@ABS(", "@DOTPROD("};
             static const char* const ops[] = {"+", "-", "*", ">"};
             std::string f = "VG0";
             for (int k = pick(3); k >= 0; --k) {
                 if (f.size() > 3) f += ops[pick(4)];
                 // A @DOTPROD reads its first range from the formula's tenth character.
                 const std::string call = calls[pick(static_cast<int>(std::size(calls)) - (f.size() > 3))];
                 if (call == "@DOTPROD(") {   // two ranges
                     std::string first = shape(), second = shape();
                     while (first == "0") first = shape();
                     while (second == "0") second = shape();
                     f += call + first + "," + second + ")";
                 } else {
                     f += call + shape() + ")";
                 }
             }
             return f;
         }},
        // Keys that stay from one call into the range passes after it (a @CHOOSE, @LOOKUP or
        // @NPV key of 1 or more chooses a cell in every later pass that reaches that far, the
        // lean passes' choices owed), and @LCHOOSE cells, on the screen and read by others,
        // that show their own choice or the one of the last pass.
        {"keys", [&](int c, int r) {
             const std::string a = name(0, r), column = range(1, 0, kRows - 1);
             switch (c % 7) {
                 case 1: return "VG0@CHOOSE(" + a + "," + range(0, 0, 6) + ")";
                 case 2:
                     switch (r % 3) {
                         case 0: return std::string("VG0@LCHOOSE(1,0)");
                         case 1: return "VG0@LCHOOSE(" + a + "," + range(3, 0, 9) + ")";
                         default: return "VG0@LCHOOSE(2," + range(1, r, std::min(r + 2, kRows - 1)) + ")";
                     }
                 case 3: return "VG0@SUM(" + column + ")";
                 case 4:
                     return "VG0@LOOKUP(" + name(c - 1, r) + "," + range(0, 0, 19) + ")*2+@NPV(0.01," +
                            range(0, r, std::min(r + 4, kRows - 1)) + ")";
                 case 5: return r % 2 ? "VG0@LCHOOSE(1,0)" : "VG0@LCHOOSE(" + a + "," + name(4, 0) + ":" + name(12, 0) + ")";
                 case 6: return "VG0" + name(2, r) + "+" + name(5, r) + "+@MAX(" + range(c - 1, 0, kRows - 1) + ")";
                 default: return "VG0@NPV(0.01," + range(c - 1, 0, 11) + ")+@SUM(" + range(3, 0, kRows - 1) + ")";
             }
         }},
        {"same", [&](int, int r) { return r < 18 ? std::string("VG0A1+A2") : "VG0(" + name(0, r) + ":" + name(0, r - 3) + ")*2"; }},
        // Rounding at every digit count (-9 to 9, none, nested, halves), of references,
        // ranges and powers.
        {"round", [&](int c, int r) {
             const std::string digits = std::to_string((c * 5 + r) % 19 - 9);
             const std::string a = name(0, r), left = name(c - 1, r);
             switch ((c + r) % 6) {
                 case 0: return "VG0@ROUND(" + digits + "," + left + "*1.005+" + a + "/8)";
                 case 1: return "VG0@ROUND(" + left + "/3)";
                 case 2: return "VG0@ROUND(0," + a + "/2)+@ROUND(-1," + left + "*" + a + ")";
                 case 3: return "VG0@ROUND(1,@ROUND(" + digits + "," + left + "/7)*3)-" + a;
                 case 4: return "VG0@ROUND(" + digits + ",@AVERAGE(" + range(0, r / 2, r / 2 + 3) + ")^2)";
                 default: return "VG0" + a + "*1E30*@ROUND(9," + left + "^3)";   // overflows
             }
         }},
        // Powers: negative and fractional exponents, negative bases with whole exponents, 0 to
        // a negative power, overflow to infinity (shown ERROR), compound growth.
        {"power", [&](int c, int r) {
             const std::string a = name(0, r), left = name(c - 1, r);
             static const char* const exponents[] = {"2", "-1", "0.5", "-2.5", "(1/3)", "3", "0", "-0.25"};
             switch (c % 6) {
                 case 0: return "VG0@ABS(" + left + ")^" + exponents[(c + r) % 8];
                 case 1: return "VG0(" + a + "/100+1)^" + std::to_string(c) + "*" + left;
                 case 2: return "VG02^" + a + "+" + a + "^3";
                 case 3: return "VG0(" + a + ")^-1+" + left + "^2";
                 case 4: return "VG010^" + std::to_string(30 + c + r % 4) + "*" + a;
                 default: return "VG0@ROUND(2,(@ABS(" + left + ")+" + a + "^2)^0.5)";
             }
         }},
    };
    for (const auto& [kind, text] : kinds) {
        SCOPED_TRACE(kind);
        both([&](Side& d) {
            d.fresh_sheet();
            d.list_outside_functions({"XMYF"});
            for (int r = 0; r < kRows; ++r) {
                d.put(name(0, r), "VG0" + std::to_string((r * 7) % 13 - 4));
                for (int c = 1; c < kCols; ++c) d.put(name(c, r), text(c, r));
            }
        });
        sweeps(2);
        both([](Side& d) { d.s.calc_by_rows = 1; });
        sweeps(1);
        // Changed cells: a format, a formula, a formula made a label and a label a formula,
        // and a formula evaluated for a cell that then keeps its text.
        both([&](Side& d) {
            d.s.calc_by_rows = 0;
            std::string head = d.s.text_at(3, 5);
            if (head.size() > 3 && head[0] == 'V') head[1] = '$';
            d.put("D6", head);
            d.put("E7", "VG0" + name(2, 8) + "-" + name(0, 3));
            d.put("F8", "LL0Note");
            d.put("B3", "VG0" + name(0, 2) + "*3");
            d.evaluate_unstored("G9", "C4/2+" + name(5, 20));
        });
        expect_same("evaluated, not stored");
        sweeps(2);
        both([](Side& d) { d.list_outside_functions({"XMYF", "XNOT", "XMAX", "XLOOKUP", "XCOUNT", "XROUND"}); });
        sweeps(1);
        both([](Side& d) { d.s.external_function_count = 0; });
        sweeps(2);
        if (::testing::Test::HasFailure()) return;
    }
    // A formula copied down a column is one program for all its cells.
    std::set<const LeanProgram*> programs;
    for (int r = 1; r < kRows; ++r)
        programs.insert(formula_memory(compiled.s).compiled_formulas[store_index(7, r)].program.get());
    EXPECT_LE(programs.size(), 2u);
    EXPECT_EQ(programs.count(nullptr), 0u);
}

// Cells written between sweeps by every command that writes a cell's text, through the main
// key loop, on a sheet of labels, numbers and formulas (an invoice: amounts, rounded taxes, a
// running total, sums, formulas of numbers alone, formulas that read the column's width and
// the iteration count); the sheet swept in one order (the commands' own sweeps among them), and
// after each command once in the other order too.  The sweep visits the cells of the text
// store's record, passes settled numbers over and keeps each cell's entry until its text is
// written: what it leaves must be what the plain path leaves, which reads every text.
class CellsWritten : public Compiled {
protected:
    void commands_between_sweeps(int16_t order);
};

TEST_F(CellsWritten, ByEveryCommandBetweenSweepsByColumns) { commands_between_sweeps(0); }
TEST_F(CellsWritten, ByEveryCommandBetweenSweepsByRows) { commands_between_sweeps(1); }

void CellsWritten::commands_between_sweeps(int16_t order) {
    both([](Side& d) {
        d.write("TAVOLK/.keep", "");
        d.start_program_run();
        d.list_outside_functions({"XMYF"});
        for (int r = 1; r <= 24; ++r) {
            const std::string n = std::to_string(r), up = std::to_string(r - 1);
            d.put("A" + n, r % 6 == 3 ? "LL0@NA" : "LL0Item" + n);
            d.put("B" + n, "VG0" + n);
            d.put("C" + n, "VG0" + std::to_string((r * 3) % 7) + ".5");
            d.put("D" + n, "VG0@ROUND(2,B" + n + "*C" + n + "/3)");
            d.put("E" + n, "VG0D" + n + "*0.2");
            d.put("F" + n, r == 1 ? "VG0D1+E1" : "VG0F" + up + "+D" + n + "+E" + n);
            d.put("G" + n, r % 3 == 0 ? "VG01+2*3" : r % 3 == 1 ? "VG0@WIDTH*2" : "VG0@SUM(B" + n + ":C" + n + ")");
            d.put("H" + n, r % 5 == 0 ? "VG0@ERROR" : r % 5 == 1 ? "VG0@NA" : "VG0H" + up + "+B" + n);
            d.put("J" + n, "VG0" + std::to_string(r * 11 % 17));
            d.put("K" + n, r % 4 == 0 ? "VG0@ITERCNT+1" : "VG0J" + n + "*2+@AVERAGE(J1:J24)");
        }
        for (const char* c : {"B", "C", "D", "E", "F", "J"})
            d.put(std::string(c) + "25", "VG0@SUM(" + std::string(c) + "1:" + c + "24)");
    });
    const auto swept = [&](const std::string& what) {
        SCOPED_TRACE(what);
        both([&](Side& d) { d.s.calc_by_rows = static_cast<int16_t>(1 - order); });
        sweeps(1);
        both([&](Side& d) { d.s.calc_by_rows = order; });
        sweeps(1);
    };
    swept("the sheet");
    swept("again");
    const std::string end = key::end;
    struct Step {
        const char* what;
        const char* cell;   // the cursor's cell when the keys start
        std::vector<std::string> keys;
        bool writes = true;   // the command writes texts
    };
    const Step steps[] = {
        {"a number entered over a number", "B3", {"7\r"}},
        {"a number entered between formulas", "J30", {"4\r"}},
        {"a formula entered", "E5", {"=B5*C5+@SUM(B1:B4)\r"}},
        {"a label over a number", "C4", {"\"Note\r"}},
        {"a number over a formula", "F6", {"3\r"}},
        {"a formula over a label", "A7", {"=B7+1\r"}},
        {"a formula of numbers alone over a number", "J8", {"=2*3+1\r"}},
        {"a formula that fails", "J9", {"=1+(2\r"}},
        {"Edit", "E8", {"\x05", end, "*2\r"}},
        {"Edit of a number", "J10", {"\x05", end, "1\r"}},
        {"Blank", "B9", {"/B\r"}},
        {"Blank of a settled number", "J11", {"/B\r"}},
        {"Repeat", "A10", {"/-="}},
        {"Format", "D11", {"/F$"}},
        {"Attribute", "B12", {"/AV"}},
        {"Attribute of an empty cell", "J40", {"/AV"}},
        {"the window's format", "A1", {"/GF$"}},
        {"a column's width", "G1", {"/GCC12\r"}, false},
        {"the default width", "A1", {"/GC11\r"}, false},
        {"Replicate of a label and a number", "J12", {"/RA2\rB2\r\r"}},
        {"Replicate of a formula", "L1", {"/RE2\rE2\r\rL3\rRRR"}},
        {"Insert of a row", "A3", {"/IR"}},
        {"Insert of a column", "C1", {"/IC"}},
        {"Delete of a row", "A5", {"/DR"}},
        {"Delete of a column", "D1", {"/DC"}},
        {"Move of a row", "A1", {"/MA2\rA9\r"}},
        {"Move of a column", "A1", {"/MB1\rJ1\r"}},
        {"the order by rows", "A1", {"/GOR"}, false},
        {"the order by columns", "A1", {"/GOC"}, false},
        {"iteration", "A1", {"/GIC"}, false},
        {"no iteration", "A1", {"/GID"}, false},
        {"Save", "A1", {"/SSWRT\r"}, false},
        {"a cell changed after the Save", "J3", {"99\r"}},
        {"Load", "A1", {"/SLWRT\r"}},
        {"DIF export", "F10", {"/S#SWRT\rR"}, false},
        {"DIF import over the sheet", "H20", {"/S#LWRT\rR"}},
        {"Clear", "A1", {"/CS"}},
        {"Load after Clear", "A1", {"/SLWRT\r"}},
    };
    for (const Step& step : steps) {
        const std::vector<std::string> before(compiled.s.cell_text.begin(), compiled.s.cell_text.end());
        both([&](Side& d) { d.command(step.cell, step.keys); });
        const bool written = !std::equal(before.begin(), before.end(), compiled.s.cell_text.begin());
        EXPECT_EQ(written, step.writes) << step.what;
        expect_same(step.what);
        swept(step.what);
        if (::testing::Test::HasFailure()) return;
    }
    // A formula evaluated for a settled number that keeps its text: the evaluation marked the
    // cell, and the sweep takes the mark away again.
    both([](Side& d) {
        d.put("M1", "VG0@NA");
        d.sweep();
        d.evaluate_unstored("J30", "M1+1");
    });
    expect_same("evaluated for a number, not stored");
    swept("evaluated for a number, not stored");
}

}  // namespace
}  // namespace qm::testing_formula
