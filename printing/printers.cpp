// The sheet and contents printers: pages of 61 counted lines with a numbered footer.
#include <algorithm>

#include "core/pure_functions.h"
#include "platform/platform.h"
#include "printing/printing.h"
#include "screen/cell_view.h"
#include "screen/grid.h"
#include "screen/render.h"

namespace qm {

namespace {

constexpr int kFile = 1;
constexpr int kPageLines = 61;     // the count that ends a page
constexpr int kPaddedLines = 58;   // a page is padded with empty lines up to this count

FileTable& print_file(ProgramState& s) { return s.plat->files(); }

int printed_width(ProgramState& s, int col) { return std::max<int>(0, s.width_of(col)); }

// The cell of the sheet listing, exactly its column's width, except a number that goes out
// through its picture in full.  Error and not-available cells print their stored values.
void write_cell_field(ProgramState& s, int col, int row) {
    const int w = printed_width(s, col);
    const CellView view = cell_view(s, col, row, w, CellPlace::Printer);
    if (view.number.picture != kNoPicture)
        print_file(s).write_text(kFile, picture_text(s.number_picture_source, view.number, w));
    else
        print_file(s).write_text(kFile, view.text);
}

// The columns of the strip from first_col: their widths add up to less than the page width.
// The first column always belongs, however wide, so that the listing moves on.
int count_strip_columns(ProgramState& s, int first_col, int last_col) {
    int sum = 0, count = 0;
    for (int c = first_col; c <= last_col; ++c) {
        sum += printed_width(s, c);
        if (sum >= s.page_width && count > 0) break;
        ++count;
    }
    return count;
}

void write_header_line(ProgramState& s, int first_col, int count) {
    FileTable& f = print_file(s);
    f.write_text(kFile, spaces(4) + s.bold_on);
    for (int c = first_col; c < first_col + count; ++c) f.write_text(kFile, build_column_header(s, c, ' '));
    f.write_text(kFile, spaces(4));
    f.write_line_end(kFile);
}

}  // namespace

ByteString make_row_label(int row) { return right("00" + std::to_string(row + 1), 3); }

void end_page(ProgramState& s) {
    FileTable& f = print_file(s);
    ++s.page_number;
    while (s.page_line_count <= kPaddedLines) {
        ++s.page_line_count;
        f.write_line_end(kFile);
    }
    f.tab_to_column(kFile, s.page_width / 2);
    f.write_text(kFile, "Pag. ");
    f.write_int(kFile, s.page_number);
    f.write_text(kFile, s.prn_end);
    f.write_line_end(kFile);
    s.header_due = -1;
    s.page_line_count = 0;
}

void print_sheet(ProgramState& s, int last_col, int last_row) {
    const int first_row = s.cursor_row;
    FileTable& f = print_file(s);
    int strip_first_col = s.cursor_col;
    while (strip_first_col <= last_col) {
        const int strip_col_count = count_strip_columns(s, strip_first_col, last_col);
        s.page_line_count = 0;
        s.header_due = -1;
        for (int r = first_row; r <= last_row; ++r) {
            // The row that fills a page opens the next one, uncounted there.
            if (++s.page_line_count == kPageLines) end_page(s);
            if (s.header_due == -1) {
                write_header_line(s, strip_first_col, strip_col_count);   // stays bold
                s.header_due = 0;
            }
            f.write_text(kFile, s.bold_on + make_row_label(r) + " " + s.bold_off);
            for (int c = strip_first_col; c < strip_first_col + strip_col_count; ++c)
                write_cell_field(s, c, r);
            f.write_line_end(kFile);
        }
        end_page(s);
        strip_first_col += strip_col_count;
    }
}

void print_contents(ProgramState& s, int last_col, int last_row) {
    FileTable& f = print_file(s);
    s.page_line_count = 0;
    for (int r = s.cursor_row; r <= last_row; ++r) {
        for (int c = s.cursor_col; c <= last_col; ++c) {
            const ByteString& text = s.text_at(c, r);
            if (text.empty()) continue;
            const ByteString shown =
                is_hidden_cell(text) ? repeat_char(printed_width(s, c), '*') : mid(text, 4);
            f.write_text(kFile, s.bold_on + column_letters(static_cast<int16_t>(c)) + make_row_label(r) +
                                    s.bold_off + " (" + left(text, 2) + ") : " + shown);
            f.write_line_end(kFile);
            if (++s.page_line_count == kPageLines) end_page(s);
        }
    }
    end_page(s);
}

}  // namespace qm
