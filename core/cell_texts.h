// The sheet's text store and the record kept with it (core/cell_texts.cpp).  Every change of a
// cell's text goes through CellTexts::write, which keeps the record of the value cells (texts
// starting with "V") up to date by columns and by rows, and notes the cell as written, so that
// a recalculation visits the value cells from the record and the formula engine hears which
// texts changed since it last looked, without reading every stored text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/byte_string.h"

namespace qm {

constexpr int kSheetCols = 96;
constexpr int kSheetRows = 512;

// The stores hold the sheet column after column: the cell (col, row) is element
// col * 512 + row, so the cells of a column lie side by side, as a sweep by columns and a
// range down a column read them.  No check of the bounds (cell_index checks them).
constexpr uint32_t store_index(int col, int row) {
    return static_cast<uint32_t>(col) * kSheetRows + static_cast<uint32_t>(row);
}
// The distance between the elements of two neighbouring columns.
constexpr uint32_t kColumnStride = kSheetRows;

// A set of cells of the sheet held twice, as bits by columns (word w of a column holds its
// rows 64w to 64w + 63, bit k row 64w + k) and by rows (word w of a row holds its columns
// 64w to 64w + 63), so that a walk in either order reads the words of its line.
class CellBits {
public:
    static constexpr int kColumnWords = kSheetRows / 64;
    static constexpr int kRowWords = (kSheetCols + 63) / 64;

    CellBits() : by_column_(kSheetCols * kColumnWords), by_row_(kSheetRows * kRowWords) {}
    bool holds(int col, int row) const { return (column(col)[row / 64] >> (row % 64)) & 1; }
    void put(int col, int row, bool in) {
        const uint64_t down = uint64_t{1} << (row % 64), across = uint64_t{1} << (col % 64);
        uint64_t& c = by_column_[col * kColumnWords + row / 64];
        uint64_t& r = by_row_[row * kRowWords + col / 64];
        c = in ? c | down : c & ~down;
        r = in ? r | across : r & ~across;
    }
    // The column's kColumnWords words, the row's kRowWords words.
    const uint64_t* column(int col) const { return by_column_.data() + col * kColumnWords; }
    const uint64_t* row(int row) const { return by_row_.data() + row * kRowWords; }
    void clear();
    void clear_column(int col);

private:
    std::vector<uint64_t> by_column_, by_row_;
};

// The last bit set at or before place `last` of a line's words (a column's rows or a row's
// columns); -1 when there is none.
inline int last_bit(const uint64_t* words, int last) {
    for (int k = last; k >= 0;) {
        const int shift = 63 - k % 64;
        const uint64_t w = words[k / 64] << shift;
        if (w != 0) return k - __builtin_clzll(w);
        k = k / 64 * 64 - 1;
    }
    return -1;
}

// The cell texts (element = store_index(col, row)).  Anyone reads them; only write() changes
// one.
class CellTexts {
public:
    CellTexts() : written_(kSheetCols * CellBits::kColumnWords) {}
    CellTexts(const CellTexts&) = default;
    CellTexts(CellTexts&&) = default;
    CellTexts& operator=(const CellTexts&) = delete;

    size_t size() const { return texts_.size(); }
    bool empty() const { return texts_.empty(); }
    const ByteString& operator[](size_t index) const { return texts_[index]; }
    std::vector<ByteString>::const_iterator begin() const { return texts_.begin(); }
    std::vector<ByteString>::const_iterator end() const { return texts_.end(); }
    bool operator==(const CellTexts& other) const { return texts_ == other.texts_; }

    // The store made anew with `cells` texts, every one empty (each text there was written
    // empty).
    void make(size_t cells);
    // The one way a cell's text changes: the text at `index` becomes `text`; the text it
    // replaces is handed back.  The record follows, and the cell is noted as written.
    ByteString write(size_t index, ByteString text);

    // The record: the value cells (texts starting with "V").
    const CellBits& value_cells() const { return value_cells_; }
    // Hands each cell written since the last call to `each` (its store_index, column after
    // column), then forgets them.  The formula engine is the one reader.
    template <class Each>
    void take_written(Each&& each) {
        for (size_t w = 0; w < written_.size(); ++w) {
            for (uint64_t bits = written_[w]; bits != 0; bits &= bits - 1)
                each(static_cast<uint32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))));
            written_[w] = 0;
        }
    }

private:
    // A whole store is put in place only with a whole sheet state (its engine with it), as the
    // state's reset does: no alias, swap or exchange of a store goes around write().
    friend struct SheetState;
    CellTexts& operator=(CellTexts&&) = default;

    std::vector<ByteString> texts_;
    CellBits value_cells_;
    std::vector<uint64_t> written_;   // by columns, as store_index counts
};

}  // namespace qm
