// Program-state fields used only by the storage routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct StorageFields {
    // Worksheet files.
    std::string sheet_name;       // the current worksheet file's name, at most 8 characters
    std::string storage_folder;   // folder of the storage command in hand
    std::string record_line;      // the worksheet-file line just read

    // File chooser (lives for one call of choose_file_name).
    std::string chooser_extension;
    int16_t name_chosen = 0;      // -1 when a listed name was taken with Enter
    std::vector<std::string> file_list;
    int16_t listed_count = 0;
    int16_t browse_index = 0;
    std::string chosen_name;
    std::string list_pattern;
};

}  // namespace qm
