#!/usr/bin/env bash
# Pictures of every window, taken under Xvfb with a tray host: the main window in its three layout states,
# the schedule dialogs, the add-files dialog in its four views, the folder browse dialog, Msg with one, two and
# five buttons, the progress window, the wait window, the About box, the folder browser and the welcome
# window; and of a test page printed on a CUPS queue of its own.
# Usage: tools/screenshots.sh [output folder] (default screenshots/).
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-screenshots}")
cmake --build build --target salvora_vitrine >/dev/null
tests/app/with-x11.sh build/bin/salvora_vitrine "$out"

# The printed page: the layout test prints it on its own cups-pdf queue and leaves the PDF it got back.
cmake --build build --target impressao_tests >/dev/null
SALVORA_IMPRESSAO_AMOSTRA="$out/impressao.pdf" tests/vexofunc/with-cups.sh build/bin/impressao_tests \
  --gtest_filter='*PageLabelTextAndJustifiedParagraphOnPaper' >/dev/null
pdftoppm -png -r 60 -singlefile "$out/impressao.pdf" "$out/impressao"
rm -f "$out/impressao.pdf"
