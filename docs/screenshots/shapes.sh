#!/usr/bin/env bash
# Writes docs/screenshots/shapes.png: the same moment of "Rubber Duck" (shapes.txt, a few bricks
# taken) at every screen shape the layout is tested on, side by side at one height, each
# labelled with its size. Made by hand after a layout change, not by tests (a few minutes:
# every frame is drawn in software).
#
#   docs/screenshots/shapes.sh [BUILD_DIR]      (default: build/; needs ImageMagick's montage)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build}"
zezod="$build/zezod"
[[ -x "$zezod" ]] || { echo "shapes: $zezod not found; build first (scripts/build)" >&2; exit 1; }
command -v montage >/dev/null || { echo "shapes: montage not found; run scripts/install-deps" >&2; exit 1; }

export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# width height safe-area label
shapes=(
  "360 640 0,0,0,0 360x640"
  "540 960 0,0,0,0 540x960"
  "1080 2340 0,0,0,0 1080x2340"
  "1080 2340 0,120,0,0 1080x2340, 120 px notch"
  "1440 3200 0,0,0,0 1440x3200"
  "1536 2048 0,0,0,0 1536x2048"
  "2048 1536 0,0,0,0 2048x1536"
  "1280 720 0,0,0,0 1280x720"
)
font=()
roboto=/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf
[[ -f "$roboto" ]] && font=(-font "$roboto")
shots=()
for i in "${!shapes[@]}"; do
  read -r w h safe label <<<"${shapes[$i]}"
  shot="$work/$i.png"
  "$zezod" --screenshot "$shot" --level "$root/content/levels/duck.json" --width "$w" --height "$h" \
    --safe-area "$safe" --script "$root/docs/screenshots/shapes.txt" --data-dir "$work/save-$i" --quiet
  if [[ "$safe" != "0,0,0,0" ]]; then
    # Shade the inset, as a notch or a status bar would cover it.
    top="${safe#*,}"; top="${top%%,*}"
    convert "$shot" -fill "#000000a0" -draw "rectangle 0,0 $((w - 1)),$((top - 1))" "$shot"
  fi
  # One height for all, the size written below each.
  montage -label "$label" "$shot" -geometry x480+8+8 -pointsize 18 "${font[@]}" -background "#f4f4f8" "$work/tile-$i.png"
  shots+=("$work/tile-$i.png")
  printf '\r[%d/%d] %s\033[K' "$((i + 1))" "${#shapes[@]}" "$label"
done
printf '\n'
convert "${shots[@]}" -background "#f4f4f8" +append -colors 256 "PNG8:$root/docs/screenshots/shapes.png"
echo "wrote $root/docs/screenshots/shapes.png"
