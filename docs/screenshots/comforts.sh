#!/usr/bin/env bash
# Makes hint.png, map.png and record.png: a hint; the level map after two levels were won;
# the win panel of a second, quicker play of a level, beside the first play's record.
#   docs/screenshots/comforts.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
zezod="${1:-$here/../../build}/zezod"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null
shot() { "$zezod" --data-dir "$data" --width 540 --height 960 --quiet "$@"; }

shot --level 1 --screenshot "$here/hint.png" --script "$here/hint.txt"
rm -rf "$data"/*
# Two levels won (the first slowly, so that the replay below beats its time), then the map.
printf 'wait 20\nautoplay\n' > "$data/slow.txt"
shot --headless --level 1 --script "$data/slow.txt"
shot --headless --level 2 --autoplay
printf 'wait 0.5\nbutton map\nwait 0.5\n' > "$data/map.txt"
shot --level 3 --screenshot "$here/map.png" --script "$data/map.txt"
# Level 1 again: quicker than its record.
printf 'autoplay\nwait 3\n' > "$data/again.txt"
shot --level 1 --screenshot "$here/record.png" --script "$data/again.txt"
