#!/usr/bin/env bash
# Cleanup store: scanAll (the nine scans at once, results applied on the main thread) against the
# nine scans one after the other in one thread, over one fixture home, warm cache, median of the
# runs. Also prints the longest stretch the main thread was busy meanwhile.
# Usage: bench/stores.sh [BUILD_DIR] [HOME_DIR] [RUNS]
#   HOME_DIR (holding home/, config/, data/, system/) defaults to the cleanup benchmark's base home
#   (BUILD_DIR/bench-cache/cleanup/base, made by bench/cleanup.sh) when that is complete, else to
#   /tmp/brindlewick-bench-stores, a smaller home (about 80,000 files) built here once.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
dir="${2:-}"
runs="${3:-5}"
bench="$build/bench/bench_stores"
cmake --build "$build" --target bench_stores >/dev/null
if [ -z "$dir" ]; then
    if [ -f "$build/bench-cache/cleanup/base/complete-2" ]; then
        dir="$build/bench-cache/cleanup/base"
    else
        dir=/tmp/brindlewick-bench-stores
    fi
fi
if [ ! -f "$dir.complete" ] && [ ! -f "$dir/complete" ] && [ ! -f "$dir/complete-2" ]; then
    # Only a folder this script made (or nothing at all) is ever replaced.
    if [ -e "$dir" ] && [ "$dir" != /tmp/brindlewick-bench-stores ]; then
        echo "$dir is not a finished fixture home; give a new folder or none" >&2
        exit 1
    fi
    rm -rf "$dir"
    echo "building $dir, once..."
    "$bench" --make-home "$dir"
    sync
    touch "$dir.complete"
fi
echo "home: $dir, cores: $(nproc)"
"$bench" "$dir" "$runs"
