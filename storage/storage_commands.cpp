// The small Storage commands: F the file list, D delete, M the worksheet folder, C the shell.
#include "platform/platform.h"
#include "screen/display.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"
#include "storage/storage.h"

namespace qm {
namespace {

constexpr int kScreenImageLength = 4000;

}  // namespace

void storage_file_list(ProgramState& s) {
    choose_storage_folder(s);
    Platform& p = *s.plat;
    try {
        p.screen().clear_screen();
        p.list_files_on_screen(s.storage_folder + "\\*.*");
    } catch (const RuntimeError& e) {
        // A missing folder or an empty one shows "File non trovato !" under the listing's first
        // line; the closing steps follow as for any failure of the listing.
        if (e.code == err::file_not_found) {
            show_prompt(s, "File non trovato !");
        }
    }
    finish_file_list(s);
}

void finish_file_list(ProgramState& s) { sheet_again_after_key(s); }

void storage_delete_file(ProgramState& s) {
    choose_storage_folder(s);
    show_prompt(s, "Delete: Nome del file (--\x10 scorre dir)");
    s.chooser_extension = ".*";
    if (!ask_chosen_name(s)) return;
    s.plat->files().delete_files(answered_file(s, s.work_text));
    move_cursor(s);
}

void storage_set_path(ProgramState& s) {
    clear_top_lines(s);
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(1, 1);
    scr.print_text(left(s.data_path, 80));
    show_prompt(s, "Percorso file .VCC: ");
    s.edit_extent = static_cast<int16_t>(s.data_path.size() > 80 ? 80 : s.data_path.size());
    s.edit_column = static_cast<int16_t>(s.edit_extent + 1);
    s.edit_free_arrows = -1;
    continue_top_line_edit(s);
    s.edit_free_arrows = 0;
    if (s.work_text == key::esc) {
        clear_top_lines(s);
        return;
    }
    clear_prompt_line(s);
    if (s.work_text == "TAVOLK") {
        s.data_path = "TAVOLK";
        s.has_data_path = 0;
    } else {
        s.data_path = s.work_text;
        s.has_data_path = 1;
    }
    show_prompt(s, "Nuovo percorso: " + s.data_path);
    pause_half_second(s);
}

void storage_shell(ProgramState& s) {
    Platform& p = *s.plat;
    TextScreen& scr = p.screen();
    // A screen copy that cannot be written (a full disk) is kept in memory instead.
    const std::vector<uint8_t> image = scr.image_bytes(0, kScreenImageLength);
    bool image_saved = true;
    try {
        p.save_screen_image(kScreenImageFile, 0, kScreenImageLength);
    } catch (const RuntimeError&) {
        image_saved = false;
    }
    scr.clear_screen();
    scr.print_text("DIGITARE 'EXIT' PER TORNARE", true);
    scr.print_text("", true);
    const bool started = p.run_interactive_shell();
    // Keys that reached the sheet's window while the terminal had the user (the EXIT meant
    // for the shell, typed into the wrong window) are not commands for the sheet.
    p.keys().clear();
    if (image_saved)
        p.load_screen_image(kScreenImageFile);
    else
        scr.load_image_bytes(0, image);
    show_sheet_again(s);
    if (!started) {
        show_prompt(s, "Terminale non disponibile (xterm)");
    }
}

}  // namespace qm
