#!/usr/bin/env bash
# Builds and runs the benchmarks: every bench/<name>/bench.sh, in name order, or
# only those named as arguments (./scripts/bench.sh startup knob). Each prints
# its own figures as ratios against a reference measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for script in bench/*/bench.sh; do
    [ -e "${script}" ] || continue
    names+=("$(basename "$(dirname "${script}")")")
  done
fi

for name in "${names[@]}"; do
  echo "== ${name}"
  "bench/${name}/bench.sh" "$(pwd)/build/bin"
done
