#!/usr/bin/env bash
# Installs what is missing, builds Salvora and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DSALVORA_BUILD_TESTS=OFF -DSALVORA_BUILD_BENCH=OFF
cmake --build build-release
if [[ -x build-release/bin/Salvora ]]; then
  exec build-release/bin/Salvora "$@"
fi
echo "A construção terminou sem gerar build-release/bin/Salvora; veja as mensagens acima." >&2
exit 1
