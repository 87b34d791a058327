#!/bin/sh
# Makes every voice recording in assets/sound (conversation lines, the level 2 radio call, death
# cries, enemy taunts) with voices.py: speech from espeak-ng, radio sound from sox. The
# conversation texts come from assets/levels/campaign.lvl. Optional arguments: names of single
# recordings to remake, e.g. "3-2 die calls/1". The output does not change from run to run.
set -eu

here=$(cd "$(dirname "$0")" && pwd)

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "make-sounds: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
        exit 1
    fi
}
need python3 python3
need espeak-ng espeak-ng
need sox sox
need soxi sox

exec python3 "$here/voices.py" "$@"
