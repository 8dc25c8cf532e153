// Range passes, the range exchange file, lookup keys, @DOTPROD and external functions.
#include <bit>
#include <cstdint>
#include <vector>

#include "tests/formula/formula_fixture.h"
#include "screen/grid.h"
#include "tests/support/error_code.h"
#include "tests/support/not_plain.h"

namespace qm::testing_formula {
namespace {

using testing_support::error_code_of;
using testing_support::TempFolder;

class Ranges : public FormulaRun {};

TEST_F(Ranges, SumCountAverageAndTheExchangeFile) {
    value("A1", 1);
    value("A2", 2.5f);
    EXPECT_EQ(eval("@SUM(A1..A3)"), 3.5f);
    EXPECT_EQ(exchange_file(), " 3 \r\n 1 \r\n 2.5 \r\n 0 \r\n");
    EXPECT_EQ(eval("(A1:A3)"), 3.5f);
    EXPECT_EQ(eval("A3:A1"), 0);
    EXPECT_EQ(exchange_file(), "-1 \r\n");

    formula("B2", "1+1");
    s.value_at(1, 1) = 2;
    label("B3", "x");
    s.value_at(1, 2) = 10;   // a label keeps an old number
    value("B1", 3);
    EXPECT_EQ(eval("@COUNT(B1:B5)"), 2);
    EXPECT_EQ(eval("@AVERAGE(B1:B5)"), 7.5f);   // (3 + 2 + 10) / 2
    EXPECT_EQ(eval("@AVERAGE(C1:C5)"), kErrorValue);
    EXPECT_EQ(eval("@MAX(C1:C3)"), 0);
    value("C1", -5);
    value("C3", 7);
    EXPECT_EQ(eval("@MIN(C1:C3)"), -5);
    EXPECT_EQ(eval("@MAX(A1:C1)"), 3);   // a row range
    EXPECT_EQ(exchange_file(), " 3 \r\n 1 \r\n 3 \r\n-5 \r\n");
}

TEST_F(Ranges, TwoDimensionalRangeEmptiesTheFileWithOneReport) {
    write("ZQDATA.DAT", "old");
    eval("A1:B2");
    EXPECT_EQ(s.eval_error, 1);
    EXPECT_EQ(plat->tones_.size(), 1u);
    EXPECT_EQ(exchange_file(), "");
}

TEST_F(Ranges, KeysAndLookups) {
    value("A1", 1);
    value("A2", 4);
    value("A3", 6);
    value("A4", 3);
    EXPECT_EQ(eval("@LOOKUP(5,A1:A4)"), 3);
    EXPECT_EQ(flags("Z500"), 7);
    EXPECT_EQ(eval("@LOOKUP(0,A1:A3)"), 1);
    EXPECT_EQ(flags("Z500"), 135);
    value("K1", 5);
    EXPECT_EQ(eval("@LOOKUP(K1,A1:A4)"), 3);
    EXPECT_EQ(eval("@LOOKUP(K1+1,A1:A4)"), 3);   // the key is the raw text: reads K1

    for (int r = 0; r < 5; ++r) value("B" + std::to_string(r + 1), 10.0f * (r + 1));
    EXPECT_EQ(eval("@CHOOSE(2,B1:B5)"), 20);
    EXPECT_EQ(eval("@CHOOSE(2.9,B1:B5)"), 20);
    EXPECT_EQ(eval("@CHOOSE(0,B1:B5)"), 1);
    EXPECT_EQ(flags("Z500"), 135);
    EXPECT_EQ(eval("@CHOOSE(6,B1:B5)"), 1);
    EXPECT_EQ(eval("@CHOOSE(5,B1:B5)"), 50);
    EXPECT_EQ(flags("Z500"), 7);
    EXPECT_THROW(eval("@CHOOSE(-1,B1:B5)"), RuntimeError);

    EXPECT_EQ(eval("@NPV(A1:A3)"), 0);
    EXPECT_EQ(s.eval_error, 2);
    EXPECT_NEAR(eval("@NPV(0.1,A1:A3)"), 1 / 1.1 + 4 / 1.21 + 6 / 1.331, 1e-5);
    EXPECT_NEAR(eval("@NPV(10%,A1:A3)"), 1 / 1.1 + 4 / 1.21 + 6 / 1.331, 1e-5);
    value("K2", -1);
    EXPECT_EQ(eval("@NPV(K2,A1:A3)"), 0);
}

TEST_F(Ranges, LchooseRecordsTheExactCell) {
    for (int r = 1; r <= 12; ++r) value("B" + std::to_string(r), static_cast<float>(r));
    EXPECT_FLOAT_EQ(eval("@LCHOOSE(3,B2:B9)", "D1"), 1.3f);
    int c = 0, r = 0;
    ASSERT_TRUE(lchoose_chosen_cell(s, 3, 0, c, r));
    EXPECT_EQ(c, 1);
    EXPECT_EQ(r, 3);
    // Row index 10 reads back as 1 from the code; the record keeps row 10.
    EXPECT_FLOAT_EQ(eval("@LCHOOSE(10,B2:B12)", "D1"), 1.1f);
    ASSERT_TRUE(lchoose_chosen_cell(s, 3, 0, c, r));
    EXPECT_EQ(r, 10);
    eval("@LCHOOSE(20,B2:B12)", "D1");
    EXPECT_FALSE(lchoose_chosen_cell(s, 3, 0, c, r));
    EXPECT_EQ(flags("D1"), 135);
}

// The code of a chosen cell is the number text "col.row" read back (a column or row with a
// sign takes that text itself): every cell of the sheet and far beyond, against the text.
TEST(LchooseCode, IsTheTextOfColumnAndRowReadBack) {
    const auto from_text = [](int col, int row) {
        return to_single(text_to_number(int_to_text(col) + "." + int_to_text(row)));
    };
    std::vector<int> cols, rows;
    for (int k = 0; k < 300; ++k) cols.push_back(k);
    for (int k = 0; k < 10100; ++k) rows.push_back(k);   // every digit count to five
    // The digit counts' edges, the 16-bit edges, the edge of the division, and signs.
    for (int k : {9999, 10000, 32767, 32768, 65535, 65536, 99999, 100000, 999999, 1000000, 1000001,
                  123456789, 2147483647, -1, -9, -10, -32768, -2147483647}) {
        cols.push_back(k);
        rows.push_back(k);
    }
    int wrong = 0;
    std::string first_wrong;
    for (int col : cols) {
        for (int row : rows) {
            const float code = lchoose_code(col, row), text = from_text(col, row);
            if (std::bit_cast<uint32_t>(code) == std::bit_cast<uint32_t>(text)) continue;
            if (wrong++ == 0) first_wrong = std::to_string(col) + "." + std::to_string(row);
        }
    }
    EXPECT_EQ(wrong, 0) << "first at " << first_wrong;
    EXPECT_EQ(lchoose_code(3, 12), 3.12f);
    EXPECT_EQ(lchoose_code(3, -1), 3.0f);   // " 3.-1" reads as 3
    EXPECT_EQ(lchoose_code(-2, 5), -2.5f);
}

TEST_F(Ranges, Dotprod) {
    for (int r = 1; r <= 7; ++r) {
        value("A" + std::to_string(r), static_cast<float>(r));
        value("B" + std::to_string(r), static_cast<float>(10 * r));
    }
    value("C1", 3);
    EXPECT_EQ(eval("@DOTPROD(A5:A7,B5:B7)"), 5 * 50 + 6 * 60 + 7 * 70);
    EXPECT_EQ(s.eval_error, 0);
    EXPECT_EQ(exchange_file(), " 1 \r\n 70 \r\n");   // the one-cell pass over B7
    EXPECT_EQ(eval("@DOTPROD(A1:C1,A2:C2)"), 1 * 2 + 10 * 20 + 3 * 0);
    eval("@DOTPROD(A1:A3,B1:B4)");
    EXPECT_EQ(s.eval_error, 2);
    eval("@DOTPROD(A1:A3,A1:C1)");
    EXPECT_EQ(s.eval_error, 2);
    eval("2*@DOTPROD(A1:A3,B1:B3)");
    EXPECT_EQ(s.eval_error, 2);
    eval("@DOTPROD(A1:A3,AA1:AA3)");
    EXPECT_EQ(s.eval_error, 1);
    // A first range longer than 101 cells fails, and the next call still works.
    EXPECT_THROW(eval("@DOTPROD(A1:A102,B1:B102)"), RuntimeError);
    EXPECT_EQ(eval("@DOTPROD(A5:A7,B5:B7)"), 5 * 50 + 6 * 60 + 7 * 70);
}

TEST_F(Ranges, KeyCellsOutsideTheSheetAreError9) {
    value("E2", 99);   // where column 100 of row 1 would fall in one long store
    for (const char* f : {"@LOOKUP(CW1,B1:B3)", "@LOOKUP(A0,B1:B3)", "@LOOKUP(A600,B1:B3)"}) {
        SCOPED_TRACE(f);
        try {
            eval(f);
            FAIL() << "no error";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.code, 9);
        }
    }
}

class External : public FormulaRun {
protected:
    void SetUp() override {
        s.external_function_table[1] = "XMEDIAN";
        s.external_function_table[2] = "XBAD;rm&x";
        s.external_function_count = 2;
        value("A1", 1);
        value("A2", 5);
        value("A3", 9);
    }
    std::vector<std::vector<std::string>> calls;
};

TEST_F(External, InterpreterGetsTheEntryAndWritesTheResult) {
    plat->on_run_program = [&](const std::string& program, const std::vector<std::string>& args) {
        calls.push_back(args);
        EXPECT_EQ(program, "\\KV-DRELM\\KVDRELM");
        EXPECT_EQ(read("ZQDATA.DAT"), " 3 \r\n 1 \r\n 5 \r\n 9 \r\n");
        write("ZQDATA.DAT", " 5 \r\n");
        return 0;
    };
    plat->screen().set_cursor_position(1, 1);
    plat->screen().print_text("screen before");
    EXPECT_EQ(eval("@MEDIAN(A1:A3)*2"), 10);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"XMEDIAN"});
    EXPECT_EQ(row(1).substr(0, 13), "screen before");
    EXPECT_FALSE(read("VIDEO.VID").empty());
    // An entry holding shell characters is one argument and nothing else.
    eval("@BAD;rm&x(A1:A3)");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], std::vector<std::string>{"XBAD;rm&x"});
}

