#!/usr/bin/env bash
# Builds the JSON fuzz target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ and runs it for a bounded time
# (KAVO_FUZZ_SECONDS, default 60) on the committed seed corpus. A finding fails
# the run and is kept in build-fuzz/findings/; put it into tests/json/corpus/
# once it is mended, so that it stays a test case.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${KAVO_FUZZ_SECONDS:-60}"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

# The build's own output is shown only when it fails, to keep CI's log readable.
quiet() {
  local output
  if ! output=$("$@" 2>&1); then
    echo "${output}" >&2
    return 1
  fi
}

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  quiet env CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAVO_BUILD_FUZZERS=ON -DKAVO_BUILD_TESTS=OFF
fi
quiet cmake --build build-fuzz --parallel "$(nproc)" --target json_fuzzer

# New inputs the fuzzer finds go to build-fuzz/corpus; the committed seeds are only read.
mkdir -p build-fuzz/corpus build-fuzz/findings
log=build-fuzz/fuzz.log
echo "Fuzzing the JSON parser for ${seconds} s (log: ${log})"

status=0
./build-fuzz/bin/json_fuzzer \
  -max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -dict=tests/json/json.dict -artifact_prefix=build-fuzz/findings/ -print_final_stats=1 \
  build-fuzz/corpus tests/json/corpus >"${log}" 2>&1 || status=$?

if [ "${status}" -ne 0 ]; then
  tail -n 60 "${log}"
  echo "Fuzzing found a problem (exit ${status}); the input is in build-fuzz/findings/" >&2
  exit 1
fi

grep -E '^stat::number_of_executed_units' "${log}" | sed 's/^stat::number_of_executed_units: */Fuzzing finished without a finding: /; s/$/ inputs run/'
