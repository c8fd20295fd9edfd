#!/usr/bin/env bash
# Installs whatever Quillary needs to build, run and test on Debian/Ubuntu, then
# configures and builds a Release build into build/. Sourced by run.sh and test.sh.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-svg-dev
  libqt6sql6-sqlite
  qt6-translations-l10n libgl-dev libfreetype-dev libfontconfig-dev fontconfig libicu-dev
  libharfbuzz-dev poppler-utils
  python3 python3-fonttools
  fonts-dejavu-core fonts-wqy-zenhei
  xvfb xauth xcompmgr x11-utils imagemagick
  desktop-file-utils appstream dpkg-dev file jwm
  at-spi2-core python3-pyatspi dbus
)

source "$(dirname "${BASH_SOURCE[0]}")/packages.sh"
install_missing "${packages[@]}"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build" --parallel