// The exchange file is a scratch file for the outside function: range passes leave it alone,
// and it is written out just before the interpreter starts.
TEST_F(External, TheExchangeFileIsWrittenOnlyForTheInterpreter) {
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>& a) {
        calls.push_back(a);
        return 0;
    };
    formula("B1", "@SUM(A1:A3)");
    EXPECT_EQ(eval("@MAX(A1:A2)"), 5);
    recalculate_sheet(s);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZQDATA.DAT"));
    // Without a range of its own the function gets the last range's values, as a number.
    EXPECT_EQ(eval("@MEDIAN(1)"), 3);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(read("ZQDATA.DAT"), " 3 \r\n 1 \r\n 5 \r\n 9 \r\n");
    // A file that cannot be written stops the command before the interpreter starts: a
    // folder of that name, a read-only file (which stays as it was).
    std::filesystem::remove(dir.path() / "ZQDATA.DAT");
    std::filesystem::create_directories(dir.path() / "ZQDATA.DAT");
    EXPECT_EQ(eval("@SUM(A1:A2)"), 6);
    recalculate_sheet(s);
    EXPECT_EQ(error_code_of([&] { eval("@MEDIAN(A1:A2)"); }), 75);
    formula("B2", "@MEDIAN(A1:A2)");
    EXPECT_EQ(error_code_of([&] { recalculate_sheet(s); }), 75);
    std::filesystem::remove(dir.path() / "ZQDATA.DAT");
    write("ZQDATA.DAT", "old");
    std::filesystem::permissions(dir.path() / "ZQDATA.DAT", std::filesystem::perms::owner_read);
    EXPECT_EQ(error_code_of([&] { eval("@MEDIAN(A1:A2)"); }), 70);
    EXPECT_EQ(read("ZQDATA.DAT"), "old");
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(s.plat->files().is_open(1));
}

