#!/usr/bin/env python3
"""Writes the seed corpus of the PDF opening fuzz target (pdf_ac_corpus/): small PDFs with
classic tables, incremental updates, cross-reference and object streams (made by qpdf), and a
few damaged ones. Run once from this folder; the outputs are kept in the repository."""
import os
import subprocess
import tempfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pdf_ac_corpus")


class Pdf:
    def __init__(self, head=b"%PDF-1.7\n"):
        self.b = bytearray(head)
        self.off = {}

    def obj(self, no, body, gen=0):
        self.off[no] = (len(self.b), gen)
        self.b += b"%d %d obj\n" % (no, gen) + body + b"\nendobj\n"

    def stream(self, no, d, data):
        self.obj(no, b"<<" + d + b" /Length %d>>\nstream\n" % len(data) + data + b"\nendstream")

    def table(self, trailer, only=None):
        t = len(self.b)
        nums = sorted(self.off if only is None else only)
        s = b"xref\n0 1\n0000000000 65535 f \n"
        for n in nums:
            o, g = self.off[n]
            s += b"%d 1\n%010d %05d n \n" % (n, o, g)
        self.b += s + b"trailer\n<<" + trailer + b">>\nstartxref\n%d\n%%%%EOF\n" % t
        return t


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(bytes(data))


def base():
    p = Pdf()
    p.obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    p.obj(2, b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>")
    p.obj(3, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>")
    p.stream(4, b" /Filter /FlateDecode", zlib.compress(b"BT /F1 12 Tf 72 720 Td (Merhaba) Tj ET"))
    p.stream(5, b" /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 3 >>",
             zlib.compress(b"\x02\x01\x02\x03\x02\x01\x01\x01"))
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    p = base()
    t1 = p.table(b"/Size 6 /Root 1 0 R /Info 1 0 R")
    write("klasik.pdf", p.b)
    p.obj(4, b"(guncel)")
    p.table(b"/Size 6 /Root 1 0 R /Prev %d" % t1, only=[4])
    write("artimli.pdf", p.b)
    q = base()
    q.table(b"/Size 6 /Root 1 0 R /Prev 9")
    write("bozuk-prev.pdf", q.b)
    r = base()
    r.b += b"trailer\n<< /Root 1 0 R >>\nstartxref\n99999\n%%EOF\n"
    write("startxref-bozuk.pdf", r.b)
    s = base()
    s.obj(6, b"<< /Type /ObjStm /N 2 /First 8 /Length 20 >>\nstream\n7 0 8 3 (a) [1 2]\nendstream")
    s.table(b"/Size 7 /Root 1 0 R")
    write("nesne-akisi-elle.pdf", s.b)
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(d, "k.pdf")
        with open(src, "wb") as f:
            f.write(bytes(base().b) + b"")
        pp = base()
        pp.table(b"/Size 6 /Root 1 0 R")
        with open(src, "wb") as f:
            f.write(bytes(pp.b))
        out = os.path.join(d, "o.pdf")
        subprocess.run(["qpdf", "--object-streams=generate", "--compress-streams=y", src, out], check=False)
        with open(out, "rb") as f:
            data = f.read()
        write("xref-akisi-qpdf.pdf", data)
    write("w-sifir.pdf", b"%PDF-1.5\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"
          b"2 0 obj\n<< /Type /XRef /W [0 0 0] /Size 999999999 /Length 0 >>\nstream\n\nendstream\nendobj\n"
          b"startxref\n45\n%%EOF\n")
    write("kisa.pdf", b"%PDF-")


if __name__ == "__main__":
    main()
