#!/bin/bash
# Checks the game's pictures in assets/art (or in the directory given as the first argument):
# every SVG must declare the size the game expects (width, height and a viewBox of 0 0 W H),
# render with rsvg-convert to exactly that many pixels, keep to features Qt's SVG renderer
# draws (no filters, masks, clip paths, patterns, CSS, bitmaps, external links; text only in
# the title), and be transparent (sprites) or opaque (background, title). title.jpg must be a
# 1024x768 baseline JPEG that matches what make-title.sh makes from title.svg now.
# Prints one line per file; exits non-zero if anything is wrong.
set -u

here=$(cd "$(dirname "$0")" && pwd)
art=${1:-"$here/../../assets/art"}
art=$(cd "$art" && pwd) || exit 2

for tool in rsvg-convert:librsvg2-bin identify:imagemagick compare:imagemagick; do
    if ! command -v "${tool%%:*}" >/dev/null 2>&1; then
        echo "check-art: '${tool%%:*}' not found; install the Debian package ${tool#*:}" >&2
        exit 2
    fi
done

# name width height kind (sprite: transparent background, opaque: fills its box)
sizes="
unit0.svg 60 66 sprite
unit1.svg 60 65 sprite
plexpl.svg 51 52 sprite
enemy1.svg 50 66 sprite
enemy2.svg 70 61 sprite
enemy3.svg 60 66 sprite
enemy4.svg 105 149 sprite
enemy5.svg 105 149 sprite
enexpl.svg 104 89 sprite
pllaser.svg 5 26 sprite
enlaser.svg 5 26 sprite
enmissile.svg 10 68 sprite
background.svg 1920 1080 opaque
pointer.svg 32 32 sprite
icon.svg 64 64 sprite
title.svg 1024 768 opaque
"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
failed=0

fail() {
    echo "FAIL $1: $2"
    failed=1
}

# attr NAME TAG -> value of NAME="..." in TAG
attr() {
    printf '%s' "$2" | grep -o "[[:space:]]$1=\"[^\"]*\"" | head -n 1 | sed 's/^[^"]*"//; s/"$//'
}

check_svg() {
    local name=$1 w=$2 h=$3 kind=$4 file="$art/$1"
    if [ ! -f "$file" ]; then
        fail "$name" "missing"
        return
    fi
    local root
    root=$(tr '\n\r\t' '   ' <"$file" | grep -o '<svg[^>]*>' | head -n 1)
    local aw ah vb
    aw=$(attr width "$root")
    ah=$(attr height "$root")
    vb=$(attr viewBox "$root" | tr -s ' ,' '  ')
    if [ "$aw" != "$w" ] || [ "$ah" != "$h" ]; then
        fail "$name" "width/height are '$aw'x'$ah', expected ${w}x${h}"
        return
    fi
    if [ "$vb" != "0 0 $w $h" ]; then
        fail "$name" "viewBox is '$vb', expected '0 0 $w $h'"
        return
    fi
    local bad
    bad=$(grep -o -i -E '<(filter|mask|clipPath|pattern|style|image|foreignObject|script)[[:space:]>/]|[[:space:]]style="|[[:space:]](mask|filter|clip-path)="|href="[^#"]' "$file" | head -n 1)
    if [ -z "$bad" ] && [ "$name" != "title.svg" ]; then
        bad=$(grep -o -E '<text[[:space:]>]' "$file" | head -n 1)
    fi
    if [ -n "$bad" ]; then
        fail "$name" "uses '$bad', which the game's SVG renderer does not draw (or is not allowed here)"
        return
    fi
    local png="$tmp/${name%.svg}.png"
    if ! rsvg-convert "$file" -o "$png" 2>"$tmp/err"; then
        fail "$name" "rsvg-convert failed: $(head -n 1 "$tmp/err")"
        return
    fi
    local got opaque
    got=$(identify -format '%wx%h' "$png")
    if [ "$got" != "${w}x${h}" ]; then
        fail "$name" "renders at $got, expected ${w}x${h}"
        return
    fi
    opaque=$(identify -format '%[opaque]' "$png" | tr '[:upper:]' '[:lower:]')
    if [ "$kind" = sprite ] && [ "$opaque" = true ]; then
        fail "$name" "has no transparent pixels; sprites need a transparent background"
        return
    fi
    if [ "$kind" = opaque ] && [ "$opaque" != true ]; then
        fail "$name" "has transparent pixels; it must fill its whole box"
        return
    fi
    echo "ok   $name ${w}x${h}"
}

known=" "
while read -r name w h kind; do
    [ -n "$name" ] || continue
    known="$known$name "
    check_svg "$name" "$w" "$h" "$kind"
done <<<"$sizes"

for file in "$art"/*.svg; do
    [ -e "$file" ] || continue
    name=$(basename "$file")
    case "$known" in
        *" $name "*) ;;
        *) fail "$name" "not a known picture; add its size to check-art.sh" ;;
    esac
done

jpg="$art/title.jpg"
if [ ! -f "$jpg" ]; then
    fail title.jpg "missing; run tools/assets/make-title.sh"
else
    got=$(identify -format '%m %wx%h %[interlace]' "$jpg" 2>/dev/null)
    if [ "$got" != "JPEG 1024x768 None" ]; then
        fail title.jpg "is '$got', expected 'JPEG 1024x768 None' (baseline)"
    elif ! "$here/make-title.sh" "$art/title.svg" "$tmp/title.jpg" >/dev/null 2>"$tmp/err"; then
        fail title.jpg "could not remake it from title.svg: $(head -n 1 "$tmp/err")"
    else
        # Same tools give the same bytes; allow a little for another encoder build.
        diff=$(compare -metric RMSE "$jpg" "$tmp/title.jpg" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        if ! [[ $diff =~ ^[0-9]+(\.[0-9]+)?(e-?[0-9]+)?$ ]]; then
            fail title.jpg "could not compare it with a fresh render: $diff"
        elif awk -v d="$diff" 'BEGIN { exit !(d + 0 <= 0.005) }'; then
            echo "ok   title.jpg 1024x768"
        else
            fail title.jpg "differs from title.svg (RMSE $diff); run tools/assets/make-title.sh"
        fi
    fi
fi

exit $failed
