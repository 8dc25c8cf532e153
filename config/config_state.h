// The settings editor's whole program state: one record alive for the whole run.
#pragma once
#include <cstdint>

#include "platform/byte_string.h"
#include "platform/settings_file.h"

namespace qm {

class Platform;

// The seven settings of "TAVOLK.INI" are the Settings base, as written back.
struct ConfigState : Settings<float> {
    Platform* plat = nullptr;

    double video_segment = 0;   // the screen's DisplayKind (display_kind)

    ByteString system_root;
    ByteString font_path;
    ByteString font_options;
    int32_t font_handle = 0;

    ByteString menu_choice;     // last line typed at the menu prompt
    ByteString option_answer;   // last line typed at an option prompt
    float scheme_number = 0;    // whole part of the last answer to option 3
};

}  // namespace qm
