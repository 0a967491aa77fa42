#!/usr/bin/env bash
# Writes exif_ids.txt: for each photo, the tag numbers exiftool lists in IFD0 and the Exif IFD.
set -euo pipefail
photos=${1:-/work/shared/fixtures/photos}
for f in Canon_40D.jpg Nikon_D70.jpg Sony_HDR-HC3.jpg Fujifilm_FinePix_E500.jpg; do
  ids=$(exiftool -s -G1 -D -IFD0:all -ExifIFD:all "$photos/$f" | awk '{print $2}' | sort -n | uniq | tr '\n' ' ')
  echo "$f $ids"
done > "$(dirname "$0")/exif_ids.txt"
