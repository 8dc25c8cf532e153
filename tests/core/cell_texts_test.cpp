// The text store's write routine and the record it keeps: the value cells by columns and by
// rows, and the cells written since the engine last heard of them.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/cell_texts.h"

namespace qm::testing_core {
namespace {

std::set<uint32_t> written(CellTexts& t) {
    std::set<uint32_t> cells;
    t.take_written([&](uint32_t index) { EXPECT_TRUE(cells.insert(index).second) << index; });
    return cells;
}

TEST(CellTexts, EveryWriteKeepsTheRecordInBothOrders) {
    CellTexts t;
    t.make(kSheetCols * kSheetRows);
    EXPECT_TRUE(written(t).empty());   // nothing there was written
    // The corners of the sheet and of the bit words, each made a value cell and then not.
    const std::vector<std::pair<int, int>> cells = {{0, 0}, {0, 63}, {0, 64}, {1, 511}, {63, 5}, {64, 5}, {95, 511}};
    for (auto [col, row] : cells) {
        EXPECT_EQ(t.write(store_index(col, row), "VG01"), "");
        EXPECT_TRUE(t.value_cells().holds(col, row));
        EXPECT_TRUE((t.value_cells().row(row)[col / 64] >> (col % 64)) & 1);
    }
    EXPECT_EQ(written(t).size(), cells.size());
    EXPECT_TRUE(written(t).empty());   // each heard of once
    // A label, a text that only starts like a value and an empty text are no value cells.
    for (const char* text : {"LL0x", "vG01", ""}) {
        t.write(store_index(64, 5), text);
        EXPECT_FALSE(t.value_cells().holds(64, 5)) << text;
        EXPECT_FALSE(t.value_cells().row(5)[1] & 1) << text;
    }
    EXPECT_EQ(written(t), std::set<uint32_t>{store_index(64, 5)});
    // A store made anew: every text empty, each one that held something written.
    t.make(kSheetCols * kSheetRows);
    EXPECT_FALSE(t.value_cells().holds(0, 0));
    EXPECT_FALSE(t.value_cells().holds(95, 511));
    EXPECT_EQ(written(t).size(), cells.size() - 1);
}

TEST(CellTexts, WriteHandsBackTheTextItReplaces) {
    CellTexts t;
    t.make(kSheetCols * kSheetRows);
    t.write(store_index(3, 4), "LL0first");
    EXPECT_EQ(t.write(store_index(3, 4), "VG02"), "LL0first");
    EXPECT_EQ(t[store_index(3, 4)], "VG02");
}

TEST(CellBits, LastBitAcrossWordsAndBothOrders) {
    CellBits b;
    for (int row : {0, 63, 64, 130, 511}) b.put(7, row, true);
    const uint64_t* col = b.column(7);
    struct Case { int last, found; } cases[] = {{511, 511}, {510, 130}, {129, 64}, {64, 64}, {63, 63}, {62, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(last_bit(col, c.last), c.found) << c.last;
    b.put(70, 130, true);
    EXPECT_EQ(last_bit(b.row(130), 95), 70);
    EXPECT_EQ(last_bit(b.row(130), 69), 7);
    b.put(7, 0, false);
    EXPECT_EQ(last_bit(col, 62), -1);
    b.clear_column(7);
    EXPECT_EQ(last_bit(col, 511), -1);
    EXPECT_EQ(last_bit(b.row(130), 95), 70);   // the other column's bit stays
    b.clear();
    EXPECT_EQ(last_bit(b.row(130), 95), -1);
}

}  // namespace
}  // namespace qm::testing_core
