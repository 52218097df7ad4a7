#!/usr/bin/env bash
# Runs every benchmark folder's run.sh; each prints its measurements and ratios against its yardstick.
set -uo pipefail
cd "$(dirname "$0")/.."
export QLS_BUILD_DIR=${1:-build}
status=0
for runner in bench/*/run.sh; do
  [ -x "$runner" ] || continue
  echo "== ${runner%/run.sh}"
  "$runner" || { echo "benchmark failed: $runner"; status=1; }
done
exit $status
