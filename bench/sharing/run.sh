#!/usr/bin/env bash
# Share export of a 10 MiB map in headless Chromium against the real vault service on loopback: Argon2id with the
# share's settings, sealing and upload, against raw AES-GCM of the same bytes.
set -euo pipefail
cd "$(dirname "$0")"
exec node share-export-bench.mjs "$@"
