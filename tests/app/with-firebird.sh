#!/usr/bin/env bash
# Runs a command beside a real Firebird 3 server: starts the server when nothing listens on its port (these
# machines have no service manager; the server binary itself is run as the firebird user, since fbguard forks
# and restarts what it guards), and stops what it started at the end. Exports SALVORA_FB_USER and
# SALVORA_FB_PASSWORD (SYSDBA's, from the installation) and SALVORA_FB_PORT. Fails, never skips, when the
# server cannot be used.
set -u
fail() { echo "FALHA: $*" >&2; exit 1; }
for tool in isql-fb nbackup gfix unzip setpriv; do
  command -v "$tool" >/dev/null || fail "'$tool' não está instalado; rode scripts/install-deps.sh (firebird3.0-utils)"
done
server=/usr/sbin/firebird
[[ -x "$server" ]] || fail "o servidor Firebird não está instalado (firebird3.0-server)"
secret=/etc/firebird/3.0/SYSDBA.password
[[ -r "$secret" ]] || fail "a senha do SYSDBA ($secret) não pode ser lida"
password=$(sed -n 's/^ISC_PASSWORD=//p' "$secret" | tr -d '"' | head -n 1)
[[ -n "$password" ]] || fail "não há ISC_PASSWORD em $secret"
port=3050

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }

server_pid=""
cleanup() {
  [[ -n "$server_pid" ]] || return
  kill -TERM "$server_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$server_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$server_pid" 2>/dev/null
  wait "$server_pid" 2>/dev/null
}
trap cleanup EXIT

if ! listening; then
  [[ $(id -u) -eq 0 ]] || fail "o servidor Firebird não está rodando e só o root pode iniciá-lo aqui"
  setpriv --reuid=firebird --regid=firebird --init-groups "$server" &
  server_pid=$!
  for _ in $(seq 100); do
    listening && break
    kill -0 "$server_pid" 2>/dev/null || fail "o servidor Firebird terminou logo depois de iniciado"
    sleep 0.1
  done
  listening || fail "o servidor Firebird não abriu a porta $port"
fi
export SALVORA_FB_USER=SYSDBA SALVORA_FB_PASSWORD="$password" SALVORA_FB_PORT="$port"
"$@"
status=$?
exit "$status"
