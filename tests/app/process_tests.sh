#!/usr/bin/env bash
# The program started for real under X with a tray host (run through with-x11.sh): hidden start with the icon
# docked, one copy per user, a killed copy's lock taken over, "Fechar", the EC2001 path, and a tray host that
# comes up after the program.
set -u
salvora=$1
work=$(mktemp -d)
export SALVORA_PREFIX="$work/prefix" XDG_RUNTIME_DIR="$work/run" HOME="$work/home"
mkdir -p "$XDG_RUNTIME_DIR" "$HOME" && chmod 700 "$XDG_RUNTIME_DIR"
passed=0 failed=0
pids=()
trap 'kill -9 "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

check() { # description, command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FALHOU: $what"; fi
}
# Waits end as soon as their condition holds; 30 s covers a machine busy with the big archive test beside.
wait_for() { # tries (x 0.1 s), command...
  local n=$1; shift
  for _ in $(seq "$n"); do "$@" && return 0; sleep 0.1; done
  return 1
}
panel() { xwininfo -root -tree | grep '"panel": ("panel" "trayer")' | awk '{print $1}'; }
# The docked icon is the one window inside the panel with a class of its own (the program's name).
icon_docked() { local p; p=$(panel); [[ -n "$p" ]] && xwininfo -tree -id "$p" | grep -q '": ("'; }
icon_gone() { ! icon_docked; }
main_visible() { xdotool search --onlyvisible --name '^VX Atlas$' >/dev/null 2>&1; }
alive() { kill -0 "$1" 2>/dev/null; }
dead() { ! kill -0 "$1" 2>/dev/null; }
tray_click() { # button
  local p g x y
  p=$(panel)
  g=$(xwininfo -id "$p" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} END{print x, y}')
  read -r x y <<<"$g"
  xdotool mousemove $((x + 12)) $((y + 12)) click "$1"
}

"$salvora" >"$work/first.log" 2>&1 &
first=$!; pids+=("$first")
check "o ícone aparece na bandeja" wait_for 300 icon_docked
check "a janela principal começa oculta" bash -c "! xdotool search --onlyvisible --name '^VX Atlas$' >/dev/null 2>&1"

timeout 20 "$salvora" >"$work/second.log" 2>&1
check "uma segunda cópia termina" test $? -eq 0
check "a segunda cópia traz a janela da primeira" wait_for 300 main_visible
check "a primeira cópia continua" alive "$first"
net_title() { xprop -id "$(xdotool search --onlyvisible --name '^VX Atlas$' | head -n1)" _NET_WM_NAME; }
check "o título da janela é só a legenda" test "$(net_title)" = '_NET_WM_NAME(UTF8_STRING) = "VX Atlas"'

kill -9 "$first"; wait "$first" 2>/dev/null
"$salvora" >"$work/third.log" 2>&1 &
third=$!; pids+=("$third")
check "depois de kill -9 uma nova cópia inicia" wait_for 300 icon_docked
check "a nova cópia continua rodando" alive "$third"

tray_click 3
sleep 0.5
xdotool key Down Down Return   # "&Abrir", "Fechar"
check "Fechar encerra o programa" wait_for 300 dead "$third"
check "Fechar remove o ícone" wait_for 300 icon_gone

cp "$salvora" "$work/OutroNome"
"$work/OutroNome" >"$work/other.log" 2>&1 &
other=$!; pids+=("$other")
check "com outro nome e sem parâmetros aparece o erro EC2001" wait_for 300 xdotool search --onlyvisible --name '^Erro$'
xdotool search --onlyvisible --name '^Erro$' windowactivate --sync key Return 2>/dev/null ||
  xdotool key Return
check "depois do EC2001 o programa termina" wait_for 300 dead "$other"
check "depois do EC2001 não fica ícone" icon_gone

"$work/OutroNome" 1 2 3 4 >"$work/other2.log" 2>&1 &
other2=$!; pids+=("$other2")
check "com outro nome e parâmetros 1, 2 e 4 inicia" wait_for 300 icon_docked
kill "$other2"; wait "$other2" 2>/dev/null

# A desktop whose tray comes up after the program.
kill "$SALVORA_TRAY_PID"; wait "$SALVORA_TRAY_PID" 2>/dev/null
"$salvora" >"$work/late.log" 2>&1 &
late=$!; pids+=("$late")
sleep 1
start_tray
check "o ícone aparece quando a bandeja surge depois" wait_for 300 icon_docked
kill "$late"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
