#!/usr/bin/env bash
# Argon2id in the desktop window against the native tool (cold-start.mjs is run by hand).
set -euo pipefail
cd "$(dirname "$0")"
exec node argon2-window.mjs "$@"
