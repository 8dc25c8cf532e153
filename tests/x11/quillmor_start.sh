#!/usr/bin/env bash
# QUILLMOR in a real window: found by its title, a label and a number typed into the sheet,
# the screen drawn in its colours and scaled with the window; ended once by closing the
# window and once through the Storage menu's Quit.  Then started with a device behind its
# settings file and with a named pipe at its colour file: neither is waited on nor read, the
# window shows the start-up's message and "Press any key to continue", and a key ends it.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
title="QUILLMOR 2.1 for DUXO"

x11_open "$title"
x11_window_cells "$win"
x11_type "$win" "Ciao"
x11_key "$win" Return Down
x11_type "$win" "12"
x11_key "$win" Return
# The sheet's cells are drawn in the standard colour file's background (blue).
x11_wait_picture sheet x11_pixel_is $((w / 2)) $((h / 2)) 0000aa || x11_fail "sheet not drawn in its colours"
# The label typed into A1 (row 4, from column 4) shows in yellow on the sheet's blue.
x11_wait_picture sheet x11_region_has_colour $((3 * cw)) $((3 * ch)) $((8 * cw)) "$ch" ffff55 ||
    x11_fail "the typed label is not shown in A1"
# A larger window shows the same screen scaled to fill it.
xdotool windowsize "$win" $((w * 3 / 2)) $((h * 3 / 2))
x11_wait_picture scaled x11_pixel_is $((w * 3 / 2 - 40)) $((h * 3 / 4)) 0000aa ||
    x11_fail "screen not scaled to the right edge"
x11_pixel_is "$X11_TMP/scaled.png" $((w * 3 / 4)) $((h * 3 / 4)) 0000aa || x11_fail "screen not scaled"
x11_close_window "$win"
x11_wait_exit

# Quit: "/" "S" (Storage) "Q", confirmed with "S"; then any key ends the program.  The screen
# is cleared but for "Press any key to continue" in grey on its last row, and the program
# waits for that key.
x11_open "$title"
x11_window_cells "$win"
x11_wait_picture sheet2 x11_pixel_is $((w / 2)) $((h / 2)) 0000aa || x11_fail "sheet not drawn in its colours"
x11_key "$win" slash S Q S
end_shown() {
    x11_pixel_is "$1" $((w / 2)) $((h / 2)) 000000 &&
        x11_region_has_colour "$1" 0 $((24 * ch)) $((25 * cw)) "$ch" aaaaaa
}
x11_wait_picture end end_shown || x11_fail "no \"Press any key to continue\""
x11_program_ended && x11_fail "ended before \"Press any key to continue\" was answered"
x11_key "$win" space
x11_wait_exit

# The start-up's message on the first row and "Press any key to continue" on the last, grey on
# black.
message_shown() {
    x11_pixel_is "$1" $((w / 2)) $((h / 2)) 000000 &&
        x11_region_has_colour "$1" 0 0 $((30 * cw)) "$ch" aaaaaa &&
        x11_region_has_colour "$1" 0 $((24 * ch)) $((25 * cw)) "$ch" aaaaaa
}
cp "$run/TAVOLK.INI" "$X11_TMP/TAVOLK.INI"
rm "$run/TAVOLK.INI"
ln -s /dev/zero "$run/TAVOLK.INI"
x11_open "$title"
x11_window_cells "$win"
x11_wait_picture zero message_shown || x11_fail "no message for a device behind TAVOLK.INI"
x11_program_ended && x11_fail "ended before \"Press any key to continue\" was answered"
x11_key "$win" space
x11_wait_exit
rm "$run/TAVOLK.INI"
cp "$X11_TMP/TAVOLK.INI" "$run/TAVOLK.INI"
rm "$run/STANDARD.COL"
mkfifo "$run/STANDARD.COL"
x11_open "$title"
x11_window_cells "$win"
x11_wait_picture pipe message_shown || x11_fail "no message for a named pipe at STANDARD.COL"
x11_key "$win" space
x11_wait_exit
echo "QUILLMOR start: ok"
