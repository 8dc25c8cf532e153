// The worksheet program's error handler: the first case that matches the error number and the
// failed operation acts, and the handler says where the program goes on.
#include "core/routines.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "storage/storage.h"

namespace qm {
namespace {

// The message cases end the command: its files and what it holds are released first, so the
// next command can open file 1 again.
void end_command_resources(ProgramState& s) {
    // What a failed command was writing is not kept.
    s.plat->files().discard_file(1);
    s.plat->files().discard_file(2);
    release_storage_resources(s);
}

}  // namespace

ResumeAt on_error_handler(ProgramState& s, const RuntimeError& e) {
    const int code = e.code;
    const ErrOp op = e.op;
    if (op == ErrOp::save_exists_test) {
        s.plat->files().close_file(1);
        return ResumeAt::save_confirmed;
    }
    if (op == ErrOp::load_open) {
        error_beep(s);
        end_command_resources(s);
        s.prompt_text = "File non trovato";
        return ResumeAt::message_step;
    }
    if (code == err::file_not_found && op == ErrOp::extf_read) {
        s.plat->files().close_file(1);
        return ResumeAt::setup_screen;
    }
    if (code == err::file_not_found) {
        end_command_resources(s);
        s.prompt_text = "File non trovato !";
        return ResumeAt::message_step;
    }
    if (op == ErrOp::file_list) return ResumeAt::finish_file_list;
    if (code == err::illegal_function_call && op == ErrOp::second_window_header) {
        error_beep(s);
        // Nothing may later save a split without its counts.
        clear_window_split(s);
        s.windows_synced = 0;
        s.active_pane = 0;
        return ResumeAt::finish_second_window;
    }
    // The end of the data ends Load only while Load reads its records.
    if (code == err::input_past_end && op == ErrOp::load_read) return ResumeAt::finish_load;
    end_command_resources(s);
    s.prompt_text = "Errore" + int_to_text(code);
    return ResumeAt::message_step;
}

}  // namespace qm
