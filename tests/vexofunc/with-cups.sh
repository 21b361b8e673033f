#!/usr/bin/env bash
# Runs a command with a print queue of its own on a real CUPS server: starts cupsd when none runs (these
# machines have no service manager), adds a cups-pdf queue whose PDFs land in a private folder, and removes
# the queue, its folder and any cupsd it started at the end. The machine's other queues are left alone.
# Exports SALVORA_CUPS_QUEUE and SALVORA_CUPS_OUT. Fails, never skips, when CUPS cannot be used.
set -u
fail() { echo "FALHA: $*" >&2; exit 1; }
for tool in cupsd lpadmin lpstat lpinfo pdfinfo pdftotext; do
  command -v "$tool" >/dev/null || fail "'$tool' não está instalado; rode scripts/install-deps.sh (cups, printer-driver-cups-pdf, poppler-utils)"
done
[[ -x /usr/lib/cups/backend/cups-pdf ]] || fail "o backend cups-pdf não está instalado (printer-driver-cups-pdf)"

name="salvora$$"
queue="SalvoraTeste_$$"
out="/var/spool/cups-pdf/$name"
conf="/etc/cups/cups-pdf-$name.conf"
cupsd_pid=""
cleanup() {
  lpadmin -x "$queue" 2>/dev/null
  rm -f "$conf"
  rm -rf "$out"
  if [[ -n "$cupsd_pid" ]]; then
    kill "$cupsd_pid" 2>/dev/null
    wait "$cupsd_pid" 2>/dev/null
  fi
}
trap cleanup EXIT

if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  [[ $(id -u) -eq 0 ]] || fail "o servidor CUPS não está rodando e só o root pode iniciá-lo aqui"
  cupsd -f &
  cupsd_pid=$!
  for _ in $(seq 100); do
    lpstat -r 2>/dev/null | grep -q 'is running' && break
    sleep 0.1
  done
  lpstat -r 2>/dev/null | grep -q 'is running' || fail "o cupsd não respondeu depois de iniciado"
fi

ppd=$(lpinfo -m 2>/dev/null | awk '/CUPS-PDF_opt\.ppd/ {print $1; exit}')
[[ -n "$ppd" ]] || fail "o CUPS não conhece o PPD do cups-pdf (lpinfo -m)"
mkdir -p "$out" || fail "não foi possível criar $out"
# Each job gets its number in the file name, and the name comes from the job's title.
printf 'Out %s\nLabel 1\nTitlePref 1\n' "$out" >"$conf" || fail "não foi possível escrever $conf"
# The Cairo renderer keeps the text extractable in the PDFs the queue writes.
lpadmin -p "$queue" -E -v "cups-pdf:/$name" -m "$ppd" -o pdftops-renderer-default=pdftocairo 2>/dev/null ||
  fail "o lpadmin não criou a fila $queue"
export SALVORA_CUPS_QUEUE="$queue" SALVORA_CUPS_OUT="$out"
"$@"
