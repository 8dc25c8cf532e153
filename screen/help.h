// The Help command: the help pages, one per key, then the worksheet screen again.
#pragma once

namespace qm {

struct ProgramState;

// "?" of the "/" command chain.  A page file that is missing or damaged ends the series with
// its error (53 or 54), for the error handler to report; the screen is not drawn again then.
void help_command(ProgramState& s);

}  // namespace qm
