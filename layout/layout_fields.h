// Program-state fields used only by the layout routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct LayoutFields {
};

}  // namespace qm
