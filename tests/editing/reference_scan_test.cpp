// The reference scan over every formula of the sheet, with the line maps of Insert, Delete and
// Move, and the way it passes over @-function names.
#include <gtest/gtest.h>

#include "editing/editing.h"
#include "tests/editing/editing_fixture.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/headless_run.h"

namespace qm::testing_editing {
namespace {

// Runs the reference scan against a whole headless program state and counts the tones it sounds
// from the platform's record.
class ReferenceScan : public testing_support::HeadlessRun {
protected:
    // Every test starts from an empty sheet, so only the cells it writes hold formulas for the
    // scan.
    ReferenceScan() { fresh_sheet(); }
    // The formula in cell `where` after one whole-sheet scan, and the tones it sounded.
    std::string scanned(const std::string& formula, LineKind kind, const LineMap& map,
                        int& tones, const std::string& where = "Z300") {
        auto [c, r] = cell_at(where);
        s.write_text(c, r, "VG0" + formula);
        // Tones are cleared right before the scan so that only the ones it sounds are counted.
        plat->tones_.clear();
        shift_references_after_insert_delete(s, kind, map);
        tones = static_cast<int>(plat->tones_.size());
        // The first three bytes, the value-cell marker and attribute, are cut off so that the
        // cases compare the bare formula.
        std::string out = s.text_at(c, r).substr(3);
        // The cell is emptied again, because a formula left behind would be scanned and shifted by
        // every later case and would add its tones to theirs.
        s.write_text(c, r, "");
        return out;
    }
};

struct ScanCase {
    const char* what;
    const char* before;
    LineKind kind;
    LineMap map;
    const char* after;
    int tones;
};

constexpr LineKind R = LineKind::row, C = LineKind::column;

// A tone sounds for each reference that cannot follow the map: B512 would leave the sheet on a row
// insert, A1 has no column before it, and a column with no row, such as the E of 2E+3, cannot be
// shifted. 1E5 instead reads as column E row 5 and becomes F5, and row 65537 wraps in 16 bits to
// row 1.
TEST_F(ReferenceScan, FormulasFollowInsertedAndDeletedLines) {
    const ScanCase cases[] = {
        {"insert row 1: every reference moves, text grows", "A9+B9+C9", R, LineMap::from_line(0, 1), "A10+B10+C10", 0},
        {"insert row 5: before, at, last row", "B4+B5+B512", R, LineMap::from_line(4, 1), "B4+B6+B512", 1},
        {"delete row 5: the deleted row goes to the one before", "B4+B5+B6", R, LineMap::from_line(4, -1), "B4+B4+B5", 0},
        {"delete row 5: range ends apart", "@SUM(A5:A9)", R, LineMap::from_line(4, -1), "@SUM(A4:A8)", 0},
        {"delete column A: first column stays", "A1+B1", C, LineMap::from_line(0, -1), "A1+A1", 1},
        {"insert column at CR: nothing leaves the sheet", "CR1+CQ1+CR7", C, LineMap::from_line(95, 1), "CR1+CQ1+CR7", 2},
        {"insert column at Z: into two letters", "Z3+AA3", C, LineMap::from_line(25, 1), "AA3+AB3", 0},
        {"row insert leaves columns alone", "D4", R, LineMap::from_line(10, 1), "D4", 0},
        {"normal form, 16-bit row", "A01+A65537", R, LineMap::from_line(100, 1), "A1+A1", 0},
        {"only the references of an @SUM", "@SUM(A1:A9)*@PI", R, LineMap::from_line(0, 1), "@SUM(A2:A10)*@PI", 0},
        {"name-only functions passed over", "@ROW+@COL+@ITERCNT+@WIDTH+@TRUE+@FALSE+@ERROR+@NA+A1", R,
         LineMap::from_line(0, 1), "@ROW+@COL+@ITERCNT+@WIDTH+@TRUE+@FALSE+@ERROR+@NA+A2", 0},
        {"exponent letter: a column without row", "2E+3*A1", R, LineMap::from_line(0, 1), "2E+3*A2", 1},
        {"exponent digits read as a reference", "1E5", C, LineMap::from_line(0, 1), "1F5", 0},
        {"row 0 stays, with the tone", "A0+B1", R, LineMap::from_line(0, 1), "A0+B2", 1},
        {"a listed name inside a longer one", "@NAME(A1)", R, LineMap::from_line(0, 1), "@NAME(A2)", 1},
        {"an unknown name with no ( ends the scan", "@FOO+A1", R, LineMap::from_line(0, 1), "@FOO+A1", 0},
        {"an @ at the very end", "A1+@", R, LineMap::from_line(0, 1), "A2+@", 0},
        // Move: row 2 to row 5 lands on row 4; rows 3 and 4 move up.
        {"move row 2 to 5", "A1+A2+A3+A4+A5+A512", R, LineMap::rotation(1, 3), "A1+A4+A2+A3+A5+A512", 0},
        {"move row 2 to 5: range ends apart", "@SUM(A2:A4)", R, LineMap::rotation(1, 3), "@SUM(A4:A3)", 0},
        // Row 6 to row 3: rows 3 to 5 move down.
        {"move row 6 to 3", "A1+A6+A4+A7", R, LineMap::rotation(5, 2), "A1+A3+A5+A7", 0},
        {"move column B to E", "B1+C1+D1+E1", C, LineMap::rotation(1, 3), "D1+B1+C1+E1", 0},
        {"move: the exponent still sounds", "1E+5+A3", R, LineMap::rotation(1, 3), "1E+5+A2", 1},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.what);
        int tones = 0;
        EXPECT_EQ(scanned(c.before, c.kind, c.map, tones), c.after);
        // The tone count must match exactly, so a missing or extra tone fails the case just as a
        // wrong formula does.
        EXPECT_EQ(tones, c.tones);
    }
}

// The label's A1+B1 is not a formula and stays as it is; B1's reference to the deleted first row
// has no row before it and stays A1.
TEST_F(ReferenceScan, LabelsAndEmptyCellsAreLeftAlone) {
    s.write_text(0, 0, "LL0A1+B1");
    s.write_text(1, 0, "VG0A1");
    s.write_text(2, 511, "VG0C512");   // the sheet's last cell is scanned too
    shift_references_after_insert_delete(s, LineKind::row, LineMap::from_line(0, -1));
    EXPECT_EQ(s.text_at(0, 0), "LL0A1+B1");
    EXPECT_EQ(s.text_at(1, 0), "VG0A1");
    EXPECT_EQ(s.text_at(2, 511), "VG0C511");
}

// 35000 repetitions of 1+ put the final A1 past byte 65535, where a 16-bit position would wrap;
// the scan must still reach it and shift it without a tone.
TEST_F(ReferenceScan, AFormulaLongerThanSixteenBitPositionsIsScannedToItsEnd) {
    std::string formula;
    while (formula.size() < 70000) formula += "1+";
    int tones = 0;
    const std::string out = scanned(formula + "A1", LineKind::row, LineMap::from_line(0, 1), tones);
    EXPECT_EQ(out, formula + "A2");
    EXPECT_EQ(tones, 0);
}

}  // namespace
}  // namespace qm::testing_editing
