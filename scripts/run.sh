#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor:
#   - the editor for a real pedal when one is attached (a hidraw device with the
#     vendor id of PedalKeys.xml beside the program),
#   - otherwise the try-out program, the same editor with a simulated pedal.
#
#   ./scripts/run.sh [--real | --simulated] [arguments of the program]
#   ./scripts/run.sh --which      prints which program would start, and nothing else
#
# KAVO_EDITOR=real or KAVO_EDITOR=simulated chooses too. The try-out program
# takes --pedal=ir|ac|ir-boot|ac-boot|none and --plug-after=SECONDS.
set -euo pipefail
cd "$(dirname "$0")/.."

choice="${KAVO_EDITOR:-auto}"
only_tell=false

while [ $# -gt 0 ]; do
  case "$1" in
    --real)      choice=real; shift ;;
    --simulated) choice=simulated; shift ;;
    --which)     only_tell=true; shift ;;
    *)           break ;;
  esac
done

# The pedal maker's vendor id, as four upper-case hex digits (as sysfs writes it).
vendor_id() {
  local keys=build/bin/PedalKeys.xml raw
  [ -f "$keys" ] || keys=resources/PedalKeys.xml
  raw="$(sed -n 's/.*VendorId="0[xX]\([0-9A-Fa-f]\{1,4\}\)".*/\1/p' "$keys" | head -n 1)"
  [ -n "$raw" ] && printf '%04X' "$((16#$raw))"
}

pedal_attached() {
  local vid
  vid="$(vendor_id)"
  [ -n "$vid" ] || return 1
  grep -qs "^HID_ID=[0-9A-F]*:0000${vid}:" "${KAVO_SYSFS:-/sys}"/class/hidraw/*/device/uevent
}

if [ "$choice" = auto ]; then
  if pedal_attached; then choice=real; else choice=simulated; fi
fi

case "$choice" in
  real|simulated) ;;
  *) echo "KAVO_EDITOR must be real or simulated, not '$choice'" >&2; exit 2 ;;
esac

if $only_tell; then
  echo "$choice"
  exit 0
fi

./scripts/install-deps.sh
./scripts/build.sh

if [ "$choice" = real ]; then
  exec ./build/bin/KavoEditor "$@"
fi

echo "Starting the try-out program with a simulated pedal (no pedal attached, or asked for)."
echo "For the AC pedal: ./scripts/run.sh --simulated --pedal=ac. For a real pedal: ./scripts/run.sh --real"
exec ./build/bin/KavoEditorSimulated "$@"
