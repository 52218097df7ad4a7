#!/usr/bin/env bash
# Editor page in headless Chromium against the vault service: 10,000-node save, 1,000-vault list.
set -euo pipefail
cd "$(dirname "$0")"
exec node editorpage-bench.mjs "$@"
