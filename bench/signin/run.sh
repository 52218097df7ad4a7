#!/usr/bin/env bash
# Password sign-in in headless Chromium against the local service: key derivation and the rest.
set -euo pipefail
cd "$(dirname "$0")"
exec node signin-bench.mjs "$@"
