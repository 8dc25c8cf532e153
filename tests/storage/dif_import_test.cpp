// The DIF import: own and foreign files placed at the cursor, damaged files, and a file written
// by another spreadsheet program.
#include <cstdlib>
#include <vector>

#include "app/main_loop.h"
#include "storage/dif_import.h"
#include "tests/support/not_plain.h"
#include "tests/support/program_run.h"

namespace qm::testing_storage {
namespace {

using testing_support::ProgramRun;

// The lines joined, each ended by eol.
std::string dif_lines(const std::vector<std::string>& lines, const std::string& eol = "\r\n") {
    std::string out;
    for (const std::string& l : lines) out += l + eol;
    return out;
}

// What the export writes for A1 "Totale", B1 12.5 with vectors as columns.
const std::vector<std::string> kOwnExport = {
    "TABLE", "0,1", "\"\"", "TUPLES", "0, 1 ", "\"\"", "VECTORS", "0, 2 ", "\"\"",
    "DATA", "0,0", "\"\"", "-1 , 0 ", "BOT", " 1 , 0 ", "Totale", " 0 , 12.5 ", "V",
    "-1 , 0 ", "EOD"};

// A header with the counts, vectors first as other programs write it.
std::vector<std::string> header(int vectors, int tuples) {
    return {"TABLE", "0,1", "\"X\"", "VECTORS", "0," + std::to_string(vectors), "\"\"",
            "TUPLES", "0," + std::to_string(tuples), "\"\"", "DATA", "0,0", "\"\""};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<std::string> kBot = {"-1,0", "BOT"};

class DifImport : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
    // Imports TAVOLK\<name> with the orientation; errors go to the handler as in the key loop.
    // keys answer the waits of the import.
    std::string import(const std::string& name, const std::string& orientation,
                       const std::string& answer_keys = "") {
        keys(answer_keys);
        s.storage_folder = "TAVOLK";
        s.dif_file_name = name;
        s.dif_orientation = orientation;
        return run([&] {
            try {
                dif_load(s);
            } catch (const RuntimeError& e) {
                end_command_on_error(s, e);
            }
        });
    }
    std::string text(const char* cell) {
        const auto [c, r] = testing_support::cell_at(cell);
        return s.text_at(c, r);
    }
    float value(const char* cell) {
        const auto [c, r] = testing_support::cell_at(cell);
        return s.value_at(c, r);
    }
    void expect_closed_and_released() {
        EXPECT_FALSE(plat->files().is_open(2));
        EXPECT_TRUE(s.dif_types.empty());
        EXPECT_TRUE(s.dif_values.empty());
        EXPECT_TRUE(s.dif_strings.empty());
    }
};

TEST_F(DifImport, OwnExportPlacedAtTheCursorInBothOrientations) {
    write("TAVOLK/OWN.DIF", dif_lines(kOwnExport));
    s.write_text(2, 0, "VG0B1*2");   // a formula on the imported value is recalculated
    s.write_text(0, 0, "VC2Old");    // the old format gives way
    s.last_used_col = 2;
    EXPECT_EQ(import("OWN.DIF", "C"), "returned");
    EXPECT_EQ(text("A1"), "LL0Totale");
    EXPECT_EQ(value("A1"), 0.0f);
    EXPECT_EQ(text("B1"), "VG0 12.5");
    EXPECT_EQ(value("B1"), 12.5f);
    EXPECT_EQ(value("C1"), 25.0f);
    EXPECT_EQ(trim_right(row(4)), "  1Totale        12.5       25");
    EXPECT_EQ(prompt_line(), "");
    expect_closed_and_released();

    s.cursor_col = 2;   // C5: the first cell is the cursor cell; vectors run down with R
    s.cursor_row = 4;
    EXPECT_EQ(import("OWN.DIF", "R"), "returned");
    EXPECT_EQ(text("C5"), "LL0Totale");
    EXPECT_EQ(text("C6"), "VG0 12.5");
    EXPECT_EQ(text("D5"), "");
    EXPECT_EQ(s.last_used_col, 2);
    EXPECT_EQ(s.last_used_row, 5);
}

TEST_F(DifImport, ExtentTakesInTheBlockAndIsNeverLowered) {
    write("TAVOLK/OWN.DIF", dif_lines(kOwnExport));
    s.last_used_col = 7;
    s.last_used_row = 9;
    import("OWN.DIF", "C");
    EXPECT_EQ(s.last_used_col, 7);
    EXPECT_EQ(s.last_used_row, 9);

    write("TAVOLK/EMPTY.DIF", dif_lines(header(0, 0)));
    s.last_used_col = 0;
    s.last_used_row = 0;
    import("EMPTY.DIF", "C");
    EXPECT_EQ(s.last_used_col, 0);
    EXPECT_EQ(s.last_used_row, 0);
    EXPECT_EQ(prompt_line(), "");
}

// Strings are whole lines; outer quotes go, doubled inner ones are undone, a lone one stays.
TEST_F(DifImport, StringsAndRecordTypes) {
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"\"a,b\"", "LL0a,b"},
        {"a,b", "LL0a,b"},
        {"\"x\"y\"", "LL0x\"y"},
        {"\"say \"\"hi\"\"\"", "LL0say \"hi\""},
        {"\"\"", "LL0"},
        {"", "LL0"},
        {"  lead", "LL0  lead"},
        {"\"", "LL0\""},
    };
    std::vector<std::string> lines = header(1, static_cast<int>(strings.size()) + 4);
    for (const auto& [line, placed] : strings) lines = lines + kBot + std::vector<std::string>{"1,0", line};
    lines = lines + kBot + std::vector<std::string>{"0,1", "TRUE"};     // indicator ignored
    lines = lines + kBot + std::vector<std::string>{"0,-3", "V"};
    lines = lines + kBot + std::vector<std::string>{"2,7", "\"kept\""};  // type 2: no change
    lines = lines + kBot + std::vector<std::string>{"0,1E5", "V"};
    write("TAVOLK/S.DIF", dif_lines(lines, "\n"));
    const int n = static_cast<int>(strings.size());
    s.write_text(0, n + 2, "LL0before");
    EXPECT_EQ(import("S.DIF", "C"), "returned");
    for (int i = 0; i < n; ++i) EXPECT_EQ(s.text_at(0, i), strings[i].second) << strings[i].first;
    EXPECT_EQ(s.text_at(0, n), "VG0 1");
    EXPECT_EQ(s.text_at(0, n + 1), "VG0-3");
    EXPECT_EQ(s.value_at(0, n + 1), -3.0f);
    EXPECT_EQ(s.text_at(0, n + 2), "LL0before");
    EXPECT_EQ(s.text_at(0, n + 3), "VG0 100000");
    EXPECT_EQ(s.last_used_row, n + 3);
}

