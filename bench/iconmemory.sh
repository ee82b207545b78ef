#!/usr/bin/env bash
# Icon memory: two bundles whose icon holds 64 PNG entries of 4000 x 4000 each, read at once as the
# apps screen reads them; the rise of the peak resident memory against the bound of the pixel budget.
# The icon file is made once below the build tree.
# Usage: bench/iconmemory.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
bench="$build/bench/bench_iconmemory"
cmake --build "$build" --target bench_iconmemory >/dev/null
file="$build/bench-cache/iconmemory-64x4000.icns"
if [ ! -f "$file" ]; then
    mkdir -p "$(dirname "$file")"
    QT_QPA_PLATFORM=offscreen "$bench" --make "$file.part" 64 4000
    mv "$file.part" "$file"
fi
QT_QPA_PLATFORM=offscreen "$bench" "$file"
