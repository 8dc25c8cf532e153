#!/usr/bin/env bash
# Fills a run folder from the shipped data files.  The program's own screen images (the help
# pages and the settings editor's screens, HELP/*.BLD) are refreshed whenever the build changed
# them; any other file already there is never overwritten, so a user's settings, colour files,
# worksheets and a stand-in interpreter survive every rebuild.
set -euo pipefail
src="$1"; dst="$2"
mkdir -p "$dst"
( cd "$src" && find . -type d ) | while read -r d; do mkdir -p "$dst/$d"; done
( cd "$src" && find . -type f ) | while read -r f; do
  case "$f" in
    ./HELP/*.BLD) cmp -s "$src/$f" "$dst/$f" || cp -p "$src/$f" "$dst/$f" ;;
    *) [ -e "$dst/$f" ] || cp -p "$src/$f" "$dst/$f" ;;
  esac
done
