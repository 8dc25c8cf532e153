// The text-write check's probe: each cast around the text store's write routine once.
#include "core/sheet_state.h"

namespace qm {

void probe_text_writes(SheetState& s) {
    const_cast<ByteString&>(s.text_at(0, 0)) = "VG01";
    *reinterpret_cast<char*>(&s.cell_text) = 0;
}

}  // namespace qm
