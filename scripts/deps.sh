#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing the game need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-qpa-plugins libgl-dev libpulse-dev libmpg123-dev libxcb1-dev
  libsdl2-dev
  gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xdotool x11-utils xclip openbox imagemagick librsvg2-bin pulseaudio pulseaudio-utils
  tesseract-ocr tesseract-ocr-eng ngircd nginx-light python3
  dpkg-dev file desktop-file-utils appstream debootstrap groff-base man-db
  iproute2 # network namespaces and veth pairs for the vanished-peer tests
  # Wayland: the platform plugin, the pointer lock's protocols, and the desktops the dialogs are tested under
  qt6-wayland qt6-base-private-dev libwayland-dev libwayland-bin wayland-protocols sway wtype grim i3-wm icewm
)
if [ "${1:-}" = "--runtime-only" ]; then
  packages=(build-essential cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev
    qt6-svg-dev qt6-qpa-plugins libgl-dev libpulse-dev libmpg123-dev libxcb1-dev libsdl2-dev gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
    libgtest-dev libbenchmark-dev)
fi

# InspIRCd for the lobby tests: its package conflicts with ngircd's, so it is downloaded and
# unpacked into build/inspircd rather than installed (tests/servers/inspircd.sh runs it there).
if [ "${1:-}" != "--runtime-only" ]; then
  "$(dirname "$0")/../tests/servers/inspircd.sh" fetch ||
    echo "InspIRCd could not be fetched: the lobby tests against it will fail" >&2
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
