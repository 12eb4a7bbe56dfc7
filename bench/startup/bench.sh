#!/usr/bin/env bash
# Start-up benchmark. $1: the program folder (with KavoEditorSimulated and
# StartupBareWindow). Under a virtual display of its own, ten paired runs of:
#   bare      the bare reference window, to its first paint
#   start     the try-out program without a pedal, to the start screen's first paint
#   editor    the try-out program with an IR pedal, to the editor's first paint
#   question  the same, to the factory-IR question after the initialisation
# Prints the medians and the ratios to the bare window's: time to first paint
# (wall clock, from start to the painted mark), CPU time (user + system) and
# peak memory (maximum resident set). For "question" it prints how long after
# the editor's first paint the question opened (negative: before it).
set -euo pipefail

folder="${1:?usage: bench.sh PROGRAM_FOLDER}"
runs="${KAVO_BENCH_RUNS:-10}"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -z "${KAVO_BENCH_IN_DISPLAY:-}" ]; then
  export KAVO_BENCH_IN_DISPLAY=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$here/bench.sh" "$@"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# One run: name, wall ms, CPU ms, peak KB and the editor's and question's marks.
measure() {
  local name="$1"; shift
  echo "$name $(/usr/bin/python3 "$here/measure.py" "$@")" >> "$work/results"
}

for _ in $(seq "$runs"); do
  measure bare     "$folder/StartupBareWindow"
  measure start    "$folder/KavoEditorSimulated" --pedal=none --quit-at=start-screen
  measure editor   "$folder/KavoEditorSimulated" --pedal=ir --quit-at=editor
  measure question "$folder/KavoEditorSimulated" --pedal=ir --quit-at=question
done

awk -v runs="$runs" '
  function median(name, column,    n, i, j, t, v) {
    n = 0
    for (i = 1; i <= count; i++) if (names[i] == name && values[i, column] != "-") v[++n] = values[i, column]
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    if (n == 0) return "-"
    return (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  { count++; names[count] = $1; for (c = 2; c <= 6; c++) values[count, c] = $c }
  END {
    bareWall = median("bare", 2); bareCpu = median("bare", 3); barePeak = median("bare", 4)
    printf "%d paired runs, medians (editor and question include the waits the editor keeps:\n", runs
    printf "the 1000 ms pause of the initialisation worker and the 800 ms before the editor shows)\n"
    printf "%-9s %10s %8s %10s %8s %12s %8s\n", "run", "first paint", "ratio", "CPU ms", "ratio", "peak MB", "ratio"
    split("bare start editor question", order, " ")
    for (k = 1; k <= 4; k++) {
      n = order[k]
      wall = median(n, 2); cpu = median(n, 3); peak = median(n, 4)
      printf "%-9s %8d ms %8.2f %10d %8.2f %12.1f %8.2f\n", n, wall, wall / bareWall, cpu, (bareCpu > 0 ? cpu / bareCpu : 0), peak / 1024, peak / barePeak
    }
    gaps = 0
    for (i = 1; i <= count; i++) if (names[i] == "question" && values[i, 5] != "-" && values[i, 6] != "-") { g[++gaps] = values[i, 6] - values[i, 5] }
    if (gaps > 0) {
      min = g[1]; for (i = 2; i <= gaps; i++) if (g[i] < min) min = g[i]
      printf "question: opened %s ms after the editor was first painted (median; earliest %d ms)\n", median("question", 6) - median("question", 5), min
    }
  }' "$work/results"
