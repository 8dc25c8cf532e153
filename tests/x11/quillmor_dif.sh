#!/usr/bin/env bash
# The worksheet program in a real window: a block goes out as a DIF file, the cells are
# blanked, the file comes back in at A1, and the sheet saved afterwards holds the same cells.
#   quillmor_dif.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
x11_open "QUILLMOR 2.1 for DUXO"

x11_type "$win" 'Totale'; x11_key "$win" Return Right   # A1 a label
x11_type "$win" '12.5'; x11_key "$win" Return          # B1 a number, the cursor stays on B1
x11_type "$win" '/S#Srt'; x11_key "$win" Return; x11_type "$win" 'C'
x11_wait_bytes "$run/TAVOLK/RT.DIF" 'TABLE\r\n0,1\r\n""\r\nTUPLES\r\n0, 1 \r\n""\r\nVECTORS\r\n0, 2 \r\n""\r\nDATA\r\n0,0\r\n""\r\n-1 , 0 \r\nBOT\r\n 1 , 0 \r\nTotale\r\n 0 , 12.5 \r\nV\r\n-1 , 0 \r\nEOD\r\n'

# Blank both cells, then read the file back at A1 (R is typed as the name's first letter).
x11_type "$win" '/B'; x11_key "$win" Return Left; x11_type "$win" '/B'; x11_key "$win" Return
x11_type "$win" '/S#LRT'; x11_key "$win" Return; x11_type "$win" 'C'
x11_type "$win" '/SSback'; x11_key "$win" Return
x11_wait_bytes "$run/TAVOLK/BACK.VCC" '>B1:(VG0) 12.5\r\n>A1:(LL0)Totale\r\n/X>A1:>A1\r\n/GRA\r\n/GOC\r\n/GC9\r\n/XM8\r\n/W1\r\n'

x11_screenshot "$X11_TMP/sheet.png" && x11_not_blank "$X11_TMP/sheet.png"
x11_type "$win" '/SQS'
x11_press_until_exit
echo "PASS"
