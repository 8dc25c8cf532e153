// Control transfers of the worksheet program's logic (not errors).
#pragma once

namespace qm {

struct BackToMainLoop {};   // the command in progress is abandoned; the main key loop goes on
struct RestartProgram {};   // Clear: the whole start-up runs again on an emptied state
struct QuitProgram {};      // Quit: the program ends

}  // namespace qm
