#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target of a fuzz build for a bounded time, starting from the
# seed corpus in the repository. Inputs the run finds go to a scratch corpus
# in the build folder, never into the repository; a crash leaves its input in
# BUILD/fuzz-artifacts/ and fails the run.
#
# Usage: run_fuzz.sh BUILD_DIR [SECONDS_PER_TARGET] [TARGET...]
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-5}
shift $(( $# >= 2 ? 2 : 1 ))
seeds="$(cd "$(dirname "$0")" && pwd)/corpus"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < "$build/fuzz_targets.txt"
fi

mkdir -p "$build/fuzz-artifacts"
status=0
for target in "${targets[@]}"; do
  [ -n "$target" ] || continue
  scratch="$build/fuzz-corpus/$target"
  mkdir -p "$scratch"
  echo "fuzz: $target for ${seconds}s"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
       "$scratch" "$seeds/$target" > "$build/fuzz-artifacts/$target.log" 2>&1; then
    echo "fuzz: $target FAILED; its log:" >&2
    tail -n 60 "$build/fuzz-artifacts/$target.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$build/fuzz-artifacts/$target.log" | sed "s/^/fuzz: $target /" || true
  fi
done
exit $status
