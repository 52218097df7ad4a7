#!/usr/bin/env bash
# Size of the login route's initial JavaScript and its time to first paint in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")"
exec node login-route.mjs "$@"
