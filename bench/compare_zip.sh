#!/usr/bin/env bash
# The zip component against Info-ZIP's "zip -9 -r" on the same files, in one run: ratio of wall times and of
# archive sizes, and the component's peak memory while it compresses a 2 GiB file.
# Usage: bench/compare_zip.sh [folder to compress] (default: a mixed set made from the system's own files).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target zipbench >/dev/null
zipbench=$PWD/build/bin/zipbench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SALVORA_PREFIX="$work/prefix"

if [[ $# -ge 1 ]]; then
  data=$(realpath "$1")
else
  data="$work/dados"
  mkdir -p "$data"
  cp -r /usr/include/c++ "$data/"                      # text
  cp /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* "$data/"  # binaries
  cp -r /usr/share/doc "$data/doc" 2>/dev/null || true  # already compressed (.gz, stored by both)
fi
echo "Dados: $data ($(du -sh "$data" | cut -f1), $(find "$data" -type f | wc -l) arquivos)"

stored=.gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar:.exe
cd "$(dirname "$data")"
base=$(basename "$data")
hyperfine --warmup 1 --runs 3 --export-json "$work/tempos.json" \
  --prepare "rm -f $work/nosso.zip" --prepare "rm -f $work/zip.zip" \
  -n salvora "$zipbench $work/nosso.zip '$data/*'" \
  -n zip "zip -q -9 -r -n $stored $work/zip.zip $base"
python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
runs = {r["command"]: r["median"] for r in json.load(open(os.path.join(work, "tempos.json")))["results"]}
ours, theirs = os.path.getsize(os.path.join(work, "nosso.zip")), os.path.getsize(os.path.join(work, "zip.zip"))
print(f"tempo: salvora {runs['salvora']:.2f} s, zip -9 {runs['zip']:.2f} s, razão {runs['salvora'] / runs['zip']:.3f}")
print(f"tamanho: salvora {ours} bytes, zip -9 {theirs} bytes, razão {ours / theirs:.4f}")
PY
unzip -tqq "$work/nosso.zip" && echo "unzip -t: ok"

# Peak memory while compressing one 2 GiB file.
truncate -s 2G "$work/grande.bin"
head -c 64M /dev/urandom | dd of="$work/grande.bin" conv=notrunc status=none
rm -f "$work/grande.zip"
/usr/bin/time -f "memória máxima ao compactar 2 GiB: %M KiB (%e s)" "$zipbench" "$work/grande.zip" "$work/grande.bin"
