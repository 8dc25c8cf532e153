// The worksheet program's error handler: every run-time error that reaches it ends the command
// with a message.  A command gives back what it holds itself and handles the errors it expects;
// the handler only gives up the files a failed command was writing.
#include "app/error_handler.h"

#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {

void on_error_handler(ProgramState& s, const RuntimeError& e) {
    // What a failed command was writing is not kept, and the next command can open file 1 again.
    s.plat->files().discard_file(1);
    s.plat->files().discard_file(2);
    if (e.code == err::file_not_found)
        s.prompt_text = "File non trovato !";
    else
        s.prompt_text = "Errore" + int_to_text(e.code);
}

}  // namespace qm
