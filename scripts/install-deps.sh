#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need,
# skipping those already present.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-charts-dev libqt6opengl6-dev
  libqt6svg6 qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils firebird3.0-server
  zlib1g-dev libcurl4-openssl-dev libssl-dev libzip-dev libxlsxwriter-dev libofx-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils fonts-liberation2 python3-aiosmtpd openssl
  # the package check: policy, hardening, menu entry and AppStream metadata
  lintian devscripts desktop-file-utils appstream
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Instalando pacotes: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
