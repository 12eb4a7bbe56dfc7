#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the parsers of outside input for a
# bounded time, then runs every test under a virtual display (CTest's summary
# is the last thing printed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
./scripts/fuzz.sh
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$(nproc)"
