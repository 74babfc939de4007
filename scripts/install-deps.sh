#!/usr/bin/env bash
# Installs the Debian packages of the named sets; only what is missing, apt-get as root, sudo
# otherwise.
#   scripts/install-deps.sh play              what building and running the game needs
#   scripts/install-deps.sh play package test  everything `make test` needs
#   scripts/install-deps.sh --list SET...      print the packages of the sets, one a line
# A new set is one more line in SETS; a new package goes into the set of the make target that
# needs it (docs/install.md).
set -euo pipefail

declare -A SETS=(
  # Compiler, build tools, the libraries the game links and the resource generator's own
  # (cairo with FreeType, LAME, the DejaVu fonts it draws text with; pngquant shrinks the ball
  # skin pictures), Boost (Beast and Asio for online rooms) with OpenSSL for their wss, and
  # libqrencode for the QR code a hosted room shows to phones.
  [play]="build-essential cmake pkg-config
          libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev
          nlohmann-json3-dev libboost-dev libssl-dev libqrencode-dev
          libcairo2-dev libmp3lame-dev fonts-dejavu-core pngquant"
  # The browser build: emscripten's compiler and libraries, stb_image for its pictures, Node
  # for emscripten's tools and for serving the folder.
  [web]="emscripten libstb-dev nodejs"
  # The Debian package: dpkg-shlibdeps computes its dependencies, file tells it what is ELF.
  [package]="dpkg-dev file"
  # Test and benchmark libraries, clang for the fuzzers, the JDK for the Java host test, a
  # virtual X server with a window manager and a key presser for the window tests, the
  # validators of the desktop entry and metainfo, Chromium, Firefox ESR and WebKitGTK's
  # WebDriver (with its MiniBrowser) and Node for the browser build's tests (npm ci from their
  # lockfile), strace for the kill test's fault injection; PulseAudio's null sink gives the long
  # window session a real sound server to play into.
  [test]="libgtest-dev libgmock-dev googletest libbenchmark-dev
          clang libclang-rt-14-dev
          openjdk-17-jdk-headless
          xvfb xauth openbox xdotool pulseaudio
          desktop-file-utils appstream
          chromium firefox-esr webkit2gtk-driver nodejs
          strace"
)

usage() {
  echo "usage: $0 [--list] SET... (sets: ${!SETS[*]})" >&2
  exit 2
}

list_only=false
if [ "${1:-}" = "--list" ]; then
  list_only=true
  shift
fi
[ $# -gt 0 ] || usage

packages=()
for set in "$@"; do
  [ -n "${SETS[$set]+x}" ] || { echo "install-deps: no set \"$set\"" >&2; usage; }
  # shellcheck disable=SC2206  # the set is a list of words
  packages+=(${SETS[$set]})
done
mapfile -t packages < <(printf '%s\n' "${packages[@]}" | awk '!seen[$0]++')

if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# npm ships inside some builds of nodejs, and as a package of its own in Debian's.
if printf '%s\n' "${packages[@]}" | grep -qx nodejs && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: run as root or install sudo, then try again." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -q
"${SUDO[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
