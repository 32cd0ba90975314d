#!/usr/bin/env bash
# prepare-installation.sh BIN_DIR INSTALL_DIR
# Copies the programs and their Firebird root into INSTALL_DIR and writes an
# embedded connection definition (anydac.ini, readable by its owner only)
# when there is none yet.
set -euo pipefail
BIN_DIR=$1
INSTALL_DIR=$2
mkdir -p "$INSTALL_DIR"
cp -f "$BIN_DIR/Quintarel" "$BIN_DIR/Salvora" "$INSTALL_DIR/"
rm -rf "$INSTALL_DIR/firebird"
cp -a "$BIN_DIR/firebird" "$INSTALL_DIR/firebird"
# The engine's lock files belong to the processes of the build folder.
rm -rf "$INSTALL_DIR/firebird/lock"
# Report templates (and the slips' logos, when present) in the Reports folder.
mkdir -p "$INSTALL_DIR/Reports"
cp -f "$BIN_DIR/Reports/"* "$INSTALL_DIR/Reports/"
# The manual (HTML pages and PDF), which F1 and the Ajuda menu open.
if [ -d "$BIN_DIR/Help" ]; then
  rm -rf "$INSTALL_DIR/Help/Quintar"
  mkdir -p "$INSTALL_DIR/Help"
  cp -a "$BIN_DIR/Help/." "$INSTALL_DIR/Help/"
fi
# The connection settings may hold the server's password: the owner's only,
# from the moment the file exists.
if [ ! -f "$INSTALL_DIR/anydac.ini" ]; then
  ( umask 077
  printf '%s\r\n' \
    '[Firebird]' \
    'ConnectionName=Quintarel' \
    'ServerType=Embedded' \
    'Port=' \
    'ConnectTimeout=15' \
    '' \
    '[Quintarel]' \
    'DriverID=FB' \
    "Database=$INSTALL_DIR/Database/QUINTAREL.FDB" \
    'Protocol=Local' \
    'Server=' \
    'CharacterSet=WIN1252' \
    'SQLDialect=3' \
    '' \
    '[FB]' \
    'BaseDriverID=FB' \
    'VendorLibWin32=' > "$INSTALL_DIR/anydac.ini" )
fi
chmod 600 "$INSTALL_DIR/anydac.ini"
