#!/usr/bin/env bash
# Disk measurement against du, ncdu and gdu on one synthetic tree (about 400,000 files in about
# 40,000 folders), warm cache, median of five runs each.
# Usage: bench/disk.sh [BUILD_DIR] [TREE_DIR]
#   TREE_DIR defaults to /tmp/brindlewick-bench-tree; it is built once and reused afterwards.
#   DISK_BENCH_SCALED=1 also measures a tree twice as large (TREE_DIR-x2) to show memory stays flat.
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
tree="${2:-/tmp/brindlewick-bench-tree}"
bench="$build/bench/bench_disk"
runs=5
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
# the median processor time (user + system) in seconds. On a shared machine the processor time is
# the steadier figure: the wall time also counts the waits for a free core.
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
echo "tree: $tree ($(find "$tree" -type d | wc -l) folders, $(find "$tree" -type f | wc -l) file names)"

# Warm the cache, and take the reference total on the way: st_blocks x 512 over every regular
# file name (find lists each hard-link name, as our walk counts each).
du -s -l -B1 "$tree" >/dev/null 2>&1 || true
expected=$(find "$tree" -type f -printf '%b\n' | awk '{ s += $1 } END { printf "%.0f", s * 512 }')

ours_line=$("$bench" "$tree")
ours_bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' <<<"$ours_line")
ours_rss=$(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$ours_line")
read -r ours ours_cpu < <(median_time "$bench" "$tree")

echo
printf '%-24s %10s %12s %10s %12s %14s\n' "tool" "median s" "ours / tool" "cpu s" "ours / tool" "peak memory"
printf '%-24s %10s %12s %10s %12s %11s KB\n' "ours (Disk::size)" "$ours" "1.00" "$ours_cpu" "1.00" "$ours_rss"
for tool in du ncdu gdu; do
    case $tool in
        du) cmd=(du -s -l -B1 "$tree") ;;
        ncdu) cmd=(ncdu -0 -o /dev/null "$tree") ;;
        gdu) cmd=(gdu -n -p -s "$tree") ;;
    esac
    if ! command -v "$tool" >/dev/null; then
        printf '%-24s %10s\n' "${cmd[*]:0:4}" "missing (make bench-deps)"
        continue
    fi
    read -r wall cpu < <(median_time "${cmd[@]}")
    printf '%-24s %10s %12s %10s %12s %11s KB\n' "${cmd[*]:0:4}" "$wall" "$(ratio "$ours" "$wall")" "$cpu" \
        "$(ratio "$ours_cpu" "$cpu")" "$(peak_kb "${cmd[@]}")"
done
echo "(median of $runs runs each, warm cache; \"ours / tool\" below 1 means we are faster)"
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
    read -r scaled scaled_cpu < <(median_time "$bench" "$tree-x2")
    echo
    echo "tree x2: median $scaled s, cpu $scaled_cpu s ($(ratio "$scaled_cpu" "$ours_cpu") x the single tree's cpu)," \
        "peak memory $(sed -n 's/.*peak_rss_kb=\([0-9]*\).*/\1/p' <<<"$scaled_line") KB (single tree: $ours_rss KB)"
fi