TEST_F(DifImport, HeaderItemsInAnyOrderAndExtraOnes) {
    const std::vector<std::string> data = kBot + std::vector<std::string>{"0,1", "V", "0,2", "V"};
    write("TAVOLK/A.DIF", dif_lines(header(2, 1) + data));
    write("TAVOLK/B.DIF",
          dif_lines(std::vector<std::string>{"TABLE", "0,1", "\"a, title\"", "LABEL", "1,0",
                                             "\"x\"", "TUPLES", "0,1", "\"\"", "SIZE", "1,9",
                                             "\"\"", "VECTORS", "0,2", "\"\"", "DATA", "0,0",
                                             "\"\""} + data,
                    "\r\n"));
    for (const char* f : {"A.DIF", "B.DIF"}) {
        s.write_text(0, 0, "");
        s.write_text(1, 0, "");
        import(f, "C");
        EXPECT_EQ(text("A1"), "VG0 1") << f;
        EXPECT_EQ(text("B1"), "VG0 2") << f;
        EXPECT_EQ(prompt_line(), "") << f;
    }
}

// The damaged files: the message waits for one key, which is consumed; tuples read whole
// before the fault stay and the extent takes them in; file 2 is closed, the buffers go.
TEST_F(DifImport, DamagedFilesEndWithAMessage) {
    const std::vector<std::string> tuple1 = kBot + std::vector<std::string>{"1,0", "\"one\""};
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool first_tuple_placed;
    };
    const std::vector<Case> cases = {
        {"short", header(1, 3) + tuple1 + kBot, true},
        {"short number line", header(1, 2) + tuple1 + std::vector<std::string>{"-1"}, true},
        {"no DATA", {"TABLE", "0,1", "\"\"", "VECTORS", "0,1", "\"\""}, false},
        {"wrong BOT", header(1, 2) + tuple1 + std::vector<std::string>{"-1,0", "BOS"}, true},
        {"special record inside", header(2, 2) + tuple1 + std::vector<std::string>{"-1,0", "EOD"}, false},
        {"count too large", header(1, 1) + std::vector<std::string>{"-1,0", "BOT", "99999,0", "x"}, false},
        {"value too large", header(1, 2) + tuple1 + kBot + std::vector<std::string>{"0,1E39", "V"}, true},
        {"tuples too large", {"VECTORS", "0,1", "\"\"", "TUPLES", "0,40000", "\"\""}, false},
        {"empty", {}, false},
    };
    s.cursor_row = 3;   // A4
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.write_text(0, 3, "");
        s.write_text(0, 4, "LL0second");
        s.last_used_row = 0;
        write("TAVOLK/BAD.DIF", dif_lines(c.lines));
        plat->then([&] { EXPECT_EQ(prompt_line(), "Formato del file errato"); });
        EXPECT_EQ(import("BAD.DIF", "C", "A"), "returned");
        EXPECT_EQ(plat->keys_not_yet_typed(), 0u);   // the key is consumed
        EXPECT_EQ(text("A4"), c.first_tuple_placed ? "LL0one" : "");
        EXPECT_EQ(text("A5"), "LL0second");
        EXPECT_EQ(s.last_used_row, c.first_tuple_placed ? 3 : 0);
        EXPECT_EQ(prompt_line(), "");
        expect_closed_and_released();
    }
}

