// The Storage menu: one key, tested in the order L Q S F D M C #.
#include "core/menu.h"
#include "storage/storage.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {
namespace {

// The file list, delete, folder, command shell and DIF commands join here when they land.
const MenuLink kStorageChain[] = {
    {'L', storage_load},   // Load
    {'Q', quit_command},   // Quit
    {'S', storage_save},   // Save
    {'F', nullptr},        // file list
    {'D', nullptr},        // delete a file
    {'M', nullptr},        // worksheet folder
    {'C', nullptr},        // command shell
    {'#', nullptr},        // DIF
};

}  // namespace

void storage_menu(ProgramState& s) {
    s.prompt_text = "Storage: L S D F M C Q #";
    show_prompt(s);
    wait_key(s);
    clear_prompt_line(s);
    run_menu_chain(s, kStorageChain, static_cast<int>(std::size(kStorageChain)));
}

}  // namespace qm
