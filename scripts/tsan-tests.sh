#!/usr/bin/env bash
# Builds test programs with ThreadSanitizer into build-tsan/ (JUCE and
# everything they link instrumented too) and runs each as one process under a
# virtual display, so that its exit is checked too. A data race, a lock
# misused, a thread left unjoined or a report at exit fails the run; the races
# wholly inside the framework that are known and harmless are listed, with
# their reasons, in scripts/tsan-suppressions.txt.
#     ./scripts/tsan-tests.sh [PROGRAM ...]
# By default (as CI runs it) the programs of the code that starts threads of
# its own: update_tests and update_dialog_tests (the network's connections)
# and library_worker_tests (the jobs on the pedal's drive); any other test
# program can be named (editor_tests takes about ten minutes).
# KAVO_TSAN_JOBS limits the build's parallel jobs (all cores by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

quiet cmake -S . -B build-tsan "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${sanitizer_build_flags[@]}" -DKAVO_SANITIZE=thread
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(update_tests update_dialog_tests library_worker_tests)

echo "Building ${programs[*]} with ThreadSanitizer (build-tsan/)"
quiet cmake --build build-tsan --parallel "${KAVO_TSAN_JOBS:-$(nproc)}" --target "${programs[@]}"

# halt_on_error: the first report ends the program, with TSan's exit code (66).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$(pwd)/scripts/tsan-suppressions.txt:${TSAN_OPTIONS:-}"
cd build-tsan/bin

for program in "${programs[@]}"; do
  echo "ThreadSanitizer: ${program}"
  if ! xvfb-run -a -s "-screen 0 1280x1024x24" "./${program}" --gtest_brief=1; then
    echo "ThreadSanitizer: ${program} failed or reported" >&2
    exit 1
  fi
done
