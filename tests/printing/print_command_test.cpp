// The Print command's dialogue, its range checks and the end of a job.
#include <vector>

#include "print_fixture.h"
#include "screen/prompt_status.h"
#include "screen/cursor.h"

namespace qm::testing_printing {
namespace {

// Adds nothing to PrintRun, whose SetUp starts the program and requires start() to return an empty
// string, so every test here begins with the shipped printer settings.
class PrintCommand : public PrintRun {};

// Walks a file job prompt by prompt; each then() checks the screen after the keys queued before
// it, while type() leaves the job to finish.
TEST_F(PrintCommand, PromptsOfAFileJob) {
    put(0, 0, "LL0x");
    keys("/P");
    then([&] { EXPECT_EQ(prompt_line(), "Print: Printer,File,Settings"); });
    keys("F");
    then([&] { EXPECT_EQ(prompt_line(), "Print: Nome file"); });
    keys("out\r");
    then([&] { EXPECT_EQ(prompt_line(), "Print: Sheet,Formulas"); });
    keys("S");
    // The sheet listing's end prompt is upper case and fills row 24 to 80 columns: "PRINT: fino a
    // " is 14 characters, plus 66 blanks.
    then([&] { EXPECT_EQ(row(24), "PRINT: fino a " + std::string(66, ' ')); });
    keys("a1");
    then([&] { EXPECT_EQ(prompt_line(), "PRINT: fino a A.1"); });
    keys("\r");
    then([&] { EXPECT_EQ(prompt_line(), "Stampa compressa (S/N):"); });
    type("N");
    // The first 19 bytes are the header strip for column A alone: 8 blanks, the letter, 8 blanks
    // and CR LF.
    EXPECT_EQ(read("OUT.PRF").substr(0, 19), "        A        \r\n");
    EXPECT_EQ(prompt_line(), "");
    // File handle 1 must be closed by the end of the job, or the next job could not reuse it.
    EXPECT_FALSE(plat->files().is_open(1));
}

TEST_F(PrintCommand, WrongKeysAndAbandonedNames) {
    keys("/P");
    type("X");   // ends the command
    EXPECT_EQ(prompt_line(), "");
    // An Esc, a bare Enter, or a name given up with Esc after two letters each return to the
    // destination menu rather than ending the command; X then ends it.
    for (const std::string& abandon : {kEsc, std::string("\r"), std::string("AB") + kEsc}) {
        keys("/PF" + abandon);
        then([&] { EXPECT_EQ(prompt_line(), "Print: Printer,File,Settings") << abandon; });
        type("X");
    }
    keys("/PFOUT\rZ");   // a wrong listing key asks for the destination again
    then([&] { EXPECT_EQ(prompt_line(), "Print: Printer,File,Settings"); });
    type("X");
    // None of the abandoned attempts may leave a file, not even one named from an empty name.
    for (const char* name : {".PRF", "AB.PRF", "OUT.PRF"}) EXPECT_FALSE(exists(name)) << name;
}

// A control key typed into a name shows as its character and changes nothing else on the
// screen (Ctrl+L is no form feed); it reads back as its letter.
TEST_F(PrintCommand, ControlKeysInTheNameEditorsShowAsCharacters) {
    type("\"Totale\r");
    std::vector<std::string> before;
    // before[0] holds row 1, so row r is compared with before[r - 1] below.
    for (int r = 1; r <= 25; ++r) before.push_back(masked(r));
    const std::string ctrl_l = "\x0c";
    for (const char* prompt : {"Print: Nome file", "Print: Porta Stampante"}) {
        // prompt[7] is the first letter after "Print: ": 'N' opens the file-name editor with F,
        // anything else the port editor with S.
        keys(std::string("/P") + (prompt[7] == 'N' ? "F" : "S") + ctrl_l);
        then([&] {
            EXPECT_EQ(chr_at(1, 1), 12) << prompt;
            EXPECT_EQ(row(1).substr(1), std::string(79, ' ')) << prompt;
            for (int r = 2; r <= 23; ++r) EXPECT_EQ(masked(r), before[r - 1]) << prompt << " row " << r;
            EXPECT_EQ(prompt_line(), prompt);
            EXPECT_EQ(masked(25), before[24]) << prompt;
        });
        type(kEsc + "X");
    }
    // The Ctrl+L in the name reads back as the letter L, so the name becomes LOUT and the file
    // LOUT.PRF.
    type("/PF" + ctrl_l + "OUT\rFA1\r");
    EXPECT_TRUE(exists("LOUT.PRF"));
}

TEST_F(PrintCommand, FileNamesAreCutToEightBeforeTheExtension) {
    // The old file is longer than the new listing, so an exact match below shows the file is
    // emptied rather than overwritten in place.
    write("OUT.TXT.PRF", "an older listing, longer than the new one" + std::string(400, '.'));
    type("/PFout.txt\rFA1\r");   // emptied first; no cells
    // With no cells in A1 the page holds 59 empty lines before the footer, the same count a
    // one-cell contents list fills with 58.
    EXPECT_EQ(read("OUT.TXT.PRF"), empty_lines(59) + footer(1) + "\f\r\n");
    // Twelve letters keep only the first eight before .PRF is added.
    type("/PFABCDEFGHIJKL\rFA1\r");
    EXPECT_TRUE(exists("ABCDEFGH.PRF"));
}

TEST_F(PrintCommand, RefusedEndCellsOpenNothing) {
    // All ranges start at B2, so each case's end is judged against column 1, row 1.
    go(1, 1);   // B2
    struct Case { std::string keys; const char* why; };
    const Case cases[] = {
        {"A1\r", "end left of and above the start"},
        {"C1\r", "end above the start"},
        {"A5\r", "end left of the start"},
        {"B\r", "no row"},
        {"AB\r", "row 0"},
        {"B2X", "a letter among the digits"},
        {"CS2\r", "past the last column"},
        {"DA2\r", "past the last column"},
        {"B513", "past the last row"},
    };
    // Each refused end must show the cell error, create no file and leave the cursor at B2.
    for (const Case& c : cases) {
        keys("/PFOUT\rS" + c.keys);
        then([&] { EXPECT_EQ(prompt_line().substr(0, 15), "Errore di Cella") << c.why; });
        type("");
        EXPECT_FALSE(exists("OUT.PRF")) << c.why;
        EXPECT_EQ(s.cursor_col, 1);
        EXPECT_EQ(s.cursor_row, 1);
    }
}

TEST_F(PrintCommand, ARowPast100EndsTheNameByItself) {
    // No Enter follows 101: the three-digit row ends the cell name, and the next prompt is already
    // the compressed question.
    keys("/PFOUT\rSA101");
    then([&] { EXPECT_EQ(prompt_line(), "Stampa compressa (S/N):"); });
    type("\r");   // answers the question: 80 columns
    const std::string out = read("OUT.PRF");
    // Row 101 prints with a blank 9-wide field for A, and no row after it.
    EXPECT_NE(out.find("101          \r\n"), std::string::npos);
    EXPECT_EQ(out.find("102 "), std::string::npos);
}

TEST_F(PrintCommand, TheEndOfAJobRestoresTheScreen) {
    // Both calculation flags are set so the restored status line must show them again after the
    // job.
    s.manual_recalc = 1;
    s.calc_by_rows = 1;
    go(2, 3);
    type("/PFOUT\rFC4\r");
    // Status cells 5 and 6 must show M and R, the two flags set above.
    EXPECT_EQ(plat->screen().read_memory_byte(status_cell_offset(s, 5)), 'M');
    EXPECT_EQ(plat->screen().read_memory_byte(status_cell_offset(s, 6)), 'R');
    EXPECT_EQ(trim_right(row(1)), "");
    EXPECT_EQ(prompt_line(), "");
    // The cursor returns to C4, where the job started.
    EXPECT_EQ(s.cursor_col, 2);
    EXPECT_EQ(s.cursor_row, 3);
    EXPECT_FALSE(plat->files().is_open(1));
}

TEST_F(PrintCommand, AFailedOpenReportsAndEndsTheCommand) {
    // The open fails, so "Errore 76" is shown and handle 1 must be left closed.
    type("/PFNOWHERE\\OUT\rFA1\r");
    EXPECT_EQ(prompt_line(), "Errore 76");
    EXPECT_FALSE(plat->files().is_open(1));
    // The next job can open file 1 again.
    type("/PFOUT\rFA1\r");
    EXPECT_TRUE(exists("OUT.PRF"));
}

// The settings dialogue: the device on a blank edit line, the type only for the ports.
TEST_F(PrintCommand, PrinterSettings) {
    put(0, 0, "LL0Totale");   // row 1 shows the cursor cell
    // Shows the cursor cell on row 1 so the next check can see the settings editor blank it.
    move_cursor(s);
    keys("/PS");
    then([&] {
        EXPECT_EQ(prompt_line(), "Print: Porta Stampante");
        EXPECT_EQ(trim_right(row(1)), "");
    });
    keys("lpt2\r");
    then([&] { EXPECT_EQ(prompt_line(), "Print: Tipo Stampante [0-1-2]:"); });
    keys("2");
    then([&] { EXPECT_EQ(prompt_line(), "Print: Printer,File,Settings"); });
    type("X");
    // The typed lpt2 is stored upper case with a colon added.
    EXPECT_EQ(s.printer_device, "LPT2:");
    EXPECT_EQ(s.printer_type, 2);
    // Choosing type 2 also sets the printer control strings; bold_on is checked as one of them.
    EXPECT_EQ(s.bold_on, "\x1b(s7B");

    type("/PS" + kEsc + "X");   // Esc changes nothing
    EXPECT_EQ(s.printer_device, "LPT2:");
    EXPECT_EQ(s.printer_type, 2);

    // A type of 7 is stored as given but sets an empty bold_on, as type 0 does.
    type("/PSLPT3\r7X");   // any digit is stored; 7 prints like 0
    EXPECT_EQ(s.printer_type, 7);
    EXPECT_EQ(s.bold_on, "");

    // Of the devices tried, only LPT2 and LPT3 lead to the type question; for each of these the
    // device is stored as typed and the type drops to 0.
    for (const char* device : {"OUT.TXT", "PRN", "LPT4", "LPT1X", ""}) {
        s.printer_type = 1;
        type("/PS" + std::string(device) + "\rX");   // no type question: X ends the menu
        EXPECT_EQ(s.printer_device, device);
        EXPECT_EQ(s.printer_type, 0) << device;
        EXPECT_EQ(prompt_line(), "") << device;
    }
}

TEST_F(PrintCommand, ATypeFromTheSettingsFileHoldsForAFileDevice) {
    // printer_type() also calls set_printer_codes, so the codes for type 1 are in place before the
    // job.
    printer_type(1);
    s.printer_device = "OUT.TXT";
    put(0, 0, "LL0x");
    type("/PPFA1\r");
    const std::string job = read("OUT.TXT");
    // Even written to a plain file, the job keeps the type-1 control strings around the cell name.
    const std::string line = "\x1b" "EA001\x1b" "F (LL) : x\r\n";
    EXPECT_EQ(job.substr(0, line.size()), line);
    EXPECT_EQ(job.substr(job.size() - 4), "\x12\f\r\n");
    // Printing again gives identical contents: the file is emptied before each job rather than
    // appended to.
    type("/PPFA1\r");   // a file device is emptied by every job
    EXPECT_EQ(read("OUT.TXT"), job);
}

TEST_F(PrintCommand, AnEmptyDeviceFailsAtTheOpen) {
    s.printer_device = "";
    type("/PPFA1\r");
    // An empty device name is only refused when the job opens it, with "Errore 64".
    EXPECT_EQ(prompt_line(), "Errore 64");
}

}  // namespace
}  // namespace qm::testing_printing
