// The settings editor: start-up, menu, option editing, settings panel, save and end.
#pragma once
#include "config/config_state.h"

namespace qm {

class Platform;

inline constexpr const char* kConfigTitle = "QUILLMOR 2.1 Config for DUXO";

// Screen places.
inline constexpr int kPanelFirstRow = 7;
inline constexpr int kPanelColumn = 69;
inline constexpr int kMenuRow = 15;
inline constexpr int kMenuColumn = 69;
inline constexpr int kOptionRow = 17;
inline constexpr int kOptionColumn = 3;

// The whole program on a platform; returns when the program has ended (ProgramEnded is
// taken here, so callers see a normal return).
void run_config(Platform& platform);

// The routines, each on the one program state.
void start_config(ConfigState& s);   // start-up steps, then config_menu
void read_settings(ConfigState& s);
void config_menu(ConfigState& s);    // loops until the program ends
void save_settings(ConfigState& s);  // writes the file, then end_config
[[noreturn]] void end_config(ConfigState& s);
void edit_option(ConfigState& s, int n);
void show_settings(ConfigState& s);

}  // namespace qm
