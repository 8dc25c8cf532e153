// The sheet dump: read from "TAVOLK\name.VCX" into the stores and settings, and written back
// from them as the copy "TAVOLK\name.TTT" in the same layout.
#include <initializer_list>
#include <optional>

#include "converter/converter.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/prompt_status.h"

namespace qm {

namespace {

constexpr int kFile = kConverterFile;

// One numeric item into a 16-bit field.  A number too large for the field is reported and
// leaves the field as it was; the item is read all the same, so the reading stays in step.
void read_setting(ConverterState& s, int16_t& field) {
    try {
        field = s.plat->files().read_int16_item(kFile);
    } catch (RuntimeError& e) {
        if (e.code != err::overflow) throw;
        report_error(s, e);
    }
}

// The parts of a cell record or width pair are read whole before anything is stored; the
// first error met on the way (a number too large for its field) is kept for the report.
template <class T, class Read>
T read_part(Read&& read, std::optional<RuntimeError>& failure) {
    try {
        return read();
    } catch (RuntimeError& e) {
        if (e.code != err::overflow) throw;
        if (!failure) failure = e;
        return T{};
    }
}

void read_header(ConverterState& s) {
    for (int16_t* f : {&s.cursor_col, &s.cursor_row, &s.left_col, &s.top_row, &s.manual_recalc,
                       &s.calc_by_rows, &s.default_col_width})
        read_setting(s, *f);
}

// Cell records up to the end mark, a negative column.  A record naming a cell outside the
// stores, or with a number too large for its field, is reported and stored nowhere.
void read_cell_list(ConverterState& s) {
    FileTable& f = s.plat->files();
    for (;;) {
        std::optional<RuntimeError> failure;
        const int16_t col = read_part<int16_t>([&] { return f.read_int16_item(kFile); }, failure);
        set_activity_mark(s, ' ');
        if (!failure && col < 0) return;
        const int16_t row = read_part<int16_t>([&] { return f.read_int16_item(kFile); }, failure);
        const float value = read_part<float>([&] { return f.read_single_item(kFile); }, failure);
        const int16_t flags = read_part<int16_t>([&] { return f.read_int16_item(kFile); }, failure);
        set_activity_mark(s, '*');
        ByteString text = f.read_line(kFile);
        set_activity_mark(s, ' ');
        if (!failure && !s.holds_cell(col, row))
            failure = RuntimeError(err::subscript_out_of_range, "cell record outside the sheet");
        if (failure) {
            report_error(s, *failure);
            continue;
        }
        s.value_at(col, row) = value;
        s.flags_at(col, row) = flags;
        s.write_text(col, row, std::move(text));
    }
}

// Width pairs up to the end mark, a column of exactly -1.
void read_width_list(ConverterState& s) {
    FileTable& f = s.plat->files();
    for (int c = 0; c <= s.max_col; ++c) s.width_of(c) = s.default_col_width;
    for (;;) {
        std::optional<RuntimeError> failure;
        const int16_t col = read_part<int16_t>([&] { return f.read_int16_item(kFile); }, failure);
        if (!failure && col == -1) return;
        const int16_t width = read_part<int16_t>([&] { return f.read_int16_item(kFile); }, failure);
        if (!failure && (col < 0 || col > s.max_col))
            failure = RuntimeError(err::subscript_out_of_range, "width pair outside the sheet");
        if (failure) {
            report_error(s, *failure);
            continue;
        }
        s.width_of(col) = width;
    }
}

void read_window_and_titles(ConverterState& s) {
    read_setting(s, s.layout_wide_mode);
    s.split_kind = s.plat->files().read_text_item(kFile);
    for (int16_t* f : {&s.split_col_count, &s.split_row_count, &s.split_cell_col, &s.split_cell_row,
                       &s.win2_left_col, &s.win2_top_row, &s.windows_synced, &s.title_cols,
                       &s.title_rows, &s.title_left_col, &s.title_top_row})
        read_setting(s, *f);
}

// Opens the file (a failure ends the run), then names the step on the prompt line.
void open_with_prompt(ConverterState& s, const char* extension, FileMode mode,
                      const char* step_name) {
    open_converter_file(s, extension, mode);
    step(s, [&] { show_prompt(s, step_name); });
}

// Copy writing: a number is its NumberText and a blank; items are parted by byte 13 alone.
struct CopyWriter {
    ConverterState& s;
    FileTable& f;
    void item(int v) {
        f.write_int(kFile, v);
        f.write_text(kFile, s.dump_separator);
    }
    void last(int v) {
        f.write_int(kFile, v);
        f.write_line_end(kFile);
    }
    // A whole line of numbers.
    void line(std::initializer_list<int> values) {
        const int* end = values.end() - 1;
        for (const int* v = values.begin(); v != end; ++v) item(*v);
        last(*end);
    }
};

}  // namespace

void read_sheet_dump(ConverterState& s) {
    FileTable& f = s.plat->files();
    open_with_prompt(s, ".VCX", FileMode::input, "Lettura in corso ....");
    try {
        read_header(s);
        set_activity_mark(s, '*');
        read_cell_list(s);
        read_width_list(s);
        read_window_and_titles(s);
        reset_windows_on_mode_change(s);
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        // Past the end of the dump (or a file error): what was read stays, the run ends.
        end_run_after(s, e);
    }
}

void write_dump_copy(ConverterState& s) {
    FileTable& f = s.plat->files();
    open_with_prompt(s, ".TTT", FileMode::output, "Salvo i dati ....");
    CopyWriter w{s, f};
    try {
        w.line({s.cursor_col, s.cursor_row, s.left_col, s.top_row, s.manual_recalc, s.calc_by_rows,
                s.default_col_width});
        for (int col = 0; col <= s.max_col; ++col) {
            for (int row = 0; row <= s.max_row; ++row) {
                set_activity_mark(s, ' ');
                const ByteString& text = s.text_at(col, row);
                if (text.empty()) continue;
                w.item(col);
                w.item(row);
                f.write_number(kFile, s.value_at(col, row));
                f.write_text(kFile, s.dump_separator);
                w.last(s.flags_at(col, row));
                set_activity_mark(s, '*');
                f.write_text(kFile, text);
                f.write_line_end(kFile);
            }
        }
        w.last(-1);
        for (int col = 0; col <= s.max_col; ++col) {
            if (s.width_of(col) == s.default_col_width) continue;
            w.item(col);
            w.item(s.width_of(col));
        }
        w.last(-1);
        w.item(s.wide_mode);
        f.write_text(kFile, s.split_kind + s.dump_separator);
        w.line({s.split_col_count, s.split_row_count, s.split_cell_col, s.split_cell_row,
                s.win2_left_col, s.win2_top_row, s.windows_synced});
        w.line({s.title_cols, s.title_rows, s.title_left_col, s.title_top_row});
        f.close_file(kFile);
    } catch (RuntimeError& e) {
        end_run_after(s, e);
    }
}

}  // namespace qm
