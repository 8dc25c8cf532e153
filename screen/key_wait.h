// The key wait, the half-second pause and the top-line editor.
#pragma once
#include "platform/byte_string.h"

namespace qm {

struct ProgramState;

void wait_key(ProgramState& s);                 // the next key into work_text
// Shows the question (or a message) on the prompt line and waits for the answer key: into
// work_text, and returned.
ByteString ask_key(ProgramState& s, const ByteString& question);
void pause_half_second(ProgramState& s);
void edit_top_line(ProgramState& s);            // edits the top line's text
void continue_top_line_edit(ProgramState& s);   // goes on with an edit already shown
void edit_top_line_from_key(ProgramState& s);   // an edit started by the key in work_text

}  // namespace qm
