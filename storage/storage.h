// The Storage menu and the worksheet file commands of the worksheet program.  storage/ may
// include screen/ and the folders below it.
#pragma once
#include "core/program_state.h"

namespace qm {

// The screen image the command shell keeps while it runs; the file chooser removes it later.
inline constexpr const char* kScreenImageFile = "VIDEO.VID";

void storage_menu(ProgramState& s);     // "S" of the command menu: the Storage chain
void storage_save(ProgramState& s);     // Save: the name prompt, the overwrite question, the file
void save_confirmed(ProgramState& s);   // Save from the creation of the file on
void storage_load(ProgramState& s);     // Load: the name prompt, the records, two recalculations
void finish_load(ProgramState& s);      // Load's closing steps
void storage_file_list(ProgramState& s);   // F: the worksheet folder's names on the screen
void finish_file_list(ProgramState& s);    // F's closing steps
void storage_delete_file(ProgramState& s); // D: delete a file (or every file of a pattern)
void storage_set_path(ProgramState& s);    // M: the worksheet folder
void storage_shell(ProgramState& s);       // C: the command shell in a terminal window
void storage_dif_menu(ProgramState& s);    // #: DIF load or save
void dif_save(ProgramState& s);            // the DIF export of the block A1 to the cursor
// The file chooser of the name prompts: storage_folder and chooser_extension in; work_text and
// name_chosen out.
void choose_file_name(ProgramState& s);
// Releases what a storage command holds while it runs (the chooser's name list, the DIF
// import's buffers).
void release_storage_resources(ProgramState& s);
// The same when the scope ends, however it ends.
struct StorageBuffersReleased {
    ProgramState& s;
    ~StorageBuffersReleased() { release_storage_resources(s); }
};

// The sheet cell of DIF block coordinates (tuple t, vector v) counted from (col0, row0): with
// "R" a tuple is a column and a vector a row, with "C" the other way round.
inline void dif_block_cell(const ProgramState& s, int col0, int row0, int t, int v, int& col,
                           int& row) {
    const bool by_rows = s.dif_orientation == "R";
    col = col0 + (by_rows ? t : v);
    row = row0 + (by_rows ? v : t);
}

// The folder of the worksheet files: the data path when one is set, else "TAVOLK".
inline void choose_storage_folder(ProgramState& s) {
    s.storage_folder = s.has_data_path != 0 ? s.data_path : std::string("TAVOLK");
}
// The name prompt's editor over the start text in work_text: the edit line shows that text
// alone (nothing stale joins the typed name) with the cursor after it.  False, with the top
// lines cleared, when the answer is Esc or empty; else the answer is in work_text.
bool edit_name_from(ProgramState& s);
// A name prompt with the file chooser (storage_folder, chooser_extension): a listed name taken
// with Enter, or the editor over the chooser's text.  False when abandoned.
bool ask_chosen_name(ProgramState& s);
// After the edit of a name prompt: true, with the top lines cleared, when it ended with Esc or
// nothing typed (work_text).
bool name_prompt_cancelled(ProgramState& s);
// The first 8 characters of the name in work_text become the sheet name, shown in the status
// line.
void take_sheet_name(ProgramState& s);

// The file name that a name prompt's answer gives: exactly the file taken from the list, else
// `typed` (the typed answer made into a file name; a name that matches no file exactly is the one
// file that matches it ignoring case).
inline std::string answered_name(const ProgramState& s, const std::string& typed) {
    return s.chosen_file.empty() ? typed : s.chosen_file;
}
// The same file of the storage folder.
inline std::string answered_file(const ProgramState& s, const std::string& typed) {
    return s.storage_folder + "\\" + answered_name(s, typed);
}

// Path of a worksheet file of the current storage folder.
inline std::string worksheet_path(const ProgramState& s, const std::string& name) {
    return s.storage_folder + "\\" + name + ".VCC";
}

}  // namespace qm
