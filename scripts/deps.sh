#!/usr/bin/env bash
# Installs the Debian packages Vorla needs, skipping those already present.
#   scripts/deps.sh          what building and playing the game needs
#   scripts/deps.sh --server what building the ranking server needs (the game's
#                            libraries, for the shared core, without its fonts
#                            and soundfont)
#   scripts/deps.sh --web    what building the browser game needs (scripts/web)
#   scripts/deps.sh --test   everything: the game, the server, the tests and benchmarks
# apt's own output goes to build/deps.log and is shown only when it fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# One list per purpose; a new purpose gets its own list and its own switch.
# Building anything here: the configure step looks for the game's libraries.
build_packages=(
  g++ make cmake pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev libx11-dev
)
# Playing the game: its fonts and its music's soundfont.
game_packages=(
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-dejavu-core
  timgm6mb-soundfont
)
# The browser game: Emscripten, Debian's sources of the libraries (dpkg-dev
# unpacks them), the music rendered with FluidSynth to OGG, the fonts cut down.
web_packages=(emscripten node-acorn dpkg-dev xz-utils python3 fluidsynth vorbis-tools fonttools)
# The ranking server (HTTP, SQLite, PostgreSQL client).
server_packages=(libboost-dev libsqlite3-dev libpq-dev zlib1g-dev)
# Unit tests and benchmarks (OpenSSL only cross-checks our digest; FluidSynth
# renders the music to check it never clips; strace watches the headless
# verifier touch no device, display or network).
unit_test_packages=(libgtest-dev libbenchmark-dev libssl-dev fluidsynth strace)
# Window tests: a private X server, key presses, screenshots, a stand-in
# ranking server, and a tiny X client that closes the window politely.
window_test_packages=(xvfb xauth xdotool imagemagick python3 gcc libx11-dev)
# The sanitizer build and the fuzz targets: clang with its sanitizer and
# libFuzzer runtimes.
hardening_packages=(clang libclang-rt-14-dev)
# Ranking server tests: cpp-httplib as their HTTP client, wrk for the load
# bench, a PostgreSQL cluster of their own, the leaderboard page and the
# browser game in headless Chromium (driven over its DevTools protocol with
# python3-websocket), curl and sqlite3 for the shell tests, and nginx in front
# of several servers for the scale-out test.
server_test_packages=(libcpp-httplib-dev wrk postgresql chromium python3-websocket curl sqlite3 nginx-light)

packages=("${build_packages[@]}")
case "${1:-}" in
  "") packages+=("${game_packages[@]}") ;;
  --server) packages+=("${server_packages[@]}") ;;
  --web) packages+=("${game_packages[@]}" "${web_packages[@]}") ;;
  --test) packages+=("${game_packages[@]}" "${server_packages[@]}" "${unit_test_packages[@]}"
                     "${window_test_packages[@]}" "${hardening_packages[@]}" "${server_test_packages[@]}"
                     "${web_packages[@]}") ;;
  *) echo "usage: scripts/deps.sh [--server | --web | --test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
mkdir -p build
log=$PWD/build/deps.log
echo "Installing ${#missing[@]} Debian packages (details in $log): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if ! { $sudo apt-get update && $sudo apt-get install -y --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  echo "Installing the packages failed; the end of $log:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
