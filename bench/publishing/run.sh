#!/usr/bin/env bash
# Public page of a published map in headless Chromium against the vault service serving the web build.
set -euo pipefail
cd "$(dirname "$0")"
exec node public-page-bench.mjs "$@"
