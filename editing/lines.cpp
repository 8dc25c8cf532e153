// Insert, Delete and Move: whole rows or columns shifted through the sheet, with every
// reference of every formula following the line it points at.
#include <algorithm>
#include <utility>

#include "editing/editing.h"
#include "formula/formula.h"
#include "screen/coordinates.h"
#include "screen/cursor.h"
#include "screen/grid.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

int last_line(const ProgramState& s, LineKind kind) {
    return kind == LineKind::row ? s.max_row : s.max_col;
}
int cursor_line(const ProgramState& s, LineKind kind) {
    return kind == LineKind::row ? s.cursor_row : s.cursor_col;
}
int16_t& used_extent(ProgramState& s, LineKind kind) {
    return kind == LineKind::row ? s.last_used_row : s.last_used_col;
}
// Cells on one line: a row has a cell in every column, a column one in every row.
int cells_on_line(const ProgramState& s, LineKind kind) {
    return kind == LineKind::row ? s.max_col + 1 : s.max_row + 1;
}
// Store index of cell number `along` of line `line`.
int cell_on_line(LineKind kind, int line, int along) {
    return kind == LineKind::row ? ProgramState::cell_index(along, line)
                                 : ProgramState::cell_index(line, along);
}

// The element at index(from) moves to index(to); those between move one place towards from.
template <class Store, class Index>
void rotate_store(Store& store, int from, int to, Index index) {
    if (from == to) return;
    auto held = std::move(store.at(index(from)));
    const int step = from < to ? 1 : -1;
    for (int x = from; x != to; x += step) store.at(index(x)) = std::move(store.at(index(x + step)));
    store.at(index(to)) = std::move(held);
}

// The texts rotated as rotate_store rotates a store, each one moved through write_text.
template <class Index>
void rotate_texts(ProgramState& s, int from, int to, Index index) {
    if (from == to) return;
    const auto write = [&](int line, ByteString text) {
        const int i = index(line);
        return s.write_text(i / kSheetRows, i % kSheetRows, std::move(text));
    };
    ByteString held = write(from, ByteString());
    const int step = from < to ? 1 : -1;
    for (int x = from; x != to; x += step) write(x, write(x + step, ByteString()));
    write(to, std::move(held));
}

// Line `from` lands on line `to`, the lines between move one towards its old place: cell texts,
// values, flags and recorded @LCHOOSE choices, and for columns the widths.
void rotate_lines(ProgramState& s, LineKind kind, int from, int to) {
    const bool choices = s.lchoose_target.size() == s.cell_text.size();
    for (int along = 0; along < cells_on_line(s, kind); ++along) {
        const auto index = [&](int line) { return cell_on_line(kind, line, along); };
        rotate_texts(s, from, to, index);
        rotate_store(s.cell_value, from, to, index);
        rotate_store(s.cell_flags, from, to, index);
        if (choices) rotate_store(s.lchoose_target, from, to, index);
    }
    if (kind == LineKind::column) rotate_store(s.column_width, from, to, [](int col) { return col; });
}

// Every cell of the line empty (text "", value 0, flags plain); a column gets the default width.
void clear_line(ProgramState& s, LineKind kind, int line) {
    const bool choices = s.lchoose_target.size() == s.cell_text.size();
    for (int along = 0; along < cells_on_line(s, kind); ++along) {
        const int i = cell_on_line(kind, line, along);
        s.write_text(i / kSheetRows, i % kSheetRows, ByteString());
        s.cell_value[i] = 0;
        s.cell_flags[i] = kFlagsPlain;
        if (choices) s.lchoose_target[i] = -1;
    }
    if (kind == LineKind::column) s.width_of(line) = s.default_col_width;
}

