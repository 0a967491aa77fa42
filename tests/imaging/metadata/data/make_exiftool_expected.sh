#!/bin/sh
# Writes exiftool_expected.csv: the reference values of the shared photo fixtures and of the
# generated files beside this script, as exiftool reads them. Run once when fixtures change;
# the tests only read the table. Needs exiftool and the shared fixtures folder (argument 1,
# default ../shared/fixtures beside the project).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
fixtures=${1:-$(cd "$here/../../../../.." && pwd)/shared/fixtures}
tags="-ExifByteOrder -File:ImageWidth -File:ImageHeight -IFD0:Make -IFD0:Model -IFD0:Software
 -IFD0:ModifyDate -IFD0:Orientation -IFD0:XResolution -IFD0:YResolution -IFD0:ResolutionUnit
 -ExifIFD:ExposureTime -ExifIFD:FNumber -ExifIFD:FocalLength -ExifIFD:ISO
 -ExifIFD:DateTimeOriginal -ExifIFD:ExposureProgram -ExifIFD:MeteringMode -ExifIFD:Flash
 -ExifIFD:ExifImageWidth -ExifIFD:ExifImageHeight -IFD1:Compression -IFD1:ThumbnailOffset
 -IFD1:ThumbnailLength"
{
  echo "# exiftool -csv -n -r $(echo $tags) photos data"
  echo "# (photos = ../shared/fixtures/photos; data = tests/imaging/metadata/data)"
  cd "$fixtures" && exiftool -csv -n -r -ext jpg $tags photos
  cd "$here/.." && exiftool -csv -n -ext jpg $tags data | tail -n +2
} > "$here/exiftool_expected.csv"
