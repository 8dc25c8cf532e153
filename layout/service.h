// The Version and Service commands: links "V" and "X" of the "/" command chain.
#pragma once

namespace qm {

struct ProgramState;

// "Version Number: ZQ-2.1-KEP-IBM" on the prompt line.
void version_command(ProgramState& s);
// "Service: M > *": go to a cell, the histogram bars' character, the 40/80 column switch.
void service_command(ProgramState& s);

}  // namespace qm
