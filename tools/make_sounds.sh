#!/usr/bin/env bash
# Synthesises the seven sound effects into assets/sounds/.
# Needs sox, vorbis-tools (oggenc) and lame.
set -euo pipefail

out="$(cd "$(dirname "$0")/.." && pwd)/assets/sounds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$out"

rate=44100
s() { sox -q -G -n -r "$rate" -c 1 -b 16 "$@"; }

# A wooden knock: a short band-passed noise burst over a quickly dying
# resonance, so it reads as a piece set down rather than a beep.
knock() { # out.wav body-hz noise-centre-hz length
  local f="$1" body="$2" centre="$3" len="$4"
  s "$tmp/n.wav" synth "$len" pinknoise band "$centre" "$((centre / 2))" fade q 0.001 "$len" "$(echo "$len - 0.004" | bc -l)"
  s "$tmp/b.wav" synth "$len" sine "$body" sine "$((body * 5 / 2))" remix 1v0.5,2v0.5 fade q 0.001 "$len" "$(echo "$len - 0.002" | bc -l)"
  sox -q -G -m -v 0.9 "$tmp/n.wav" -v 0.7 "$tmp/b.wav" "$tmp/k.wav"
  # A logarithmic fade keeps the attack and kills the tail quickly.
  sox -q "$tmp/k.wav" "$f" fade l 0 "$len" "$(echo "$len * 0.9" | bc -l)"
}

tone() { # out.wav length type freq [fade-out]
  local f="$1" len="$2" type="$3" freq="$4" fo="${5:-$2}"
  s "$f" synth "$len" "$type" "$freq" fade h 0.01 "$len" "$fo"
}

finish() { # in.wav name (no extension) kind
  local in="$1" name="$2" kind="$3"
  local wav="$tmp/final-$name.wav"
  # Peak at -1.5 dB leaves the lossy encoders room so the decoded file never clips.
  sox -q "$in" "$wav" gain -6 highpass 60 lowpass 7000 gain -n -1.5 pad 0 0.02
  case "$kind" in
    ogg) oggenc -Q --serial 1 -q 5 -o "$out/$name.ogg" "$wav" ;;
    mp3) lame --quiet --noreplaygain -b 128 "$wav" "$out/$name.mp3" ;;
  esac
}

# Move: one light knock.
knock "$tmp/move.wav" 420 1800 0.11
finish "$tmp/move.wav" 1piece ogg

# Two pieces: two knocks in quick succession, the second lower.
knock "$tmp/k1.wav" 460 2000 0.09
knock "$tmp/k2.wav" 330 1400 0.10
sox -q "$tmp/k1.wav" "$tmp/k1p.wav" pad 0 0.05
sox -q "$tmp/k1p.wav" "$tmp/k2.wav" "$tmp/two.wav"
finish "$tmp/two.wav" 2pieces ogg

# Capture: a heavier, lower knock with a little rattle after it.
knock "$tmp/c1.wav" 250 1000 0.16
knock "$tmp/c2.wav" 520 2400 0.06
sox -q "$tmp/c2.wav" -p pad 0.035 0 | sox -q -G -m -v 1.0 "$tmp/c1.wav" -v 0.35 - "$tmp/cap.wav"
finish "$tmp/cap.wav" capture mp3

# Check: two soft tones, high then lower.
tone "$tmp/t1.wav" 0.14 sine 988 0.08
tone "$tmp/t2.wav" 0.22 sine 740 0.18
sox -q "$tmp/t1.wav" "$tmp/t2.wav" "$tmp/check.wav"
finish "$tmp/check.wav" check mp3

# Checkmate: a rising C major arpeggio that rings out as a chord.
s "$tmp/m1.wav" synth 0.66 pluck C4 gain -3 fade q 0.005 0.66 0.45
s "$tmp/m2.wav" synth 0.58 pluck E4 gain -3 fade q 0.005 0.58 0.4 pad 0.07 0
s "$tmp/m3.wav" synth 0.52 pluck G4 gain -3 fade q 0.005 0.52 0.36 pad 0.14 0
s "$tmp/m4.wav" synth 0.45 pluck C5 gain -3 fade q 0.005 0.45 0.32 pad 0.21 0
sox -q -G -m "$tmp/m1.wav" "$tmp/m2.wav" "$tmp/m3.wav" "$tmp/m4.wav" "$tmp/mate.wav"
finish "$tmp/mate.wav" checkmate mp3

# Illegal: a short low buzz, softened so it is not harsh.
s "$tmp/buzz.wav" synth 0.28 square 110 square 113 remix 1v0.5,2v0.5 lowpass 900 fade q 0.01 0.28 0.06
finish "$tmp/buzz.wav" illegal mp3

# Promotion: a quick rising figure of four plucked notes.
s "$tmp/p1.wav" synth 0.12 pluck G4 gain -3 fade q 0.003 0.12 0.05
s "$tmp/p2.wav" synth 0.12 pluck C5 gain -3 fade q 0.003 0.12 0.05
s "$tmp/p3.wav" synth 0.12 pluck E5 gain -3 fade q 0.003 0.12 0.05
s "$tmp/p4.wav" synth 0.28 pluck G5 gain -3 fade q 0.003 0.28 0.2
sox -q "$tmp/p1.wav" "$tmp/p2.wav" "$tmp/p3.wav" "$tmp/p4.wav" "$tmp/promo.wav"
finish "$tmp/promo.wav" promote mp3
