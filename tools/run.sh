#!/usr/bin/env bash
# Starts the local vault service (SQLite in the user's data folder) and, when a display exists,
# the desktop window; otherwise prints the web address and keeps the service in the foreground.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
port=${QLS_PORT:-8787}
data_dir=${QLS_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quorrelstead-service}
# The desktop program reaches the one service address it was built for; a window that cannot
# reach its service would only fail on every page.
built_origin=$(cat "$build/desktop/shell/service-origin" 2>/dev/null || true)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "$built_origin" != "http://127.0.0.1:$port" ]; then
  echo "The desktop window in $build was built for the vault service at ${built_origin:-an unknown address}," >&2
  echo "not at http://127.0.0.1:$port. Start it with 'make run QLS_PORT=$port', which builds it for that port." >&2
  exit 2
fi
mkdir -p "$data_dir"
"$build/service/quorrelstead-service" --port "$port" --data-dir "$data_dir" --web-root frontend_app/dist &
service_pid=$!
trap 'kill $service_pid 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  curl -fs "http://127.0.0.1:$port/api/health" >/dev/null 2>&1 && break
  sleep 0.1
done
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  "$build/desktop/shell/quorrelstead-desktop"
else
  echo "Quorrelstead is running at http://127.0.0.1:$port/ (no display found for the desktop window)"
  wait $service_pid
fi
