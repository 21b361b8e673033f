#!/usr/bin/env bash
# cmake --install into a temporary DESTDIR and cpack -G DEB into a temporary folder, then the trees checked:
# the programs and libraries found through their run path, both desktop entries valid, the icons at their
# sizes, the manual page rendered without warnings, and the package's files and dependencies.
# Arguments: the build folder and the project's version; CMAKE and CPACK name the build's own cmake and cpack.
set -u
build=$1 version=$2
cmake=${CMAKE:-cmake} cpack=${CPACK:-cpack}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dest=$work/dest
# The programs must find their libraries without help, and must not write to the real home.
unset LD_LIBRARY_PATH
export HOME=$work/home XDG_RUNTIME_DIR=$work/run SALVORA_PREFIX=$work/prefix
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
passed=0 failed=0

check() { # description, command...
  local what=$1; shift
  if "$@"; then passed=$((passed + 1)); echo "ok: $what"; else failed=$((failed + 1)); echo "FALHOU: $what"; fi
}
has_line() { grep -qxF -- "$2" "$1"; }
# No library missing, each of ours that ELF loads resolved from inside ROOT, and the named ones among them.
libs_from_tree() { # root, elf, library that must be loaded...
  local root=$1 elf=$2 out lib
  shift 2
  out=$(ldd "$elf") || return 1
  grep -q 'not found' <<<"$out" && return 1
  awk '$1 ~ /^lib(VexoFunc|Platform)\.so$/ && $2 == "=>" {print $3}' <<<"$out" | grep -qv "^$root/" && return 1
  for lib in "$@"; do
    awk -v lib="$lib" '$1 == lib && $2 == "=>" {print $3}' <<<"$out" | grep -q "^$root/" || return 1
  done
}
# Valid, and without a hint either.
desktop_valid() {
  local out rc
  out=$(desktop-file-validate "$1" 2>&1)
  rc=$?
  [[ -n $out ]] && echo "$out"
  [[ $rc -eq 0 && -z $out ]]
}
runpath_relative() { # elf, expected run path
  readelf -d "$1" | grep -E '\((RUNPATH|RPATH)\)' | grep -qF "[$2]"
}
png_size() { # file, size: the PNG header's width and height
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
ok = data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (int(sys.argv[2]),) * 2
sys.exit(0 if ok else 1)
PY
}
no_build_paths() { # elf: nothing of the build tree left in the run path
  ! readelf -d "$1" | grep -E '\((RUNPATH|RPATH)\)' | grep -qF "$build"
}

DESTDIR=$dest "$cmake" --install "$build" --prefix /usr >"$work/install.log" 2>&1
check "cmake --install termina" test $? -eq 0 || { cat "$work/install.log"; exit 1; }

# The tree.
libdir=$(cd "$dest" && find usr -type d -path 'usr/lib*/salvora' | head -1)
programs=(Salvora salvora-cli)
# The tray program loads both libraries; the command-line runner at least the platform one.
declare -A needs=([Salvora]="libVexoFunc.so libPlatform.so" [salvora-cli]="libPlatform.so")
for p in "${programs[@]}"; do
  check "$p instalado" test -x "$dest/usr/bin/$p"
  check "$p acha as bibliotecas pelo run path" runpath_relative "$dest/usr/bin/$p" "\$ORIGIN/../${libdir#usr/}"
  # shellcheck disable=SC2086 # one word per library
  check "$p resolve as bibliotecas na árvore instalada" libs_from_tree "$dest" "$dest/usr/bin/$p" ${needs[$p]}
