#!/usr/bin/env bash
# Disk measurement against du, ncdu and gdu on one synthetic tree (about 400,000 files in about
# 40,000 folders), warm cache and (as root) cold cache, median of five rounds, tools interleaved.
# Usage: bench/disk.sh [BUILD_DIR] [TREE_DIR]
#   TREE_DIR defaults to /tmp/brindlewick-bench-tree; it is built once and reused afterwards.
#   DISK_BENCH_SCALED=1 also measures a tree twice as large (TREE_DIR-x2) to show memory stays flat.
#   DISK_BENCH_COLD=0 skips the cold rounds (which drop the whole machine's page cache).
#   WALKERS="2 4 8" also measures our walk with walker pools of those sizes.
#   RUNS=N rounds instead of five.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
tree="${2:-/tmp/brindlewick-bench-tree}"
bench="$build/bench/bench_disk"
runs="${RUNS:-5}"
if [ ! -x "$bench" ]; then
    echo "bench_disk is not built: cmake --build $build --target bench_disk" >&2
    exit 1
fi

# Builds the tree unless a complete one is already there (the marker sits beside the tree, not in it).
make_tree() {
    local dir="$1" scale="$2"
    if [ ! -f "$dir.complete" ]; then
        if [ -e "$dir" ]; then
            chmod -R u+rwx "$dir" 2>/dev/null || true
            rm -rf "$dir"
        fi
        echo "building $dir (scale $scale), once..."
        "$bench" --make-tree "$dir" "$scale"
        sync
        touch "$dir.complete"
    fi
}

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

# Runs the command $runs times, output discarded, and prints "WALL CPU": the median wall time and
# the median processor time (user + system) in seconds.
median_time() {
    local walls=() cpus=() line
    for _ in $(seq "$runs"); do
        line=$({ TIMEFORMAT='%3R %3U %3S'; time "$@" >/dev/null 2>&1 || true; } 2>&1 | tail -n 1)
        walls+=("$(awk '{ print $1 }' <<<"$line")")
        cpus+=("$(awk '{ printf "%.3f", $2 + $3 }' <<<"$line")")
    done
    echo "$(printf '%s\n' "${walls[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)"
}

# Peak resident memory (KB) of one run, when GNU time is there.
peak_kb() {
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M' "$@" 2>&1 >/dev/null | tail -n 1
    else
        echo "?"
    fi
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "?" }'; }

make_tree "$tree" 1
echo "tree: $tree ($(find "$tree" -type d | wc -l) folders, $(find "$tree" -type f | wc -l) file names), cores: $(nproc)"

# Warm the cache, and take the reference total on the way: st_blocks x 512 over every regular
# file name (find lists each hard-link name, as our walk counts each).
du -s -l -B1 "$tree" >/dev/null 2>&1 || true
expected=$(find "$tree" -type f -printf '%b\n' | awk '{ s += $1 } END { printf "%.0f", s * 512 }')

ours_line=$("$bench" "$tree")
ours_bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$ours_line")
ours_rss=$(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$ours_line")

# The contenders: "label|command". WALKERS="1 2 8" adds our walk with pools of those sizes.
contenders=("ours (Disk::size)|$bench $tree")
for n in ${WALKERS:-}; do
    contenders+=("ours, $n walkers|env BRINDLEWICK_WALKERS=$n $bench $tree")
done
for tool in du ncdu gdu; do
    case $tool in
        du) cmd="du -s -l -B1 $tree" ;;
        ncdu) cmd="ncdu -0 -o /dev/null $tree" ;;
        gdu) cmd="gdu -n -p -s $tree" ;;
    esac
    if command -v "$tool" >/dev/null; then
        contenders+=("$cmd|$cmd")
    else
        echo "$tool: missing (make bench-deps)"
    fi
done

