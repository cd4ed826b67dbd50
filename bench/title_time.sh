#!/usr/bin/env bash
# Milliseconds from the start of the desktop game to the title on the
# screen, RUNS times (default 5), on a virtual X display (Xvfb).
#
# The game (build/kelpar, or the path given) runs in a temporary folder
# with the data files and no score file, under strace tracing only execve,
# openat and writev (seccomp filtered, so other calls run at full speed).
# The title is shown by the first X request written after the score file
# is looked for, which comes just before the title page is shown.
#
#   bench/title_time.sh [path/to/kelpar]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
game=$(realpath "${1:-$root/build/kelpar}")
runs=${RUNS:-5}
command -v Xvfb >/dev/null && command -v strace >/dev/null || {
    echo "title_time: needs Xvfb and strace" >&2
    exit 1
}

display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done

cp "$game" "$work/kelpar"
cp "$(dirname "$game")"/KELPAR.OV? "$(dirname "$game")/KELPAR.JFT" "$work/"
for run in $(seq "$runs"); do
    rm -f "$work/KELPAR.SCR"
    (cd "$work" && DISPLAY=":$display" timeout 3 strace -f --seccomp-bpf -ttt \
        -e trace=execve,openat,writev -o trace.txt ./kelpar >/dev/null 2>&1) || true
    awk '$3 ~ /^execve/ && !t0 { t0 = $2 }
         /KELPAR\.SCR/ { scr = 1 }
         scr && $3 ~ /^writev/ { printf "title_time: run %d: %.1f ms\n", run, ($2 - t0) * 1000; exit }' \
        run="$run" "$work/trace.txt"
done
