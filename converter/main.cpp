// The worksheet converter in its own window: built-in 8 x 16 cell font, fixed size, the
// window's default caption.
#include "converter/converter.h"
#include "platform/platform.h"

int main() {
    qm::WindowOptions options;
    options.title = "";
    options.resizable = false;
    options.builtin_font = true;
    return qm::run_in_window(options, qm::run_converter);
}
