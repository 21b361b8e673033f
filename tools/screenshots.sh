#!/usr/bin/env bash
# Pictures of the main window in its three layout states, of the schedule dialogs, of Msg with one, two and five buttons, of the
# progress window and of the wait window, taken under Xvfb with a tray host. Usage: tools/screenshots.sh [output folder] (default screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
cmake --build build --target salvora_vitrine >/dev/null
tests/app/with-x11.sh build/bin/salvora_vitrine "$out"
