#!/usr/bin/env bash
# Japanese and Chinese clip text is drawn with a font that has its characters, not as boxes: the
# set-up installs one that fontconfig (which WebKit asks) finds.
set -euo pipefail
failures=0
for sample in "65e5 672c 8a9e:Japanese" "4e2d 6587 5b57:Chinese"; do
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
