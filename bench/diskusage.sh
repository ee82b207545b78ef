#!/usr/bin/env bash
# The whole `brindlewick --disk-usage PATH --json` process against du -s, ncdu -0x -o and gdu -npx over
# the 400,000-file tree of disk.sh and one with twice the entries, warm cache and (as root) cold cache,
# all tools side by side in each round: wall time and peak memory (GNU time), then the scan alone
# (bench_diskusage): entries per second, the tree's bytes per entry, and what one copy for the map
# costs at the end of the walk.
# Usage: bench/diskusage.sh [BUILD_DIR] [TREE_DIR]
#   TREE_DIR defaults to /tmp/brindlewick-bench-tree (shared with disk.sh; TREE_DIR-x2 is the larger one).
#   RUNS=N rounds (median; default 1). DISK_BENCH_COLD=0 skips the cold rounds. SCALES="1 2" by default.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
tree="${2:-/tmp/brindlewick-bench-tree}"
runs="${RUNS:-1}"
program="$build/brindlewick"
scanner="$build/bench/bench_diskusage"
maker="$build/bench/bench_disk"
for needed in "$program" "$scanner" "$maker"; do
    if [ ! -x "$needed" ]; then
        echo "$needed is not built: cmake --build $build --target brindlewick bench_diskusage bench_disk" >&2
        exit 1
    fi
done
if [ ! -x /usr/bin/time ]; then
    echo "GNU time (/usr/bin/time) is needed for the peak memory" >&2
    exit 1
fi

make_tree() {
    local dir="$1" scale="$2"
    if [ ! -f "$dir.complete" ]; then
        if [ -e "$dir" ]; then
            chmod -R u+rwx "$dir" 2>/dev/null || true
            rm -rf "$dir"
        fi
        echo "building $dir (scale $scale), once..."
        "$maker" --make-tree "$dir" "$scale"
        sync
        touch "$dir.complete"
    fi
}

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }'; }

# One table for one tree and one cache state: every contender once per round.
compare() {
    local dir="$1" mode="$2" i round line
    local -a labels commands walls peaks
    labels=("brindlewick --disk-usage --json" "du -s" "ncdu -0x -o" "gdu -npx")
    commands=("$program --disk-usage $dir --json" "du -s $dir" "ncdu -0x -o /dev/null $dir" "gdu -npx $dir")
    for ((i = 0; i < ${#commands[@]}; i++)); do walls[i]=""; peaks[i]=""; done
    for ((round = 1; round <= runs; round++)); do
        for ((i = 0; i < ${#commands[@]}; i++)); do
            if ! command -v "${commands[i]%% *}" >/dev/null; then
                continue
            fi
            if [ "$mode" = cold ]; then
                sync
                echo 3 >/proc/sys/vm/drop_caches
            fi
            # shellcheck disable=SC2086
            line=$(/usr/bin/time -f '%e %M' ${commands[i]} 2>&1 >/dev/null | tail -n 1)
            walls[i]+="$(awk '{ print $1 }' <<<"$line") "
            peaks[i]+="$(awk '{ print $2 }' <<<"$line") "
        done
    done
    echo
    echo "$dir, $mode cache, median of $runs round(s), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-34s %8s %12s %12s %12s\n' "tool" "wall s" "ours / tool" "peak MB" "ours / tool"
    local ours_wall ours_peak wall peak
    ours_wall=$(tr ' ' '\n' <<<"${walls[0]}" | grep . | median)
    ours_peak=$(tr ' ' '\n' <<<"${peaks[0]}" | grep . | median)
    for ((i = 0; i < ${#commands[@]}; i++)); do
        if [ -z "${walls[i]// /}" ]; then
            printf '%-34s %s\n' "${labels[i]}" "missing (make bench-deps)"
            continue
        fi
        wall=$(tr ' ' '\n' <<<"${walls[i]}" | grep . | median)
        peak=$(tr ' ' '\n' <<<"${peaks[i]}" | grep . | median)
        printf '%-34s %8s %12s %12s %12s\n' "${labels[i]}" "$wall" "$(ratio "$ours_wall" "$wall")" \
            "$(awk -v k="$peak" 'BEGIN { printf "%.1f", k / 1024 }')" "$(ratio "$ours_peak" "$peak")"
    done
}

echo "cores: $(nproc); the machine may be shared: the ratios within one table are what counts"
for scale in ${SCALES:-1 2}; do
    dir="$tree"
    [ "$scale" = 1 ] || dir="$tree-x$scale"
    make_tree "$dir" "$scale"
    du -s "$dir" >/dev/null 2>&1 || true # warm
    compare "$dir" warm
    if [ "${DISK_BENCH_COLD:-1}" = 1 ]; then
        if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
            compare "$dir" cold
            du -s "$dir" >/dev/null 2>&1 || true
        else
            echo "cold cache: skipped (needs root to drop the page cache)"
        fi
    fi
    echo "scan alone: $("$scanner" "$dir")"
done
