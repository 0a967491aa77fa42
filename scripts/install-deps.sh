#!/usr/bin/env bash
# Installs what building, testing and running Quiltbook need; does nothing when all is present.
# With --bench it also installs the peer tools the benchmarks compare against.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  clang libclang-rt-14-dev lld
  qt6-base-dev libqt6svg6 qt6-image-formats-plugins qt6-translations-l10n
  libjpeg62-turbo-dev zlib1g-dev libpng-dev libgif-dev libzip-dev libtiff-dev libtiff-tools
  libc-l10n libcurl4-openssl-dev libharfbuzz-dev libfreetype-dev libfontconfig-dev libssl-dev libfribidi-dev
  fonts-ipaexfont-gothic fonts-ipafont-gothic fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji
  xvfb xauth x11-apps x11-utils openbox xdotool
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  qpdf poppler-utils unzip libxml2-utils libimage-exiftool-perl imagemagick libjpeg-turbo-progs
  default-jre-headless libpdfbox2-java libactivation-java libjaxb-api-java
)
if [ "${1:-}" = "--bench" ]; then
  PACKAGES+=(libvips-tools exiv2 libpugixml-dev valgrind img2pdf curl python3-xlrd python3-xlwt python3-openpyxl)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
