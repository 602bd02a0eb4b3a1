#!/usr/bin/env bash
# Configures and builds the project: tools/build.sh [--target NAME]... [build-dir] [extra cmake args...]
# Without --target everything is built (the game, its data, tools, tests and
# benchmarks). BREKKA_JOBS lowers the parallelism from the number of cores.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/tools/jobs.sh"
targets=()
while [ "${1:-}" = "--target" ]; do
  targets+=(--target "$2")
  shift 2
done
dir="${1:-$root/build}"
shift || true
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build "$dir" -j "$jobs" "${targets[@]}"
