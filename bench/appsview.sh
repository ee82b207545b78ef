#!/usr/bin/env bash
# Apps screen over 300 bundles, and over a Linux desktop's 340 applications: time to the first
# painted list and to every size, the longest main-thread event meanwhile, and a keystroke in the search field against the store's own
# filtering (ratio). The fixture is built once below the build tree.
# Usage: bench/appsview.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-3}"
bench="$build/bench/bench_appsview"
cmake --build "$build" --target bench_appsview >/dev/null
# Two desktops: 300 bundles, and a Linux one (300 packaged applications, 30 flatpaks, 10 AppImages).
for layout in bundles linux; do
    dir="$build/bench-cache/appsview-$layout"
    if [ ! -f "$dir.complete" ]; then
        rm -rf "$dir"
        echo "building $dir, once..."
        if [ "$layout" = linux ]; then "$bench" --make-linux-root "$dir"; else "$bench" --make-root "$dir"; fi
        sync
        touch "$dir.complete"
    fi
    echo "== $layout; root: $dir, cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg)"
    "$bench" "$dir" "$runs"
done
