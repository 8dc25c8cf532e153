#!/usr/bin/env bash
# Fills a run folder from the shipped data files.  A file already there is never overwritten,
# so a user's settings, worksheets and a stand-in interpreter survive every rebuild.
set -euo pipefail
src="$1"; dst="$2"
mkdir -p "$dst"
( cd "$src" && find . -type d ) | while read -r d; do mkdir -p "$dst/$d"; done
( cd "$src" && find . -type f ) | while read -r f; do
  [ -e "$dst/$f" ] || cp -p "$src/$f" "$dst/$f"
done
