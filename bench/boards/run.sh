#!/usr/bin/env bash
# Evidence board canvas in headless Chromium: 1,000 cards and 1,000 strings, with Excalidraw as the yardstick.
set -euo pipefail
cd "$(dirname "$0")"
[ -d node_modules/@excalidraw/excalidraw ] || npm ci --no-audit --no-fund
exec node boards-bench.mjs "$@"
