// The worksheet program: runs the start-up in the real window; Clear starts it again on an
// emptied program state, Quit and the window's closing end it.
#include "core/control.h"
#include "core/routines.h"
#include "platform/platform.h"

namespace {

void run_worksheet(qm::Platform& platform) {
    qm::ProgramState s;
    s.plat = &platform;
    for (;;) {
        try {
            qm::start_program(s);
            return;
        } catch (qm::RestartProgram&) {
            qm::reset_program_state(s);
        } catch (qm::QuitProgram&) {
            return;
        } catch (qm::ProgramEnded&) {
            return;
        } catch (qm::RuntimeError& e) {
            // An error no handler took: report it; the program cannot go on past it.
            platform.unhandled_error_report(e);
            return;
        }
    }
}

}  // namespace

int main() {
    qm::WindowOptions options;
    options.title = "QUILLMOR 2.1 for DUXO";
    options.resizable = true;
    return qm::run_in_window(options, run_worksheet);
}