TEST_F(DifImport, NinetyEightVectorsAcceptedNinetyNineRefused) {
    std::vector<std::string> lines = header(98, 1) + kBot;
    for (int i = 0; i < 98; ++i) lines = lines + std::vector<std::string>{"0," + std::to_string(i), "V"};
    write("TAVOLK/W98.DIF", dif_lines(lines));
    EXPECT_EQ(import("W98.DIF", "R"), "returned");
    EXPECT_EQ(s.text_at(0, 97), "VG0 97");
    EXPECT_EQ(s.last_used_row, 97);

    lines = header(99, 1) + kBot;
    for (int i = 0; i < 99; ++i) lines = lines + std::vector<std::string>{"1,0", "new"};
    write("TAVOLK/W99.DIF", dif_lines(lines));
    s.cursor_col = 1;
    plat->then([&] { EXPECT_EQ(prompt_line(), "File troppo grande!"); });
    EXPECT_EQ(import("W99.DIF", "R", "A"), "returned");
    EXPECT_EQ(plat->keys_not_yet_typed(), 0u);   // the key is consumed
    EXPECT_EQ(s.text_at(1, 0), "");
    EXPECT_EQ(s.last_used_col, 0);
    expect_closed_and_released();
}

// Vectors past column CR: error 9 through the handler; the cells placed before stay inside
// the extent and the next import starts afresh.
TEST_F(DifImport, BlockPastTheSheetEdgeIsError9) {
    std::vector<std::string> lines = header(97, 1) + kBot;
    for (int i = 0; i < 97; ++i) lines = lines + std::vector<std::string>{"0," + std::to_string(i), "V"};
    write("TAVOLK/W97.DIF", dif_lines(lines));
    EXPECT_EQ(import("W97.DIF", "C"), "returned");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(s.text_at(95, 0), "VG0 95");
    EXPECT_EQ(s.last_used_col, 95);
    expect_closed_and_released();

    write("TAVOLK/OWN.DIF", dif_lines(kOwnExport));
    s.cursor_row = 511;   // the one tuple fits on the last row
    EXPECT_EQ(import("OWN.DIF", "C"), "returned");
    EXPECT_EQ(s.text_at(1, 511), "VG0 12.5");
    EXPECT_EQ(s.last_used_row, 511);
    EXPECT_EQ(import("OWN.DIF", "R"), "returned");   // the second vector runs past row 512
    EXPECT_EQ(prompt_line(), "Errore 9");
}

TEST_F(DifImport, MissingFileWithoutATone) {
    const size_t before = tones();
    EXPECT_EQ(import("NONE.DIF", "C"), "returned");
    EXPECT_EQ(prompt_line(), "File non trovato !");
    EXPECT_EQ(tones(), before);
    expect_closed_and_released();
}

