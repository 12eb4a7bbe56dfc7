#!/usr/bin/env bash
# Imports 60 IRs of 0.5 s at 44.1 kHz stereo into a drive folder through the
# real import worker ("FileList" rewritten and the pedal told after every
# file) and converts the same files with sox in the same run; prints the
# figures and their ratios. The program folder is $1.
set -euo pipefail
program="$1/kavo_bench_irimport"

if ! command -v sox >/dev/null; then
  echo "sox is needed (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

# The worker's progress window needs a display.
if [ -n "${DISPLAY:-}" ]; then
  "$program"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$program"
fi
