#!/usr/bin/env bash
# Runs a command under a private X server (Xvfb) with a tray host (trayer), so that the tray icon is docked
# for real. Exits 77 (skipped) with a message when no X server can be started here.
set -u
if ! command -v Xvfb >/dev/null || ! command -v trayer >/dev/null; then
  echo "SKIP: Xvfb ou trayer não instalados; o teste da bandeja precisa de um servidor X"
  exit 77
fi
work=$(mktemp -d)
cleanup() {
  [[ -n "${tray_pid:-}" ]] && kill "$tray_pid" 2>/dev/null
  [[ -n "${x_pid:-}" ]] && kill "$x_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A busy machine (a sanitizer build beside other work) can take seconds to bring the server and the panel up.
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
x_pid=$!
for _ in $(seq 600); do
  [[ -s "$work/display" ]] && break
  sleep 0.05
done
if [[ ! -s "$work/display" ]]; then
  echo "SKIP: o servidor X não pôde ser iniciado"; cat "$work/xvfb.log"
  exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb
export SALVORA_TRAYER_ARGS="--edge top --align right --widthtype request --height 24 --SetDockType true"
# Once in a while, on a loaded machine, trayer never maps its panel; a fresh one does.
start_tray() {
  local attempt
  for attempt in 1 2 3; do
    # shellcheck disable=SC2086
    trayer $SALVORA_TRAYER_ARGS >"$work/trayer.log" 2>&1 &
    tray_pid=$!
    export SALVORA_TRAY_PID=$tray_pid
    for _ in $(seq 400); do
      xwininfo -root -tree 2>/dev/null | grep -q '"panel": ("panel" "trayer")' && return 0
      sleep 0.05
    done
    echo "o trayer não abriu seu painel (tentativa $attempt):"
    cat "$work/trayer.log"
    kill "$tray_pid" 2>/dev/null
    wait "$tray_pid" 2>/dev/null
  done
  return 1
}
export -f start_tray
if [[ "${SALVORA_NO_TRAY:-}" != 1 ]]; then
  start_tray || { echo "FALHA: o trayer não abriu seu painel"; exit 1; }
fi
"$@"
