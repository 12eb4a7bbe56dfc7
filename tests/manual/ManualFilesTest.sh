#!/usr/bin/env bash
# The four manuals the build lays out beside the program: each is a PDF, in its
# language, about its pedal model, drawn with the interface's face only.
#     ManualFilesTest.sh PROGRAM_FOLDER
set -uo pipefail
folder="$1/manual"
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

check() { # file name, model name, words that must be there...
  local name="$1" model="$2" text
  local file="${folder}/${name}"
  shift 2

  [ -f "${file}" ] || { fail "missing: ${name}"; return; }
  [ "$(head -c 5 "${file}")" = "%PDF-" ] || { fail "not a PDF: ${name}"; return; }

  text="$(pdftotext -enc UTF-8 "${file}" - 2>/dev/null)" || { fail "unreadable: ${name}"; return; }
  grep -qF "${model}" <<<"${text}" || fail "${name} does not name ${model}"

  for word in "$@"; do
    grep -qF "${word}" <<<"${text}" || fail "${name} lacks \"${word}\""
  done

  # Every font in the file is a face of Noto Sans CJK SC.
  local fonts
  fonts="$(pdffonts "${file}" | tail -n +3 | awk '{print $1}')"
  if [ -z "${fonts}" ]; then
    fail "${name} lists no fonts"
  elif [ -n "$(grep -v -- '+Noto-Sans-\(Mono-\)\?CJK-SC\(-Bold\)\?$' <<<"${fonts}")" ]; then
    fail "${name} uses another face: $(tr '\n' ' ' <<<"${fonts}")"
  fi

  echo "ok: ${name}"
}

english=("Connecting the pedal" "Access to the pedal on Linux" "The editor's window" "Presets" "Footswitch"
         "Settings menu" "Firmware update" "Troubleshooting" "udev")
chinese=("连接效果器" "在 Linux 上访问效果器" "软件主窗口" "预设" "脚踏开关" "设置菜单" "固件更新" "故障排除" "udev")

check "TRX-6(Kavo IR)_Online Manual_EN.pdf" "Kavo IR" "${english[@]}" "IR library"
check "TRX-5(Kavo AC)_Online Manual_EN.pdf" "Kavo AC" "${english[@]}" "Guitars"
check "TRX-6(Kavo IR)_Online Manual_CN.pdf" "Kavo IR" "${chinese[@]}" "IR 库"
check "TRX-5(Kavo AC)_Online Manual_CN.pdf" "Kavo AC" "${chinese[@]}" "吉他"

# Each model's manual is about that model only, and each language's holds no words of the other.
refuse() { # grep option, pattern, what it means, file names...
  local option="$1" pattern="$2" meaning="$3" f text
  shift 3
  for f in "$@"; do
    # The text first: with pipefail, grep -q leaving early would make the writer's SIGPIPE the pipeline's result.
    text="$(pdftotext -enc UTF-8 "${folder}/${f}" - 2>/dev/null)"
    grep -q"${option}" "${pattern}" <<<"${text}" && fail "${f} ${meaning}"
  done
}

ir=("TRX-6(Kavo IR)_Online Manual_EN.pdf" "TRX-6(Kavo IR)_Online Manual_CN.pdf")
ac=("TRX-5(Kavo AC)_Online Manual_EN.pdf" "TRX-5(Kavo AC)_Online Manual_CN.pdf")
refuse F "Kavo AC" "names the other model" "${ir[@]}"
refuse F "Kavo IR" "names the other model" "${ac[@]}"
refuse P '\p{Han}' "holds Chinese text" "${ir[0]}" "${ac[0]}"
refuse F "Troubleshooting" "holds the English text" "${ir[1]}" "${ac[1]}"

echo "${failures} failed"
[ "${failures}" -eq 0 ]
