// The key wait, the questions answered with one key, the menu chains, the half-second pause and
// the top-line editor.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

void wait_key(ProgramState& s);                 // the next key into work_text
// Shows the question (or a message) on the prompt line and waits for the answer key: into
// work_text, and returned.
ByteString ask_key(ProgramState& s, const ByteString& question);
// A confirmation: the question, one key, the prompt line cleared again; true for "S".
bool ask_confirmation(ProgramState& s, const ByteString& question);

// A menu is a chain of letter tests: each link takes its own letter, and a key that no link
// takes is dropped.
using CommandHandler = void (*)(ProgramState&);
struct MenuLink {
    char letter;
    CommandHandler handler;   // nullptr: the command is not part of the program yet
};
// Runs the key in work_text down a chain; true when a link took it.
bool run_menu_chain(ProgramState& s, const MenuLink* chain, int count);
void pause_half_second(ProgramState& s);
// The top-line editor over the text of length edit_extent on the edit line; the result in
// work_text (Enter or an arrow that ends a cell entry), or Esc.
void edit_top_line(ProgramState& s);            // from the edit line's first column
void continue_top_line_edit(ProgramState& s);   // from edit_column
void edit_top_line_from_key(ProgramState& s);   // an edit started by the key in work_text

}  // namespace qm
