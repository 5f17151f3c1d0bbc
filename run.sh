#!/usr/bin/env bash
# Builds VORDIN (build.sh installs what the build needs on Debian) and starts the program.
# Usage: ./run.sh [project.vdp]   (Qt options such as -platform offscreen are passed on too)
set -euo pipefail
cd "$(dirname "$0")"
# A fresh system may have no font for the window's texts.
if ! fc-list 2>/dev/null | grep -q . && command -v apt-get >/dev/null; then
  echo "Installing: fonts-dejavu-core"
  export DEBIAN_FRONTEND=noninteractive
  sudo=""
  [ "$(id -u)" = 0 ] || ! command -v sudo >/dev/null || sudo="sudo -E"
  $sudo apt-get update -q && $sudo apt-get install -y -q fonts-dejavu-core
fi
./build.sh
exec "${BUILD_DIR:-build}/vordin" "$@"
