#!/usr/bin/env bash
# Vault cryptography in headless Chromium: Argon2id against the native tool, document sealing, save envelope.
set -euo pipefail
cd "$(dirname "$0")"
exec node crypto-bench.mjs "$@"
