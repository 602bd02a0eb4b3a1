# Sourced by the build and test scripts: sets `jobs`, the parallelism of the
# build and of ctest. It is the number of cores, lowered by BREKKA_JOBS on a
# machine shared with other work (BREKKA_JOBS=4 tools/run-tests.sh).
jobs="$(nproc 2>/dev/null || echo 4)"
if [ -n "${BREKKA_JOBS:-}" ]; then
  if ! [[ "$BREKKA_JOBS" =~ ^[1-9][0-9]*$ ]]; then
    echo "BREKKA_JOBS must be a whole number of jobs, 1 or more (it is \"$BREKKA_JOBS\")" >&2
    exit 2
  fi
  if [ "$BREKKA_JOBS" -lt "$jobs" ]; then
    jobs="$BREKKA_JOBS"
  fi
fi
