#!/usr/bin/env bash
# Starts the local vault service (SQLite in the user's data folder) and, when a display exists,
# the desktop window; otherwise prints the web address and keeps the service in the foreground.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
port=${QLS_PORT:-8787}
data_dir=${QLS_DATA_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/quorrelstead-service}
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
