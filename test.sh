#!/usr/bin/env bash
# Builds VORDIN with its tests and runs every test with CTest.
# Set VORDIN_SANITIZE_RUN=1 to also run the support and engine tests under ASan+UBSan.
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen

./build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)"

if [ "${VORDIN_SANITIZE_RUN:-0}" = 1 ]; then
  echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
  BUILD_DIR=build-asan ./build.sh -DVORDIN_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-asan --output-on-failure -j "$(nproc)" -L 'platform|support|keywords|engine'
  echo "== ThreadSanitizer build of the thread tests"
  BUILD_DIR=build-tsan ./build.sh -DVORDIN_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug
  ctest --test-dir build-tsan --output-on-failure -j "$(nproc)" -L 'support' -R 'Thread'
fi
