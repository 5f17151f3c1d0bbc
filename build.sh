#!/usr/bin/env bash
# Installs what the build needs (on Debian), then configures and builds into ./build.
# Usage: ./build.sh [extra cmake arguments]
#   BUILD_DIR      the build folder (default: build); BUILD_TARGETS: the targets to build (default: all)
set -euo pipefail
cd "$(dirname "$0")"

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
# The report tests check their XML and HTML with xmllint.
command -v xmllint >/dev/null || need+=(libxml2-utils)
# The print test reads the printed PDF back with pdftotext.
command -v pdftotext >/dev/null || need+=(poppler-utils)
# The user interface is built with Qt 6 Widgets and PrintSupport.
if [ ! -d /usr/include/x86_64-linux-gnu/qt6/QtWidgets ] && [ ! -d /usr/include/qt6/QtWidgets ]; then
  need+=(qt6-base-dev libgl-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # As root, or through sudo for a user.
  sudo=""
  [ "$(id -u)" = 0 ] || ! command -v sudo >/dev/null || sudo="sudo -E"
  $sudo apt-get update -q
  $sudo apt-get install -y -q "${need[@]}"
fi

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" "$@" >/dev/null
# shellcheck disable=SC2086
cmake --build "$BUILD_DIR" -j "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
