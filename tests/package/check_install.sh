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
. "$(dirname "$0")/../support/scratch_home.sh"
trap 'chmod -R u+w "$scratch" 2>/dev/null; rm -rf "$scratch"; kelpar_remove_scratch_home' EXIT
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
  # What a distribution asks of a package: no lintian error or warning.
  if command -v lintian >/dev/null; then
    lintian --fail-on error,warning "$deb" >"$scratch/lintian" 2>&1 ||
      fail "lintian: $(cat "$scratch/lintian")"
  fi
fi
usr=$scratch/root/usr

data=share/games/kelpar
for f in games/kelpar games/kelpar-headless games/kelpar-scores \
         share/man/man6/kelpar.6.gz share/man/man6/kelpar-headless.6.gz \
         share/man/man6/kelpar-scores.6.gz lib/systemd/system/kelpar-scores.service \
         share/applications/io.github.kelpar.kelpar.desktop \
         share/metainfo/io.github.kelpar.kelpar.metainfo.xml \
         share/doc/kelpar/README.md.gz share/doc/kelpar/copyright share/doc/kelpar/changelog.gz \
         $data/KELPAR.OV1 $data/KELPAR.OV2 $data/KELPAR.OV4 \
         $data/KELPAR.OV5 $data/KELPAR.OV7 $data/KELPAR.JFT; do
  [ -f "$usr/$f" ] || fail "missing $f"
done
# Every picture the installed README shows is installed beside it.
for picture in $(zcat "$usr/share/doc/kelpar/README.md.gz" | grep -o '(docs/[^)]*\.png)' | tr -d '()'); do
  [ -f "$usr/share/doc/kelpar/$picture" ] || fail "the README shows $picture, not installed"
done
# The man pages, as man reads them: no warning from the formatter.
for page in kelpar kelpar-headless kelpar-scores; do
  warnings=$(zcat "$usr/share/man/man6/$page.6.gz" | LC_ALL=C.UTF-8 MANWIDTH=80 \
             man --warnings -l - 2>&1 >/dev/null) || fail "man $page"
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
# The man pages against the programs' own --help: every option the help
# names, and every line of the runner's scripts, is in the page.
for program in kelpar kelpar-headless; do
  [ -x "$usr/games/$program" ] || continue
  page=$(zcat "$usr/share/man/man6/$program.6.gz" | LC_ALL=C.UTF-8 MANWIDTH=200 man -l - 2>/dev/null)
  help=$("$usr/games/$program" --help)
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$page" || fail "man $program does not tell $option"
  done
  # The script's lines: the first word of each entry after "A script line"
  # (its continuation lines are indented further).
  for word in $(sed -n '/^A script line/,/^[A-Z]/p' <<<"$help" | grep -E '^  [^ ]' |
                sed -E 's/  +/\n/g' | sed -E 's/^ *(at T )?//' | grep -v ',' | awk 'NF && NF <= 4 {print $1}' |
                grep -E '^[a-z][a-z-]*$' | sort -u); do
    grep -qE "(^|[^a-z-])$word([^a-z-]|$)" <<<"$page" || fail "man $program does not tell the script line $word"
  done
done
# The icons: PNGs of their size (the width and height of the IHDR chunk).
for size in 48 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/kelpar.png
  [ -f "$icon" ] || fail "missing icon $size"
  dims=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
  [ "$dims" = "${size}x${size}" ] || fail "icon $size is $dims"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$usr/share/applications/io.github.kelpar.kelpar.desktop" ||
    fail "desktop entry"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic --explain \
    "$usr/share/metainfo/io.github.kelpar.kelpar.metainfo.xml" >"$scratch/appstream" 2>&1 ||
    fail "AppStream metadata: $(cat "$scratch/appstream")"
  grep -q '^[WE]:' "$scratch/appstream" && fail "AppStream metadata: $(cat "$scratch/appstream")"
fi

# The command line of the installed game.
"$usr/games/kelpar" --version | grep -q '^kelpar [0-9]' || fail "--version"
"$usr/games/kelpar" --help | grep -q -- '--record FILE' || fail "--help"
"$usr/games/kelpar-headless" --version | grep -q '^kelpar-headless [0-9]' ||
  fail "kelpar-headless --version"
"$usr/games/kelpar-headless" --help | grep -q -- '--script FILE' || fail "kelpar-headless --help"
status=0
"$usr/games/kelpar" --no-such-option 2>"$scratch/err" >/dev/null || status=$?
[ "$status" = 2 ] || fail "a bad option gives status $status"
grep -q "unknown option '--no-such-option'" "$scratch/err" || fail "no message for a bad option"

# Run from an empty folder of its own: the data come from share/games/kelpar, the
# table goes to the user's data folder, made on this first run; the first
# run shows the directions, whose page is on the screen at 4 s.
mkdir -p "$scratch/work" "$scratch/home"
cd "$scratch/work"
printf 'at 4 shot first.png\nat 4.5 close\n' >script.txt
out=$(env -u XDG_DATA_HOME HOME="$scratch/home" "$usr/games/kelpar-headless" --script script.txt \
      --limit 30 2>"$scratch/err") || fail "the runner failed: $out $(cat "$scratch/err")"
[ -s "$scratch/err" ] && fail "standard error: $(cat "$scratch/err")"
[ -f "$scratch/home/.local/share/kelpar/KELPAR.SCR" ] ||
  fail "no KELPAR.SCR in ~/.local/share/kelpar: $(ls -R "$scratch/home")"
[ -f first.png ] || fail "no screenshot"
[ -e "$usr/$data/KELPAR.SCR" ] && fail "the table was written into the installed data"
# $XDG_DATA_HOME is honoured, and nothing lands in the folder it ran in but the shot.
XDG_DATA_HOME="$scratch/xdg" HOME="$scratch/home" "$usr/games/kelpar-headless" \
  --script script.txt --limit 30 >/dev/null 2>&1 || fail "second run"
[ -f "$scratch/xdg/kelpar/KELPAR.SCR" ] || fail "no KELPAR.SCR in \$XDG_DATA_HOME/kelpar"
[ "$(ls)" = "first.png
script.txt" ] || fail "files left in the working folder: $(ls)"

# Without the data, standard error names the folders searched (the desktop
# game; it stops there when no display can be had either).
rm -rf "${usr:?}/$data"
env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$usr/games/kelpar" \
  >/dev/null 2>"$scratch/err" || true
grep -q "$usr/$data" "$scratch/err" || fail "the folders searched: $(cat "$scratch/err")"
echo "ok: $mode"
