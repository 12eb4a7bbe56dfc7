#!/usr/bin/env bash
# Builds the update tests with ThreadSanitizer into build-tsan/ (JUCE and
# everything they link instrumented too) and runs the two programs whose code
# starts threads of its own for the network, update_tests and
# update_dialog_tests, each as one process under a virtual display, so that
# their exit is checked too. A data race, a lock misused, a thread left
# unjoined or a report at exit fails the run.
# KAVO_TSAN_JOBS limits the build's parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

quiet cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${sanitizer_build_flags[@]}" -DKAVO_SANITIZE=thread
echo "Building the update tests with ThreadSanitizer (build-tsan/)"
quiet cmake --build build-tsan --parallel "${KAVO_TSAN_JOBS:-$(nproc)}" --target update_tests update_dialog_tests

# halt_on_error: the first report ends the program, with TSan's exit code (66).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:${TSAN_OPTIONS:-}"
cd build-tsan/bin

for program in update_tests update_dialog_tests; do
  echo "ThreadSanitizer: ${program}"
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" "./${program}" --gtest_brief=1; then
    echo "ThreadSanitizer: ${program} failed or reported" >&2
    exit 1
  fi
done
