#!/usr/bin/env python3
"""Writes the image-request seeds of the skeleton-writers fuzz target (resim_corpus/): skeleton-based
PDFs that are their own source, with hostile /VQKucult sizes, truncated JPEG and Flate data, a
Flate bomb, broken soft masks behind mask placeholders and a progressive JPEG with too many scans.
Uses tests/fixtures/resim/*.jpg and cjpeg (libjpeg-turbo-progs). Run once from this folder; the
outputs are kept in the repository."""
import os
import subprocess
import zlib

KOK = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(KOK, "resim_corpus")
FIX = os.path.join(KOK, "..", "tests", "fixtures", "resim")


class Pdf:
    def __init__(self):
        self.b = bytearray(b"%PDF-1.7\n")
        self.off = {}

    def obj(self, no, body):
        self.off[no] = len(self.b)
        self.b += b"%d 0 obj\n" % no + body + b"\nendobj\n"

    def stream(self, no, d, data):
        self.obj(no, b"<<" + d + b" /Length %d>>\nstream\n" % len(data) + data + b"\nendstream")

    def bitir(self):
        t = len(self.b)
        n = max(self.off) + 1
        s = b"xref\n0 %d\n0000000000 65535 f \n" % n
        for i in range(1, n):
            s += b"%010d 00000 n \n" % self.off[i] if i in self.off else b"0000000000 65535 f \n"
        self.b += s + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (n, t)
        return bytes(self.b)


def belge(akislar):
    """akislar: [(dictionary, data)] as objects 3, 4, ..."""
    p = Pdf()
    p.obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    p.obj(2, b"<< /Type /Pages /Kids [] /Count 0 >>")
    for i, (d, v) in enumerate(akislar):
        p.stream(3 + i, b" " + d, v)
    return p.bitir()


def yaz(ad, veri):
    with open(os.path.join(OUT, ad), "wb") as f:
        f.write(veri)


def oku(ad):
    with open(os.path.join(FIX, ad), "rb") as f:
        return f.read()


def cerceve(j, en, boy):
    j = bytearray(j)
    i = j.index(b"\xff\xc0")
    j[i + 5:i + 9] = bytes([boy >> 8, boy & 255, en >> 8, en & 255])
    return bytes(j)


def cok_taramali(ek):
    ppm = b"P5\n16 16\n255\n" + bytes((x * 7 + y * 3) & 255 for y in range(16) for x in range(16))
    j = subprocess.run(["cjpeg", "-progressive", "-grayscale"], input=ppm, capture_output=True, check=True).stdout
    son = j.rindex(b"\xff\xda")
    return j[:-2] + j[son:-2] * ek + b"\xff\xd9"


