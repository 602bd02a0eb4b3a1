#!/usr/bin/env bash
# Installs what is missing, builds the game and its data (not the tests and
# benchmarks) and starts it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
"$root/tools/build.sh" --target brekka "$root/build"
exec "$root/build/app/brekka" "$@"
