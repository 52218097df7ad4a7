#!/usr/bin/env bash
# Password change of an account with 200 vaults and 200 files, in headless Chromium against the local service.
set -euo pipefail
cd "$(dirname "$0")"
exec node password-bench.mjs "$@"