done
check "bibliotecas na pasta própria" test -n "$libdir" -a -f "$dest/$libdir/libVexoFunc.so" -a -f "$dest/$libdir/libPlatform.so"
check "VexoFunc acha Platform ao lado" libs_from_tree "$dest" "$dest/$libdir/libVexoFunc.so" libPlatform.so
for elf in "${programs[@]/#/$dest/usr/bin/}" "$dest/$libdir"/*.so; do
  check "$(basename "$elf") sem caminho do build no run path" no_build_paths "$elf"
done
check "nenhuma biblioteca fora da pasta própria" test -z "$(find "$dest" -name '*.so*' ! -path "$dest/$libdir/*")"

menu=$dest/usr/share/applications/salvora.desktop
autostart=$dest/etc/xdg/autostart/salvora.desktop
for entry in "$menu" "$autostart"; do
  name=${entry#"$dest"}
  check "$name passa no desktop-file-validate" desktop_valid "$entry"
  check "$name abre o programa instalado" has_line "$entry" "Exec=Salvora"
  check "$name usa o ícone do tema" has_line "$entry" "Icon=salvora"
  check "$name tem as categorias" has_line "$entry" "Categories=Utility;Archiving;"
  check "$name tem nome e comentário" grep -qE '^Comment=.*(ç|ã|á|é)' "$entry"
done
check "a entrada de início automático não está desligada" bash -c "! grep -qE '^(Hidden=true|X-GNOME-Autostart-enabled=false)' '$autostart'"

icons=$dest/usr/share/icons/hicolor
check "ícone escalável instalado" grep -q '<svg' "$icons/scalable/apps/salvora.svg"
for size in 16 22 24 32 48 64 128 256; do
  check "ícone ${size}x${size} com esse tamanho" png_size "$icons/${size}x${size}/apps/salvora.png" "$size"
done

# The manual page: rendered without a warning, naming every command, exit code and variable.
page=$dest/usr/share/man/man1/salvora-cli.1.gz
check "página de manual instalada" test -f "$page"
for locale in C.UTF-8 C; do
  warnings=$(LC_ALL=$locale MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
  check "a página de manual se forma sem avisos ($locale)" test -z "$warnings"
  [[ -z $warnings ]] || echo "$warnings"
done
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null >"$work/man.txt"
check "a página de manual leva a versão $version" grep -qF "Salvora $version" "$work/man.txt"
for word in listar executar verificar historico --help --version ISC_USER ISC_PASSWORD SALVORA_PREFIX \
            XDG_STATE_HOME historico.log cron systemd; do
  check "a página de manual fala de $word" grep -qF -- "$word" "$work/man.txt"
done
for code in 0 1 2 3 4; do
  check "a página de manual explica a saída $code" grep -qE "^ +$code +[[:upper:]]" "$work/man.txt"
done

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$dest/usr/bin/salvora-cli" --version 2>&1)
rc=$?
check "salvora-cli --version instalado termina com 0" test $rc -eq 0
check "salvora-cli --version diz a versão $version" grep -qF "$version" <<<"$out"

# The Debian package.
"$cpack" -G DEB -B "$work/pacote" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1
check "cpack -G DEB termina" test $? -eq 0 || cat "$work/cpack.log"
deb=$(find "$work/pacote" -maxdepth 1 -name '*.deb' | head -1)
check "um pacote .deb" test -n "$deb"
if [[ -n $deb ]]; then
  dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/conteudo.txt"
  for f in /usr/bin/Salvora /usr/share/applications/salvora.desktop /etc/xdg/autostart/salvora.desktop \
           /usr/share/icons/hicolor/scalable/apps/salvora.svg /usr/share/icons/hicolor/16x16/apps/salvora.png \
           /usr/share/icons/hicolor/256x256/apps/salvora.png; do
    check "o pacote tem $f" has_line "$work/conteudo.txt" "$f"
  done
  check "o pacote tem as duas bibliotecas na pasta própria" \
    test "$(grep -cE '^/usr/lib[^/]*(/[^/]+)?/salvora/lib(VexoFunc|Platform)\.so$' "$work/conteudo.txt")" -eq 2
  check "o pacote tem salvora-cli" has_line "$work/conteudo.txt" /usr/bin/salvora-cli
  check "o pacote tem a página de manual" has_line "$work/conteudo.txt" /usr/share/man/man1/salvora-cli.1.gz
  check "o pacote não leva testes nem ferramentas" \
    bash -c "! grep -qE '(_tests|vitrine|renderiza|/include/)' '$work/conteudo.txt'"

  depends=$(dpkg-deb -f "$deb" Depends)
  echo "Depends: $depends"
  for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libc6; do
    check "Depends nomeia $lib" grep -qE "(^|, )$lib( |,|$)" <<<"$depends"
  done
  check "Depends não nomeia as bibliotecas do próprio pacote" bash -c "! grep -qiE 'vexofunc|platform' <<<'$depends'"
  for field in Maintainer Description Section; do
    check "o pacote tem $field" test -n "$(dpkg-deb -f "$deb" "$field")"
  done
  dpkg-deb -e "$deb" "$work/controle"
  check "a entrada de início automático é um conffile" has_line "$work/controle/conffiles" /etc/xdg/autostart/salvora.desktop

  # What dpkg unpacks runs from where it lands.
  dpkg-deb -x "$deb" "$work/desempacotado"
  check "Salvora do pacote resolve as bibliotecas do pacote" libs_from_tree "$work/desempacotado" \
    "$work/desempacotado/usr/bin/Salvora" libVexoFunc.so libPlatform.so
fi

echo "$passed ok, $failed falharam"
[[ $failed -eq 0 ]]
