// The operations that the worksheet program's error handler tells apart: a run-time error
// raised inside one of them is tagged with it (tag_operation) and handled by its own case.
#pragma once
#include "platform/runtime_error.h"

namespace qm {

enum class ErrOp : int {
    none,
    extf_read,             // start-up: reading the external-function list
};

}  // namespace qm
