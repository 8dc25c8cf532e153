// Block commands driven through the whole worksheet program on the headless platform.
#pragma once
#include <string>
#include <utility>

#include "editing/editing.h"
#include "formula/reference.h"
#include "tests/storage/storage_fixture.h"

namespace qm::testing_editing {

// Column and row (0-based) of a cell name such as "B5" or "CR512".
inline std::pair<int, int> cell_at(const std::string& name) {
    ProgramState p;
    p.cell_body = name;
    p.loop_i = 1;
    p.scan_char = name.substr(0, 1);
    decode_reference_in(p);
    return {p.eval_col, p.eval_row};
}

class BlockRun : public testing_storage::ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }

    ByteString& text(const std::string& name) {
        auto [c, r] = cell_at(name);
        return s.text_at(c, r);
    }
    float& value(const std::string& name) {
        auto [c, r] = cell_at(name);
        return s.value_at(c, r);
    }
    int16_t& flags(const std::string& name) {
        auto [c, r] = cell_at(name);
        return s.flags_at(c, r);
    }
    // A cell text put in as an entry leaves it: the used extent raised over it.
    void put(const std::string& name, const std::string& t) {
        auto [c, r] = cell_at(name);
        s.text_at(c, r) = t;
        if (c > s.last_used_col) s.last_used_col = static_cast<int16_t>(c);
        if (r > s.last_used_row) s.last_used_row = static_cast<int16_t>(r);
    }
    int tones() const { return static_cast<int>(plat->tones_.size()); }
    // The cell records of a saved worksheet file (what stands before its settings records).
    std::string cell_records(const std::string& file) const {
        const std::string all = read(file);
        return all.substr(0, all.find("/X"));
    }
};

}  // namespace qm::testing_editing
