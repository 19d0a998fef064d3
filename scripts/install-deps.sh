#!/usr/bin/env bash
# Installs every Debian package the build, the programs and the tests need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ pkg-config git \
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libqt6sql6-sqlite libqt6sql6-odbc \
  qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev qt6-tools-dev qt6-tools-dev-tools \
  qt6-translations-l10n qt6-l10n-tools \
  libsqlite3-dev unixodbc unixodbc-dev tdsodbc libsodium-dev \
  libxlsxwriter-dev libfreexl-dev libminizip-dev libshp-dev libzint-dev libjpeg62-turbo-dev libcups2-dev \
  libgtest-dev libgmock-dev libbenchmark-dev \
  clang-format \
  espeak-ng fonts-wqy-microhei adwaita-icon-theme xvfb xauth socat poppler-utils unzip x11-apps imagemagick >/dev/null
