#!/usr/bin/env bash
# QUILLMOR in a real window: the screen split at column D with the Window command, the right
# window drawn in its own frame colours, ";" into the right window and Tab back, a label typed
# in each, and the sheet saved with its split.  Then a horizontal split saved, loaded after the
# vertical one and saved again: the file and the screen keep the horizontal split alone.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"
x11_window_cells "$win"
x11_key "$win" Right Right Right          # D1
x11_key "$win" slash W V                  # split there; the cursor steps back to C1
# The right window's row labels stand in screen columns 28 to 30, black on light grey, where
# the cell C2 was drawn in the sheet's blue before the split.
labels() { echo $((27 * cw + 2)) $((4 * ch + 2)) $((3 * cw - 4)) $((ch - 4)); }
x11_wait_picture split x11_region_has_colour $(labels) aaaaaa || x11_fail "the right window's labels are not drawn"
x11_region_has_colour "$X11_TMP/split.png" $(labels) 0000aa &&
    x11_fail "the cell under the right window's labels still shows"

x11_key "$win" semicolon                  # into the right window: D1
x11_type "$win" "Destra"
x11_key "$win" Return
x11_key "$win" Tab                        # back to the cell kept: C1
x11_type "$win" "Sinistra"
x11_key "$win" Return
x11_key "$win" slash S S
x11_type "$win" "split"
x11_key "$win" Return

x11_wait_bytes "$run/TAVOLK/SPLIT.VCC" '>D1:(LL0)Destra\r\n>C1:(LL0)Sinistra\r\n/X>B1:>C1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/WV5:D1:A1\r\n/WU\r\n'

# One window again (the cursor on A1), then split above D16 and saved as BASSO (typed over the
# offered name SPLIT).
x11_key "$win" slash W 1
x11_key "$win" Right Right Right
for i in $(seq 15); do x11_key "$win" Down; done
x11_key "$win" slash W H
x11_key "$win" slash S S
x11_type "$win" "basso"
x11_key "$win" Return
lower='>D1:(LL0)Destra\r\n>C1:(LL0)Sinistra\r\n/X>A1:>D15\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/WH5:D16:A1\r\n/WU\r\n'
x11_wait_bytes "$run/TAVOLK/BASSO.VCC" "$lower"

# The vertical split loaded, then the horizontal one, which Save writes again as it was.
x11_key "$win" slash S L
x11_type "$win" "split"
x11_key "$win" Return
sleep 0.5
x11_key "$win" slash S L
x11_type "$win" "basso"
x11_key "$win" Return
sleep 0.5
x11_key "$win" slash S S Return S
sleep 0.5
x11_wait_bytes "$run/TAVOLK/BASSO.VCC" "$lower"

# Loaded again it shows the horizontal split: the lower window's column header on row 19, no
# row labels of a right-hand window in screen columns 28 to 30.
x11_key "$win" slash S L
x11_type "$win" "basso"
x11_key "$win" Return
sleep 0.5
x11_screenshot "$X11_TMP/horizontal.png"
x11_region_has_colour "$X11_TMP/horizontal.png" $((40 * cw + 2)) $((18 * ch + 2)) $((30 * cw)) $((ch - 4)) aaaaaa ||
    x11_fail "the lower window's header is not drawn"
x11_region_has_colour "$X11_TMP/horizontal.png" $((40 * cw + 2)) $((18 * ch + 2)) $((30 * cw)) $((ch - 4)) 0000aa &&
    x11_fail "cells are drawn where the lower window's header belongs"
x11_region_has_colour "$X11_TMP/horizontal.png" $((27 * cw + 2)) $((4 * ch + 2)) $((3 * cw - 4)) $((ch - 4)) aaaaaa &&
    x11_fail "a right-hand window is drawn"

x11_key "$win" slash S Q S
x11_press_until_exit
echo "QUILLMOR split: ok"