# Runs every contender once per round, round after round (so a burst of load elsewhere on the
# machine hits all of them alike), and prints a table of medians: wall time, processor time
# (user + system: on a shared machine the steadier figure), each against ours.
# With "cold", the page cache is dropped before every single run (root only).
compare() {
    local mode="$1" i round line label cmd
    local -a walls cpus
    for ((i = 0; i < ${#contenders[@]}; i++)); do walls[i]=""; cpus[i]=""; done
    for ((round = 1; round <= runs; round++)); do
        for ((i = 0; i < ${#contenders[@]}; i++)); do
            cmd="${contenders[i]#*|}"
            if [ "$mode" = cold ]; then
                sync
                echo 3 >/proc/sys/vm/drop_caches
            fi
            # shellcheck disable=SC2086
            line=$({ TIMEFORMAT='%3R %3U %3S'; time $cmd >/dev/null 2>&1 || true; } 2>&1 | tail -n 1)
            walls[i]+="$(awk '{ print $1 }' <<<"$line") "
            cpus[i]+="$(awk '{ printf "%.3f", $2 + $3 }' <<<"$line") "
        done
    done
    echo
    echo "$mode cache, median of $runs rounds (\"ours / tool\" below 1 means we are faster), load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    printf '%-28s %9s %11s %9s %11s %14s\n' "tool" "wall s" "ours / tool" "cpu s" "ours / tool" "peak memory"
    local ours_wall ours_cpu wall cpu peak
    ours_wall=$(tr ' ' '\n' <<<"${walls[0]}" | grep . | median)
    ours_cpu=$(tr ' ' '\n' <<<"${cpus[0]}" | grep . | median)
    for ((i = 0; i < ${#contenders[@]}; i++)); do
        label="${contenders[i]%%|*}"
        cmd="${contenders[i]#*|}"
        wall=$(tr ' ' '\n' <<<"${walls[i]}" | grep . | median)
        cpu=$(tr ' ' '\n' <<<"${cpus[i]}" | grep . | median)
        if [ "$mode" = warm ]; then
            # shellcheck disable=SC2086
            peak="$(peak_kb $cmd) KB"
        else
            peak="-"
        fi
        printf '%-28s %9s %11s %9s %11s %14s\n' "${label:0:28}" "$wall" "$(ratio "$ours_wall" "$wall")" "$cpu" \
            "$(ratio "$ours_cpu" "$cpu")" "$peak"
    done
}

compare warm
if [ "${DISK_BENCH_COLD:-1}" = 1 ]; then
    if [ "$(id -u)" = 0 ] && [ -w /proc/sys/vm/drop_caches ]; then
        compare cold
        du -s -l -B1 "$tree" >/dev/null 2>&1 || true # leave the cache warm again
    else
        echo
        echo "cold cache: skipped (needs root to drop the page cache)"
    fi
fi
echo
echo "our total:       $ours_bytes bytes"
echo "reference total: $expected bytes (sum of st_blocks x 512 over regular files, hard links each time)"
if [ "$ours_bytes" = "$expected" ]; then
    echo "totals: equal"
else
    echo "totals: DIFFERENT"
fi
echo "Not the same count by design: du -l also adds the folders' own blocks ($(du -s -l -B1 "$tree" 2>/dev/null | cut -f1) bytes here);"
echo "ncdu and gdu count a hard-linked file only once."

if [ "${DISK_BENCH_SCALED:-0}" = 1 ]; then
    make_tree "$tree-x2" 2
    du -s -l -B1 "$tree-x2" >/dev/null 2>&1 || true
    scaled_line=$("$bench" "$tree-x2")
    read -r _ ours_cpu < <(median_time "$bench" "$tree")
    read -r scaled scaled_cpu < <(median_time "$bench" "$tree-x2")
    echo
    echo "tree x2: median $scaled s, cpu $scaled_cpu s ($(ratio "$scaled_cpu" "$ours_cpu") x the single tree's cpu)," \
        "peak memory $(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$scaled_line") KB (single tree: $ours_rss KB)"
fi
