// Program-state fields used only by the printing routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct PrintingFields {
};

}  // namespace qm
