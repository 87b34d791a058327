#!/bin/sh
# Renders the title screen picture: assets/art/title.svg -> assets/art/title.jpg
# (1024x768, baseline JPEG, quality 90). Optional arguments: SVG [JPG] to use other paths.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
art=$(cd "$here/../../assets/art" && pwd)
svg=${1:-"$art/title.svg"}
jpg=${2:-"$art/title.jpg"}
width=1024
height=768

need() {
    if ! command -v "$1" >/dev/null 2>&1; then
        echo "make-title: '$1' not found; install the Debian package $2 (apt-get install $2)" >&2
        exit 1
    fi
}
need rsvg-convert librsvg2-bin
need convert imagemagick
need identify imagemagick

if [ ! -f "$svg" ]; then
    echo "make-title: no such file: $svg" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM

rsvg-convert -w "$width" -h "$height" -b black "$svg" -o "$tmp/title.png"
convert "$tmp/title.png" -alpha off -colorspace sRGB -strip \
    -interlace none -sampling-factor 2x2 -quality 90 "jpeg:$tmp/title.jpg"

got=$(identify -format '%m %wx%h %[interlace]' "$tmp/title.jpg")
if [ "$got" != "JPEG ${width}x${height} None" ]; then
    echo "make-title: unexpected result ($got), expected JPEG ${width}x${height} baseline" >&2
    exit 1
fi

mv "$tmp/title.jpg" "$jpg"
echo "make-title: wrote $jpg (${width}x${height})"
