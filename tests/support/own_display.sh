# Sourced by the tests of the real window: `own_display WORK SIZE` starts an
# Xvfb of SIZE (WIDTHxHEIGHT) on a display number it picks itself (so tests
# looking for one at the same time never share it), logs into WORK/xvfb.log,
# and waits until it answers.  Sets `display` (":N") and `xvfb_pid`; returns
# 1 when it did not start.
own_display() {
  local work=$1 size=$2
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  display=":$(head -n1 "$work/display")"
  [ "$display" != ":" ] || return 1
  for _ in $(seq 100); do xwininfo -root -display "$display" >/dev/null 2>&1 && return 0; sleep 0.05; done
  return 1
}
