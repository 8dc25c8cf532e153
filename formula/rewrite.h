// Rewriting a formula before it is scanned (formula/rewrite.cpp).
#pragma once
#include "formula/evaluation.h"

namespace qm {

// Rewriting (s.work_text into e.text).  `cached`: the rewriting reads and fills the cache of
// rewritten texts.
void inline_hash_references(Evaluation& e);   // on s.work_text itself
void rewrite_formula_text(Evaluation& e, bool cached = true);

}  // namespace qm
