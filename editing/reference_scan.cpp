// The reference scan of the block commands: every reference of a formula text, position by
// position, with the letters of @-function names passed over.
#include "core/pure_functions.h"
#include "editing/editing.h"
#include "formula/functions.h"
#include "formula/reference.h"
#include "screen/prompt_status.h"

namespace qm {

void skip_function_name(ProgramState& s) {
    const int length = static_cast<int>(s.cell_body.size());
    for (;;) {
        for (std::string_view name : name_only_function_names()) {
            if (s.cell_body.compare(static_cast<size_t>(s.loop_i - 1), name.size(), name) == 0) {
                s.loop_i += static_cast<int>(name.size()) - 1;
                return;
            }
        }
        ++s.loop_i;
        if (s.loop_i > length || s.cell_body[static_cast<size_t>(s.loop_i - 1)] == '(') return;
    }
}

void scan_references(ProgramState& s, int from, const std::function<void(ProgramState&)>& on_reference) {
    for (s.loop_i = from; s.loop_i <= static_cast<int>(s.cell_body.size()); ++s.loop_i) {
        s.scan_char = mid(s.cell_body, s.loop_i, 1);
        if (s.scan_char == "@")
            skip_function_name(s);
        else if (is_letter(s.scan_char))
            on_reference(s);
    }
}

void shift_references_after_insert_delete(ProgramState& s, LineKind kind, const LineMap& map) {
    // The one reference at loop_i: its line mapped, then written back in normal form.
    const auto shift_one_reference = [&](ProgramState& st) {
        split_reference(st);
        if (kind == LineKind::column)
            st.eval_col = as_line_index(map(st.eval_col));
        else
            st.eval_row = as_line_index(map(st.eval_row));
        if (!rewrite_reference(st)) error_beep(st);
    };
    for (int row = 0; row <= s.max_row; ++row) {
        for (int col = 0; col <= s.max_col; ++col) {
            const ByteString& text = s.text_at(col, row);
            if (text.empty() || text[0] == 'L') continue;
            s.cell_body = text;
            scan_references(s, 4, shift_one_reference);
            if (s.cell_body != text) s.write_text(col, row, s.cell_body);
        }
    }
}

}  // namespace qm
