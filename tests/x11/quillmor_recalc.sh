#!/usr/bin/env bash
# QUILLMOR in a real window, in the run folder as shipped (its external-function list present):
# a worksheet of formulas copied down (each cell its own references, a chain across the
# columns, range functions) loaded, a number typed over A1, and the sheet printed to a file: the
# automatic recalculation has carried the new number through every formula.
source "$(dirname "$0")/x11_lib.bash"
x11_prepare QUILLMOR "$1" "$2"
[ -s "$run/ZQEXTF.DAT" ] || x11_fail "the run folder has no external-function list"
printf '%s\r\n' '>A1:(VG0) 1' '>A2:(VG0) 2' '>A3:(VG0) 3' \
    '>B1:(VG0)A1*2' '>B2:(VG0)A2*2' '>B3:(VG0)A3*2' \
    '>C1:(VG0)B1+A1' '>C2:(VG0)B2+A2' '>C3:(VG0)B3+A3' \
    '>D1:(VG0)@SUM(C1:C3)' '>D2:(VG0)@MAX(B1:B3)' '>D3:(VG0)@AVERAGE(A1:A3)' \
    '/X>A1:>A1' '/GRA' '/GOC' '/GC9' '/XM8' '/W1' > "$run/TAVOLK/CATENA.VCC"
x11_open "QUILLMOR 2.1 for DUXO"

x11_type "$win" '/SLcatena'; x11_key "$win" Return
x11_type "$win" '7'; x11_key "$win" Return          # A1 from 1 to 7

x11_type "$win" '/PFcatena'; x11_key "$win" Return
x11_type "$win" 'SD3'; x11_key "$win" Return
x11_type "$win" 'N'
# The printed rows, blanks folded: row number, then A to D.
rows() { tr -d '\r' <"$run/CATENA.PRF" | awk '$1 ~ /^00[1-3]$/ { $1 = $1; print }'; }
want=$'001 7 14 21 36\n002 2 4 6 14\n003 3 6 9 4'
printed() { [ -f "$run/CATENA.PRF" ] && [ "$(rows)" = "$want" ]; }
x11_until printed || { rows >&2 || true; x11_fail "the printed values are not the recalculated ones"; }

x11_type "$win" '/SQS'
x11_press_until_exit
echo "QUILLMOR recalc: ok"
