#!/usr/bin/env bash
# Local store benchmark: list_local_vaults over 10,000 vaults, and a 10 MiB blob
# save against a plain write + fsync of the same bytes in the same run.
# Usage: bench/local_store/run.sh [build-dir] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-${QLS_BUILD_DIR:-build}}"
runs="${2:-7}"
case "$build" in /*) ;; *) build="$repo/$build" ;; esac

libraries=()
for name in qls_shell qls_sso qls_framework_core; do
  library="$(find "$build/desktop" -name "lib$name.a" -print -quit)"
  [ -n "$library" ] || { echo "build the shell first: lib$name.a is missing under $build" >&2; exit 1; }
  libraries+=("$library")
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/local_store_bench" "$here/local_store_bench.cpp" \
  -I"$repo/desktop/shell/src/lib" -I"$repo/desktop/shell/src/sso" -I"$repo/desktop/framework/include" \
  "${libraries[@]}" $(pkg-config --libs libbrotlidec libbrotlienc gio-2.0) -lcrypto -pthread
"$work/local_store_bench" "$runs"
