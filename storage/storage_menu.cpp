// The Storage menu: one key, tested in the order L Q S F D M C #.
#include "app/menu.h"
#include "storage/storage.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {
namespace {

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
