#!/usr/bin/env bash
# verifica-pacote.sh PACKAGE.deb
# Installs the Debian package on this machine (as root), starts the program
# offscreen as a throw-away normal user, checks that the user's folder got the
# database and settings, removes the package and checks that the user's data
# stayed. Leaves the machine as it found it (the package purged, the user
# deleted).
set -euo pipefail
DEB=$(realpath "$1")
USUARIO=quintarel-verifica
PASTA=/home/$USUARIO/.local/share/Quintarel
falha() { echo "FALHA: $*" >&2; exit 1; }

dpkg-deb -I "$DEB" >/dev/null
conteudo=$(dpkg-deb -c "$DEB")
for f in usr/lib/quintarel/Quintarel usr/lib/quintarel/Salvora usr/lib/quintarel/firebird/firebird.conf \
         usr/lib/quintarel/Help/Quintar.pdf usr/lib/quintarel/Help/Quintar/index.html \
         usr/share/applications/quintarel.desktop usr/share/icons/hicolor/scalable/apps/quintarel.svg; do
  grep -q " \./$f\$" <<<"$conteudo" || falha "o pacote não tem $f"
done

apt-get install -y "$DEB" >/dev/null
id "$USUARIO" >/dev/null 2>&1 || useradd -m "$USUARIO"
trap 'apt-get purge -y quintarel >/dev/null 2>&1 || true; userdel -r "$USUARIO" >/dev/null 2>&1 || true' EXIT

# The command the menu entry runs, as the user would start it.
comando=$(sed -n 's/^Exec=//p' /usr/share/applications/quintarel.desktop)
runuser -u "$USUARIO" -- env -i HOME=/home/$USUARIO USER=$USUARIO PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  timeout -s TERM 30 $comando >/dev/null 2>&1 || true
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a base do usuário não foi criada em $PASTA/Database"
[ -f "$PASTA/anydac.ini" ] || falha "a conexão do usuário não foi criada"
[ -z "$(ls -A /usr/lib/quintarel/firebird/lock 2>/dev/null)" ] || falha "arquivos gravados na pasta do programa"
[ "$(stat -c %U "$PASTA/Database/QUINTAREL.FDB")" = "$USUARIO" ] || falha "a base não pertence ao usuário"

apt-get remove -y quintarel >/dev/null
[ ! -e /usr/lib/quintarel/Quintarel ] || falha "o programa continua instalado"
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a remoção do pacote apagou a base do usuário"
echo "Pacote verificado: instalação, primeiro início do usuário e remoção."
