#!/usr/bin/env bash
# scripts/fuzz.sh reports every target and every finding before it fails, also
# when a target's log holds no coverage line (an input that crashes the reader
# while the fuzzer starts up). Run on a copy of the scripts with stand-ins for
# cmake and the fuzz targets, so that nothing is built or fuzzed.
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

# A target whose seed crashes it at start-up, then one that runs through.
cat > "${work}/bin/crashing-target" <<'TARGET'
#!/bin/sh
echo "INFO: Seed: 1"
echo "==1==ERROR: AddressSanitizer: SEGV on unknown address 0x000000000000"
echo "artifact_prefix='build-fuzz/findings/crashing/'; Test unit written to build-fuzz/findings/crashing/crash-0"
exit 1
TARGET
cat > "${work}/bin/sound-target" <<'TARGET'
#!/bin/sh
echo "#2	INITED cov: 11 ft: 12 corp: 1/1b exec/s: 0 rss: 30Mb"
echo "#100	DONE   cov: 13 ft: 14 corp: 2/2b exec/s: 0 rss: 30Mb"
echo "stat::number_of_executed_units: 100"
exit 0
TARGET
chmod +x "${work}/bin/"*

{
  echo "crashing|${work}/bin/crashing-target|${work}/seeds||64"
  echo "sound|${work}/bin/sound-target|${work}/seeds||64"
} > "${work}/build-fuzz/fuzz-targets.txt"

output="$(cd "${work}" && PATH="${work}/bin:${PATH}" KAVO_FUZZ_SECONDS=1 KAVO_FUZZ_JOBS=1 \
          bash scripts/fuzz.sh 2>&1)"
status=$?

[ "${status}" -ne 0 ] || fail "a finding did not fail the run"
grep -qF "AddressSanitizer: SEGV" <<<"${output}" || fail "the crashing target's log was not shown"
grep -qF "crashing: a finding; the input is in build-fuzz/findings/crashing/" <<<"${output}" \
  || fail "the finding was not reported"
grep -qF "sound: no finding, 100 inputs run, coverage 13 edges, 14 features" <<<"${output}" \
  || fail "the other target's result was not reported"

if [ "${failures}" -ne 0 ]; then
  echo "--- fuzz.sh printed (status ${status}):"
  echo "${output}"
  exit 1
fi
echo "fuzz.sh reported both targets and the finding"
