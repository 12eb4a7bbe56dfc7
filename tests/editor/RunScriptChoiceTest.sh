#!/usr/bin/env bash
# Which program the README's run command starts: the real editor only when a
# hidraw device with the pedal maker's vendor id is attached, or when asked.
set -euo pipefail
repo="$1"
sysfs="$(mktemp -d)"
trap 'rm -rf "$sysfs"' EXIT

vid="$(sed -n 's/.*VendorId="0[xX]\([0-9A-Fa-f]*\)".*/\1/p' "$repo/resources/PedalKeys.xml" | head -n 1)"
vid="$(printf '%04X' "$((16#$vid))")"

attach() { # name HID_ID
  mkdir -p "$sysfs/class/hidraw/$1/device"
  printf 'DRIVER=hid-generic\nHID_ID=%s\nHID_NAME=device\n' "$2" > "$sysfs/class/hidraw/$1/device/uevent"
}

failures=0
expect() { # expected, then the environment and arguments
  local expected="$1"; shift
  local got
  got="$(env KAVO_SYSFS="$sysfs" "$@" "$repo/scripts/run.sh" --which 2>&1 || true)"
  if [ "$got" != "$expected" ]; then
    echo "FAIL: $* -> '$got', expected '$expected'"; failures=$((failures + 1))
  fi
}

expect simulated                                   # nothing attached
attach hidraw0 "0003:0000046D:0000C52B"            # some other maker's device
expect simulated
expect real KAVO_EDITOR=real
attach hidraw1 "0003:0000${vid}:0000001B"          # the IR pedal
expect real
expect simulated KAVO_EDITOR=simulated
got="$(KAVO_SYSFS="$sysfs" "$repo/scripts/run.sh" --simulated --which)"
[ "$got" = simulated ] || { echo "FAIL: --simulated -> $got"; failures=$((failures + 1)); }

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "run script choice: all cases passed"
