#!/usr/bin/env bash
# Fills a run folder from the shipped data files; a settings, colour, help or worksheet file
# already there is never overwritten, so a user's settings and worksheets survive every rebuild.
# The outside interpreter (KV-DRELM) is a program, not data: it is always refreshed.
set -euo pipefail
src="$1"; dst="$2"
mkdir -p "$dst"
( cd "$src" && find . -type d ) | while read -r d; do mkdir -p "$dst/$d"; done
( cd "$src" && find . -type f ) | while read -r f; do
  case "$f" in
    ./KV-DRELM/*) cp "$src/$f" "$dst/$f" ;;
    *) [ -e "$dst/$f" ] || cp "$src/$f" "$dst/$f" ;;
  esac
done
