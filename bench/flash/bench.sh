#!/usr/bin/env bash
# Runs the flash benchmark from the program folder given as $1.
set -euo pipefail
cd "$1"
./flash_bench
