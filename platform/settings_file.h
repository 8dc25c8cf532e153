// The settings file "TAVOLK.INI": seven items in file order, written by the settings editor and
// read by it and by the worksheet program through the one reader below.
#pragma once
#include <cstdint>

#include "platform/byte_string.h"
#include "platform/files.h"

namespace qm {

inline constexpr const char* kSettingsFile = "TAVOLK.INI";

// The seven settings in file order.  Each program keeps the numbers its own way: the worksheet
// program as 16-bit integers (rounded half to even), the settings editor as the single-precision
// numbers it writes back.
template <class Number>
struct Settings {
    Number screen_rows{};
    Number screen_cols{};
    Number colour_scheme{};
    ByteString data_path;        // the worksheet folder the Storage folder command offers
    ByteString printer_device;
    Number printer_type{};
    Number sound_flag{};         // -1: the worksheet program sounds no error tone
};

// Reads the seven items of the settings file open for reading as `file` into `settings`, in file
// order.  A failing item raises its error and leaves it and the items after it as they were.
void read_settings_items(FileTable& files, int file, Settings<int16_t>& settings);
void read_settings_items(FileTable& files, int file, Settings<float>& settings);

}  // namespace qm
