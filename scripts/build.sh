#!/usr/bin/env bash
# Configures and builds Vorla into build/ (the game folder is build/game).
#   scripts/build.sh          everything: the game, its tools, tests and benchmarks
#   scripts/build.sh --game   only the game and its data (tests, benchmarks and server off)
# Both use the same build/ and the same game folder; each sets the options it
# needs, so switching between them just reconfigures.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--game" ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLA_TESTS=OFF -DVORLA_BENCH=OFF -DVORLA_SERVER=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target vorla
else
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLA_TESTS=ON -DVORLA_BENCH=ON -DVORLA_SERVER=ON >/dev/null
  cmake --build build -j"$(nproc)"
fi
