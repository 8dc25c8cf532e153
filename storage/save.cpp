// Save: the name prompt, the overwrite question and the worksheet file.
#include <filesystem>

#include "core/control.h"
#include "core/sheet_routines.h"
#include "platform/platform.h"
#include "screen/prompt_status.h"
#include "storage/storage.h"
#include "storage/worksheet_records.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"

namespace qm {
namespace {

// Row 1 shows the cursor cell again (asterisks for a hidden cell).
void restore_top_line(ProgramState& s) {
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(1, 1);
    read_cell_attr(s);
    std::string shown;
    if (s.cell_attr > 9) {
        int width = s.width_of(s.cursor_col);
        shown = repeat_char(width < 0 ? 0 : (width > 80 ? 80 : width), '*');
    } else {
        shown = mid(s.text_at(s.cursor_col, s.cursor_row), 4);
    }
    scr.print_text(left(shown + s.blank_line + s.blank_line, 80));
}

}  // namespace

void storage_save(ProgramState& s) {
    choose_storage_folder(s);
    show_prompt(s, "Save: Nome file");
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(1, 1);
    scr.print_text(left(s.sheet_name + s.blank_line, 80));
    s.edit_extent = static_cast<int16_t>(s.sheet_name.size());
    s.edit_free_arrows = -1;
    edit_top_line(s);
    s.edit_free_arrows = 0;
    if (name_prompt_cancelled(s)) return;
    take_sheet_name(s);

    // Existence test: any file of that name gets the question.
    if (s.plat->files().exists(worksheet_path(s, s.work_text))) {
        if (ask_key(s, "Il file esiste gi\x85: S per sovrascrivere") != "S") {
            clear_prompt_line(s);
            return;
        }
    }
    save_confirmed(s);
}

void save_confirmed(ProgramState& s) {
    FileTable& files = s.plat->files();
    // The file layer writes the records into a temporary file of the same folder, which
    // replaces the old file only once it is complete and closed: a failed Save leaves the
    // previous file as it was.  Whatever else stands at a temporary name (a user's file, what a
    // killed Save left, another program's file being written) is never touched.
    files.open_file(worksheet_path(s, s.sheet_name), FileMode::output, 1);
    try {
        show_prompt(s, "Salvo i dati ....");
        s.field_sep = ':';
        write_worksheet_records(s, files, 1, worksheet_writing(s));
        files.close_file(1);
    } catch (...) {
        files.discard_file(1);
        throw;
    }
    set_activity_mark(s, ' ');
    restore_top_line(s);
    clear_prompt_line(s);
    move_cursor(s);
}

}  // namespace qm
