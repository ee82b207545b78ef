#!/usr/bin/env bash
# Cleanup store: scanAll (the nine scans at once, results applied on the main thread) against the
# nine scans one after the other in one thread, over one fixture home (about 80,000 files), warm
# cache, median of the runs. Also prints the longest stretch the main thread was busy meanwhile.
# Usage: bench/stores.sh [BUILD_DIR] [HOME_DIR] [RUNS]
#   HOME_DIR defaults to /tmp/brindlewick-bench-stores; it is built once and reused afterwards.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
dir="${2:-/tmp/brindlewick-bench-stores}"
runs="${3:-5}"
bench="$build/bench/bench_stores"
if [ ! -x "$bench" ]; then
    echo "bench_stores is not built: cmake --build $build --target bench_stores" >&2
    exit 1
fi
if [ ! -f "$dir.complete" ]; then
    rm -rf "$dir"
    echo "building $dir, once..."
    "$bench" --make-home "$dir"
    sync
    touch "$dir.complete"
fi
echo "cores: $(nproc)"
"$bench" "$dir" "$runs"
