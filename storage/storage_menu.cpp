// The Storage menu: one key, tested in the order L Q S F D M C #; and Quit.
#include "core/control.h"
#include "platform/platform.h"
#include "storage/storage.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {
namespace {

// Quit: after "S" the screen is cleared and the program ends ("Press any key to continue").
void quit_command(ProgramState& s) {
    if (!ask_confirmation(s, "Quit: Confermi (S/N)?")) return;
    TextScreen& screen = s.plat->screen();
    screen.set_screen_size(80, 25);
    screen.set_text_colour(7, 0);
    screen.clear_screen();
    try {
        s.plat->end_program();
    } catch (const ProgramEnded&) {
    }
    throw QuitProgram{};
}

// The Storage menu's commands by their keys.
const MenuLink kStorageChain[] = {
    {'L', storage_load},   // Load
    {'Q', quit_command},   // Quit
    {'S', storage_save},   // Save
    {'F', storage_file_list},    // file list
    {'D', storage_delete_file},  // delete a file
    {'M', storage_set_path},     // worksheet folder
    {'C', storage_shell},        // command shell
    {'#', storage_dif_menu},     // DIF
};

}  // namespace

void storage_menu(ProgramState& s) {
    ask_key(s, "Storage: L S D F M C Q #");
    clear_prompt_line(s);
    run_menu_chain(s, kStorageChain, static_cast<int>(std::size(kStorageChain)));
}

}  // namespace qm
