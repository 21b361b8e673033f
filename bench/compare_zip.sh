#!/usr/bin/env bash
# The real program end to end against Info-ZIP's "zip -9 -r" on the same files, in one run. Salvora is started
# on a temporary prefix under a private X server with a schedule that falls due a few seconds later on a
# moved clock (libfaketime, preloaded); its time is counted from the due second to the moment its archive
# takes its final name. Three shapes are generated in /tmp and deleted afterwards: a mixed tree of the
# system's own files (manual pages and documents, many of them stored .gz files; headers; Qt's libraries), one
# file of database-like pages, and 100,000 files of 1-4 KB. Per shape it prints the time ratio, the size ratio
# and Salvora's peak memory, the zip component alone (zipbench) with 1 and 2 threads, and what the check of the
# finished archive costs beside the compression.
# Usage: bench/compare_zip.sh [arvore] [banco] [pequenos] [grande]   (default: the first three; "grande" is a
# 2 GiB file, mostly empty, for the memory bound)
# Needs: a build in build/ (Salvora and zipbench), zip, Xvfb and trayer, libfaketime (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

if [[ "${SALVORA_BENCH_X:-}" != 1 ]]; then
  cmake --build build --target Salvora zipbench >/dev/null
  SALVORA_BENCH_X=1 exec tests/app/with-x11.sh "$0" "$@"
fi