// A link of the exchange file's name in the run folder is refused as a folder of that name is:
// nothing is written through it, neither into the file it names nor into a new one there.
TEST_F(External, ALinkInPlaceOfTheExchangeFileIsNeverWrittenThrough) {
    namespace fs = std::filesystem;
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>& a) {
        calls.push_back(a);
        return 0;
    };
    TempFolder outside;
    outside.write("KEPT", "keep");
    outside.write("LOCKED", "keep");
    fs::permissions(outside.path() / "LOCKED", fs::perms::owner_read);
    const fs::path link = dir.path() / "ZQDATA.DAT";
    for (const char* target : {"KEPT", "LOCKED", "NEW"}) {   // a file, a read-only one, none yet
        SCOPED_TRACE(target);
        fs::remove(link);
        fs::create_symlink(outside.path() / target, link);
        EXPECT_EQ(error_code_of([&] { eval("@MEDIAN(A1:A2)"); }), 75);
        EXPECT_TRUE(fs::is_symlink(link));
    }
    EXPECT_EQ(outside.read("KEPT"), "keep");
    EXPECT_EQ(outside.read("LOCKED"), "keep");
    EXPECT_FALSE(fs::exists(outside.path() / "NEW"));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s.plat->files().is_open(1));
}

// A named pipe or a device at the exchange file's name is never written to nor waited on: it is
// refused as a folder is, before the interpreter starts.
TEST_F(External, ANamedPipeOrADeviceInPlaceOfTheExchangeFileIsRefused) {
    using testing_support::NotPlain;
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>& a) {
        calls.push_back(a);
        return 0;
    };
    for (const auto kind : {NotPlain::pipe, NotPlain::device}) {
        SCOPED_TRACE(NotPlain::name(kind));
        std::filesystem::remove(dir.path() / "ZQDATA.DAT");
        NotPlain not_plain;
        if (!not_plain.plant(kind, dir.path() / "ZQDATA.DAT")) continue;   // no device nodes here
        EXPECT_EQ(error_code_of([&] { eval("@MEDIAN(A1:A2)"); }), 75);
        EXPECT_EQ(not_plain.sent(), "");
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(s.plat->files().is_open(1));
}

