// The file chooser of the name prompts: the worksheet folder's names, browsed with Right.
#include "core/pure_functions.h"
#include "platform/file_names.h"
#include "platform/platform.h"
#include "storage/storage.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"

namespace qm {
namespace {

constexpr int kMaxListed = 80;
const char* const kListFile = "TAVOLK.VID";

// The bare names matching `pattern` (matching subfolders too), one per line in
// "TAVOLK.VID", read back into file_list; the listing file goes afterwards.  Other ".VID" files
// of the current folder stay, the screen image a command shell keeps included: the listing
// made none, and a shell of another program in the folder may still need its own.  The
// folder is read directly: no command line is built from the folder's name.  Names that no
// file command could open as they stand are left out.
void list_directory(ProgramState& s, const std::string& pattern) {
    FileTable& files = s.plat->files();
    std::vector<std::string> names;
    try {
        names = files.list_files(pattern, true);
    } catch (const RuntimeError&) {
        names.clear();   // no folder or no matching file: an empty listing
    }
    std::erase_if(names, [](const std::string& n) { return !is_plain_file_name(n); });
    std::vector<std::string> listed;
    try {
        files.open_file(kListFile, FileMode::output, 1);
        for (const std::string& n : names) {
            files.write_text(1, n);
            files.write_line_end(1);
        }
        files.close_file(1);
        files.open_file(kListFile, FileMode::input, 1);
        while (!files.at_end_of_file(1)) listed.push_back(files.read_line(1));
        files.close_file(1);
    } catch (const RuntimeError&) {
        // A listing file that cannot be written (a full disk, a folder that takes no new
        // file) does not stop the command: the names are offered as read.
        files.discard_file(1);
        listed = names;
    }
    int count = 0;
    for (const std::string& name : listed) {
        s.work_text = name;
        ++count;
        if (count > kMaxListed) raise_error(err::subscript_out_of_range, "file list");
        s.file_list[count] = s.work_text;
    }
    try {
        if (files.exists(kListFile)) files.delete_files(kListFile);
    } catch (const RuntimeError&) {
        // left for the next listing
    }
    s.listed_count = static_cast<int16_t>(count);
}

void show_on_top_line(ProgramState& s, const std::string& text) {
    TextScreen& scr = s.plat->screen();
    scr.set_cursor_position(1, 1);
    scr.print_text(left(text + s.blank_line, 80));
}

}  // namespace

void release_storage_resources(ProgramState& s) {
    s.file_list.clear();
    s.file_list.shrink_to_fit();
    s.dif_types.clear();
    s.dif_types.shrink_to_fit();
    s.dif_values.clear();
    s.dif_values.shrink_to_fit();
    s.dif_strings.clear();
    s.dif_strings.shrink_to_fit();
}

void choose_file_name(ProgramState& s) {
    const StorageBuffersReleased buffers{s};
    s.file_list.assign(kMaxListed + 1, std::string());
    list_directory(s, s.storage_folder + "\\*" + s.chooser_extension);
    int browse_index = 0;
    std::string chosen_name;
    s.chosen_file = "";
    s.name_chosen = -1;
    std::string last_key;
    if (s.listed_count == 0) {
        s.name_chosen = 0;
    } else {
        for (;;) {
            wait_key(s);
            last_key = s.work_text;
            if (last_key == key::right) {
                if (s.name_chosen == 0) continue;
                ++browse_index;
                const std::string entry =
                    browse_index <= kMaxListed ? s.file_list[browse_index] : std::string();
                show_on_top_line(s, entry);
                chosen_name = entry;
                if (browse_index > s.listed_count) s.name_chosen = 0;
                continue;
            }
            if (last_key == "\r" && !chosen_name.empty()) break;
            if (last_key == "\x1b") {
                s.name_chosen = 0;
                break;
            }
            if (last_key.size() == 1 && (is_letter(last_key) || is_digit(last_key))) {
                chosen_name = last_key;
                show_on_top_line(s, last_key);
                s.name_chosen = 0;
                break;
            }
        }
    }
    if (s.name_chosen != 0) s.chosen_file = chosen_name;   // the caller opens it as listed
    if (last_key == "\x1b" || s.name_chosen != 0) {
        // Listed names keep their case: the extension is found ignoring it.
        const int at = instr(upper_ascii(chosen_name), upper_ascii(s.chooser_extension));
        if (at != 0) chosen_name = left(chosen_name, at - 1);
    }
    s.work_text = chosen_name;
}

bool edit_name_from(ProgramState& s) {
    s.chosen_file = "";   // the answer is typed
    TextScreen& scr = s.plat->screen();
    scr.set_text_colour(7, 0);
    scr.set_cursor_position(1, 1);
    scr.print_text(left(s.work_text + s.blank_line + s.blank_line, 80));
    s.edit_extent = static_cast<int16_t>(s.work_text.size());
    s.edit_column = static_cast<int16_t>(s.work_text.size() + 1);
    s.edit_free_arrows = -1;
    continue_top_line_edit(s);
    s.edit_free_arrows = 0;
    return !name_prompt_cancelled(s);
}

bool ask_chosen_name(ProgramState& s) {
    choose_file_name(s);
    if (s.name_chosen != 0) return true;
    return edit_name_from(s);
}

bool name_prompt_cancelled(ProgramState& s) {
    if (s.work_text != "\x1b" && !s.work_text.empty()) return false;
    clear_top_lines(s);
    return true;
}

void take_sheet_name(ProgramState& s) {
    s.work_text = left(s.work_text, 8);
    s.sheet_name = s.work_text;
    show_file_name(s);
}

}  // namespace qm
