#!/usr/bin/env bash
# Installs what is missing, builds the game, generates its data and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release >/dev/null
# The program alone: building it lays out its generated data too; the tests, benchmarks and
# fuzz replays are left for scripts/test.sh and scripts/bench.sh.
cmake --build --preset release -j "$(nproc)" --target vxcasino
cd build/release/program
exec ./vxcasino
