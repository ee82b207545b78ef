#!/usr/bin/env bash
# Emptying the Trash through the program's own deletion against `rm -rf` of an identical tree.
# Usage: bench/emptytrash.sh [BUILD_DIR]   (FILES=N files in the Trash, default 200,000, SINGLE=N of them
#   as items of their own, default 100, the rest in folders; RUNS=N rounds,
#   default 3; the trees are made afresh for every round in the build tree's bench-cache folder)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_emptytrash >/dev/null
mkdir -p "$build/bench-cache"
"$build/bench/bench_emptytrash" "${FILES:-200000}" "${RUNS:-3}" "$build/bench-cache" "${SINGLE:-100}"
