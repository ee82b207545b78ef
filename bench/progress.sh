#!/usr/bin/env bash
# What counting a scan's progress costs: App Caches over a 200,000-file cache tree with and without a
# progress object, interleaved, medians and their ratio.
# Usage: bench/progress.sh [BUILD_DIR]   (the fixture is cached in BUILD_DIR/bench-cache/progress;
#   RUNS=N rounds instead of eleven)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_progress >/dev/null
"$build/bench/bench_progress" "$build/bench-cache/progress" "${RUNS:-11}"
