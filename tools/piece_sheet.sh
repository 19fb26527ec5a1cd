#!/usr/bin/env bash
# Renders a contact sheet of every piece set on light and dark squares, for
# looking at the sets side by side. Needs librsvg2-bin and imagemagick.
# Usage: piece_sheet.sh <size in px> <out.png> [set folder ...]
set -euo pipefail
size="$1"; out="$2"; shift 2
root="$(cd "$(dirname "$0")/.." && pwd)/assets/pieces"
tmp="$(mktemp -d)"; trap 'rm -rf "$tmp"' EXIT
if [ $# -eq 0 ]; then mapfile -t sets < <(ls "$root"); else sets=("$@"); fi
rows=()
i=0
for set in "${sets[@]}"; do
  tiles=()
  n=0
  for c in w b; do
    for p in K Q R B N P; do
      sq=$([ $(((n + i) % 2)) -eq 0 ] && echo '#eeeed2' || echo '#769656')
      rsvg-convert -w "$size" -h "$size" "$root/$set/$c$p.svg" -o "$tmp/p.png"
      /usr/bin/convert -size "${size}x${size}" "xc:$sq" "$tmp/p.png" -composite "$tmp/t$n.png"
      tiles+=("$tmp/t$n.png"); n=$((n + 1))
    done
  done
  # Each piece once more on the other square colour.
  for c in w b; do
    for p in K Q R B N P; do
      sq=$([ $(((n + i) % 2)) -eq 0 ] && echo '#eeeed2' || echo '#769656')
      rsvg-convert -w "$size" -h "$size" "$root/$set/$c$p.svg" -o "$tmp/p.png"
      /usr/bin/convert -size "${size}x${size}" "xc:$sq" "$tmp/p.png" -composite "$tmp/t$n.png"
      tiles+=("$tmp/t$n.png"); n=$((n + 1))
    done
  done
  /usr/bin/convert "${tiles[@]:0:6}" "${tiles[@]:12:6}" +append "$tmp/a.png"
  /usr/bin/convert "${tiles[@]:6:6}" "${tiles[@]:18:6}" +append "$tmp/b.png"
  /usr/bin/convert "$tmp/a.png" "$tmp/b.png" -append -background white -gravity west \
    -splice 150x0 -pointsize 13 -annotate +4+0 "$set" "$tmp/row$i.png"
  rows+=("$tmp/row$i.png"); i=$((i + 1))
done
/usr/bin/convert "${rows[@]}" -append "$out"
