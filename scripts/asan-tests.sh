#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ (JUCE and everything they link
# instrumented too) and runs the whole test suite under a virtual display. A
# worker used after it was freed, any other memory fault or undefined behaviour
# ends its test with a report and fails the run; so does a run with no test.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# Configured every time: a build-asan/ made with fewer sanitizers takes the current set.
quiet cmake -S . -B build-asan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${sanitizer_build_flags[@]}" -DKAVO_SANITIZE=address,undefined
echo "Building everything with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
quiet cmake --build build-asan --parallel "$(nproc)"

# Leaks are not what this build looks for (the display libraries keep memory to the end).
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:${UBSAN_OPTIONS:-}"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build-asan --output-on-failure --no-tests=error -j "$(nproc)"
