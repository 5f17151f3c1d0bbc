#!/usr/bin/env bash
# Builds VORDIN with its tests and runs every test with CTest.
# Set VORDIN_SANITIZE_RUN=1 to also run the tests under ASan+UBSan and ThreadSanitizer and the
# fuzz targets for a bounded number of inputs (when clang is installed). Each step prints its time
# (tests/tools/steps.sh).
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen
. tests/tools/steps.sh
trap step_failed EXIT

step build ./build.sh
step tests ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${VORDIN_SANITIZE_RUN:-0}" = 1 ]; then
  # The fuzz targets run beside the sanitizer builds and tests: after a minute only the analysis chain
  # runs, on one processor, until its time is up. Its output follows when it has ended.
  fuzz_pid= fuzz_start=0 fuzz_log=
  trap 'step_failed; [ -z "$fuzz_pid" ] || kill -- -"$fuzz_pid" 2>/dev/null; rm -f ${fuzz_log:+"$fuzz_log"}' EXIT
  if command -v clang++ >/dev/null; then
    step "fuzz build (clang)" env BUILD_DIR=build-fuzz BUILD_TARGETS=fuzz_targets CXX=clang++ ./build.sh \
      -DVORDIN_FUZZ=ON -DVORDIN_TESTS=OFF
    echo "== fuzz: started, beside the steps below"
    fuzz_log=$(mktemp) fuzz_start=$SECONDS
    setsid ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)" -L fuzz >"$fuzz_log" 2>&1 &
    fuzz_pid=$!
  fi
  # Each sanitizer build builds only what its tests run: no gui tests under ASan+UBSan, only the
  # support and platform tests (the thread tests) under ThreadSanitizer, only the fuzz targets.
  step "ASan+UBSan build" env BUILD_DIR=build-asan ./build.sh -DVORDIN_SANITIZE=address,undefined \
    -DCMAKE_BUILD_TYPE=Debug -DVORDIN_GUI_TESTS=OFF
  step "ASan+UBSan tests" ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE gui
  step "ThreadSanitizer build" env BUILD_DIR=build-tsan BUILD_TARGETS="support_tests platform_tests" ./build.sh \
    -DVORDIN_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
  step "ThreadSanitizer tests" ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L 'support|platform' \
    -R 'Thread'
  if [ -n "$fuzz_pid" ]; then
    fuzz_rc=0
    wait "$fuzz_pid" || fuzz_rc=$?
    fuzz_pid=
    echo "== fuzz (output of the run beside the steps above)"
    cat "$fuzz_log"
    rm -f "$fuzz_log"
    if [ "$fuzz_rc" != 0 ]; then
      step_record fuzz "failed after $((SECONDS - fuzz_start)) s"
      exit "$fuzz_rc"
    fi
    step_record fuzz "$((SECONDS - fuzz_start)) s"
  fi
fi
