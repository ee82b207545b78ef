#!/usr/bin/env bash
# The search for build output in the user's projects (cache directory tags) over a home of 2,000 projects
# and 400,000 files, against find HOME -name CACHEDIR.TAG over the same home.
# Usage: bench/projects.sh [BUILD_DIR] [RUNS]   (the home is cached in BUILD_DIR/bench-cache/projects)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
cmake --build "$build" --target bench_projects >/dev/null
"$build/bench/bench_projects" "$build/bench-cache/projects" "${2:-${RUNS:-5}}"
