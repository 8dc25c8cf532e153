// The worksheet program's error handler: the first case that matches the error number and the
// failed operation acts, and the handler says where the program goes on.  A command gives back
// what it holds itself; the handler only gives up the files a failed command was writing.
#include "app/error_handler.h"

#include "platform/number_text.h"
#include "platform/platform.h"

namespace qm {
namespace {

// What a failed command was writing is not kept, and the next command can open file 1 again.
void end_command_files(ProgramState& s) {
    s.plat->files().discard_file(1);
    s.plat->files().discard_file(2);
}

}  // namespace

ResumeAt on_error_handler(ProgramState& s, const RuntimeError& e) {
    const int code = e.code;
    const ErrOp op = e.op;
    if (code == err::file_not_found && op == ErrOp::extf_read) {
        s.plat->files().close_file(1);
        return ResumeAt::setup_screen;
    }
    if (code == err::file_not_found) {
        end_command_files(s);
        s.prompt_text = "File non trovato !";
        return ResumeAt::message_step;
    }
    end_command_files(s);
    s.prompt_text = "Errore" + int_to_text(code);
    return ResumeAt::message_step;
}

}  // namespace qm
