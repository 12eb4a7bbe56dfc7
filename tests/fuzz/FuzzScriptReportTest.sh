#!/usr/bin/env bash
# scripts/fuzz.sh reports every target and every finding before it fails, also
# when a target's log holds no coverage line (an input that crashes the reader
# while the fuzzer starts up); it runs only the targets KAVO_FUZZ_TARGETS
# names, and a name it does not know, or a run with nothing to fuzz, fails
# before anything runs. Run on a copy of the scripts with stand-ins for cmake
# and the fuzz targets, so that nothing is built or fuzzed.
#     FuzzScriptReportTest.sh REPO
set -uo pipefail
repo="$1"
work="$(mktemp -d)"
trap 'rm -rf "${work}"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "${work}/scripts" "${work}/bin" "${work}/build-fuzz" "${work}/seeds"
cp "${repo}/scripts/fuzz.sh" "${repo}/scripts/common.sh" "${work}/scripts/"
touch "${work}/build-fuzz/CMakeCache.txt"
printf '#!/bin/sh\nexit 0\n' > "${work}/bin/cmake"

# A target whose seed crashes it at start-up, then one that runs through; each
# notes in ran.txt that it ran.
cat > "${work}/bin/crashing-target" <<TARGET
#!/bin/sh
echo crashing >> "${work}/ran.txt"
echo "INFO: Seed: 1"
echo "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
echo "artifact_prefix='build-fuzz/findings/crashing/'; Test unit written to build-fuzz/findings/crashing/crash-0"
exit 1
TARGET
cat > "${work}/bin/sound-target" <<TARGET
#!/bin/sh
echo sound >> "${work}/ran.txt"
echo "#2	INITED cov: 11 ft: 12 corp: 1/1b exec/s: 0 rss: 30Mb"
echo "#100	DONE   cov: 13 ft: 14 corp: 2/2b exec/s: 0 rss: 30Mb"
echo "stat::number_of_executed_units: 100"
exit 0
TARGET
chmod +x "${work}/bin/"*

both_targets() {
  echo "crashing|${work}/bin/crashing-target|${work}/seeds||64"
  echo "sound|${work}/bin/sound-target|${work}/seeds||64"
}

# Runs fuzz.sh with the manifest that `manifest` writes, and KAVO_FUZZ_TARGETS
# set to `targets` when that is given (unset when not); sets output, status and
# ran (the targets run, in order).
run_fuzz() {
  local manifest="$1" choice=(-u KAVO_FUZZ_TARGETS)
  [ "$#" -ge 2 ] && choice=("KAVO_FUZZ_TARGETS=$2")
  "${manifest}" > "${work}/build-fuzz/fuzz-targets.txt"
  rm -f "${work}/ran.txt"
  output="$(cd "${work}" && env "${choice[@]}" PATH="${work}/bin:${PATH}" KAVO_FUZZ_SECONDS=1 KAVO_FUZZ_JOBS=1 \
            bash scripts/fuzz.sh 2>&1)"
  status=$?
  ran="$(cat "${work}/ran.txt" 2>/dev/null | tr '\n' ' ')"
}

# Every target, a finding among them.
run_fuzz both_targets
[ "${status}" -ne 0 ] || fail "a finding did not fail the run"
[ "${ran}" = "crashing sound " ] || fail "not every target ran without a choice (ran: ${ran})"
grep -qF "AddressSanitizer: SEGV" <<<"${output}" || fail "the crashing target's log was not shown"
grep -qF "crashing: a finding; the input is in build-fuzz/findings/crashing/" <<<"${output}" \
  || fail "the finding was not reported"
grep -qF "sound: no finding, 100 inputs run, coverage 13 edges, 14 features" <<<"${output}" \
  || fail "the other target's result was not reported"

# One target chosen: only it runs.
run_fuzz both_targets sound
[ "${status}" -eq 0 ] || fail "the sound target alone failed the run (status ${status})"
[ "${ran}" = "sound " ] || fail "KAVO_FUZZ_TARGETS=sound ran: ${ran}"
grep -qF "sound: no finding, 100 inputs run" <<<"${output}" || fail "the chosen target's result was not reported"

# Choices that fuzz nothing, or less than they name: each fails, says why, and
# runs no target. A part of a target's name is no target's name, nor is the
# name with other capital letters, nor a pattern that a name fits.
no_targets() { :; }
cases=(
  "both_targets|wave|\"wave\", which is no fuzz target; the targets are: crashing sound"
  "both_targets|sound wave|\"wave\", which is no fuzz target"
  "both_targets|sou|\"sou\", which is no fuzz target"
  "both_targets|rash|\"rash\", which is no fuzz target"
  "both_targets|sound crash|\"crash\", which is no fuzz target"
  "both_targets|Sound|\"Sound\", which is no fuzz target"
  "both_targets|s*|\"s*\", which is no fuzz target"
  "both_targets|?ound|\"?ound\", which is no fuzz target"
  "both_targets||names no target; the targets are: crashing sound"
  "both_targets|  |names no target"
)

for c in "${cases[@]}"; do
  IFS='|' read -r manifest targets message <<<"${c}"
  run_fuzz "${manifest}" "${targets}"
  what="KAVO_FUZZ_TARGETS=\"${targets}\""
  [ "${status}" -ne 0 ] || fail "${what}: the run passed"
  [ -z "${ran}" ] || fail "${what}: targets ran: ${ran}"
  grep -qF "${message}" <<<"${output}" || fail "${what}: no '${message}' in: ${output}"
done

run_fuzz no_targets
[ "${status}" -ne 0 ] || fail "a build with no target passed"
grep -qF "No fuzz target to run" <<<"${output}" || fail "a build with no target: no reason given in: ${output}"

if [ "${failures}" -ne 0 ]; then
  echo "--- fuzz.sh printed last (status ${status}):"
  echo "${output}"
  exit 1
fi
echo "fuzz.sh ran the targets chosen, reported each and the finding, and refused choices that fuzz nothing"
