#!/usr/bin/env bash
# The installed game, run from outside the source and build trees.
#
#   check_install.sh BUILD_DIR install   a scratch `cmake --install`: the files
#                                        in place, validated, the game finding
#                                        its data and keeping its table
#   check_install.sh BUILD_DIR package   the Debian package unpacked into a
#                                        scratch root with dpkg-deb -x, then
#                                        the same run
set -euo pipefail

build=$(cd "$1" && pwd)
mode=$2
scratch=$(mktemp -d /tmp/kelpar-install.XXXXXX)
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = install ]; then
  cmake --install "$build" --prefix "$scratch/root/usr" >/dev/null
else
  (cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) ||
    fail "cpack: $(cat "$scratch/cpack.log")"
  deb=$(ls "$scratch"/out/kelpar_*.deb)
  depends=$(dpkg-deb -f "$deb" Depends)
  case "$depends" in *libsdl2*) ;; *) fail "the package does not depend on SDL: $depends" ;; esac
  dpkg-deb -x "$deb" "$scratch/root"
fi
usr=$scratch/root/usr

for f in bin/kelpar bin/kelpar-headless share/man/man6/kelpar.6 \
         share/applications/io.github.kelpar.Kelpar.desktop \
         share/metainfo/io.github.kelpar.Kelpar.metainfo.xml \
         share/kelpar/KELPAR.OV1 share/kelpar/KELPAR.OV2 share/kelpar/KELPAR.OV4 \
         share/kelpar/KELPAR.OV5 share/kelpar/KELPAR.OV7 share/kelpar/KELPAR.JFT; do
  [ -f "$usr/$f" ] || fail "missing $f"
done
# The icons: PNGs of their size (the width and height of the IHDR chunk).
for size in 48 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/kelpar.png
  [ -f "$icon" ] || fail "missing icon $size"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon $size is $dims"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/io.github.kelpar.Kelpar.desktop" ||
    fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/io.github.kelpar.Kelpar.metainfo.xml" \
    >/dev/null || fail "AppStream metadata"
fi

# The command line of the installed game.
"$usr/bin/kelpar" --version | grep -q '^kelpar [0-9]' || fail "--version"
"$usr/bin/kelpar" --help | grep -q -- '--record FILE' || fail "--help"
status=0
"$usr/bin/kelpar" --no-such-option 2>"$scratch/err" >/dev/null || status=$?
[ "$status" = 2 ] || fail "a bad option gives status $status"
grep -q "unknown option '--no-such-option'" "$scratch/err" || fail "no message for a bad option"

# Run from an empty folder of its own: the data come from share/kelpar, the
# table goes to the user's data folder, made on this first run; the first
# run shows the directions, whose page is on the screen at 4 s.
mkdir -p "$scratch/work" "$scratch/home"
cd "$scratch/work"
printf 'at 4 shot first.png\nat 4.5 close\n' >script.txt
out=$(env -u XDG_DATA_HOME HOME="$scratch/home" "$usr/bin/kelpar-headless" --script script.txt \
      --limit 30 2>"$scratch/err") || fail "the runner failed: $out $(cat "$scratch/err")"
[ -s "$scratch/err" ] && fail "standard error: $(cat "$scratch/err")"
[ -f "$scratch/home/.local/share/kelpar/KELPAR.SCR" ] ||
  fail "no KELPAR.SCR in ~/.local/share/kelpar: $(ls -R "$scratch/home")"
[ -f first.png ] || fail "no screenshot"
[ -e "$usr/share/kelpar/KELPAR.SCR" ] && fail "the table was written into the installed data"
# $XDG_DATA_HOME is honoured, and nothing lands in the folder it ran in but the shot.
XDG_DATA_HOME="$scratch/xdg" HOME="$scratch/home" "$usr/bin/kelpar-headless" \
  --script script.txt --limit 30 >/dev/null 2>&1 || fail "second run"
[ -f "$scratch/xdg/kelpar/KELPAR.SCR" ] || fail "no KELPAR.SCR in \$XDG_DATA_HOME/kelpar"
[ "$(ls)" = "first.png
script.txt" ] || fail "files left in the working folder: $(ls)"

# Without the data, standard error names the folders searched (the desktop
# game; it stops there when no display can be had either).
rm -rf "$usr/share/kelpar"
env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$usr/bin/kelpar" \
  >/dev/null 2>"$scratch/err" || true
grep -q "$usr/share/kelpar" "$scratch/err" || fail "the folders searched: $(cat "$scratch/err")"
echo "ok: $mode"
