#!/usr/bin/env bash
# Configures and builds the project into build/ (Release with debug info).
# BUILD_DIR names another folder; QUINTAREL_CMAKE_ARGS adds configure options
# (scripts/test.sh uses both for the sanitizer build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} ${QUINTAREL_CMAKE_ARGS:-} >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