// The result is read back from what the interpreter left in the run folder, never through a
// link planted at the exchange file while it ran: the number it names is not taken.
TEST_F(External, TheResultIsNeverReadThroughALink) {
    namespace fs = std::filesystem;
    TempFolder outside;
    outside.write("SECRET", "99\r\n");
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>&) {
        fs::remove(dir.path() / "ZQDATA.DAT");
        fs::create_symlink(outside.path() / "SECRET", dir.path() / "ZQDATA.DAT");
        return 0;
    };
    EXPECT_EQ(error_code_of([&] { eval("@MEDIAN(A1:A3)"); }), 75);
    EXPECT_EQ(outside.read("SECRET"), "99\r\n");
    EXPECT_FALSE(s.plat->files().is_open(1));
}

TEST_F(External, WithoutInterpreterTheResultIsTheCellCount) {
    // No KV-DRELM folder in the run folder: the program cannot start.
    EXPECT_EQ(eval("@MEDIAN(A1:A3)"), 3);
    EXPECT_EQ(s.eval_error, 0);
}

TEST_F(External, EmptyOrOversizedResultGivesTheErrorValue) {
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>&) {
        write("ZQDATA.DAT", "");
        return 0;
    };
    EXPECT_EQ(eval("@MEDIAN(A1:A3)"), kErrorValue);
    EXPECT_EQ(s.eval_error, 0);
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>&) {
        write("ZQDATA.DAT", "1E+39\r\n");
        return 0;
    };
    EXPECT_EQ(eval("1+@MEDIAN(A1:A3)"), kErrorValue);
    EXPECT_EQ(s.eval_error, 0);
    EXPECT_FALSE(s.plat->files().is_open(1));
    // A missing result file ends the evaluation with error 53.
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>&) {
        std::filesystem::remove(dir.path() / "ZQDATA.DAT");
        return 0;
    };
    try {
        eval("@MEDIAN(A1:A3)");
        FAIL();
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.code, 53);
    }
    EXPECT_FALSE(s.plat->files().is_open(1));
}

