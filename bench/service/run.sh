#!/usr/bin/env bash
# Benchmarks the local vault service against Debian's nginx serving the same 1 MiB file, in the
# same run. Usage: bench/service/run.sh [build-dir] [seconds-per-case]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-build}"
seconds="${2:-10}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac
service="$build/service/quorrelstead-service"
[ -x "$service" ] || { echo "build the service first: $service is missing" >&2; exit 1; }

work="$(mktemp -d)"
service_pid=""
nginx_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

g++ -std=c++20 -O2 -o "$work/service_bench" "$here/service_bench.cpp" \
  $(pkg-config --cflags --libs cpp-httplib) -lcrypto -pthread

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# The yardstick: nginx with its defaults, serving one 1 MiB file from a temporary root.
mkdir -p "$work/www" "$work/nginx-tmp"
chmod 755 "$work" "$work/www"  # nginx's workers run as an unprivileged user
head -c 1048576 /dev/urandom > "$work/www/blob.bin"
nginx_port="$(free_port)"
cat > "$work/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx-tmp/body;
  proxy_temp_path $work/nginx-tmp/proxy;
  fastcgi_temp_path $work/nginx-tmp/fastcgi;
  uwsgi_temp_path $work/nginx-tmp/uwsgi;
  scgi_temp_path $work/nginx-tmp/scgi;
  sendfile on;
  keepalive_requests 100000;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
/usr/sbin/nginx -c "$work/nginx.conf" &
nginx_pid=$!

"$service" --port 0 --data-dir "$work/data" --quiet > "$work/service.out" &
service_pid=$!
for _ in $(seq 100); do
  grep -q '^listening on ' "$work/service.out" 2>/dev/null && break
  sleep 0.1
done
origin="$(sed -n 's/^listening on //p' "$work/service.out")"
for _ in $(seq 50); do
  curl -fs "http://127.0.0.1:$nginx_port/blob.bin" -o /dev/null && break
  sleep 0.1
done

"$work/service_bench" "$origin" "http://127.0.0.1:$nginx_port/blob.bin" "$seconds"
