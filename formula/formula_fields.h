// Program-state fields used only by the formula routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct FormulaFields {
};

}  // namespace qm
