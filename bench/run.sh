#!/usr/bin/env bash
# Runs every benchmark script in this folder against the given build tree.
# Usage: bench/run.sh [BUILD_DIR] [NAME...]   (NAME: disk, apps, cleanup, stores, window, appsview, startup,
#   emptytrash, iconmemory, deepchain, projects, progress, diskusage, diskmap; default: all)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-build}" && pwd)"
shift || true
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
    for script in "$here"/*.sh; do
        name="$(basename "$script" .sh)"
        [ "$name" = run ] || names+=("$name")
    done
fi
for name in "${names[@]}"; do
    echo "=== $name ==="
    bash "$here/$name.sh" "$build"
    echo
done
