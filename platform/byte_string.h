// Byte strings: positions count from 1, pieces out of range are empty, bytes compare unsigned.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

using ByteString = std::string;  // bytes in code page 437; std::string compares as unsigned char

// Piece from position start (1-based) of length len (len < 0: to the end).
// Length 0 or less, or a start past the end, gives "".  A start below 1 counts as 1.
ByteString mid(std::string_view s, int start, int len = -1);
// The same piece as a view into s (for reading without copying).
std::string_view mid_view(std::string_view s, int start, int len = -1);
ByteString left(const ByteString& s, int len);
ByteString right(const ByteString& s, int len);
// Position (1-based) of the first occurrence of find at or after start; 0 when none,
// when s is empty or when start lies past the end.  An empty find gives start.
int instr(int start, std::string_view s, std::string_view find);
inline int instr(std::string_view s, std::string_view find) { return instr(1, s, find); }
// Writes the bytes of with over s from position start (1-based), at most len of them (len < 0:
// all); s keeps its length, so bytes that would run past its end are left out.  A start below 1
// counts as 1; a start past the end changes nothing.
void overwrite(ByteString& s, int start, const ByteString& with, int len = -1);
// Code of the first byte; error 5 for the empty text.
int asc(const ByteString& s);
// One-byte text of code (0..255); error 5 outside.
ByteString chr(int code);
ByteString spaces(int n);
ByteString repeat_char(int n, char c);
ByteString trim_right(const ByteString& s);   // trailing blanks
ByteString trim_left(const ByteString& s);    // leading blanks
ByteString upper_ascii(const ByteString& s);  // a-z only

}  // namespace qm
