// Load: the name prompt, the worksheet file's records, two recalculations and the redraw.
#include "core/sheet_routines.h"
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/prompt_status.h"
#include "storage/storage.h"
#include "storage/worksheet_records.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"

namespace qm {
namespace {

// The used extent covers every non-empty cell, those the file did not name included, so that
// nothing shown is left out of the recalculation and the next Save.
void cover_every_cell(ProgramState& s) {
    for (int r = 0; r <= s.max_row; ++r)
        for (int c = 0; c <= s.max_col; ++c)
            if (!s.text_at(c, r).empty()) note_used_cell(s, c, r);
}

}  // namespace

void storage_load(ProgramState& s) {
    choose_storage_folder(s);
    show_prompt(s, "Load: Nome file (--\x10 scorre dir)");
    s.chooser_extension = ".VCC";
    // The editor goes on over the chooser's text alone: nothing else left on the edit line (a
    // stale cell text, the extension of a listed name) joins the typed name.
    if (!ask_chosen_name(s)) return;
    take_sheet_name(s);

    FileTable& files = s.plat->files();
    try {
        files.open_file(answered_file(s, s.work_text + ".VCC"), FileMode::input, 1);
    } catch (const RuntimeError&) {
        // Whatever keeps the file from opening: the error tone and one message; the sheet stays.
        error_beep(s);
        show_prompt(s, "File non trovato");
        return;
    }
    show_prompt(s, "Lettura in corso ....");
    s.field_sep = ":";
    s.last_used_col = 0;
    s.last_used_row = 0;
    RecordReadOptions options = worksheet_reading(s);
    options.after_title_record = reset_windows_on_mode_change;
    const FileGivenUp file(files, 1);
    try {
        read_worksheet_records(s, files, 1, options);
    } catch (const RuntimeError& e) {
        // The end of the data goes on to the closing steps; every other error (a damaged cell
        // record, a settings record refused) ends the command with its message, once the cells
        // read so far are recalculated and shown.
        if (e.code != err::input_past_end) {
            finish_load(s);
            throw;
        }
    }
    finish_load(s);
}

void finish_load(ProgramState& s) {
    s.plat->files().close_file(1);
    cover_every_cell(s);
    s.skip_external_call = -1;
    count_visible_cols(s);
    recalculate_sheet(s);
    recalculate_sheet(s);
    redraw_sheet(s);
    show_cursor_cell(s);
}

}  // namespace qm
