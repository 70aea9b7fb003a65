#!/usr/bin/env bash
# Installs the Debian packages Vorla needs, skipping those already present.
#   scripts/deps.sh          what building and playing needs
#   scripts/deps.sh --test   also what the test suite needs (Xvfb, xdotool, ...)
set -euo pipefail

packages=(
  g++ make cmake pkg-config ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev
  libgtest-dev libbenchmark-dev libssl-dev
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-dejavu-core
  timgm6mb-soundfont
  libcpp-httplib-dev libsqlite3-dev libpq-dev
)
if [[ "${1:-}" == "--test" ]]; then
  # Window tests: a private X server, key presses, screenshots, a stand-in
  # ranking server, and a tiny X client that closes the window politely.
  packages+=(xvfb xauth xdotool imagemagick python3 gcc libx11-dev)
  # Ranking server tests: a real PostgreSQL cluster of their own, and the
  # leaderboard page in headless Chromium.
  packages+=(postgresql chromium curl sqlite3)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
