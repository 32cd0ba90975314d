#!/usr/bin/env bash
# Installs what is needed, builds and runs every test with CTest.
# QUINTAREL_SANITIZE=1 builds into build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer (a leak, a memory error or undefined behaviour
# fails the test that shows it) and runs the suite there; it takes about
# twice the time, so it runs only when asked.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
if [[ "${QUINTAREL_SANITIZE:-0}" == 1 ]]; then
  export BUILD_DIR=build-sanitize
  export QUINTAREL_CMAKE_ARGS="-DQUINTAREL_SANITIZE=ON"
  TEMPO_LIMITE=1800
else
  TEMPO_LIMITE=900
fi
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j"$(nproc)" --timeout "$TEMPO_LIMITE"
