// Small stateless helpers of the worksheet program: key and character tests, column names,
// date order and the memory figure.
#pragma once
#include <cstdint>
#include <string>

#include "platform/byte_string.h"

namespace qm {

// Codes 31 and below (compared as signed numbers) gain 64; others come back unchanged.
int16_t add_64_to_control(int16_t code);
// Code of the byte at pos (1-based) of text followed by a byte 0; pos <= 0 counts as 1.
// Error 5 when pos lies more than one past the end.
int16_t char_code_at(int16_t pos, const ByteString& text);
// True for the four arrow keys.
bool is_arrow_key(const ByteString& key);
// Total memory figure; the argument is not used.
float memory_size(int16_t unused);
// Month-day-year ("12-31-1999") reordered as day-month-year ("31-12-1999").
ByteString italian_date(const ByteString& date);
// -1 when "A" <= text <= "Z" in byte order, else 0 (so "AB" is a letter, "ZA" is not).
int16_t is_letter(const ByteString& text);
// -1 when "0" <= text <= "9" in byte order, else 0.
int16_t is_digit(const ByteString& text);
// Two-letter name of a column above 25 (26 is "AA", 95 is "CR"); error 5 when the first
// code leaves 0..255.
ByteString two_letter_column(int16_t col);
// Name of a column: one letter up to "Z" (25), then two_letter_column.
ByteString column_letters(int16_t col);

}  // namespace qm
