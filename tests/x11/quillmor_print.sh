#!/usr/bin/env bash
# QUILLMOR in a real window: a small sheet printed to a print file with a typed end cell, then
# its contents listed with the end pointed by the arrow keys (the block in the mark colours);
# both files compared byte for byte.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"
x11_window_cells "$win"

x11_type "$win" 'Nome'; x11_key "$win" Return Right   # A1: a label
x11_type "$win" '12'; x11_key "$win" Return Left      # B1: a number

padding() { local i; for i in $(seq "$1"); do printf '\\r\\n'; done; }
footer="$(printf '%39s' '')Pag.  1 \\f\\r\\n\\f\\r\\n"

# The sheet to OUT.PRF, end typed, not compressed: header, one row, 58 empty lines, footer.
x11_type "$win" '/PFout'; x11_key "$win" Return
x11_type "$win" 'SB1'; x11_key "$win" Return
x11_type "$win" 'N'
x11_wait_bytes "$run/OUT.PRF" "        A        B        \\r\\n001 Nome            12\\r\\n$(padding 58)$footer"

# The contents to LIST.PRF, end pointed: Esc at the end cell, Right, then Enter.
x11_type "$win" '/PFlist'; x11_key "$win" Return
x11_type "$win" 'F'; x11_key "$win" Escape Right
x11_wait_picture pointed x11_region_has_colour $((13 * cw + 2)) $((3 * ch + 2)) $((8 * cw)) $((ch - 4)) aa0000 ||
    x11_fail "the pointed block is not in the mark colours"
x11_key "$win" Return
x11_wait_bytes "$run/LIST.PRF" "A001 (LL) : Nome\\r\\nB001 (VG) : 12\\r\\n$(padding 57)$footer"

x11_close_window "$win"
x11_wait_exit
echo "QUILLMOR print: ok"
