#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test KELPAR.
# Does nothing when everything is there.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  clang libclang-rt-14-dev
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev googletest libgmock-dev
  libbenchmark-dev
  netpbm
  console-setup-linux
  emscripten node-acorn nodejs chromium
)
# The package and its checks: dpkg-shlibdeps, the desktop entry and AppStream
# validators, lintian.
packages+=(dpkg-dev desktop-file-utils appstream lintian man-db)
# The figures of bench/ and the tests of the real window: a virtual X
# display, its pointer and a picture of its screen.
packages+=(xvfb xdotool x11-apps)
# The desktop figures with a sound server: PulseAudio with a null sink.
packages+=(pulseaudio pulseaudio-utils)
# The shared table's server: HTTP, JSON, SQLite and PostgreSQL (whose server
# its tests start in a scratch folder), the unprivileged user they run it as, and
# the client of its bench.
packages+=(libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev sqlite3 libpq-dev postgresql
           util-linux curl)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "These packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
