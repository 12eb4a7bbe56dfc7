#!/usr/bin/env bash
# Drags every knob of the editor across its whole range against the simulated
# pedal (on a virtual display: the editor's initialisation shows a progress
# window) and prints the editor's own work per change against the bare frame
# write measured in the same run. Fails when a frame is missing, extra or out
# of order, or the editor's own work per change reaches 50 microseconds.
#     bench/knob/bench.sh PROGRAM_FOLDER [ROUNDS]
set -euo pipefail
program="$1/kavo_knob_bench"
rounds="${2:-5}"

if [ -n "${DISPLAY:-}" ]; then
  exec "${program}" "${rounds}"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "${program}" "${rounds}"
