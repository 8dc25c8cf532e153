// The print files of the sheet and contents listings, byte for byte.
#include "print_fixture.h"

namespace qm::testing_printing {
namespace {

// Footer of page 1 at 80 columns: 39 blanks, "Pag.  1 ", form feed and CR LF, 50 bytes in all.
const std::string kFooter1 = footer(1);

class Printers : public PrintRun {};

TEST_F(Printers, OneLabelOnAPrinterOfTheFirstKind) {
    printer_type(1);
    put(0, 0, "LL0Nome");
    // Header strip, the row line, 58 empty lines, footer, then the type-1 closing bytes before the
    // final form feed.
    const std::string expected = "    \x1b" "E    A        \r\n"
                                 "\x1b" "E001 \x1b" "FNome     \r\n" +
                                 empty_lines(58) + kFooter1 + "\x12\f\r\n";
    // 21 header bytes + 19 row bytes + 116 for the empty lines + 50 footer + 4 closing = 210.
    EXPECT_EQ(expected.size(), 210u);
    EXPECT_EQ(print_sheet_to_file("A1\r"), expected);

    // Compressed: the compressed code first, the footer centred on 132 columns.
    const std::string wide = print_sheet_to_file("A1\r", true);
    // The compressed job starts with one extra byte, and its 50-byte footer becomes 65 blanks plus
    // the 11 bytes from "Pag." on: 1 + 156 + 65 + 11 + 4 = 237.
    EXPECT_EQ(wide, "\x0f" + expected.substr(0, expected.size() - kFooter1.size() - 4) +
                        std::string(65, ' ') + "Pag.  1 \f\r\n\x12\f\r\n");
    EXPECT_EQ(wide.size(), 237u);
}

TEST_F(Printers, ContentsListOnAPlainPrinter) {
    put(0, 0, "LL0Nome");
    put(1, 0, "VG010", 10);
    const std::string out = print_contents_to_file("B1\r");
    // Type 0 adds no closing bytes before the last form feed, unlike type 1.
    EXPECT_EQ(out, "A001 (LL) : Nome\r\nB001 (VG) : 10\r\n" + empty_lines(57) + kFooter1 + "\f\r\n");
    // 18 + 16 bytes of cell lines, 114 for 57 empty lines, the 50-byte footer and 3 final bytes
    // make 201.
    EXPECT_EQ(out.size(), 201u);
}

TEST_F(Printers, ControlStringsOfTheSecondKind) {
    printer_type(2);
    put(0, 0, "LL0x");
    const std::string out = print_sheet_to_file("A1\r", true);
    // Type 2 puts its own strings at the start and around the row label, and closes with its own
    // string before the final form feed.
    const std::string head = "\x1b&k2S    \x1b(s7B    A        \r\n\x1b(s7B001 \x1b(s0Bx        \r\n";
    EXPECT_EQ(out.substr(0, head.size()), head);
    const std::string tail = "Pag.  1 \f\r\n\x1b&k0S\f\r\n";
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

// One row of cells, each 9 wide unless said: what the row line holds after "001 ".
TEST_F(Printers, CellFieldsOfTheSheetListing) {
    // Each case's text, value and flags are stored in B1 by put(); field is what B1 should print
    // as.
    struct Case {
        const char* what;
        std::string text;
        float value;
        int flags;
        std::string field;
    };
    const Case cases[] = {
        {"label by its format", "LR0abc", 0, 7, "      abc"},
        {"label with a value format", "L$0abc", 0, 7, "abc      "},
        {"label that looks like a choice", "LL0@LCHOOSE(x", 0, 7, "@LCHOOSE("},
        {"hidden value", "VG;3", 3, 7, "*********"},
        {"hidden label", "LL;secret", 0, 7, "*********"},
        {"general number", "VG03.14159", 3.14159f, 7, "  3.14159"},
        {"two decimals", "V$0-1234.5678", -1234.5678f, 7, " -1234.56"},
        {"bar", "V*03.7", 3.7f, 7, " ***     "},
        {"logical true", "VG0A1>0", 1, 7, "     TRUE"},
        {"logical false", "VG0@FALSE", 0, 7, "    FALSE"},
        {"logical before the format", "V$0A1>0", 1, 7, "     TRUE"},
        {"error cell prints its stored value", "VG01/0", 1.7e38f, 71, "  1.7E+38"},
        {"not-available cell prints its stored value", "VG0@NA", 1, 135, "        1"},
        {"choice of the error value", "VG0@LCHOOSE(A1:A2,9)", 1.7e38f, 7, "ERROR    "},
        {"empty cell", "", 0, 7, "         "},
        {"integer picture in full", "VG012345678", 12345678, 7, " 12345678"},
        {"money picture overflows and shifts the row", "V$012345678", 12345678, 7, "%12345678.00"},
    };
    for (const Case& c : cases) {
        // A "|" label in C1 marks where B1's field ends, so a field wider than 9 shows as a
        // shifted bar.
        put(1, 0, c.text, c.value, c.flags);
        put(2, 0, "LL0|");
        go(1, 0);
        const std::string out = print_sheet_to_file("C1\r");
        const size_t row = out.find("001 ");
        ASSERT_NE(row, std::string::npos) << c.what;
        // The printed row is compared from after "001 " up to its CR LF: B's field, then C's "|"
        // padded to 9.
        EXPECT_EQ(out.substr(row + 4, out.find("\r\n", row) - row - 4), c.field + "|        ")
            << c.what;
    }
}

TEST_F(Printers, AChoiceShowsTheChosenCellInItsFormat) {
    put(2, 3, "LR0right");
    put(0, 0, "VG0@LCHOOSE(C4:C4,0)", 2.3f);
    const std::string out = print_sheet_to_file("A1\r");
    // A1 holds a choice of C4, so row 1 prints C4's label with C4's right alignment.
    EXPECT_NE(out.find("001     right\r\n"), std::string::npos) << out.substr(0, 60);
}

TEST_F(Printers, StripsFitBelowThePageWidth) {
    for (int c = 0; c < 10; ++c) put(c, 0, "LL0" + std::string(1, static_cast<char>('a' + c)));
    const std::string out = print_sheet_to_file("J1\r");
    // Eight 9-wide columns make 72, a ninth would reach 81: A to H, then I and J.
    const std::string strip1 = "        A        B        C        D        E        F        G        H        \r\n";
    const std::string strip2 = "        I        J        \r\n";
    EXPECT_EQ(out.substr(0, strip1.size()), strip1);
    const std::string page1 = strip1 + "001 a        b        c        d        e        f        g        h        \r\n" +
                              empty_lines(58) + kFooter1;
    ASSERT_EQ(out.substr(0, page1.size()), page1);
    // The second strip goes on a page of its own, numbered 2; a plain printer ends the job with a
    // lone form feed.
    EXPECT_EQ(out.substr(page1.size()),
              strip2 + "001 i        j        \r\n" + empty_lines(58) + std::string(39, ' ') + "Pag.  2 \f\r\n\f\r\n");

    // Compressed, fourteen columns fit (126), a fifteenth would reach 135.
    for (int c = 10; c < 16; ++c) put(c, 0, "LL0x");
    // Columns K to P are added, so sixteen columns fill a first compressed strip of fourteen, A to
    // N, and a second of O and P.
    const std::string wide = print_sheet_to_file("P1\r", true);
    EXPECT_NE(wide.find("        N        \r\n"), std::string::npos);
    EXPECT_NE(wide.find("        O        P        \r\n"), std::string::npos);
}

TEST_F(Printers, AColumnAsWideAsThePageTakesAStripOfItsOwn) {
    // Width 80 fills the page alone, and 79 plus any 9-wide column passes 80.
    s.width_of(0) = 80;
    s.width_of(1) = 79;
    put(0, 0, "LL0wide");
    const std::string out = print_sheet_to_file("C1\r");
    // A alone, then B alone (79 is below 80, B and C together are not), then C.
    EXPECT_EQ(std::count(out.begin(), out.end(), 'P'), 3) << "three pages";
    // The row line is "001 " and an 80-wide field: "wide" and 76 blanks.
    EXPECT_NE(out.find("001 wide" + std::string(76, ' ') + "\r\n"), std::string::npos);
    EXPECT_NE(out.find("Pag.  3 "), std::string::npos);
}

// Splits a listing into its pages (each ending with its footer line).
std::vector<std::string> pages_of(const std::string& out) {
    std::vector<std::string> pages;
    size_t from = 0, at;
    // A page ends at a form feed with CR LF only when a "Pag." lies before it; the job's closing
    // form feed after the last footer has none and is left out.
    while ((at = out.find("\f\r\n", from)) != std::string::npos && out.find("Pag.", from) < at) {
        pages.push_back(out.substr(from, at + 3 - from));
        from = at + 3;
    }
    return pages;
}

int count_of(const std::string& text, const std::string& piece) {
    int n = 0;
    // Searching again one byte past each hit counts overlapping pieces too.
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST_F(Printers, PagesOfALongBlock) {
    // No Enter follows A130: the three-digit row past 100 ends the name by itself.
    const std::string out = print_sheet_to_file("A130");
    const auto pages = pages_of(out);
    ASSERT_EQ(pages.size(), 3u);
    // A strip's first page holds 60 rows, later pages 61; each page starts with the header.
    EXPECT_EQ(count_of(pages[0], "\r\n"), 1 + 60 + 1);   // no padding after 60 rows
    EXPECT_EQ(pages[0].find("        A        \r\n001 "), 0u);
    EXPECT_NE(pages[0].find("060 "), std::string::npos);
    EXPECT_EQ(pages[1].find("        A        \r\n061 "), 0u);
    EXPECT_NE(pages[1].find("121 "), std::string::npos);
    EXPECT_EQ(pages[2].find("        A        \r\n122 "), 0u);
    // The last page: rows 122 to 130, eight of them counted, padded with 51 empty lines.
    EXPECT_NE(pages[2].find("130          \r\n" + empty_lines(51) + std::string(39, ' ') + "Pag.  3 "),
              std::string::npos);
    // The job ends with the lone form feed that follows the last footer.
    EXPECT_EQ(out.substr(out.size() - 3), "\f\r\n");
}

TEST_F(Printers, RowNumbersHaveThreeDigits) {
    // The label is the zero-based row plus one, padded with zeros to three digits.
    EXPECT_EQ(make_row_label(6), "007");
    EXPECT_EQ(make_row_label(98), "099");
    EXPECT_EQ(make_row_label(511), "512");
    go(0, 510);
    // Row 512 is the last one, and the sheet job from A512 to A512 still prints it.
    EXPECT_NE(print_sheet_to_file("A512").find("512          \r\n"), std::string::npos);
}

TEST_F(Printers, ContentsListNamesHiddenCellsAndPages) {
    put(27, 11, "LL:secret");   // AB12, hidden
    put(27, 12, "VG0 5", 5);    // a frozen value keeps its sign blank
    go(27, 11);
    // A hidden cell's contents print as stars; the cell name pads the row to three digits after
    // the column letters.
    EXPECT_EQ(print_contents_to_file("AB13\r"),
              "AB012 (LL) : *********\r\nAB013 (VG) :  5\r\n" + empty_lines(57) + kFooter1 + "\f\r\n");

    // Exactly 61 cells: the first page ends after the 61st line, the second holds padding alone.
    go(0, 0);
    // Sixty-one labels fill A1 to A61, one line each in the contents list.
    for (int r = 0; r < 61; ++r) put(0, r, "LL0x");
    const auto pages = pages_of(print_contents_to_file("A61\r"));
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(count_of(pages[0], "(LL) : x\r\n"), 61);
    // The second page gets no cell lines, only 59 empty lines and the page-2 footer.
    EXPECT_EQ(pages[1], empty_lines(59) + std::string(39, ' ') + "Pag.  2 \f\r\n");
}

}  // namespace
}  // namespace qm::testing_printing
