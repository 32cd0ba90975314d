#!/usr/bin/env bash
# Installs what is needed, builds, prepares an installation folder with an
# embedded database connection and starts Quintarel from it.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
export BUILD_DIR=${BUILD_DIR:-build}
case "$BUILD_DIR" in /*) BIN_DIR=$BUILD_DIR/bin ;; *) BIN_DIR=$ROOT/$BUILD_DIR/bin ;; esac
bash scripts/install-deps.sh
bash scripts/build.sh
INSTALL_DIR=${QUINTAREL_HOME:-$ROOT/installation}
bash scripts/prepare-installation.sh "$BIN_DIR" "$INSTALL_DIR"
cd "$INSTALL_DIR"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Sem tela disponível: usando a plataforma offscreen do Qt."
  export QT_QPA_PLATFORM=offscreen
fi
exec ./Quintarel "$@"
