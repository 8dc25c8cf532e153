#!/usr/bin/env bash
# Fills a run folder from the shipped data files; a file already there is never overwritten,
# so a user's settings and worksheets survive every rebuild.
set -euo pipefail
src="$1"; dst="$2"
mkdir -p "$dst"
( cd "$src" && find . -type d ) | while read -r d; do mkdir -p "$dst/$d"; done
( cd "$src" && find . -type f ) | while read -r f; do
  [ -e "$dst/$f" ] || cp "$src/$f" "$dst/$f"
done
