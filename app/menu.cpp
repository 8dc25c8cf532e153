// The "/" command menu chain and Clear.
#include "app/menu.h"

#include "app/blank_edit_repeat.h"
#include "core/control.h"
#include "editing/editing.h"
#include "layout/format_attribute.h"
#include "layout/global.h"
#include "layout/service.h"
#include "layout/window_title.h"
#include "platform/platform.h"
#include "printing/printing.h"
#include "screen/help.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"
#include "storage/storage.h"

namespace qm {
namespace {

// The chain in its fixed order.  Blank, Edit and Repeat are the top's own; every other
// command is a routine of its subsystem's folder.
const MenuLink kCommandChain[] = {
    {'B', blank_command},  // Blank
    {'E', edit_cell},      // Edit
    {'C', clear_command},  // Clear
    {'S', storage_menu},   // Storage menu
    {'G', global_menu},    // Global
    {'P', print_command},  // Print
    {'?', help_command},   // Help
    {'-', repeat_char_command},  // Repeat
    {'I', insert_command},     // Insert
    {'D', delete_command},     // Delete
    {'R', replicate_command},  // Replicate
    {'F', format_command},     // Format
    {'W', window_command}, // Window
    {'T', title_command},  // Title
    {'A', attribute_command},  // Attribute
    {'V', version_command},    // Version
    {'M', move_command},       // Move
    {'X', service_command},    // Service
};

}  // namespace

void command_menu(ProgramState& s) {
    ask_key(s, "Comandi: ABCDEFGIMPRSTVWX-?");
    clear_prompt_line(s);
    run_menu_chain(s, kCommandChain, static_cast<int>(std::size(kCommandChain)));
}

void clear_command(ProgramState& s) {
    if (!ask_confirmation(s, "Clear: Confermi (S/N)?")) return;
    s.plat->files().close_all();
    throw RestartProgram{};
}

}  // namespace qm
