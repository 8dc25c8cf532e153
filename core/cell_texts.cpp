/*
 * Empties and writes the cell text store; write swaps in the new text, updates the value-cell bits
 * by column and row, and marks the index for take_written, while make empties old texts through
 * write before resizing so the bits and marks stay current.
 */
#include "core/cell_texts.h"

#include <algorithm>
#include <utility>

namespace qm {

void CellBits::clear() {
    std::fill(by_column_.begin(), by_column_.end(), 0);
    std::fill(by_row_.begin(), by_row_.end(), 0);
}

void CellBits::clear_column(int col) {
    std::fill_n(by_column_.begin() + col * kColumnWords, kColumnWords, 0);
    // A column's bit sits in row word col / 64 at bit col % 64; column 70, for example, clears bit
    // 6 of word 1 in every row.
    const uint64_t keep = ~(uint64_t{1} << (col % 64));
    for (int row = 0; row < kSheetRows; ++row) by_row_[row * kRowWords + col / 64] &= keep;
}

void CellTexts::make(size_t cells) {
    for (size_t i = 0; i < texts_.size(); ++i)
        if (!texts_[i].empty()) write(i, ByteString());
    texts_.resize(cells);   // every text there is empty
}

ByteString CellTexts::write(size_t index, ByteString text) {
    ByteString& stored = texts_.at(index);
    std::swap(stored, text);
    // Index is col * 512 + row, so 1030 gives column 2, row 6.
    const int col = static_cast<int>(index / kSheetRows), row = static_cast<int>(index % kSheetRows);
    value_cells_.put(col, row, !stored.empty() && stored[0] == 'V');
    written_[index / 64] |= uint64_t{1} << (index % 64);
    return text;
}

}  // namespace qm