def main():
    os.makedirs(OUT, exist_ok=True)
    R = b"/Type /XObject /Subtype /Image /BitsPerComponent 8 "
    rgb = oku("rgb-17x9.jpg")
    ham = bytes(range(256)) * 3
    yaz("kucult-boyutlar.pdf", belge([
        (R + b"/Width 8 /Height 8 /ColorSpace /DeviceCMYK /VQKucult [100000 100000 4]", ham),
        (R + b"/Width 8 /Height 8 /ColorSpace /DeviceGray /VQKucult [-5 10 1]", ham),
        (R + b"/Width 4294967296 /Height 4294967296 /VQKucult [1 1 3]", ham),
        (R + b"/Width 8 /Height 8 /VQKucult [9223372036854775807 9223372036854775807 4]", ham),
        (R + b"/Width 8 /Height 8 /ColorSpace /DeviceGray /VQKucult [0 3 1]", ham),
        (R + b"/Width 8 /Height 8 /ColorSpace /DeviceGray /VQKucult [3 /x 2 1]", ham),
        (R + b"/Width 8 /Height 8 /ColorSpace /DeviceGray /VQKucult [16 16 1]", ham),
    ]))
    yaz("kesik-jpeg.pdf", belge([
        (R + b"/Width 17 /Height 9 /ColorSpace /DeviceRGB /Filter /DCTDecode /VQKucult [8 4 3]", rgb[: len(rgb) // 2]),
        (R + b"/Width 17 /Height 9 /ColorSpace /DeviceRGB /Filter /DCTDecode /VQKucult [8 4 3]",
         cerceve(rgb, 60000, 60000)),
        (R + b"/Width 60000 /Height 60000 /ColorSpace /DeviceRGB /Filter /DCTDecode /VQKucult [8 4 3]",
         cerceve(rgb, 60000, 60000)),
        (R + b"/Width 11 /Height 5 /ColorSpace /DeviceCMYK /Filter /DCTDecode /DecodeParms << /ColorTransform 1 >> "
             b"/VQKucult [5 2 4]", oku("ycck-11x5-adobe.jpg")),
        (R + b"/Width 16 /Height 16 /ColorSpace /DeviceGray /Filter /DCTDecode /VQKucult [8 8 1]", cok_taramali(600)),
    ]))
    gri = bytes((x * 3 + y) & 255 for y in range(20) for x in range(20))
    png = b"".join(b"\x01" + gri[y * 20:(y + 1) * 20] for y in range(19))
    yaz("kesik-flate.pdf", belge([
        (R + b"/Width 20 /Height 20 /ColorSpace /DeviceGray /Filter /FlateDecode /VQKucult [10 10 1]",
         zlib.compress(gri)[:40]),
        (R + b"/Width 20 /Height 20 /ColorSpace /DeviceGray /Filter /FlateDecode "
             b"/DecodeParms << /Predictor 12 /Columns 20 >> /VQKucult [10 10 1]", zlib.compress(png)),
        (R + b"/Width 10 /Height 10 /ColorSpace /DeviceGray /Filter /FlateDecode /VQKucult [5 5 1]",
         zlib.compress(bytes(10_000_000), 9)),
        (b"/Filter /FlateDecode /VQSikistir 3 /Width 100 /Height 100", zlib.compress(bytes(3_000_000), 9)),
        (b"/Filter /FlateDecode /VQSikistir 40", zlib.compress(b"q Q\n" * 500, 1)[:-9]),
    ]))
    # Mask placeholders (objects 3..) naming soft masks in the same file (it is its own source).
    M = b"/Type /XObject /Subtype /Image /ImageMask true /BitsPerComponent 1 /Filter /FlateDecode "
    yaz("bozuk-yumusak-maske.pdf", belge([
        (M + b"/Width 8 /Height 8 /VQAcikMaske [0 8 2]", b"%VQMASKE"),
        (M + b"/Width 4 /Height 4 /VQAcikMaske [0 9 1]", b"%VQMASKE"),
        (M + b"/Width 12 /Height 12 /VQAcikMaske [0 10 3]", b"%VQMASKE"),
        (M + b"/Width 4 /Height 4 /VQAcikMaske [0 11 1]", b"%VQMASKE"),
        (M + b"/Width 4 /Height 4 /VQAcikMaske [0 12 1]", b"%VQMASKE"),
        (b"/Width 4 /Height 4 /Filter /FlateDecode /DecodeParms << /Predictor 13 /Columns 4 >>",
         zlib.compress(b"\x09abcd" * 4)),
        (b"/Width 4 /Height 4 /BitsPerComponent 16 /Filter /FlateDecode", zlib.compress(bytes(20))),
        (b"/Width 4 /Height 4 /BitsPerComponent 1 /Decode [1 0 5]", b"\xf0\x0f\xf0\x0f"),
        (b"/Width 4 /Height 4 /BitsPerComponent 3", b"\xff" * 16),
        (b"/Width 4 /Height 4 /Filter /DCTDecode", oku("gri-13x7.jpg")),
    ]))


if __name__ == "__main__":
    main()
