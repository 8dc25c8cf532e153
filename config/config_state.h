// The settings editor's whole program state: one record alive for the whole run.
#pragma once
#include <cstdint>

#include "platform/byte_string.h"

namespace qm {

class Platform;

struct ConfigState {
    Platform* plat = nullptr;

    // The seven settings of "TAVOLK.INI", in file order.
    float screen_rows = 0;
    float screen_cols = 0;
    float colour_scheme = 0;
    ByteString data_path;
    ByteString printer_device;
    float printer_type = 0;
    float sound_flag = 0;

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
