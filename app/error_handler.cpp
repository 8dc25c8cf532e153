// The worksheet program's error handler: every run-time error that reaches it ends the command
// with a message.  A command gives back what it holds itself and handles the errors it expects;
// the handler only gives up the files a failed command was writing.
#include "app/error_handler.h"

#include "platform/platform.h"
#include "screen/prompt_status.h"

namespace qm {

void on_error_handler(ProgramState& s, const RuntimeError& e) {
    // What a failed command was writing is not kept, and the next command can open file 1 again.
    s.plat->files().discard_file(1);
    s.plat->files().discard_file(2);
    set_error_message(s, e.code);
}

}  // namespace qm
