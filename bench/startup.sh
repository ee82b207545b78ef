#!/usr/bin/env bash
# What starting the program costs, against a bare Qt Widgets program built the same way (bench_bare),
# all in one run: `--version` (processor time, peak memory), `--scan-cleanup` on an empty home (peak
# memory), and the first painted window under Xvfb beside the bare window, the one-label window and the
# desktop's own disk tools (baobab, filelight, qdirstat, where installed: `make bench-deps`). With
# BEFORE=path/to/older/brindlewick, the same figures for that binary too.
# Usage: bench/startup.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
runs="${2:-41}"
here="$(cd "$(dirname "$0")" && pwd)"
before="${BEFORE:-}"
cmake --build "$build" --target brindlewick bench_bare bench_window >/dev/null
bare="$build/bench/bench_bare"
work="$(mktemp -d /tmp/brindlewick-bench-startup.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# An empty home; the machine's own system folders (its packages) as they are, and in a second line
# pointed at an empty folder too.
mkdir -p "$work/home" "$work/config" "$work/data" "$work/cache" "$work/system"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export LC_ALL=C.UTF-8
unset BRINDLEWICK_MODULE_DIR BRINDLEWICK_SYSTEM_ROOT

programs=("after:$build/brindlewick")
[ -n "$before" ] && programs=("before:$before" "${programs[@]}")

echo "cores: $(nproc), load: $(cut -d' ' -f1-3 /proc/loadavg), runs: $runs (medians)"
echo "--version: processor ms (user+system), wall ms, peak MB; three rounds, the programs in turn"
for round in 1 2 3; do
    bareVersion="$("$bare" --measure "$runs" "$bare" --version)"
    printf '  %-10s %s\n' bare "$bareVersion"
    for entry in "${programs[@]}"; do
        name="${entry%%:*}"
        line="$("$bare" --measure "$runs" "${entry#*:}" --version)"
        ratio="$(awk -v a="${line%% *}" -v b="${bareVersion%% *}" 'BEGIN { printf "%.2f", a / b }')"
        printf '  %-10s %s  processor ratio %s\n' "$name" "$line" "$ratio"
    done
done
if command -v perf >/dev/null; then
    echo "  perf stat task-clock (60 runs): bare $(perf stat -r 60 -x, -e task-clock "$bare" --version 2>&1 >/dev/null | cut -d, -f1) ms$(
        for entry in "${programs[@]}"; do
            printf ', %s %s ms' "${entry%%:*}" "$(perf stat -r 60 -x, -e task-clock "${entry#*:}" --version 2>&1 >/dev/null | cut -d, -f1)"
        done)"
fi
echo "  libraries mapped: bare $(ldd "$bare" | wc -l)$(for entry in "${programs[@]}"; do
    printf ', %s %s' "${entry%%:*}" "$(ldd "${entry#*:}" | wc -l)"; done)"

echo "--scan-cleanup on an empty home: processor ms, wall ms, peak MB"
for entry in "${programs[@]}"; do
    printf '  %-10s %s\n' "${entry%%:*}" "$("$bare" --measure 11 "${entry#*:}" --scan-cleanup)"
    printf '  %-10s %s  (an empty system root too: no packages to read)\n' "${entry%%:*}" \
        "$(BRINDLEWICK_SYSTEM_ROOT="$work/system" "$bare" --measure 11 "${entry#*:}" --scan-cleanup)"
done

echo "first painted window offscreen, from main() (bench_window --startup; libraries loaded before main not counted)"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for kind in bare label app; do
    values=()
    for ((i = 0; i < 11; i++)); do
        values+=("$(QT_QPA_PLATFORM=offscreen "$build/bench/bench_window" --startup "$kind" 2>/dev/null)")
    done
    printf '  %-6s %s ms\n' "$kind" "$(printf '%s\n' "${values[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')"
done

# The first painted window of each program on an X server of its own, from exec to pixels.
if ! command -v Xvfb >/dev/null; then
    echo "(no Xvfb: make bench-deps installs it; the windows were not measured)"
    exit 0
fi
c++ -O2 -std=c++17 -o "$work/firstwindow" "$here/firstwindow.cpp" -lX11
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1280x800x24 -br -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY="$display" QT_QPA_PLATFORM=xcb
for ((i = 0; i < 50; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
# One session bus for all, as a desktop has.
bus=""
if command -v dbus-daemon >/dev/null; then
    { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
fi
trap 'kill "$xvfb" ${bus:+"$bus"} 2>/dev/null || true; rm -rf "$work"' EXIT
windows=("bare:$bare --window bare" "label:$bare --window label")
for entry in "${programs[@]}"; do windows+=("${entry%%:*}:${entry#*:}"); done
for tool in baobab filelight qdirstat; do
    command -v "$tool" >/dev/null && windows+=("$tool:$tool")
done
windowRuns=$(( runs < 11 ? runs : 11 ))
echo "first painted window under Xvfb: mapped ms, painted ms (medians of $windowRuns, each started afresh)"
for entry in "${windows[@]}"; do
    name="${entry%%:*}"
    read -r -a command <<<"${entry#*:}"
    "$work/firstwindow" "${command[@]}" >/dev/null 2>&1 || true # the first start warms the file cache
    mappedAll=() paintedAll=()
    for ((i = 0; i < windowRuns; i++)); do
        if result="$("$work/firstwindow" "${command[@]}" 2>/dev/null)"; then
            mappedAll+=("${result%% *}")
            paintedAll+=("${result##* }")
        fi
    done
    med() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print "-" }'; }
    printf '  %-10s %s %s\n' "$name" "$(med "${mappedAll[@]}")" "$(med "${paintedAll[@]}")"
done
