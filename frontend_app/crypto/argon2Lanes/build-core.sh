#!/usr/bin/env bash
# Compiles the Argon2 core to WebAssembly with Debian's clang and lld; the web build and its tests
# load the result from out/. Memory comes from the page (shared between the lane workers); its
# first and largest sizes here must match INITIAL_PAGES and MAXIMUM_PAGES in laneMemory.ts.
set -euo pipefail
cd "$(dirname "$0")"
mkdir -p out
clang="$(command -v clang-14 || command -v clang)"
"$clang" --target=wasm32 -O3 -nostdlib -ffreestanding -matomics -mbulk-memory -msimd128 -Wall -Wextra -Werror \
  -Wl,--no-entry -Wl,--shared-memory -Wl,--import-memory \
  -Wl,-z,stack-size=16384 -Wl,--initial-memory=131072 -Wl,--max-memory=335544320 \
  -Wl,--export=__heap_base \
  -o out/argon2-core.wasm.tmp argon2_core.c
mv out/argon2-core.wasm.tmp out/argon2-core.wasm
