#!/usr/bin/env bash
# Installs what is missing, builds, fuzzes the readers of outside input for a
# bounded time, runs every test in the AddressSanitizer and
# UndefinedBehaviorSanitizer build and the update tests in the ThreadSanitizer
# build, then runs every test of the ordinary build under a virtual display
# (CTest's summary is the last thing printed).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
./scripts/fuzz.sh
./scripts/asan-tests.sh
./scripts/tsan-tests.sh
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --test-dir build --output-on-failure -j "$(nproc)"
