// The DIF command and the DIF export: a block of cells as a Data Interchange Format file.
#include "platform/number_text.h"
#include "platform/platform.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"
#include "storage/dif_import.h"
#include "storage/storage.h"

namespace qm {
namespace {

constexpr int kDifFile = 1;        // the export's file number

// ---- export ----------------------------------------------------------------------------

void write_dif_empty_string_line(ProgramState& s) {
    FileTable& f = s.plat->files();
    f.write_text(kDifFile, "\"\"");
    f.write_line_end(kDifFile);
}

// One header item: the topic, "0," and the number, the empty string.
void write_dif_header_item(ProgramState& s, const char* topic, const std::string& number) {
    FileTable& f = s.plat->files();
    f.write_text(kDifFile, topic);
    f.write_line_end(kDifFile);
    f.write_text(kDifFile, "0," + number);
    f.write_line_end(kDifFile);
    write_dif_empty_string_line(s);
}

void write_dif_header(ProgramState& s) {
    write_dif_header_item(s, "TABLE", "1");
    write_dif_header_item(s, "TUPLES", int_to_text(s.dif_tuple_count) + " ");
    write_dif_header_item(s, "VECTORS", int_to_text(s.dif_vector_count) + " ");
    write_dif_header_item(s, "DATA", "0");
}

// The two lines of one data record: its type and value, then its string.
void write_dif_data_record(ProgramState& s, int type, float value, const ByteString& text) {
    FileTable& f = s.plat->files();
    f.write_int(kDifFile, type);
    f.write_text(kDifFile, ",");
    f.write_number(kDifFile, value);
    f.write_line_end(kDifFile);
    f.write_text(kDifFile, text);
    f.write_line_end(kDifFile);
}

void write_special_record(ProgramState& s, const char* word) { write_dif_data_record(s, -1, 0, word); }

}  // namespace

void storage_dif_menu(ProgramState& s) {
    ask_key(s, "Storage DIF: L S");
    if (s.work_text != "S" && s.work_text != "L") return;
    choose_storage_folder(s);
    const bool loading = s.work_text == "L";
    const ByteString heading = loading ? "DIF LOAD" : "DIF SAVE";
    if (loading) {
        // The folder's DIF files are offered as for Load.
        show_prompt(s, heading + ": Nome del file (--\x10 scorre dir)");
        s.chooser_extension = ".DIF";
        if (!ask_chosen_name(s)) return;
    } else {
        show_prompt(s, heading + ": Nome del file    ");
        s.work_text = "";   // the editor starts on a blanked line
        if (!edit_name_from(s)) return;
    }
    s.dif_file_name = answered_name(s, left(s.work_text, 8) + ".DIF");
    ask_key(s, heading + ": Righe Colonne" + spaces(13));
    if (s.work_text != "C" && s.work_text != "R") {
        clear_top_lines(s);
        return;
    }
    s.dif_orientation = s.work_text;
    if (loading)
        dif_load(s);
    else
        dif_save(s);
}

void dif_save(ProgramState& s) {
    FileTable& f = s.plat->files();
    // The file is written into a temporary file that replaces the old one only once complete:
    // a failed export leaves any earlier file of that name as it was.
    f.open_file(s.storage_folder + "\\" + s.dif_file_name, FileMode::output, kDifFile);
    const FileGivenUp file(f, kDifFile);
    s.dif_vector_count = static_cast<int16_t>(s.cursor_row + 1);
    s.dif_tuple_count = static_cast<int16_t>(s.cursor_col + 1);
    if (s.dif_orientation == "C") std::swap(s.dif_vector_count, s.dif_tuple_count);
    write_dif_header(s);
    for (int t = 0; t < s.dif_tuple_count; ++t) {
        write_special_record(s, "BOT");
        for (int v = 0; v < s.dif_vector_count; ++v) {
            int col = 0, row = 0;
            dif_block_cell(s, 0, 0, t, v, col, row);
            const ByteString& text = s.text_at(col, row);
            if (left(text, 1) == "V")
                write_dif_data_record(s, 0, s.value_at(col, row), "V");
            else
                write_dif_data_record(s, 1, 0, mid(text, 4));
        }
    }
    write_special_record(s, "EOD");
    f.close_file(kDifFile);
    clear_prompt_line(s);
}

}  // namespace qm
