// The "/" command menu chain, Clear and Quit.
#include "app/menu.h"

#include "app/blank_edit_repeat.h"
#include "core/control.h"
#include "editing/editing.h"
#include "layout/format_attribute.h"
#include "layout/global_window_title.h"
#include "layout/service.h"
#include "platform/platform.h"
#include "printing/printing.h"
#include "screen/help.h"
#include "storage/storage.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {
namespace {

// The chain in its fixed order.  Blank, Edit and Repeat belong to the sheet routines; every
// other command is a routine of its subsystem's folder.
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

// A confirmation: the question on the prompt line, one key, the line cleared again.
bool confirmed(ProgramState& s, const char* question) {
    ask_key(s, question);
    clear_prompt_line(s);
    return s.work_text == "S";
}

}  // namespace

bool run_menu_chain(ProgramState& s, const MenuLink* chain, int count) {
    if (s.work_text.size() != 1) return false;
    for (int i = 0; i < count; ++i) {
        if (s.work_text[0] != chain[i].letter) continue;
        if (!chain[i].handler) return false;
        chain[i].handler(s);
        return true;
    }
    return false;
}

void command_menu(ProgramState& s) {
    ask_key(s, "Comandi: ABCDEFGIMPRSTVWX-?");
    clear_prompt_line(s);
    run_menu_chain(s, kCommandChain, static_cast<int>(std::size(kCommandChain)));
}

void clear_command(ProgramState& s) {
    if (!confirmed(s, "Clear: Confermi (S/N)?")) return;
    s.plat->files().close_all();
    throw RestartProgram{};
}

void quit_command(ProgramState& s) {
    if (!confirmed(s, "Quit: Confermi (S/N)?")) return;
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

}  // namespace qm
