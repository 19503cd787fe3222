#!/bin/bash
# Runs lupdate over the sources into a copy of every .ts and fails when a message is missing
# (lupdate adds it as unfinished), left unfinished, or no longer in the sources (vanished).
# Usage: check-translations.sh LUPDATE WORKDIR
set -euo pipefail
lupdate="$1"
work="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(dirname "$here")"
rm -rf "$work"
mkdir -p "$work"
status=0
for ts in "$here"/marlet_*.ts; do
  copy="$work/$(basename "$ts")"
  cp "$ts" "$copy"
  (cd "$root" && "$lupdate" -silent -recursive -locations none src/gui src/app -ts "$copy")
  # One line per message: context name, then its source text.
  bad="$(python3 - "$copy" <<'PY'
import sys
import xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).getroot().iter("context"):
    name = context.findtext("name")
    for message in context.iter("message"):
        kind = message.find("translation").get("type", "")
        if kind in ("unfinished", "vanished", "obsolete"):
            print(f"{kind}: {name}: {message.findtext('source')!r}")
PY
)"
  if [ -n "$bad" ]; then
    echo "$(basename "$ts") is not current:"
    echo "$bad"
    status=1
  fi
done
if [ $status -ne 0 ]; then
  echo "Update with: lupdate -recursive -locations none -no-obsolete src/gui src/app -ts translations/marlet_de.ts"
  echo "then translate every unfinished message (Qt Linguist, or edit the .ts)."
fi
exit $status
