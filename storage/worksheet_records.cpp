// The worksheet file's record writer and reader.
#include "storage/worksheet_records.h"

#include "core/program_state.h"
#include "core/sheet_routines.h"
#include "formula/reference.h"
#include "platform/byte_string.h"
#include "platform/runtime_error.h"

namespace qm {

RecordWriteOptions worksheet_writing(const ProgramState& s) {
    RecordWriteOptions o;
    o.last_used_col = s.last_used_col;
    o.last_used_row = s.last_used_row;
    return o;
}

RecordReadOptions worksheet_reading(ProgramState& s) {
    RecordReadOptions o;
    o.after_cell_record = [&s](int col, int row) { note_used_cell(s, col, row); };
    return o;
}

namespace {

std::string record_cell_name(SheetState& s, int col, int row) {
    s.name_col = static_cast<int16_t>(col);
    s.name_row = static_cast<int16_t>(row);
    make_cell_name(s);
    return s.cell_name;
}

}  // namespace

void build_worksheet_records(SheetState& s, const RecordWriteOptions& o,
                             const std::function<void(const std::string&)>& emit) {
    auto cell_record = [&](int c, int r) {
        const std::string& t = s.text_at(c, r);
        if (t.empty()) return;
        emit(">" + record_cell_name(s, c, r) + s.field_sep + "(" + left(t, 3) + ")" + mid(t, 4));
    };
    if (o.whole_sheet_by_columns) {
        for (s.loop_col = 0; s.loop_col <= s.max_col; ++s.loop_col)
            for (s.loop_row = 0; s.loop_row <= s.max_row; ++s.loop_row)
                cell_record(s.loop_col, s.loop_row);
    } else {
        for (int r = o.last_used_row; r >= 0; --r)
            for (int c = o.last_used_col; c >= 0; --c) cell_record(c, r);
    }
    emit("/X>" + record_cell_name(s, s.left_col, s.top_row) + s.field_sep + ">" +
         record_cell_name(s, s.cursor_col, s.cursor_row));
    emit(s.manual_recalc == 0 ? "/GRA" : "/GRM");
    emit(s.calc_by_rows == 0 ? "/GOC" : "/GOR");
    emit("/GC" + bare_number(s.default_col_width));
    for (int c = 0; c <= s.max_col; ++c) {
        if (s.width_of(c) != s.default_col_width)
            emit("/GCC" + bare_number(s.width_of(c)) + s.field_sep + record_cell_name(s, c, 0));
    }
    int mode = o.mode_from_layout ? s.layout_wide_mode : s.wide_mode;
    emit(mode == 0 ? "/XM4" : "/XM8");
    bool split = o.split_by_counts ? (s.split_col_count != 0 || s.split_row_count != 0)
                                   : s.split_kind != "N";
    if (split) {
        std::string line;
        if (s.split_col_count != 0) line += "/WV" + bare_number(s.split_col_count);
        if (s.split_row_count != 0) line += "/WH" + bare_number(s.split_row_count);
        line += s.field_sep + record_cell_name(s, s.split_cell_col, s.split_cell_row) + s.field_sep +
                record_cell_name(s, s.win2_left_col, s.win2_top_row);
        emit(line);
        emit(s.windows_synced != 0 ? "/WS" : "/WU");
    } else if (!o.split_by_counts) {
        emit("/W1");
    }
    if (s.title_rows != 0 || s.title_cols != 0) {
        std::string anchor = record_cell_name(s, s.title_left_col, s.title_top_row);
        if (s.title_rows != 0) emit("/TH" + bare_number(s.title_rows) + s.field_sep + anchor);
        if (s.title_cols != 0) emit("/TV" + bare_number(s.title_cols) + s.field_sep + anchor);
    }
}

void write_worksheet_records(SheetState& s, FileTable& files, int number,
                             const RecordWriteOptions& o) {
    s.field_sep = ":";
    build_worksheet_records(s, o, [&](const std::string& line) {
        files.write_text(number, line);
        files.write_line_end(number);
    });
}

namespace {

// A number from the characters [from, to) of the line (1-based), low 16 bits kept.
int16_t number_in(std::string_view line, int from, int to_exclusive) {
    return to_nearest_integer(to_single(text_to_number(mid(line, from, to_exclusive - from))));
}

// Reads a record's cell name with decode_reference from the start of cell_body (which then
// holds the name); a name outside the sheet where a setting needs a cell is error 9.
void decode_name(SheetState& s, std::string_view name, const RecordReadOptions& o, bool settings,
                 int16_t& col, int16_t& row) {
    if (name.empty()) raise_error(err::illegal_function_call, "worksheet record: empty cell name");
    s.cell_body.assign(name);
    s.scan_char.assign(name.substr(0, 1));
    s.loop_i = 1;
    decode_reference(s);
    if (settings && o.check_settings_names && !s.holds_cell(s.eval_col, s.eval_row))
        raise_error(err::subscript_out_of_range, "worksheet record: cell name outside the sheet");
    col = s.eval_col;
    row = s.eval_row;
}

// Bounds of the values a settings record may carry: column widths that a line can show (a
// column wider than its window is drawn cut at the window's edge); locked titles of any count
// the sheet holds, short of every column (which would leave none to scroll); a second window
// that starts inside the columns or rows the main window showed when the screen was split (a
// line shows at most 76 columns of width 1, the sheet area 20 rows) and leaves the main window
// at least one of them.
constexpr int kMinWidth = 1, kMaxWidth = 79, kMaxShownCols = 76, kShownRows = 20;

void check_setting(const RecordReadOptions& o, bool fits, const char* what) {
    if (o.check_settings_names && !fits)
        raise_error(err::subscript_out_of_range, std::string("worksheet record: ") + what);
}

bool is_width(int w) { return w >= kMinWidth && w <= kMaxWidth; }

// apply_worksheet_record on the line already in record_line.
void apply_record_line(SheetState& s, const RecordReadOptions& o) {
    const std::string_view line = s.record_line;
    if (line == "/WS") s.windows_synced = -1;
    if (line == "/WU") s.windows_synced = 0;
    if (line == "/W1" && o.apply_one_window) clear_window_split(s);
    if (line == "/GRA") s.manual_recalc = 0;
    if (line == "/GRM") s.manual_recalc = 1;
    if (line == "/GOR") s.calc_by_rows = 1;
    if (line == "/GOC") s.calc_by_rows = 0;
    if (line == "/XM4") s.layout_wide_mode = 0;
    if (line == "/XM8") s.layout_wide_mode = 1;

    const std::string_view head = line.substr(0, 3);
    const int p = instr(line, s.field_sep);
    int16_t col = 0, row = 0;
    if (head == "/X>" && p != 0) {
        decode_name(s, mid_view(line, 4, p - 4), o, true, col, row);
        s.left_col = col;
        s.top_row = row;
        decode_name(s, mid_view(line, p + 2), o, true, col, row);
        s.cursor_col = col;
        s.cursor_row = row;
    }
    if (head == "/GC") {
        if (mid_view(line, 4, 1) == "C") {
            if (p != 0) {
                decode_name(s, mid_view(line, p + 1), o, false, col, row);
                int16_t width = number_in(line, 5, p);
                check_setting(o, is_width(width), "column width");
                s.width_of(col) = width;
            }
        } else {
            const int16_t width = number_in(line, 4, static_cast<int>(line.size()) + 1);
            check_setting(o, is_width(width), "default width");
            s.default_col_width = width;
            for (int c = 0; c <= s.max_col; ++c) s.width_of(c) = s.default_col_width;
        }
    }
    if ((head == "/TV" || head == "/TH") && p != 0) {
        int16_t count = number_in(line, 4, p);
        decode_name(s, mid_view(line, p + 1), o, true, col, row);
        const bool cols = head == "/TV";
        check_setting(o, count >= 0 && count <= (cols ? s.max_col : s.max_row + 1), "title count");
        (cols ? s.title_cols : s.title_rows) = count;
        s.title_left_col = col;
        s.title_top_row = row;
        if (o.after_title_record) o.after_title_record(s);
    }
    if ((head == "/WV" || head == "/WH") && p != 0) {
        const int q = instr(p + 1, line, s.field_sep);
        if (q != 0) {
            // A split line may hold both counts ("/WV3/WH5:..."), the writers put "/WV" first.
            const bool head_vertical = head == "/WV";
            const int other = instr(4, line, head_vertical ? "/WH" : "/WV");
            const bool both = other != 0 && other < p;
            const int16_t count = number_in(line, 4, both ? other : p);
            const int16_t other_count = both ? number_in(line, other + 3, p) : int16_t{0};
            int16_t cell_col = 0, cell_row = 0;
            decode_name(s, mid_view(line, p + 1, q - p - 1), o, true, cell_col, cell_row);
            decode_name(s, mid_view(line, q + 1), o, true, col, row);
            // The split cell lies right of the second window's first cell for a vertical split,
            // below it for a horizontal one; a line with both counts is of the kind whose cell
            // lies so (its own head's kind when both do).
            auto starts_inside = [&](bool vertical) {
                const int start = vertical ? cell_col - col : cell_row - row;
                return start >= 1 && start < (vertical ? kMaxShownCols : kShownRows);
            };
            const bool vertical =
                both && !starts_inside(head_vertical) && starts_inside(!head_vertical)
                    ? !head_vertical
                    : head_vertical;
            const bool has_cols = head_vertical || both, has_rows = !head_vertical || both;
            const int16_t col_count = head_vertical ? count : other_count;
            const int16_t row_count = head_vertical ? other_count : count;
            auto fits = [](int n, int shown) { return n >= 1 && n < shown; };
            check_setting(o, !has_cols || fits(col_count, kMaxShownCols), "split count");
            check_setting(o, !has_rows || fits(row_count, kShownRows), "split count");
            check_setting(o, starts_inside(vertical), "split cell");
            // One split: a line with one count leaves the other none (0), so that a split of
            // the other kind read or made before leaves no count behind.
            s.split_col_count = has_cols ? col_count : int16_t{0};
            s.split_row_count = has_rows ? row_count : int16_t{0};
            s.split_kind = vertical ? "V" : "H";
            if (o.set_window_split) s.window_split = -1;
            s.split_cell_col = cell_col;
            s.split_cell_row = cell_row;
            s.win2_left_col = col;
            s.win2_top_row = row;
        }
    }
    if (line.substr(0, 1) == ">") {
        decode_name(s, p == 0 ? std::string_view() : mid_view(line, 2, p - 2), o, false, col, row);
        const std::string_view tail = mid_view(line, p + 1);
        // "(" and two characters at least: every record the writers make from a text of one
        // character or more ("(L)" from "L" gives the text "L)").  The routines that read a
        // text's type, format and attribute characters take a missing one as none.
        if (tail.size() < 3)
            raise_error(err::illegal_function_call, "worksheet record: cell text too short");
        // The type characters, then the text after ")", written over the cell's old text.
        std::string text(tail.substr(1, 3));
        text.append(mid_view(tail, 6));
        s.write_text(col, row, std::move(text));
        if (o.after_cell_record) o.after_cell_record(col, row);
    }
}

}  // namespace

void apply_worksheet_record(SheetState& s, std::string_view line, const RecordReadOptions& o) {
    s.record_line.assign(line);
    apply_record_line(s, o);
}

void read_worksheet_records(SheetState& s, FileTable& files, int number,
                            const RecordReadOptions& o) {
    s.field_sep = ":";
    while (!files.at_end_of_file(number)) {
        files.read_line(number, s.record_line);   // straight into the field, its storage reused
        apply_record_line(s, o);
    }
}

}  // namespace qm
