#!/bin/sh
# Makes the program's built-in CMYK output profile from the FOGRA39 characterisation data that
# Debian's icc-profiles-free ships, with Argyll's colprof. Run by hand; the build never runs it and
# the result is committed (ui/public/icc/FOGRA39L_argyll.icc).
#   apt-get install --no-install-recommends argyll icc-profiles-free
# Made with icc-profiles-free 2.0.1+dfsg-1.1 and argyll 2.3.1+repack-1.1+b1 (Debian 12).
set -eu
kok=$(cd "$(dirname "$0")/../.." && pwd)
gecici=$(mktemp -d)
trap 'rm -rf "$gecici"' EXIT
cp /usr/share/color/icc/FOGRA39L.ti3 "$gecici/FOGRA39L.ti3"
# -qm medium quality, -kr a K curve made for a "prtr" output, total ink limit 330 %, black 95 %;
# -D sets the description the program shows as the profile's name.
( cd "$gecici" && colprof -v -qm -kr -l330 -L95 -D "FOGRA39L (Argyll colprof)" \
    -C "Made from FOGRA39L.ti3 (icc-profiles-free, Zlib licence)" FOGRA39L )
cp "$gecici/FOGRA39L.icc" "$kok/ui/public/icc/FOGRA39L_argyll.icc"
echo "$kok/ui/public/icc/FOGRA39L_argyll.icc"
