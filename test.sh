#!/usr/bin/env bash
# Builds VORDIN with its tests and runs every test with CTest.
# Set VORDIN_SANITIZE_RUN=1 to also run the tests under ASan+UBSan and ThreadSanitizer and the
# fuzz targets for a bounded number of inputs (when clang is installed).
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen

./build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${VORDIN_SANITIZE_RUN:-0}" = 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  BUILD_DIR=build-asan ./build.sh -DVORDIN_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -LE gui
  echo "== ThreadSanitizer build of the thread tests"
  BUILD_DIR=build-tsan ./build.sh -DVORDIN_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L 'support|platform' -R 'Thread'
  if command -v clang++ >/dev/null; then
    echo "== libFuzzer targets (clang)"
    BUILD_DIR=build-fuzz CXX=clang++ ./build.sh -DVORDIN_FUZZ=ON -DVORDIN_TESTS=OFF
    ctest --test-dir build-fuzz --output-on-failure -j "$(nproc)" -L fuzz
  fi
fi
