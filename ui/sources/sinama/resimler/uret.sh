#!/bin/sh
# Makes the image fixtures of the image intake tests once (Debian 12: imagemagick 8:6.9.11.60,
# libtiff-tools 4.5.0). The tests read the committed files; nothing runs this at test time.
# Every picture is white with a red block in its upright top-left corner and a blue block in its
# upright bottom-right corner, so a render shows whether it stands upright.
set -eu
cd "$(dirname "$0")"
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT

# Upright pictures: landscape 300 × 200 and portrait 200 × 300.
convert -size 300x200 xc:white -fill red -draw 'rectangle 0,0 59,39' -fill blue -draw 'rectangle 240,160 299,199' "$t/yatay.png"
convert -size 200x300 xc:white -fill red -draw 'rectangle 0,0 39,59' -fill blue -draw 'rectangle 160,240 199,299' "$t/dikey.png"

# yon-N.jpg: stored so that EXIF orientation N shows the upright picture; JFIF 30 dpi.
# Orientations 1-4 show the landscape picture, 5-8 the portrait one.
# ImageMagick writes no EXIF block of its own, so a minimal one (big-endian, one entry: tag 274)
# goes in right after SOI.
yap() { # N upright-file transform
  convert "$t/$2" $3 -strip -density 30 -units PixelsPerInch -quality 60 "$t/yon.jpg"
  python3 -c 'import struct,sys
j=open(sys.argv[1],"rb").read(); n=int(sys.argv[2])
tiff=b"MM\0*"+struct.pack(">IH",8,1)+struct.pack(">HHIHH",274,3,1,n,0)+struct.pack(">I",0)
app1=b"Exif\0\0"+tiff
open(sys.argv[3],"wb").write(j[:2]+b"\xff\xe1"+struct.pack(">H",len(app1)+2)+app1+j[2:])' "$t/yon.jpg" "$1" "yon-$1.jpg"
}
yap 1 yatay.png ''
yap 2 yatay.png '-flop'
yap 3 yatay.png '-rotate 180'
yap 4 yatay.png '-flip'
yap 5 dikey.png '-transpose'
yap 6 dikey.png '-rotate -90'
yap 7 dikey.png '-transverse'
yap 8 dikey.png '-rotate 90'

# A PNG of 300 × 200 at 11,811 pixels per metre (pHYs): 299.9994 dpi.
convert "$t/yatay.png" -density 118.11 -units PixelsPerCentimeter -define png:exclude-chunks=date,time,tEXt,zTXt,iTXt,bKGD etiket.png

# A CMYK JPEG (libjpeg writes the Adobe segment for CMYK; the tests cut it out for the other case).
convert -size 16x16 xc:'cmyk(0,255,255,0)' -colorspace CMYK -strip -quality 80 cmyk.jpg

# A 16-bit CMYK TIFF.
convert -size 8x8 xc:'cmyk(0,65535,65535,0)' -colorspace CMYK -depth 16 -compress none -strip cmyk16.tif

# Two images and a thumbnail: 300 × 200 RGB at 150 dpi (deflate), a 96 × 64 thumbnail (deflate)
# (NewSubfileType 1) and 200 × 200 grey at 100 dpi (LZW).
convert "$t/yatay.png" -strip -type TrueColor -depth 8 -density 150 -units PixelsPerInch -compress zip "$t/a.tif"
convert "$t/yatay.png" -strip -resize 96x64 -type TrueColor -depth 8 -compress zip "$t/k.tif"
convert -size 200x200 xc:white -fill black -draw 'rectangle 0,0 49,49' -strip -type Grayscale -depth 8 -density 100 -units PixelsPerInch -compress lzw "$t/b.tif"
tiffcp "$t/a.tif" "$t/k.tif" "$t/b.tif" iki-resim.tif
tiffset -d 1 -s 254 1 iki-resim.tif