// A named pipe or a device at the DIF file's name is refused at once, never waited on or read.
TEST_F(DifImport, ANamedPipeOrADeviceIsRefused) {
    using testing_support::NotPlain;
    for (const auto kind : {NotPlain::pipe, NotPlain::link_to_device}) {
        SCOPED_TRACE(NotPlain::name(kind));
        NotPlain not_plain;
        std::filesystem::remove(dir.path() / "TAVOLK" / "ODD.DIF");
        not_plain.plant(kind, dir.path() / "TAVOLK" / "ODD.DIF");
        EXPECT_EQ(import("ODD.DIF", "C"), "returned");
        EXPECT_EQ(prompt_line(), "Errore 75");
        expect_closed_and_released();
    }
}

// Through the keys: "/S#L", the folder's DIF files offered, the orientation, the import.
TEST_F(DifImport, LoadThroughTheDifCommand) {
    write("TAVOLK/OWN.DIF", dif_lines(kOwnExport));
    keys("/S#L");
    then([&] { EXPECT_EQ(prompt_line(), "DIF LOAD: Nome del file (--\x10 scorre dir)"); });
    key_code(key::right);
    keys("\r");
    then([&] { EXPECT_EQ(prompt_line(), "DIF LOAD: Righe Colonne"); });
    type("C");
    EXPECT_EQ(text("A1"), "LL0Totale");
    EXPECT_EQ(text("B1"), "VG0 12.5");
    EXPECT_EQ(prompt_line(), "");

    // A round trip from A1 with the same orientation gives the cells back, formulas as values.
    s.write_text(0, 1, "VG0B1*2");
    s.last_used_row = 1;
    s.cursor_col = 1;
    s.cursor_row = 1;
    type("!/S#SRT\rR");
    s.write_text(0, 0, "VC2x");
    s.write_text(1, 0, "");
    s.write_text(0, 1, "");
    s.cursor_col = 0;
    s.cursor_row = 0;
    type("/S#L" + std::string("\x1b") + "RT\rR");
    EXPECT_EQ(text("A1"), "LL0Totale");
    EXPECT_EQ(text("B1"), "VG0 12.5");
    EXPECT_EQ(text("A2"), "VG0 25");
    EXPECT_EQ(text("B2"), "LL0");

    type("/S#L" + std::string("\x1b") + "\x1b");   // abandoned
    type("/S#LOWN\rX");                            // a wrong orientation key
    EXPECT_EQ(text("A1"), "LL0Totale");
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(trim_right(row(1)), "");

    // A damaged file and a block past the sheet's edge end with their messages in the key
    // loop too, never as a fault of the program's own.
    write("TAVOLK/BAD.DIF", dif_lines(header(1, 2) + kBot + std::vector<std::string>{"1,0", "one"}));
    keys("/S#LBAD\rC");
    then([&] { EXPECT_EQ(prompt_line(), "Formato del file errato"); });
    type("A");
    EXPECT_EQ(text("A1"), "LL0one");
    EXPECT_EQ(prompt_line(), "");
    s.cursor_col = 95;
    type("/S#LOWN\rC");
    EXPECT_EQ(prompt_line(), "Errore 9");
    EXPECT_EQ(plat->program_faults, 0);
}

// A DIF file written by Gnumeric's ssconvert from a small CSV: its vectors are the sheet's
// columns.
TEST_F(DifImport, FileWrittenBySsconvert) {
    if (std::system("command -v ssconvert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ssconvert";
    // An inner quote, a comma inside quotes, an empty field and a logical value.
    write("in.csv", "Totale,12.5,x\nx\"y,-3,\n\"a,b\",0.5,TRUE\n");
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && ssconvert --export-type=Gnumeric_dif:dif in.csv TAVOLK/GN.DIF"
                            " >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    s.cursor_col = 1;   // B2
    s.cursor_row = 1;
    EXPECT_EQ(import("GN.DIF", "C"), "returned");
    const std::vector<std::pair<const char*, const char*>> cells = {
        {"B2", "LL0Totale"}, {"C2", "VG0 12.5"}, {"D2", "LL0x"},
        {"B3", "LL0x\"y"},   {"C3", "VG0-3"},    {"D3", "LL0"},
        {"B4", "LL0a,b"},    {"C4", "VG0 .5"},   {"D4", "VG0 1"},
    };
    for (const auto& [cell, placed] : cells) EXPECT_EQ(text(cell), placed) << cell;
    EXPECT_EQ(s.last_used_col, 3);
    EXPECT_EQ(s.last_used_row, 3);
    EXPECT_EQ(prompt_line(), "");
}

}  // namespace
}  // namespace qm::testing_storage
