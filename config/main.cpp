// The settings editor in its own window.
#include "config/config.h"
#include "platform/platform.h"

int main() {
    qm::WindowOptions options;
    options.program = "KRELOF";
    options.title = qm::kConfigTitle;
    options.resizable = true;
    return qm::run_in_window(options, qm::run_config);
}
