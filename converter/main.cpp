// The worksheet converter in its own window: built-in 8 x 16 cell font, fixed size, captioned
// with the program's own name.
#include "converter/converter.h"
#include "platform/platform.h"

int main() {
    qm::WindowOptions options;
    options.program = "sheetconv";
    options.resizable = false;
    options.builtin_font = true;
    return qm::run_in_window(options, qm::run_converter);
}
