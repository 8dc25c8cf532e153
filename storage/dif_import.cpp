// The DIF import: header items up to DATA, then one tuple at a time read into the buffers and
// placed as value and label cells.
#include "storage/dif_import.h"

#include "core/sheet_routines.h"
#include "platform/number_text.h"
#include "platform/platform.h"
#include "screen/grid.h"
#include "screen/cursor.h"
#include "screen/key_wait.h"
#include "screen/prompt_status.h"
#include "storage/storage.h"

namespace qm {
namespace {

constexpr int kFile = 2;
constexpr int kBufferEntries = 101;
constexpr int kMaxVectors = 98;

// How the reading ended.
enum class DifEnd { complete, too_many_vectors, bad_format };

// A string item is the whole line.  When it starts and ends with a double quote those two go
// and each doubled quote between them stands for one; a lone inner quote is kept (other
// programs write inner quotes undoubled), so a comma or a quote never ends a string early.
std::string dif_text_from_line(const std::string& line) {
    if (line.size() < 2 || line.front() != '"' || line.back() != '"') return line;
    std::string out;
    for (size_t i = 1; i + 1 < line.size(); ++i) {
        out.push_back(line[i]);
        if (line[i] == '"' && i + 2 < line.size() && line[i + 1] == '"') ++i;
    }
    return out;
}

// Header items (topic word, two numbers, string) up to DATA.
DifEnd read_dif_header(ProgramState& s) {
    FileTable& files = s.plat->files();
    for (;;) {
        const std::string topic = files.read_text_item(kFile);
        files.read_int16_item(kFile);   // the vector number: read (and checked), not used
        const int16_t count = files.read_int16_item(kFile);
        files.read_line(kFile);         // the item's string
        if (topic == "VECTORS") {
            s.dif_vector_count = count;
            if (s.dif_vector_count > kMaxVectors) return DifEnd::too_many_vectors;
        } else if (topic == "TUPLES") {
            s.dif_tuple_count = count;
        } else if (topic == "DATA") {
            return DifEnd::complete;
        }
    }
}

// One data record: type and value, then the string line (read and kept for a number too).
struct DifDataRecord {
    int16_t type;
    float value;
    std::string text;
};

DifDataRecord read_dif_data_record(ProgramState& s) {
    FileTable& files = s.plat->files();
    DifDataRecord r;
    r.type = files.read_int16_item(kFile);
    r.value = files.read_single_item(kFile);
    r.text = dif_text_from_line(files.read_line(kFile));
    return r;
}

// The BOT record and one data record per vector into the buffers.
DifEnd read_dif_tuple(ProgramState& s) {
    const DifDataRecord bot = read_dif_data_record(s);
    if (bot.type != -1 || bot.text != "BOT") return DifEnd::bad_format;
    for (int i = 0; i < s.dif_vector_count; ++i) {
        DifDataRecord r = read_dif_data_record(s);
        if (r.type == -1) return DifEnd::bad_format;
        s.dif_values[i] = r.value;
        s.dif_strings[i] = std::move(r.text);
        s.dif_types[i] = r.type;
    }
    return DifEnd::complete;
}

// The cells of tuple t from the buffers; the used extent grows to take in every cell placed.
// A cell outside the sheet raises error 9.
void place_dif_tuple(ProgramState& s, int t) {
    for (int v = 0; v < s.dif_vector_count; ++v) {
        const int type = s.dif_types[v];
        if (type != 0 && type != 1) continue;
        int col = 0, row = 0;
        dif_block_cell(s, s.cursor_col, s.cursor_row, t, v, col, row);
        if (type == 0) {
            s.write_text(col, row, "VG0" + number_to_text(s.dif_values[v]));
            s.value_at(col, row) = s.dif_values[v];
        } else {
            s.write_text(col, row, "LL0" + s.dif_strings[v]);
            s.value_at(col, row) = 0;
        }
        note_used_cell(s, col, row);
    }
}

// Reads the DIF file into the sheet from the cursor cell on; the file and the buffers are given
// back however the reading ends.
DifEnd import_dif_file(ProgramState& s) {
    const StorageBuffersReleased buffers{s};
    s.dif_types.assign(kBufferEntries, 0);
    s.dif_values.assign(kBufferEntries, 0.0f);
    s.dif_strings.assign(kBufferEntries, std::string());
    FileTable& files = s.plat->files();
    files.open_file(s.storage_folder + "\\" + s.dif_file_name, FileMode::input, kFile);
    const FileGivenUp file(files, kFile);
    s.dif_vector_count = 0;
    s.dif_tuple_count = 0;

    DifEnd end = DifEnd::complete;
    try {
        end = read_dif_header(s);
        for (int t = 0; end == DifEnd::complete && t < s.dif_tuple_count; ++t) {
            end = read_dif_tuple(s);
            if (end == DifEnd::complete) place_dif_tuple(s, t);
        }
    } catch (const RuntimeError& e) {
        // A file cut short or a number too large for its field is a damaged file like any
        // other: what was placed stays.
        if (e.code != err::input_past_end && e.code != err::overflow) throw;
        end = DifEnd::bad_format;
    }
    files.close_file(kFile);
    return end;
}

}  // namespace

void dif_load(ProgramState& s) {
    const DifEnd end = import_dif_file(s);
    if (end == DifEnd::too_many_vectors) {
        ask_key(s, "File troppo grande!");
        return;
    }
    if (end == DifEnd::bad_format) ask_key(s, "Formato del file errato");
    clear_prompt_line(s);
    move_cursor(s);
    recalculate_sheet(s);
    redraw_sheet(s);
    show_cursor_cell(s);
}

}  // namespace qm
