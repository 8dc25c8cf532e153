/*
 * Stateless helpers; the letter and digit tests return -1 or 0, and bad positions or columns raise
 * error 5 through raise_error.
 */
#include "core/pure_functions.h"

#include "platform/key_queue.h"
#include "platform/runtime_error.h"

namespace qm {

int16_t add_64_to_control(int16_t code) {
    return code <= 31 ? static_cast<int16_t>(code + 64) : code;
}

int16_t char_code_at(int16_t pos, const ByteString& text) {
    // Once pos is clamped to 1, p equal to len + 1 reads the implied trailing 0 byte: "ABC" at pos
    // 4 gives 0, while pos 5 raises.
    int p = pos < 1 ? 1 : pos;
    const int len = static_cast<int>(text.size());
    if (p == len + 1) return 0;
    if (p > len + 1) raise_error(err::illegal_function_call, "char_code_at");
    // Reading the byte as unsigned keeps codes 128 to 255 positive.
    return static_cast<int16_t>(static_cast<unsigned char>(text[static_cast<std::size_t>(p - 1)]));
}

bool is_arrow_key(const ByteString& k) {
    return k == key::up || k == key::down || k == key::left || k == key::right;
}

float memory_size(int16_t) { return 655360.0f; }

ByteString italian_date(const ByteString& date) {
    // Characters 4-5 become the day, 1-2 the month and the last four the year; the input's shape
    // is not checked.
    return mid(date, 4, 2) + "-" + mid(date, 1, 2) + "-" + right(date, 4);
}

int16_t is_letter(const ByteString& text) {
    // Each bound gives a -1 or 0 mask, and ANDing them yields -1 only when both hold.
    const int16_t not_below = text >= ByteString("A") ? -1 : 0;
    const int16_t not_above = text <= ByteString("Z") ? -1 : 0;
    return static_cast<int16_t>(not_below & not_above);
}

int16_t is_digit(const ByteString& text) {
    const int16_t not_below = text >= ByteString("0") ? -1 : 0;
    const int16_t not_above = text <= ByteString("9") ? -1 : 0;
    return static_cast<int16_t>(not_below & not_above);
}

ByteString two_letter_column(int16_t col) {
    // First letter: quotient rounded toward minus infinity; second: remainder of the
    // quotient truncated toward zero.  They differ only for negative columns.
    int q = col / 26;
    // Example: col 95 gives q 3, first 67 ("C") and second 65 + 17 = 82 ("R"); col -1 drops q from
    // 0 to -1, so first is 63 and second 64.
    if (col % 26 != 0 && col < 0) --q;
    const int first = 64 + q;
    const int second = 65 + col % 26;
    // Only the first code is checked; the truncating % keeps second within 40..90 for any col.
    if (first < 0 || first > 255) raise_error(err::illegal_function_call, "two_letter_column");
    ByteString out;
    out += static_cast<char>(first);
    out += static_cast<char>(second);
    return out;
}

// Every column up to 25, negatives included, takes the single chr branch.
ByteString column_letters(int16_t col) { return col <= 25 ? chr(65 + col) : two_letter_column(col); }

}  // namespace qm
