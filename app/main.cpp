// The worksheet program: runs in the real window until Quit or the window's closing.
#include "app/startup.h"
#include "platform/platform.h"

namespace {

void run_worksheet(qm::Platform& platform) {
    qm::ProgramState s;
    s.plat = &platform;
    try {
        qm::run_worksheet_program(s);
    } catch (qm::RuntimeError& e) {
        // An error no handler took: report it; the program cannot go on past it.
        platform.unhandled_error_report(e);
    }
}

}  // namespace

int main() {
    qm::WindowOptions options;
    options.program = "QUILLMOR";
    options.title = "QUILLMOR 2.1 for DUXO";
    options.resizable = true;
    return qm::run_in_window(options, run_worksheet);
}
