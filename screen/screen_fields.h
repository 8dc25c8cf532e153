// Program-state fields used only by the screen routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct ScreenFields {
};

}  // namespace qm
