#!/usr/bin/env bash
# testa-pacote.sh BUILD_DIR
# The package check among the tests: builds the Debian package of BUILD_DIR
# into a temporary folder and checks it with verifica-pacote.sh. It installs
# and purges the package and adds a user, so it runs only as root (exit code
# 77, skipped, otherwise).
set -euo pipefail
BUILD_DIR=$(realpath "$1")
if [ "$(id -u)" -ne 0 ]; then
  echo "A verificação do pacote instala e remove o pacote: só como root."
  exit 77
fi
SAIDA=$(mktemp -d)
trap 'rm -rf "$SAIDA"' EXIT
cpack -G DEB -B "$SAIDA" --config "$BUILD_DIR/CPackConfig.cmake" >"$SAIDA/cpack.txt" 2>&1 ||
  { cat "$SAIDA/cpack.txt"; exit 1; }
bash "$(dirname "$0")/verifica-pacote.sh" "$SAIDA"/quintarel_*.deb
