#!/usr/bin/env bash
# Large Files and App Caches over one chain of nested folders at 5,000, 20,000 and 50,000 levels:
# the time per thousand levels stays flat when the cost is linear in the entries.
# Usage: bench/deepchain.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-3}"
cmake --build "$build" --target bench_deepchain >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/bench_deepchain" "$runs" 5000 20000 50000
