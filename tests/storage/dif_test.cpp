// The DIF command: the dialogue and the export's bytes, read by another program too.
#include "platform/process.h"
#include "tests/support/program_run.h"

namespace qm::testing_storage {
namespace {

using testing_support::ProgramRun;

const std::string kEsc = "\x1b";
namespace fs = std::filesystem;

const std::string kHeader21 =   // 2 tuples of 1 vector ("R" on A1:B1)
    "TABLE\r\n0,1\r\n\"\"\r\nTUPLES\r\n0, 2 \r\n\"\"\r\nVECTORS\r\n0, 1 \r\n\"\"\r\n"
    "DATA\r\n0,0\r\n\"\"\r\n";

class Dif : public ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }
    // A1 "Totale", B1 12.5, the cursor on B1.
    void totale_sheet() {
        type("\"Totale\r");
        key_code(key::right);
        type("12.5\r");
        ASSERT_EQ(s.cursor_col, 1);
        ASSERT_EQ(s.cursor_row, 0);
    }
};

TEST_F(Dif, ExportBytesInBothOrientations) {
    totale_sheet();
    keys("/S#");
    then([&] { EXPECT_EQ(prompt_line(), "Storage DIF: L S"); });
    keys("S");
    then([&] { EXPECT_EQ(row(24), "DIF SAVE: Nome del file    " + std::string(53, ' ')); });
    keys("col\r");
    then([&] { EXPECT_EQ(row(24), "DIF SAVE: Righe Colonne" + std::string(57, ' ')); });
    type("c");
    const std::string by_cols = read("TAVOLK/COL.DIF");
    EXPECT_EQ(by_cols,
              "TABLE\r\n0,1\r\n\"\"\r\nTUPLES\r\n0, 1 \r\n\"\"\r\nVECTORS\r\n0, 2 \r\n\"\"\r\n"
              "DATA\r\n0,0\r\n\"\"\r\n"
              "-1 , 0 \r\nBOT\r\n 1 , 0 \r\nTotale\r\n 0 , 12.5 \r\nV\r\n-1 , 0 \r\nEOD\r\n");
    EXPECT_EQ(by_cols.size(), 130u);
    EXPECT_EQ(prompt_line(), "");

    type("/S#SROW\rR");
    const std::string by_rows = read("TAVOLK/ROW.DIF");
    EXPECT_EQ(by_rows, kHeader21 +
                           "-1 , 0 \r\nBOT\r\n 1 , 0 \r\nTotale\r\n"
                           "-1 , 0 \r\nBOT\r\n 0 , 12.5 \r\nV\r\n-1 , 0 \r\nEOD\r\n");
    EXPECT_EQ(by_rows.size(), 144u);
}

TEST_F(Dif, ExportWritesValuesAndLabelsAsTheyAre) {
    s.write_text(0, 0, "VG0B1*2");   // a formula: its computed value
    s.value_at(0, 0) = 0.5f;
    s.write_text(1, 0, "V$0@ERROR");
    s.value_at(1, 0) = 1.7e38f;
    s.write_text(0, 1, "LR0a,b \"q\"");   // unchanged, unquoted
    s.write_text(1, 1, "");               // empty: an empty string
    s.cursor_col = 1;
    s.cursor_row = 1;
    type("/S#SNAME.DIF\rC");   // the extension comes a second time
    EXPECT_EQ(read("TAVOLK/NAME.DIF.DIF"),
              "TABLE\r\n0,1\r\n\"\"\r\nTUPLES\r\n0, 2 \r\n\"\"\r\nVECTORS\r\n0, 2 \r\n\"\"\r\n"
              "DATA\r\n0,0\r\n\"\"\r\n"
              "-1 , 0 \r\nBOT\r\n 0 , .5 \r\nV\r\n 0 , 1.7E+38 \r\nV\r\n"
              "-1 , 0 \r\nBOT\r\n 1 , 0 \r\na,b \"q\"\r\n 1 , 0 \r\n\r\n"
              "-1 , 0 \r\nEOD\r\n");
    type("/S#SLONGNAME123\rC");   // cut to 8
    EXPECT_TRUE(exists("TAVOLK/LONGNAME.DIF"));
}

TEST_F(Dif, DialogueEndsWithoutWriting) {
    type("/S#X");   // a wrong key: the prompt stays
    EXPECT_EQ(prompt_line(), "Storage DIF: L S");
    type("/S#S" + kEsc);
    type("/S#S\r");
    EXPECT_EQ(trim_right(row(1)), "");
    type("/S#SNONE\rX");   // a wrong orientation
    EXPECT_EQ(prompt_line(), "");
    EXPECT_EQ(trim_right(row(1)), "");
    EXPECT_TRUE(fs::is_empty(dir.path() / "TAVOLK"));

    // The name is typed on a blanked edit line: a stale row 1 never joins it.
    type("\"Totale\r");
    type("/S#SDEMO\rC");
    EXPECT_TRUE(exists("TAVOLK/DEMO.DIF"));

    fs::remove_all(dir.path() / "TAVOLK");
    type("/S#SX\rC");
    EXPECT_EQ(prompt_line(), "Errore 76");
    EXPECT_FALSE(plat->files().is_open(1));
}

// The other program of the exchange: Gnumeric's converter (installed with the test packages).
std::optional<int> ssconvert(const fs::path& dir, const std::vector<std::string>& args) {
    return start_and_wait("ssconvert", args, dir, true);
}

TEST_F(Dif, AnotherProgramReadsTheExport) {
    ASSERT_TRUE(ssconvert(dir.path(), {"--version"}).has_value())
        << "ssconvert (package gnumeric) is missing: scripts/install_deps.sh installs it";
    type("\"Totale\r");
    key_code(key::right);
    type("12.5\r");
    key_code(key::down);
    type("\"a,b\r");
    key_code(key::left);
    type("=-3\r");
    key_code(key::right);   // the block A1:B2
    type("/S#SOUT\rC");
    ASSERT_EQ(ssconvert(dir.path() / "TAVOLK", {"OUT.DIF", "out.csv"}), 0);
    EXPECT_EQ(read("TAVOLK/out.csv"), "Totale,12.5\n-3,\"a,b\"\n");
}

}  // namespace
}  // namespace qm::testing_storage
