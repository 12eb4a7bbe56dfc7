#!/usr/bin/env bash
# Retakes the pictures of the user manuals from the running try-out program, in
# both interface languages, on a virtual display:
#
#     ./tools/manual/take-screenshots.sh [PROGRAM_FOLDER]      (default build/bin)
#
# It writes resources/src/manual/images/*.png (small palette PNGs); the build
# makes the manuals from them. Needs xvfb-run, xdotool, xwd and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/../.."

bin="$(realpath "${1:-build/bin}")"
out="$(pwd)/resources/src/manual/images"
convert=convert
[ -x /usr/bin/convert ] && convert=/usr/bin/convert

if [ -z "${KAVO_SCREENSHOT_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" env KAVO_SCREENSHOT_DISPLAY=1 "$0" "$bin"
fi

work="$(mktemp -d)"
pid=""
cleanup() { [ -n "${pid}" ] && kill "${pid}" 2>/dev/null; rm -rf "${work}"; }
trap cleanup EXIT

# The first visible window that holds 1000 x 700 (the editor, or the start screen
# in its dialog window while no pedal is there), other than the screen itself.
editor_window() {
  local WIDTH HEIGHT X Y SCREEN WINDOW
  for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "${WIDTH}" -ge 1000 ] && [ "${WIDTH}" -lt 1100 ] && [ "${HEIGHT}" -ge 700 ]; then echo "$w"; return 0; fi
  done
  return 1
}

wait_for_window() {
  for _ in $(seq 1 200); do
    editor_window >/dev/null && return 0
    sleep 0.1
  done
  echo "no window appeared" >&2
  return 1
}

# Writes the part of the screen the editor's window covers to $1.
shoot() {
  local w X Y WIDTH HEIGHT SCREEN WINDOW
  w="$(editor_window)"
  eval "$(xdotool getwindowgeometry --shell "$w")"
  # The content: a dialog window's border and title bar are left out.
  local border=$(( (WIDTH - 1000) / 2 ))
  X=$(( X + border )); Y=$(( Y + HEIGHT - 700 - border ))
  xwd -root -silent | "${convert}" xwd:- -crop "1000x700+${X}+${Y}" +repage \
      -resize 640x -colors 96 -strip "png8:${out}/$1.png"
}

# Closes every other window (the question the editor asks on arrival) so the window shows whole.
close_other_windows() {
  local main root
  main="$(editor_window)"
  for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
    [ "$w" = "$main" ] && continue
    xdotool getwindowgeometry "$w" | grep -q "Geometry: 1280x1024" && continue
    xdotool windowunmap "$w"
  done
  sleep 1
}

run() { # folder, pedal
  "$1/KavoEditorSimulated" --pedal="$2" >/dev/null &
  pid=$!
  wait_for_window
  sleep 4 # the initialisation, and the editor's question after it
}

stop() { kill "${pid}" 2>/dev/null || true; wait "${pid}" 2>/dev/null || true; pid=""; }

mkdir -p "${out}"

for lang in en cn; do
  program="${work}/${lang}"
  mkdir -p "${program}"
  cp "${bin}/KavoEditorSimulated" "${bin}/PedalKeys.xml" "${bin}/Services.xml" "${program}/"
  cp -a "${bin}/Language" "${bin}/Image" "${bin}/bak" "${program}/"
  setting=ENG; [ "${lang}" = cn ] && setting=CHN
  sed "s/Language=\"[A-Z]*\"/Language=\"${setting}\"/" "${bin}/Config.xml" > "${program}/Config.xml"

  run "${program}" none;  shoot "start-${lang}";                                         stop
  run "${program}" ir;    shoot "arrival-ir-${lang}"; close_other_windows; shoot "window-ir-${lang}"; stop
  run "${program}" ac;    close_other_windows; shoot "window-ac-${lang}";              stop
done

ls -l "${out}"
