// The text-write check's probe: each way around the text store's write routine once.
#include "core/sheet_state.h"

namespace qm {

void probe_text_writes(SheetState& s, SheetState& other) {
    const_cast<ByteString&>(s.text_at(0, 0)) = "VG01";
    s.cell_text = std::move(other.cell_text);
    *reinterpret_cast<char*>(&s.cell_text) = 0;
}

}  // namespace qm
