#!/bin/sh
# The window as a screen reader meets it, over AT-SPI: a private session bus, the accessibility bus
# on it, the program on a virtual display with a sandboxed home, and check.py asking what it shows.
# Usage: run.sh PROGRAM
set -eu
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# The system's Python has the AT-SPI bindings; a Python of its own may come first on PATH.
python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c 'import pyatspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "pyatspi is missing: install python3-pyatspi" >&2
    exit 1
fi
for tool in dbus-run-session Xvfb /usr/libexec/at-spi-bus-launcher; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool is missing: install dbus, xvfb and at-spi2-core" >&2
        exit 1
    fi
done

sandbox=$(mktemp -d)
trap 'rm -rf "$sandbox"' EXIT
export HOME="$sandbox/home"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export BRINDLEWICK_SYSTEM_ROOT="$sandbox/system"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$BRINDLEWICK_SYSTEM_ROOT"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# One cache to find: a folder with a file in it.
mkdir -p "$XDG_CACHE_HOME/atlas-maps"
head -c 700000 /dev/zero > "$XDG_CACHE_HOME/atlas-maps/tiles.bin"

dbus-run-session -- "$python" "$here/check.py" "$program"
