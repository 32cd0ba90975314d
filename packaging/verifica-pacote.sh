#!/usr/bin/env bash
# verifica-pacote.sh PACKAGE.deb
# Checks the Debian package as a Debian maintainer and a user would, as root:
#  - lintian finds no error and no warning (its output is shown);
#  - the menu entries and the AppStream description validate;
#  - installed, the programs are hardened, answer --version, and a throw-away
#    normal user starts Quintarel (which creates his database and settings
#    with the system's Firebird engine) and Salvora; a backup of his database
#    by another process runs while Quintarel holds it open (SuperClassic);
#  - reinstalling keeps the user's data, removing keeps it too, and purging
#    leaves nothing of the package on the machine.
# Leaves the machine as it found it: the package purged, the user deleted,
# nothing of either in /tmp.
set -euo pipefail
DEB=$(realpath "$1")
USUARIO=quintarel-verifica
CASA=/home/$USUARIO
PASTA=$CASA/.local/share/Quintarel
RAIZ_FB=/usr/lib/x86_64-linux-gnu/firebird/3.0
falha() { echo "FALHA: $*" >&2; exit 1; }
TEMP=$(mktemp -d)

# Ends what the throw-away user still runs (only this script starts his
# processes) before the package goes: an engine whose files were purged
# under it never ends.
encerra_usuario() {
  id "$USUARIO" >/dev/null 2>&1 || return 0
  pkill -TERM -u "$USUARIO" >/dev/null 2>&1 || return 0
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    pgrep -u "$USUARIO" >/dev/null || return 0
    sleep 1
  done
  pkill -KILL -u "$USUARIO" >/dev/null 2>&1 || true
  sleep 1
}
limpa() {
  encerra_usuario
  apt-get purge -y quintarel >/dev/null 2>&1 || true
  if id "$USUARIO" >/dev/null 2>&1; then
    # What the user's processes left in the shared temporary folders.
    find /tmp /dev/shm -mindepth 1 -maxdepth 1 -user "$USUARIO" -exec rm -rf {} + 2>/dev/null || true
    userdel -r "$USUARIO" >/dev/null 2>&1 || true
  fi
  rm -rf "$TEMP"
}
trap limpa EXIT

# Runs a command as the throw-away user in a clean session of his own: no
# display (the toolkit's offscreen platform), his runtime folder in his home.
como_usuario() {
  runuser -u "$USUARIO" -- env -i HOME="$CASA" USER="$USUARIO" LOGNAME="$USUARIO" PATH=/usr/bin:/bin \
    LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$CASA/.run" "$@"
}

# ---------------------------------------------------------------- the file
dpkg-deb -I "$DEB" >/dev/null
conteudo=$(dpkg-deb -c "$DEB")
for f in usr/lib/quintarel/Quintarel usr/lib/quintarel/Salvora \
         usr/lib/quintarel/firebird/firebird.conf usr/lib/quintarel/firebird/intl/libfbintl.so \
         etc/quintarel/firebird.conf etc/quintarel/anydac.ini \
         usr/share/quintarel/Help/Quintar.pdf usr/share/quintarel/Help/Quintar/index.html \
         usr/share/quintarel/Workspace/irrf_aliquotas.txt \
         usr/share/doc/quintarel/copyright usr/share/doc/quintarel/changelog.gz \
         usr/share/man/man1/quintarel.1.gz usr/share/man/man1/salvora.1.gz \
         usr/share/applications/quintarel.desktop usr/share/applications/quintarel-salvora.desktop \
         usr/share/icons/hicolor/scalable/apps/quintarel.svg \
         usr/share/icons/hicolor/scalable/apps/quintarel-salvora.svg \
         usr/share/metainfo/br.com.vornsoft.quintarel.metainfo.xml; do
  grep -qE " \./$f( -> .*)?\$" <<<"$conteudo" || falha "o pacote não tem $f"
done
# The engine is Debian's: no binary of it is copied into the package.
if grep -E '\.so($| )' <<<"$conteudo" | grep -v -- ' -> ' | grep -q .; then
  falha "o pacote traz bibliotecas copiadas: $(grep -E '\.so($| )' <<<"$conteudo" | grep -v -- ' -> ')"
fi

echo "== lintian"
lintian --info --fail-on error,warning "$DEB" 2>&1 | tee "$TEMP/lintian.txt" || falha "lintian encontrou erros ou avisos"

# ---------------------------------------------------------------- installed
apt-get install -y --no-install-recommends "$DEB" >/dev/null
desktop-file-validate /usr/share/applications/quintarel.desktop /usr/share/applications/quintarel-salvora.desktop ||
  falha "entrada de menu inválida"
appstreamcli validate --no-net /usr/share/metainfo/br.com.vornsoft.quintarel.metainfo.xml >/dev/null ||
  falha "metadados AppStream inválidos"
# The protections Debian 12's dpkg-buildflags asks for (control-flow
# protection is not among them there).
hardening-check --nocfprotection /usr/lib/quintarel/Quintarel /usr/lib/quintarel/Salvora ||
  falha "programas sem as proteções de compilação"