TEST_F(External, AfterLoadTheFirstFunctionSkipsTheCall) {
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>& a) {
        calls.push_back(a);
        return 0;
    };
    s.skip_external_call = -1;
    value("B1", -4);
    EXPECT_EQ(eval("@MEDIAN(B1)"), 4);   // the absolute value, no call
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(s.skip_external_call, 0);
    s.skip_external_call = -1;
    eval("@ABS(1)+@MEDIAN(A1:A3)");
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(External, AnExternalNameOverridesABuiltinAfterItsPreStep) {
    std::string exchanged;
    plat->on_run_program = [&](const std::string&, const std::vector<std::string>& a) {
        calls.push_back(a);
        exchanged = read("ZQDATA.DAT");
        write("ZQDATA.DAT", "42\r\n");
        return 0;
    };
    s.external_function_table[3] = "XROUND";
    s.external_function_count = 3;
    EXPECT_EQ(eval("@ROUND(1,A1:A3)"), 42);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::vector<std::string>{"XROUND"});
    // The digit count "1," was read first: the program gets the range after it.
    EXPECT_EQ(exchanged, " 3 \r\n 1 \r\n 5 \r\n 9 \r\n");
}

TEST_F(External, ProvidedInterpreterComputesNamedFunctions) {
    namespace fs = std::filesystem;
    const fs::path tool = fs::path(QM_BINARY_DIR) / "tools" / "KVDRELM";
    if (!fs::exists(tool)) GTEST_SKIP() << "KVDRELM not built";
    fs::create_directories(dir.path() / "KV-DRELM");
    fs::copy_file(tool, dir.path() / "KV-DRELM" / "KVDRELM");
    const char* entries[] = {"", "FMEDIAN", "FSTDEV", "FVAR", "FPRODUCT", "FNOSUCH"};
    for (int i = 1; i <= 5; ++i) s.external_function_table[i] = entries[i];
    s.external_function_count = 5;
    value("A4", 0.5f);
    EXPECT_EQ(eval("@MEDIAN(A1:A3)"), 5);
    EXPECT_EQ(eval("@MEDIAN(A1:A4)"), 3);
    EXPECT_EQ(eval("@VAR(A1:A3)"), 16);
    EXPECT_EQ(eval("@STDEV(A1:A3)+1"), 5);
    EXPECT_EQ(eval("@PRODUCT(A1:A4)"), 22.5f);
    EXPECT_EQ(eval("@NOSUCH(A1:A3)"), kErrorValue);
    EXPECT_EQ(s.eval_error, 0);
    // A link planted at the exchange file once the worksheet has handed over is read, never
    // written through: the interpreter fails and what the link names stays as it was.
    TempFolder outside;
    const std::string values = " 2 \r\n 1 \r\n 3 \r\n";
    outside.write("KEPT", values);
    fs::remove(dir.path() / "ZQDATA.DAT");
    fs::create_symlink(outside.path() / "KEPT", dir.path() / "ZQDATA.DAT");
    EXPECT_EQ(plat->run_program("\\KV-DRELM\\KVDRELM", {"FMEDIAN"}), 1);
    EXPECT_EQ(outside.read("KEPT"), values);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "ZQDATA.DAT"));
}

}  // namespace
}  // namespace qm::testing_formula
