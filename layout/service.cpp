// Version and Service.
#include "layout/service.h"

#include "core/program_state.h"
#include "core/routines.h"
#include "platform/platform.h"
#include "screen/display.h"

namespace qm {

namespace {

// Shows the question and reads one key into work_text.
void ask(ProgramState& s, const char* question) {
    s.prompt_text = question;
    show_prompt(s);
    wait_key(s);
}

// Any key becomes the bars' character; it is echoed after the question for half a second.
void choose_histogram_char(ProgramState& s) {
    ask(s, "Carattere per istogramma: ");
    s.histogram_char = s.work_text;
    s.plat->screen().print_characters(s.work_text);
    pause_half_second(s);
    clear_prompt_line(s);
}

}  // namespace

void version_command(ProgramState& s) {
    s.prompt_text = "Version Number: ZQ-2.1-KEP-IBM";
    show_prompt(s);
}

void service_command(ProgramState& s) {
    ask(s, "Service: M > *");
    if (s.work_text == ">") {
        prompt_goto_cell(s);
    } else if (s.work_text == "*") {
        choose_histogram_char(s);
    }
    // Any other key leaves the question on the prompt line.
}

}  // namespace qm