for c in quintarel salvora; do
  grep -q "^${c^} $(dpkg-query -W -f='${Version}' quintarel)\$" <<<"$(/usr/bin/$c --version)" ||
    falha "$c --version não mostra a versão do pacote"
  /usr/bin/$c --help | grep -q "^Uso: $c" || falha "$c --help não mostra o uso"
done

id "$USUARIO" >/dev/null 2>&1 || useradd -m "$USUARIO"
install -d -m 700 -o "$USUARIO" -g "$USUARIO" "$CASA/.run"

# The command the menu entry runs, as the user would start it.
comando=$(sed -n 's/^Exec=//p' /usr/share/applications/quintarel.desktop)
como_usuario timeout -k 10 -s TERM 30 $comando >/dev/null 2>&1 || true
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a base do usuário não foi criada em $PASTA/Database"
[ -f "$PASTA/anydac.ini" ] || falha "a conexão do usuário não foi criada"
grep -q "^Reports=/usr/share/quintarel/Reports" "$PASTA/anydac.ini" ||
  falha "a conexão do usuário não aponta os modelos de /usr/share/quintarel"
[ -z "$(ls -A /usr/lib/quintarel/firebird 2>/dev/null | grep -vx -e firebird.conf -e intl)" ] ||
  falha "arquivos gravados na pasta do programa"
[ "$(stat -c %U "$PASTA/Database/QUINTAREL.FDB")" = "$USUARIO" ] || falha "a base não pertence ao usuário"

# Salvora on its own, from its menu entry: it opens and stays until ended.
comando=$(sed -n 's/^Exec=//p' /usr/share/applications/quintarel-salvora.desktop)
rc=0
como_usuario timeout -k 10 -s TERM 10 $comando >"$TEMP/salvora.txt" 2>&1 || rc=$?
[ "$rc" = 124 ] || falha "o Salvora não ficou aberto (código $rc): $(cat "$TEMP/salvora.txt")"

# The package's engine configuration shares the database: an embedded backup
# by another process (gbak) while Quintarel holds it open. The character-set
# module is loaded through its real path, as the programs do. (gbak through
# the embedded service manager ends now and then with a crash of its own,
# whatever the root: not a fault of the package.)
como_usuario timeout -k 10 -s TERM 60 /usr/bin/quintarel >/dev/null 2>&1 &
aberto=$!
sleep 8
como_usuario env FIREBIRD=/usr/lib/quintarel/firebird FIREBIRD_LOCK="$PASTA/firebird-lock" \
  LD_PRELOAD="$RAIZ_FB/intl/libfbintl.so" timeout -k 10 60 \
  gbak -b -user SYSDBA "$PASTA/Database/QUINTAREL.FDB" "$PASTA/Backup/verifica.fbk" >"$TEMP/gbak.txt" 2>&1 ||
  falha "cópia com o Quintarel aberto: $(cat "$TEMP/gbak.txt")"
kill -0 "$aberto" 2>/dev/null || falha "o Quintarel não ficou aberto durante a cópia"
encerra_usuario
wait "$aberto" 2>/dev/null || true
[ -s "$PASTA/Backup/verifica.fbk" ] || falha "a cópia da base não foi gravada"

# ---------------------------------------------------------------- upgrade, removal
encerra_usuario
apt-get install -y --reinstall --no-install-recommends "$DEB" >/dev/null
como_usuario timeout -k 10 -s TERM 20 /usr/bin/quintarel >/dev/null 2>&1 || true
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a reinstalação perdeu a base do usuário"
encerra_usuario

apt-get remove -y quintarel >/dev/null
[ ! -e /usr/lib/quintarel/Quintarel ] || falha "o programa continua instalado"
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a remoção do pacote apagou a base do usuário"
[ -f /etc/quintarel/firebird.conf ] || falha "a remoção apagou a configuração (só a purga apaga)"
apt-get purge -y quintarel >/dev/null
restos=()
while read -r caminho; do
  caminho=/${caminho#./}
  [ -d "$caminho" ] && [ ! -L "$caminho" ] && continue  # folders shared with other packages
  if [ -e "$caminho" ] || [ -L "$caminho" ]; then restos+=("$caminho"); fi
done < <(dpkg-deb -c "$DEB" | awk '{print $6}')
for p in /usr/lib/quintarel /usr/share/quintarel /usr/share/doc/quintarel /etc/quintarel; do
  [ -e "$p" ] && restos+=("$p")
done
[ ${#restos[@]} -eq 0 ] || falha "a purga deixou: ${restos[*]}"
[ -s "$PASTA/Database/QUINTAREL.FDB" ] || falha "a purga apagou a base do usuário"
echo "Pacote verificado: lintian, menu, AppStream, proteções, instalação, Quintarel e Salvora do usuário,"
echo "cópia com a base aberta, reinstalação, remoção e purga."
