#!/usr/bin/env bash
# The window offscreen: Scan This Mac (longest main-thread event, longest gap between 1 ms ticks),
# a category of 20,000 items against the store's own time, start-up against a bare QMainWindow.
# Usage: bench/window.sh [BUILD_DIR] [HOME_DIR] [RUNS]
#   HOME_DIR defaults to the cleanup benchmark's base home when bench/cleanup.sh has built it, else
#   to the smaller home bench/stores.sh builds (/tmp/brindlewick-bench-stores, about 80,000 files).
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
dir="${2:-}"
runs="${3:-3}"
here="$(cd "$(dirname "$0")" && pwd)"
cmake --build "$build" --target bench_window bench_stores >/dev/null
if [ -z "$dir" ]; then
    if [ -f "$build/bench-cache/cleanup/base/complete" ]; then
        dir="$build/bench-cache/cleanup/base"
    else
        dir=/tmp/brindlewick-bench-stores
        if [ ! -f "$dir.complete" ]; then
            rm -rf "$dir"
            echo "building $dir, once..."
            "$build/bench/bench_stores" --make-home "$dir"
            sync
            touch "$dir.complete"
        fi
    fi
fi
echo "home: $dir, cores: $(nproc)"
"$build/bench/bench_window" "$dir" "$runs"