// The Insert or Delete question: true with the kind for "R" or "C"; any other key ends the
// command with nothing changed.
bool ask_line_kind(ProgramState& s, const char* prompt, LineKind& kind) {
    ask_key(s, prompt);
    clear_prompt_line(s);
    if (s.work_text == "R")
        kind = LineKind::row;
    else if (s.work_text == "C")
        kind = LineKind::column;
    else
        return false;
    return true;
}

// The end of Insert, Delete and Move: grid and cursor cell shown again, then, when
// recalculation is automatic, the cursor cell's value and the whole sheet recalculated.
void finish_line_command(ProgramState& s) {
    redraw_sheet(s);
    move_cursor(s);
    if (s.manual_recalc != 0) return;
    s.work_text = mid(s.text_at(s.cursor_col, s.cursor_row), 4);
    show_cell_at_cursor(s);
    recalculate_sheet(s);
}

// The used extent of a move of line `source` to the place before line `target`: the furthest
// place that any line up to the old extent lands on.
int extent_after_move(int extent, int source, int target) {
    if (source < target && source <= extent) return std::max(extent, target - 1);
    if (source > target && target <= extent && extent < source) return extent + 1;
    return extent;
}

}  // namespace

void insert_command(ProgramState& s) {
    LineKind kind;
    if (!ask_line_kind(s, "Insert: Riga Colonna", kind)) return;
    set_activity_mark(s, '#');
    const int line = cursor_line(s, kind), last = last_line(s, kind);
    rotate_lines(s, kind, last, line);   // the last line's contents leave the sheet
    clear_line(s, kind, line);
    int16_t& extent = used_extent(s, kind);
    if (extent < last) ++extent;
    shift_references_after_insert_delete(s, kind, LineMap::from_line(line, 1));
    finish_line_command(s);
}

void delete_command(ProgramState& s) {
    LineKind kind;
    if (!ask_line_kind(s, "Delete: Riga Colonna", kind)) return;
    set_activity_mark(s, '#');
    const int line = cursor_line(s, kind), last = last_line(s, kind);
    rotate_lines(s, kind, line, last);
    clear_line(s, kind, last);
    int16_t& extent = used_extent(s, kind);
    if (line <= extent && extent > 0) --extent;
    // A reference to the deleted line points at the line before it.
    shift_references_after_insert_delete(s, kind, LineMap::from_line(line, -1));
    finish_line_command(s);
}

void move_command(ProgramState& s) {
    show_prompt(s, "Move: Da ");
    read_cell_coordinates(s);
    if (s.coord_error != 0) return;
    const int from_col = s.coord_col, from_row = s.coord_row;
    clear_prompt_line(s);
    show_prompt(s, "Move: A ");
    read_cell_coordinates(s);
    if (s.coord_error != 0) return;

    LineKind kind;
    int source, target;   // the lines as typed; the moved line lands just before the target
    if (from_col == s.coord_col) {
        kind = LineKind::row;
        source = from_row;
        target = s.coord_row;
    } else if (from_row == s.coord_row) {
        kind = LineKind::column;
        source = from_col;
        target = s.coord_col;
    } else {
        show_cell_error(s);
        return;
    }
    // The place after the last line is a target too: the line then becomes the last one.
    const int last = last_line(s, kind);
    if (source < 0 || source > last || target < 0 || target > last + 1)
        raise_error(err::subscript_out_of_range, "move: line outside the sheet");

    if (target != source && target != source + 1) {
        set_activity_mark(s, '#');
        const int lands = source < target ? target - 1 : target;
        rotate_lines(s, kind, source, lands);
        // The moved cells show no error or NA mark until their next evaluation.
        for (int along = 0; along < cells_on_line(s, kind); ++along)
            s.cell_flags[cell_on_line(kind, lands, along)] = kFlagsPlain;
        int16_t& extent = used_extent(s, kind);
        extent = static_cast<int16_t>(extent_after_move(extent, source, target));
        shift_references_after_insert_delete(s, kind, LineMap::rotation(source, lands));
    }
    finish_line_command(s);
}

}  // namespace qm
