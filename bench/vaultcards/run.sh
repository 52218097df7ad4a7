#!/usr/bin/env bash
# Vault previews and cards in headless Chromium against the vault service: a 10,000-node map's
# preview rendered and sealed, and the 1,000-vault list with a preview picture on every card.
set -euo pipefail
cd "$(dirname "$0")"
exec node vaultcards-bench.mjs "$@"
