#!/usr/bin/env bash
# `kelpar --fullscreen` on an X display with no window manager: the window is
# as big as the screen and the whole picture stands in it at 4:3, centred,
# with black bars at the sides (and nothing cut off at the right or below).
#
#   fullscreen_without_wm.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb xwininfo xwd xwdtopnm; do
  command -v "$tool" >/dev/null || { echo "missing $tool (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/kelpar-fullscreen-XXXXXX")
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
cp "$build"/KELPAR.OV? "$build"/KELPAR.JFT "$work"/
mkdir -p "$work/home"

# A display of its own.
. "$(dirname "${BASH_SOURCE[0]}")/../../support/own_display.sh"
own_display "$work" 1600x900 || { echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2; exit 1; }
pids+=("$xvfb_pid")

cd "$work"
env -u SDL_VIDEODRIVER DISPLAY="$display" SDL_AUDIODRIVER=dummy HOME="$work/home" \
    XDG_DATA_HOME="$work/home/.local/share" XDG_STATE_HOME="$work/home/.local/state" \
    XDG_CONFIG_HOME="$work/home/.config" "$build/kelpar" --fullscreen >"$work/game.log" 2>&1 &
pids+=($!)
geometry=""
for _ in $(seq 200); do
  geometry=$(xwininfo -display "$display" -name KELPAR 2>/dev/null |
             awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width/{w=$2} /Height/{h=$2} /IsViewable/{v=1} END{if (v) print x, y, w, h}' || true)
  [ -n "$geometry" ] && break
  sleep 0.05
done
[ "$geometry" = "0 0 1600 900" ] || { echo "the window is not the whole screen: '$geometry'" >&2; cat "$work/game.log" >&2; exit 1; }
# The 4:3 box of a 1600 x 900 screen is 1200 x 900 at x 200: black outside it,
# the game's picture drawn at its left and right edges and along its bottom.
# Looked at until the game has drawn its first screens (a loaded machine
# takes a while), for at most half a minute.
check_screen() {
  xwd -root -silent -display "$display" | xwdtopnm 2>/dev/null | pnmtoplainpnm > "$work/screen.ppm"
  python3 - "$work/screen.ppm" <<'PY'
import sys
tokens = open(sys.argv[1]).read().split()
assert tokens[0] == "P3", tokens[0]
w, h = int(tokens[1]), int(tokens[2])
values = list(map(int, tokens[4:]))
def pixel(x, y):
    i = 3 * (y * w + x)
    return tuple(values[i:i + 3])
def lit_in_column(x):
    return sum(1 for y in range(0, h, 4) if pixel(x, y) != (0, 0, 0))
def lit_in_row(y, x0, x1):
    return sum(1 for x in range(x0, x1, 4) if pixel(x, y) != (0, 0, 0))
faults = []
for x in (10, 150, 1450, 1590):
    if lit_in_column(x): faults.append(f"column {x} lies outside the picture but is not black")
for x in (205, 800, 1394):
    if lit_in_column(x) < 10: faults.append(f"column {x} of the picture is almost black")
if lit_in_row(896, 200, 1400) < 30: faults.append("the picture's last rows are cut off")
if faults:
    print("\n".join(faults)); sys.exit(1)
PY
}
for _ in $(seq 60); do
  if faults=$(check_screen); then
    echo "the whole picture stands at 4:3 in the full-screen window"
    exit 0
  fi
  sleep 0.5
done
echo "$faults" >&2
exit 1
