#!/usr/bin/env bash
# Map formats in headless Chromium: every format on a 10,000-node map, PNG and PDF of 2,000 nodes.
set -euo pipefail
cd "$(dirname "$0")"
exec node formats-bench.mjs "$@"
