// Block commands driven through the whole worksheet program on the headless platform.
#pragma once
#include <string>

#include "editing/editing.h"
#include "tests/support/sheet_setup.h"
#include "tests/support/program_run.h"

namespace qm::testing_editing {

using testing_support::cell_at;

class BlockRun : public testing_support::ProgramRun {
protected:
    void SetUp() override { ASSERT_EQ(start(), ""); }

    const ByteString& text(const std::string& name) {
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
        put_used(c, r, t);
    }
    int tones() const { return static_cast<int>(plat->tones_.size()); }
    // The cell records of a saved worksheet file (what stands before its settings records).
    std::string cell_records(const std::string& file) const {
        const std::string all = read(file);
        return all.substr(0, all.find("/X"));
    }
};

}  // namespace qm::testing_editing
