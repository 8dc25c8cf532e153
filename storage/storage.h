// The Storage menu and the worksheet file commands of the worksheet program.  storage/ may
// include screen/ and the folders below it.
#pragma once
#include "core/routines.h"

namespace qm {

void storage_menu(ProgramState& s);     // "S" of the command menu: the Storage chain
void storage_save(ProgramState& s);     // Save: the name prompt, the overwrite question, the file
void save_confirmed(ProgramState& s);   // Save from the creation of the file on
void storage_load(ProgramState& s);     // Load: the name prompt, the records, two recalculations
void finish_load(ProgramState& s);      // Load's closing steps
// The file chooser of the name prompts: storage_folder and chooser_extension in; work_text and
// name_chosen out.
void choose_file_name(ProgramState& s);
// Releases what a storage command holds while it runs (the chooser's name list).
void release_storage_resources(ProgramState& s);

// The folder of the worksheet files: the data path when one is set, else "TAVOLK".
inline void choose_storage_folder(ProgramState& s) {
    s.storage_folder = s.has_data_path != 0 ? s.data_path : std::string("TAVOLK");
}
// After the edit of a name prompt: true, with the top lines cleared, when it ended with Esc or
// nothing typed (work_text).
bool name_prompt_cancelled(ProgramState& s);
// The first 8 characters of the name in work_text become the sheet name, shown in the status
// line.
void take_sheet_name(ProgramState& s);

// Path of a worksheet file of the current storage folder.
inline std::string worksheet_path(const ProgramState& s, const std::string& name) {
    return s.storage_folder + "\\" + name + ".VCC";
}

}  // namespace qm
