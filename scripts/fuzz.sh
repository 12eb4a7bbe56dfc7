#!/usr/bin/env bash
# Builds the fuzz targets of every reader of outside input (JSON, "FileList",
# "Para.inf", "FunPara.inf", preset files, the WAV reader of the IR conversion,
# firmware images) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/, and runs them side by side for a bounded time each
# (KAVO_FUZZ_SECONDS, default 60), each on its committed seeds. A finding fails
# the run and is kept in build-fuzz/findings/<target>/; once mended, put it into
# the target's seed folder, so that the ordinary tests replay it.
#
#   KAVO_FUZZ_TARGETS="wav filelist"   only these targets (default: all; an
#                                      unknown name or an empty list fails)
#   KAVO_FUZZ_JOBS=2                   at most this many at once (default: the cores)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${KAVO_FUZZ_SECONDS:-60}"
jobs="${KAVO_FUZZ_JOBS:-$(nproc)}"
source scripts/common.sh

if [ ! -f build-fuzz/CMakeCache.txt ]; then
  quiet env CC=clang CXX=clang++ cmake -S . -B build-fuzz "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKAVO_BUILD_FUZZERS=ON -DKAVO_BUILD_TESTS=OFF
fi
quiet cmake --build build-fuzz --parallel "$(nproc)"

# One line per target: name|program|seeds|dictionary|largest input (written by cmake/Fuzzing.cmake).
mapfile -t manifest < build-fuzz/fuzz-targets.txt
known=()

for line in "${manifest[@]}"; do
  [ -n "${line}" ] && known+=("${line%%|*}")
done

# Unset, every target runs; set, it names the targets to run, each one known.
# A name the build does not know (a typing mistake), or a choice of none, is
# an error rather than a run that fuzzes nothing and passes.
if [ -n "${KAVO_FUZZ_TARGETS+set}" ]; then
  read -r -a chosen <<<"${KAVO_FUZZ_TARGETS}"

  if [ "${#chosen[@]}" -eq 0 ]; then
    echo "KAVO_FUZZ_TARGETS is set but names no target; the targets are: ${known[*]}" >&2
    exit 2
  fi

  for name in "${chosen[@]}"; do
    if [[ " ${known[*]} " != *" ${name} "* ]]; then
      echo "KAVO_FUZZ_TARGETS names \"${name}\", which is no fuzz target; the targets are: ${known[*]}" >&2
      exit 2
    fi
  done
else
  chosen=("${known[@]}")
fi

if [ "${#chosen[@]}" -eq 0 ]; then
  echo "No fuzz target to run: build-fuzz/fuzz-targets.txt lists none" >&2
  exit 2
fi

wanted=" ${chosen[*]} "

run_target() {
  local name="$1" program="$2" seeds="$3" dict="$4" max_len="$5"
  local corpus="build-fuzz/corpus/${name}" findings="build-fuzz/findings/${name}/" log="build-fuzz/logs/${name}.log"
  local options=(-max_total_time="${seconds}" -timeout=10 -rss_limit_mb=2048 -max_len="${max_len}"
                 -artifact_prefix="${findings}" -print_final_stats=1)
  [ -n "${dict}" ] && options+=(-dict="${dict}")
  mkdir -p "${corpus}" "${findings}"

  # New inputs the fuzzer finds go to build-fuzz/corpus/; the committed seeds are only read.
  if "${program}" "${options[@]}" "${corpus}" "${seeds}" >"${log}" 2>&1; then
    echo "ok" >"build-fuzz/logs/${name}.status"
  else
    echo "failed" >"build-fuzz/logs/${name}.status"
  fi
}

rm -rf build-fuzz/logs
mkdir -p build-fuzz/logs
names=()
echo "Fuzzing for ${seconds} s each, ${jobs} at a time (logs: build-fuzz/logs/)"

for line in "${manifest[@]}"; do
  IFS='|' read -r name program seeds dict max_len <<<"${line}"

  if [[ "${wanted}" != *" ${name} "* ]]; then
    continue
  fi

  while [ "$(jobs -rp | wc -l)" -ge "${jobs}" ]; do
    sleep 1
  done

  names+=("${name}")
  run_target "${name}" "${program}" "${seeds}" "${dict}" "${max_len}" &
done

wait

failed=0

# Every target is reported, then the run fails if any had a finding. A log may
# lack the statistics and the coverage line (a seed that crashes the target
# while the fuzzer starts up): neither look may end the script.
for name in "${names[@]}"; do
  log="build-fuzz/logs/${name}.log"
  runs=$(grep -E '^stat::number_of_executed_units' "${log}" | sed 's/^.*: *//' || true)
  coverage=$(grep -E 'DONE|INITED' "${log}" | tail -n 1 | sed -n 's/.* cov: \([0-9]*\) ft: \([0-9]*\).*/\1 edges, \2 features/p' || true)

  if [ "$(cat "build-fuzz/logs/${name}.status")" = "ok" ]; then
    echo "  ${name}: no finding, ${runs:-?} inputs run, coverage ${coverage:-?}"
  else
    failed=1
    tail -n 60 "${log}"
    echo "  ${name}: a finding; the input is in build-fuzz/findings/${name}/" >&2
  fi
done

exit "${failed}"
