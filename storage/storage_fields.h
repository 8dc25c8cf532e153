// Program-state fields used only by the storage routines of the worksheet program.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

struct StorageFields {
};

}  // namespace qm
