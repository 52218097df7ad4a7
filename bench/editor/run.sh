#!/usr/bin/env bash
# Editor core in headless Chromium: maps of 1,000, 10,000 and 50,000 nodes, with mind-elixir as the yardstick.
set -euo pipefail
cd "$(dirname "$0")"
[ -d node_modules/mind-elixir ] || npm ci --no-audit --no-fund
exec node editor-bench.mjs "$@"
