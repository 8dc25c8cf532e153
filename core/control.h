// Control transfers of the worksheet program's logic (not errors).
#pragma once

namespace qm {

struct RestartProgram {};   // Clear: the whole start-up runs again on an emptied state
struct QuitProgram {};      // Quit: the program ends

}  // namespace qm
