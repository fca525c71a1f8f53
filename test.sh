#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test through CTest.
#
# ./test.sh --sanitize runs the same suite in build-sanitize/ under
# AddressSanitizer and UndefinedBehaviorSanitizer, then every fuzz target
# (build-fuzz/, clang and libFuzzer) for a few seconds each
# (PELMORA_FUZZ_SECONDS). Any sanitizer report fails the run.
# Other arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup/common.sh

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi

pelmora_install_packages
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
jobs=$(nproc 2>/dev/null || echo 2)

if [ "$sanitize" -eq 0 ]; then
  pelmora_build -DPELMORA_WERROR=ON
  # Includes must follow the library graph of the build files.
  python3 tools/check_includes.py build
  # Most tests spend their time waiting on sockets, timers and the media
  # engine, so twice as many run at once as there are cores.
  ctest --test-dir build --output-on-failure -j"$((jobs * 2))" "$@"
  exit 0
fi

pelmora_build_sanitize
# Reports go to files as well as failing the process that made them, so that
# a report in a child process (the content service a test starts) or at the
# exit of a test that had already passed is not lost.
reports="$PWD/build-sanitize/sanitizer-reports"
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=0:log_path=$reports/asan"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$PWD/tools/sanitize/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir build-sanitize --output-on-failure -j"$jobs" "$@" || status=1
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  for report in "$reports"/*; do
    echo "---- $report" >&2
    cat "$report" >&2
  done
  status=1
fi

pelmora_build_fuzz
# The fuzz targets report on their own terms (crash input, log per target).
unset ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
tests/fuzz/run_fuzz.sh build-fuzz "${PELMORA_FUZZ_SECONDS:-5}" || status=1
exit $status
