#!/usr/bin/env bash
# The page's languages and clip text in the common scripts are drawn with a font that has their
# characters, not as boxes: the set-up installs fonts that fontconfig (which WebKit asks) finds.
set -euo pipefail
failures=0
for sample in "65e5 672c 8a9e:Japanese" "4e2d 6587 5b57:Chinese" "d55c ad6d c5b4:Korean" \
  "0939 093f 0928 094d 0926 0940:Hindi" "0639 0631 0628 064a:Arabic" "12a0 121b 122d 129b:Amharic" \
  "0440 0443 0441:Russian"; do
  chars="${sample%%:*}"
  families="$(fc-list ":charset=$chars" family)"
  if [ -z "$families" ]; then
    echo "FAIL no font has the ${sample##*:} characters U+${chars// /, U+}"
    failures=$((failures + 1))
  else
    echo "ok   ${sample##*:}: $(echo "$families" | head -1)"
  fi
done
exit "$failures"
