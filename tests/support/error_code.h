// The error number a call raises as a RuntimeError; 0 when it returns normally.
#pragma once
#include "platform/runtime_error.h"

namespace qm::testing_support {

template <class F>
int error_code_of(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.code;
    }
    return 0;
}

}  // namespace qm::testing_support
