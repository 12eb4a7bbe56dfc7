#!/usr/bin/env bash
# Builds the hostile-drive tests alone with AddressSanitizer into build-asan/
# (JUCE and everything they link instrumented too) and runs them under a
# virtual display. A worker used after it was freed, or any other memory
# fault, ends its test with a report and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

if [ ! -f build-asan/CMakeCache.txt ]; then
  quiet cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVO_SANITIZE=address
fi
echo "Building the hostile-drive tests with AddressSanitizer (build-asan/)"
quiet cmake --build build-asan --parallel "$(nproc)" --target hostile_drive_tests

# Leaks are not what this build looks for (the display libraries keep memory to the end).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$(nproc)" -R 'HostileDrive|Replug'
