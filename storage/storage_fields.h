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

    // File chooser (lives for one call of choose_file_name).
    std::string chooser_extension;
    int16_t name_chosen = 0;      // -1 when a listed name was taken with Enter
    std::vector<std::string> file_list;
    int16_t listed_count = 0;
    std::string chosen_file;      // the listed name taken with Enter, whole; "" for a typed one

    // DIF exchange: the file, the orientation ("R" or "C") and the block's size.
    std::string dif_file_name;
    std::string dif_orientation;
    int16_t dif_vector_count = 0;
    int16_t dif_tuple_count = 0;
    // Import buffers: one tuple's data records, entry i for vector i; they live for one import.
    std::vector<int16_t> dif_types;
    std::vector<float> dif_values;
    std::vector<std::string> dif_strings;
};

}  // namespace qm
