#!/usr/bin/env bash
# The app inventory: installedApps() over 300 bundles and find() against Library folders of 5,000
# entries each, against plain listings of the same folders. Median of RUNS runs (default 7).
# Usage: bench/apps.sh [BUILD_DIR]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_apps >/dev/null
"$build/bench/bench_apps" "${RUNS:-7}"