faketime_lib=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1
[[ -f $faketime_lib ]] || { echo "libfaketime não instalada (scripts/install-deps.sh)"; exit 1; }
salvora=$root/build/bin/Salvora
zipbench=$root/build/bin/zipbench
shapes=("$@")
((${#shapes[@]})) || shapes=(arvore banco pequenos)

work=$(mktemp -d /tmp/salvora-bench.XXXXXX)
salvora_pid=
cleanup() {
  [[ -n "$salvora_pid" ]] && kill "$salvora_pid" 2>/dev/null && wait "$salvora_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
data=$work/dados
mkdir -p "$data" "$work/saida"

# The program's prefix: drive D: is the data, so that entries are named as zip names them ("pequenos/...").
export SALVORA_PREFIX=$work/prefix HOME=$work/home XDG_RUNTIME_DIR=$work/run
mkdir -p "$SALVORA_PREFIX/dosdevices" "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
ln -s "$data" "$SALVORA_PREFIX/dosdevices/d:"
ln -s "$work" "$SALVORA_PREFIX/dosdevices/e:"
user=$(id -un | tr '[:lower:]' '[:upper:]')
((${#user} <= 20)) || user=GERENTE
schedules=$SALVORA_PREFIX/drive_c/vxAtlas/Usuarios/$user

make_shape() {
  local shape=$1 dir=$data/$1
  mkdir -p "$dir"
  case $shape in
  arvore)
    cp -rL /usr/share/man "$dir/man" 2>/dev/null || true
    cp -rL /usr/share/doc "$dir/doc" 2>/dev/null || true
    cp -rL /usr/include "$dir/include" 2>/dev/null || true
    mkdir -p "$dir/qt" && cp -L /usr/lib/x86_64-linux-gnu/libQt6*.so.6.* "$dir/qt/"
    ;;
  banco)
    python3 - "$dir/DADOS.FDB" <<'PY'
# 8 KiB pages of fixed-layout records, as a database file holds them: numbers, dates, codes and names from
# small vocabularies, free space left zeroed at the end of each page, and some pages of index keys.
import random, struct, sys
rng = random.Random(9)
names = [w.encode() for w in "ana bruno carla diego elisa fabio gustavo helena igor julia kleber laura marcos nadia otavio paula".split()]
streets = [w.encode() for w in "rua avenida travessa alameda praca rodovia estrada largo".split()]
page = 8192
with open(sys.argv[1], "wb") as f:
    for p in range(26000):
        body = bytearray(struct.pack("<BBHII", 5 if p % 7 else 7, 0, 0, p, rng.randrange(1 << 20)))
        if p % 7 == 0:
            key = rng.randrange(1 << 24)
            while len(body) < page - 64:
                key += rng.randrange(1, 40)
                body += struct.pack("<IH", key, rng.randrange(4096))
        else:
            while len(body) < page - 600 - rng.randrange(1500):
                rid = rng.randrange(1 << 22)
                rec = struct.pack("<IiHd", rid, rng.randrange(-5000, 5000), rng.randrange(1, 9999), rng.random() * 1e5)
                rec += rng.choice(names).ljust(24) + rng.choice(streets).ljust(16)
                rec += b"%08d%04d" % (rng.randrange(10**8), rng.randrange(1900, 2025))
                body += struct.pack("<H", len(rec)) + rec
        f.write(bytes(body[:page]).ljust(page, b"\0"))
PY
    ;;
  grande)
    truncate -s 2G "$dir/grande.bin"
    head -c 64M /dev/urandom | dd of="$dir/grande.bin" conv=notrunc status=none
    ;;
  pequenos)
    python3 - "$dir" <<'PY'
# 100,000 text files of 1-4 KB, in 100 folders: words drawn at random from a made-up vocabulary, so that each
# compresses as text does.
import os, random, sys
rng = random.Random(4)
syllables = "ba be bi bo bu ca ce co cu da de di do fa fe fi lo lu ma me mi mo na ne no pa pe po ra re ri ro sa se si so ta te ti to va ve vi".split()
words = ["".join(rng.choice(syllables) for _ in range(rng.randrange(1, 5))) for _ in range(5000)]
for d in range(100):
    folder = os.path.join(sys.argv[1], "p%03d" % d)
    os.mkdir(folder)
    for i in range(1000):
        size = rng.randrange(1024, 4097)
        text = []
        n = 0
        while n < size:
            w = rng.choice(words)
            text.append(w)
            n += len(w) + 1
        with open(os.path.join(folder, "a%04d.txt" % i), "w") as f:
            f.write(" ".join(text)[:size])
PY
    ;;
  esac
  # What both take alike: no links, no hidden names (the schedule leaves hidden files out), nothing unreadable.
  find "$dir" -type l -delete
  find "$dir" -name '.*' -prune -exec rm -rf {} +
  find "$dir" ! -readable -prune -exec rm -rf {} +
}

stored=.gif:.png:.z:.zip:.zoo:.arc:.lzh:.arj:.taz:.tgz:.lha:.rar:.ace:.cab:.gz:.gzip:.jar:.exe

# Writes a schedule of the shape due at 08:00 on a clock that starts at 07:59:57, runs Salvora until its
# archive takes its name, and prints "seconds peak_KiB".
run_salvora() {
  local shape=$1
  rm -rf "$SALVORA_PREFIX/drive_c" "$work/saida/"*
  mkdir -p "$schedules"
  printf '[Horários]\r\n08:00\r\n\r\n[Parâmetros]\r\nTipo:Genérico\r\nIntervalo:1\r\nDt. Backup:29/02/2024\r\nDestino:E:\\saida\\%s.ZIP\r\nCópias:1\r\nConfirmação:False\r\nInformar:False\r\n\r\n[Arquivos]\r\nD:\\%s\r\n' \
    "$shape" "$shape" | iconv -f UTF-8 -t WINDOWS-1252 >"$schedules/$shape.VKS"
  python3 - "$salvora" "$work/saida/$shape.ZIP" "$faketime_lib" <<'PY'
import os, subprocess, sys, time
program, archive, lib = sys.argv[1:4]
lead = 3  # seconds from the start to the due second
env = dict(os.environ, LD_PRELOAD=lib, NO_FAKE_STAT="1", FAKETIME="@2024-03-01 07:59:%02d" % (60 - lead))
start = time.monotonic()
p = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
due = start + lead
peak = 0
try:
    while not os.path.exists(archive):
        if p.poll() is not None:
            sys.exit("o Salvora terminou sem gravar o arquivo")
        if time.monotonic() - start > 600:
            sys.exit("o Salvora não gravou o arquivo em 10 minutos")
        time.sleep(0.005)
    done = time.monotonic()
    time.sleep(0.2)
    with open("/proc/%d/status" % p.pid) as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
finally:
    p.terminate()
    p.wait()
print("%.2f %d" % (done - due, peak))
PY
}

echo "Carga antes: $(uptime | sed 's/.*load average: //')"
for shape in "${shapes[@]}"; do
  make_shape "$shape"
  dir=$data/$shape
  echo "== $shape: $(du -sh "$dir" | cut -f1), $(find "$dir" -type f | wc -l) arquivos"
  find "$dir" -type f -print0 | xargs -0 cat >/dev/null # both start from a warm cache
  rm -f "$work/zip.zip"
  t0=$(date +%s.%N)
  (cd "$data" && zip -q -9 -r -n "$stored" "$work/zip.zip" "$shape")
  t_zip=$(echo "$(date +%s.%N) - $t0" | bc)
  read -r t_salvora peak < <(run_salvora "$shape")
  ours=$work/saida/$shape.ZIP
  unzip -tqq "$ours" >/dev/null || { echo "unzip -t recusou o arquivo do Salvora"; exit 1; }
  s_ours=$(stat -c %s "$ours") s_zip=$(stat -c %s "$work/zip.zip")
  printf 'salvora %.2f s, zip -9 %.2f s: razão de tempo %.2f; tamanho %d / %d: razão %.3f; pico de memória do Salvora %d MiB\n' \
    "$t_salvora" "$t_zip" "$(echo "$t_salvora / $t_zip" | bc -l)" "$s_ours" "$s_zip" \
    "$(echo "$s_ours / $s_zip" | bc -l)" $((peak / 1024))
  for threads in 1 2; do
    rm -f "$work/zb.zip"
    t0=$(date +%s.%N)
    /usr/bin/time -f %M -o "$work/zb.mem" "$zipbench" --threads "$threads" "$work/zb.zip" "$dir" 2>/dev/null
    t_zb=$(echo "$(date +%s.%N) - $t0" | bc)
    printf 'zipbench, %d thread(s): %.2f s, razão de tempo %.2f, razão de tamanho %.3f, pico %d MiB\n' "$threads" \
      "$t_zb" "$(echo "$t_zb / $t_zip" | bc -l)" "$(echo "$(stat -c %s "$work/zb.zip") / $s_zip" | bc -l)" \
      $(($(cat "$work/zb.mem") / 1024))
  done
  # What the run's check of the finished archive costs beside its compression (both already in Salvora's time).
  rm -f "$work/zb.zip"
  "$zipbench" --threads 2 --verifica "$work/zb.zip" "$dir" 2>/dev/null | sed -n 's/^tempo/verificação, 2 threads: tempo/p'
  rm -rf "$dir" "$work/zip.zip" "$work/zb.zip" "$ours"
done
echo "Carga depois: $(uptime | sed 's/.*load average: //')"
