#!/usr/bin/env bash
# Pictures of every window, taken under Xvfb with a tray host: the main window in its three layout states,
# the schedule dialogs, the add-files dialog in its four views, the folder browse dialog, Msg with one, two and five buttons, the
# progress window, the wait window, the About box, the folder browser and the welcome window.
# Usage: tools/screenshots.sh [output folder] (default screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
cmake --build build --target salvora_vitrine >/dev/null
tests/app/with-x11.sh build/bin/salvora_vitrine "$out"
