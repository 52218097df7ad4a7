#!/usr/bin/env bash
# Node files and notes in headless Chromium against the real vault service on loopback: seal and upload of a
# 50 MiB file against raw AES-GCM, a 4000 x 3000 JPEG to a node picture, and the notes editor on a 1 MiB note.
set -euo pipefail
cd "$(dirname "$0")"
exec node files-bench.mjs "$@"
