#!/usr/bin/env bash
# The disk map in the window against the headless scan of the same folder: the 400,000-file tree of
# disk.sh and a folder of a million entries, each in one go: `brindlewick --disk-usage PATH` (wall
# time), then bench_diskmap (the Disk Usage screen offscreen: scan until the finished tree's map is on
# screen, then twenty resizes), with the longest main-thread event of each, by wall and by processor
# time (on a loaded machine the wall time includes what other processes took).
# Usage: bench/diskmap.sh [BUILD_DIR] [TREE_DIR]
#   TREE_DIR defaults to /tmp/brindlewick-bench-tree; the million-entry folder is TREE_DIR-million.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
tree="${2:-/tmp/brindlewick-bench-tree}"
program="$build/brindlewick"
map="$build/bench/bench_diskmap"
maker="$build/bench/bench_disk"
for needed in "$program" "$map" "$maker"; do
    if [ ! -x "$needed" ]; then
        echo "$needed is not built: cmake --build $build --target brindlewick bench_diskmap bench_disk" >&2
        exit 1
    fi
done
if [ ! -f "$tree.complete" ]; then
    rm -rf "$tree"
    "$maker" --make-tree "$tree" 1
    touch "$tree.complete"
fi
if [ ! -f "$tree-million.complete" ]; then
    rm -rf "$tree-million"
    echo "building $tree-million, once..."
    "$map" --make-million "$tree-million"
    touch "$tree-million.complete"
fi
echo "cores: $(nproc); the machine may be shared: compare within one block"
for dir in "$tree" "$tree-million"; do
    du -s "$dir" >/dev/null 2>&1 || true # warm
    start=$(date +%s.%N)
    "$program" --disk-usage "$dir" >/dev/null
    headless=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.0f", (e - s) * 1000 }')
    echo
    echo "$dir, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "headless --disk-usage: $headless ms"
    output=$("$map" "$dir" 2>/dev/null)
    echo "$output" | grep -v '^map_ms='
    map_ms=$(echo "$output" | sed -n 's/^map_ms=\([0-9]*\).*/\1/p')
    awk -v m="$map_ms" -v h="$headless" 'BEGIN { if (h > 0) printf "map complete / headless: %.2f\n", m / h }'
done
