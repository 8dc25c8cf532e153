/*
 * Reads the seven settings items through one template shared by both number types, so the 16-bit
 * and single-precision readers cannot drift apart in item order.
 */
#include "platform/settings_file.h"

#include <type_traits>

namespace qm {
namespace {

template <class Number>
void read_items(FileTable& files, int file, Settings<Number>& settings) {
    // Chosen at compile time: the int16_t version reads each number as a 16-bit integer item, and
    // the float version reads it as a single-precision item.
    const auto number = [&] {
        if constexpr (std::is_same_v<Number, int16_t>)
            return files.read_int16_item(file);
        else
            return files.read_single_item(file);
    };
    // Each field is assigned only after its read returns, so a read that throws leaves that field
    // and every later one untouched.
    settings.screen_rows = number();
    settings.screen_cols = number();
    settings.colour_scheme = number();
    settings.data_path = files.read_text_item(file);
    settings.printer_device = files.read_text_item(file);
    settings.printer_type = number();
    settings.sound_flag = number();
}

}  // namespace

void read_settings_items(FileTable& files, int file, Settings<int16_t>& settings) {
    read_items(files, file, settings);
}

void read_settings_items(FileTable& files, int file, Settings<float>& settings) {
    read_items(files, file, settings);
}

}  // namespace qm
