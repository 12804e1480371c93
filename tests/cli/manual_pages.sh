#!/usr/bin/env bash
# The manual pages, English and Chinese, as man shows them: no warning from
# groff at the usual width nor at a narrow one (a Chinese line that cannot be
# broken, an unknown macro, a bad escape).
# Usage: manual_pages.sh PAGE...
set -euo pipefail
status=0
for page in "$@"; do
  for width in 80 60; do
    warnings=$(LANG=C.UTF-8 LC_ALL=C.UTF-8 MANWIDTH=$width man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
    if [[ -n "$warnings" ]]; then
      echo "$page at $width columns:" >&2
      echo "$warnings" >&2
      status=1
    fi
  done
done
exit $status
