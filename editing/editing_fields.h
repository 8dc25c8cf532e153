// Program-state fields used only by the editing routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct EditingFields {
};

}  // namespace qm
