// The Help command: the help pages, one per key, then the worksheet screen again.
#pragma once

namespace qm {

struct ProgramState;

// "?" of the "/" command chain.  A page file that cannot be read (missing: "File non trovato !",
// damaged: "Errore 54") ends the series with its message on the prompt line; the next key is
// taken and the worksheet screen is drawn whole again.
void help_command(ProgramState& s);

}  // namespace qm
