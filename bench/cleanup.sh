#!/usr/bin/env bash
# The cleanup dump over fixture homes of realistic volume, against du over the same folders.
# Usage: bench/cleanup.sh [BUILD_DIR]   (the fixture homes are cached in BUILD_DIR/bench-cache/cleanup)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target brindlewick bench_cleanup >/dev/null
"$build/bench/bench_cleanup" "$build/brindlewick" "$build/bench-cache/cleanup" "${RUNS:-3}"
