import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import bwipjs from 'bwip-js/browser';
import { afterAll, describe, expect, it } from 'vitest';
import {
  BarkodHatasi,
  barkodDikdortgenleri,
  barkodHatasiniCevir,
  barkodKutuphanesi,
  barkodPaketiniAc,
  barkodPaketle,
  barkodUret,
  barkodYerlesimi,
  type BarkodCizimi,
  type HamCizici,
  type HamSonuc,
} from './barkod';
import { ECI_ALAN_TURLERI, barkodGruplari, barkodTuru, barkodTurleri, gecerliBarkodTuru, sessizBolge } from './barkodTurleri';

const ham = await barkodKutuphanesi();

describe('symbology table', () => {
  it('holds 50 symbologies in five groups, every id known to the encoder', () => {
    expect(barkodTurleri).toHaveLength(50);
    expect(barkodGruplari.map((g) => g.id)).toEqual(['linear', 'product', 'pharma', 'matrix', 'postal']);
    const bilinen = new Set((bwipjs as unknown as { symbolList: { bcid: string }[] }).symbolList.map((s) => s.bcid));
    expect(barkodTurleri.filter((t) => !bilinen.has(t.id)).map((t) => t.id)).toEqual([]);
    expect(new Set(barkodTurleri.map((t) => t.id)).size).toBe(50);
  });

  it('falls back to Code 128 for an unknown id', () => {
    expect(barkodTuru('yok').id).toBe('code128');
    expect(gecerliBarkodTuru('yok')).toBe('code128');
    expect(gecerliBarkodTuru(7)).toBe('code128');
    expect(gecerliBarkodTuru('azteccode')).toBe('azteccode');
  });

  it.each(barkodTurleri.map((t) => [t.id, t.ornek] as const))('%s draws its sample', (id, ornek) => {
    const c = barkodUret(id, ornek, ham);
    expect(c.rects.length).toBeGreaterThan(0);
    expect(c.twoD).toBe(barkodTuru(id).ikiBoyutlu);
    expect(c.width).toBeGreaterThan(0);
    expect(c.height).toBeGreaterThan(0);
    for (const r of c.rects) {
      expect(r.w).toBeGreaterThan(0);
      expect(r.h).toBeGreaterThan(0);
      expect(r.x + r.w).toBeLessThanOrEqual(c.width + 1e-9);
      expect(r.y + r.h).toBeLessThanOrEqual(c.height + 1e-9);
    }
  });
});

describe('barkodUret', () => {
  it('refuses a blank value', () => {
    for (const t of ['', '   ', '\t\n']) expect(() => barkodUret('code128', t, ham)).toThrow(new BarkodHatasi('Barkod içeriği boş.'));
  });

  it('names a wrong EAN-13 check digit with the label and the hint', () => {
    expect(() => barkodUret('ean13', '8690504001471', ham)).toThrow(
      'EAN-13: kontrol hanesi tutmuyor. Ürün barkodu: 12 hane (13. hane hesaplanır).',
    );
  });

  it('gives a 21-module QR code its quiet zone of 4: 29 × 29', () => {
    const c = barkodUret('qrcode', 'VelmarQuin', ham);
    expect([c.width, c.height, c.quiet]).toEqual([29, 29, 4]);
    expect(Math.min(...c.rects.map((r) => r.x))).toBe(4);
    expect(Math.max(...c.rects.map((r) => r.x + r.w))).toBe(25);
    // Dark runs of a row are merged: the finder pattern's top row is one rectangle of 7.
    expect(c.rects.find((r) => r.y === 4 && r.x === 4)?.w).toBe(7);
  });

  it('leaves an Aztec code without quiet zone and gives a DataMatrix one module', () => {
    const a = barkodUret('azteccode', 'VelmarQuin', ham);
    expect(a.quiet).toBe(0);
    expect(Math.min(...a.rects.map((r) => r.x))).toBe(0);
    const d = barkodUret('datamatrix', 'VelmarQuin', ham);
    expect(d.quiet).toBe(1);
    expect(Math.min(...d.rects.map((r) => r.y))).toBe(1);
    expect(d.width - Math.max(...d.rects.map((r) => r.x + r.w))).toBe(1);
    expect([sessizBolge('microqrcode'), sessizBolge('pdf417'), sessizBolge('gs1qrcode'), sessizBolge('code128')]).toEqual([2, 2, 4, 10]);
  });

  it('starts linear bars after 10 modules and measures y from the top', () => {
    const c = barkodUret('code128', 'ABC', ham);
    expect(c.rects[0].x).toBe(10);
    expect(c.width - Math.max(...c.rects.map((r) => r.x + r.w))).toBe(10);
    const iki = barkodDikdortgenleri('pharmacode2', { sbs: [1, 1, 1], bhs: [2, 1], bbs: [0, 1] });
    expect(iki.height).toBe(2);
    expect(iki.rects).toEqual([
      { x: 10, y: 0, w: 1, h: 2 },
      { x: 12, y: 0, w: 1, h: 1 },
    ]);
  });

  it('stretches each stored row of a stacked symbol over its repeats', () => {
    const c = barkodDikdortgenleri('pdf417', { pixs: [1, 0, 1, 1, 1, 0], pixx: 3, pixy: 6 });
    expect([c.width, c.height]).toEqual([7, 10]);
    expect(c.rects).toEqual([
      { x: 2, y: 2, w: 1, h: 3 },
      { x: 4, y: 2, w: 1, h: 3 },
      { x: 2, y: 5, w: 2, h: 3 },
    ]);
    const p = barkodUret('pdf417', 'VelmarQuin 123', ham);
    expect(new Set(p.rects.map((r) => r.h)).size).toBe(1);
    expect(p.rects[0].h).toBeGreaterThan(1);
    expect(() => barkodDikdortgenleri('pdf417', { pixs: [1, 0, 1, 1], pixx: 3, pixy: 6 })).toThrow('Barkod çizimi okunamadı.');
  });

  it('turns unreadable or empty encoder output into fixed sentences', () => {
    const sahte = (s: unknown): HamCizici => () => s as never;
    expect(() => barkodUret('qrcode', 'x', sahte([{ sbs: [1] }]))).toThrow('Barkod çizimi okunamadı.');
    expect(() => barkodUret('qrcode', 'x', sahte([{ pixs: [0, 0, 0, 0], pixx: 2, pixy: 2 }]))).toThrow('Barkod çizimi boş.');
    expect(() => barkodUret('code128', 'x', sahte([{ sbs: [] }]))).toThrow('Barkod çizimi okunamadı.');
    expect(() => barkodUret('code128', 'x', sahte([]))).toThrow('Code 128 üretilemedi: boş çıktı Harf ve rakam; en yaygın çizgili barkod.');
  });
});

describe('barkodHatasiniCevir', () => {
  const H = (id: string) => barkodTuru(id).ipucu;
  it.each([
    ['ean13', 'bwipp.ean13badCheckDigit#6915: Incorrect EAN-13 check digit provided', `EAN-13: kontrol hanesi tutmuyor. ${H('ean13')}`],
    ['ean8', 'bwipp.ean8badCharacter: EAN-8 must contain only digits', `EAN-8: yalnız rakam kabul eder. ${H('ean8')}`],
    ['postnet', 'must be NUMERIC', `POSTNET: yalnız rakam kabul eder. ${H('postnet')}`],
    ['qrcode', 'bwipp.qrcodeInputTooLong#27120: The input data is too long', 'QR kod: veri sığmıyor, daha kısa bir içerik ver.'],
    ['datamatrix', 'invalid length', 'DataMatrix: veri sığmıyor, daha kısa bir içerik ver.'],
    ['code128', 'Too much data', 'Code 128: veri sığmıyor, daha kısa bir içerik ver.'],
    ['itf14', 'ITF-14 must be 13 or 14 in length', `ITF-14: hane sayısı uygun değil. ${H('itf14')}`],
    ['upce', 'input too short', `UPC-E: hane sayısı uygun değil. ${H('upce')}`],
    ['gs1-128', 'bwipp.GS1unknownAI: Unrecognised AI', `GS1-128 (EAN-128): GS1 verisi okunamadı, parantezli AI kodlarıyla yaz. ${H('gs1-128')}`],
    ['gs1-128', 'cannot parse the Application Identifier', `GS1-128 (EAN-128): GS1 verisi okunamadı, parantezli AI kodlarıyla yaz. ${H('gs1-128')}`],
    ['gs1-128', 'Fair weather', `GS1-128 (EAN-128) üretilemedi: Fair weather ${H('gs1-128')}`],
    ['code39', 'bwipp.code39badCharacter#1234: Code 39 must contain only valid characters', `Code 39: bu karakterleri kabul etmiyor. ${H('code39')}`],
    ['code39', 'bad input', `Code 39: bu karakterleri kabul etmiyor. ${H('code39')}`],
    ['code11', 'bwipp.code11oops#77: something else', `Code 11 üretilemedi: something else ${H('code11')}`],
  ])('%s: %s', (id, ileti, beklenen) => {
    expect(barkodHatasiniCevir(id, ileti)).toBe(beklenen);
  });
});

describe('barkodYerlesimi', () => {
  it('puts a 21-module QR code into 20 × 30 mm with square modules, centred vertically', () => {
    const c = barkodUret('qrcode', 'VelmarQuin', ham);
    const y = barkodYerlesimi(c, 20, 30);
    expect(y.unitX).toBeCloseTo(20 / 21, 12);
    expect(y.unitY).toBeCloseTo(20 / 21, 12);
    expect(y.offX).toBeCloseTo(0, 12);
    expect(y.offY).toBeCloseTo(5, 12);
    expect([y.originX, y.originY]).toEqual([4, 4]);
  });

  it('fills the box with a linear code: its quiet zones lie outside', () => {
    const c = barkodUret('ean13', '869050400147', ham);
    const y = barkodYerlesimi(c, 40, 15);
    const bas = Math.min(...c.rects.map((r) => r.x));
    const son = Math.max(...c.rects.map((r) => r.x + r.w));
    expect((bas - y.originX) * y.unitX).toBe(0);
    expect((son - y.originX) * y.unitX).toBeCloseTo(40, 9);
    expect(y.unitY * c.height).toBeCloseTo(15, 9);
  });
});

it('packs the rectangles into one float array and back', () => {
  const c = barkodUret('datamatrix', 'VelmarQuin', ham);
  const p = barkodPaketle(c);
  expect(p.rects).toBeInstanceOf(Float32Array);
  expect(p.rects.length).toBe(c.rects.length * 4);
  expect(barkodPaketiniAc(p)).toEqual(c);
});

describe('Turkish text and the UTF-8 ECI designator', { timeout: 60_000 }, () => {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-eci-'));
  afterAll(() => rmSync(klasor, { recursive: true, force: true }));

  /** The drawing as a PGM, `olcek` pixels per module, with a white margin around the quiet zone. */
  function pgm(c: BarkodCizimi, ad: string, olcek = 4, kenar = 8): string {
    const w = Math.ceil((c.width + 2 * kenar) * olcek);
    const h = Math.ceil((c.twoD ? c.height + 2 * kenar : 30 + 2 * kenar) * olcek);
    const p = new Uint8Array(w * h).fill(255);
    const dikey = c.twoD ? 1 : 30 / c.height;
    for (const r of c.rects) {
      for (let y = Math.round((r.y * dikey + kenar) * olcek); y < Math.round(((r.y + r.h) * dikey + kenar) * olcek); y++)
        for (let x = Math.round((r.x + kenar) * olcek); x < Math.round((r.x + r.w + kenar) * olcek); x++) p[y * w + x] = 0;
    }
    const yol = join(klasor, `${ad}.pgm`);
    writeFileSync(yol, Buffer.concat([Buffer.from(`P5 ${w} ${h} 255\n`), p]));
    return yol;
  }

  const ADLAR = ['Oğuz Erdoğan', 'İsmail Öztürk', 'Çağrı Şükrü Işık', 'Ayşe Gül Ünal', 'Ilgın Çelebi ^1'];

  it('lets zbarimg in its default mode read Turkish names from QR codes exactly', () => {
    for (const [i, ad] of ADLAR.entries()) {
      const yol = pgm(barkodUret('qrcode', ad, ham), `qr${i}`);
      expect(execFileSync('zbarimg', ['-q', '--raw', yol], { stdio: ['ignore', 'pipe', 'ignore'] }).toString('utf8')).toBe(ad + '\n');
    }
  });

  it('marks the text of a Data Matrix as UTF-8 (dmtxread shows the designator 26)', () => {
    const yol = pgm(barkodUret('datamatrix', 'Oğuz Erdoğan', ham), 'dm');
    const okunan = execFileSync('dmtxread', [yol], { stdio: ['ignore', 'pipe', 'ignore'] });
    expect([...okunan]).toEqual([26, ...Buffer.from('Oğuz Erdoğan')]);
  });

  it('keeps Aztec and PDF417 readable with the designator', () => {
    const yollar = ['azteccode', 'pdf417'].map((s) => pgm(barkodUret(s, 'Çağrı Şükrü Işık', ham), s));
    // The header written above is one line ("P5 w h 255"); numpy reads the pixels after it.
    const betik = `
import sys, zxingcpp, numpy as np
for yol in sys.argv[1:]:
    b = open(yol, 'rb').read()
    bas = b.index(b'\\n') + 1
    _, w, h, _ = b[:bas].split()
    resim = np.frombuffer(b, dtype=np.uint8, offset=bas).reshape(int(h), int(w))
    print('|'.join(s.text for s in zxingcpp.read_barcodes(resim)))
`;
    expect(execFileSync('/usr/bin/python3', ['-c', betik, ...yollar]).toString('utf8')).toBe('Çağrı Şükrü Işık\nÇağrı Şükrü Işık\n');
  });

  it('carries the designator in exactly the symbologies whose encoder takes one', () => {
    // An encoder takes the designator when it reads "^ECI000026" as one rather than as ten
    // characters of text (full-ASCII linear codes draw it as text) or refuses it.
    const alanlar = barkodTurleri.filter((t) => {
      const metin = '^ECI000026' + t.ornek;
      try {
        const eci = (ham as (s: object) => HamSonuc[])({ bcid: t.id, text: metin, parsefnc: true });
        return JSON.stringify(eci[0]) !== JSON.stringify(ham({ bcid: t.id, text: metin })![0]);
      } catch {
        return false;
      }
    });
    expect(alanlar.map((t) => t.id).sort()).toEqual([...ECI_ALAN_TURLERI].sort());
    for (const id of ECI_ALAN_TURLERI) {
      const duz = barkodDikdortgenleri(id, ham({ bcid: id, text: 'Ağ' })![0]);
      expect(barkodUret(id, 'Ağ', ham)).not.toEqual(duz);
    }
  });

  it('leaves every pure-ASCII symbol, and non-ASCII text in symbologies without ECI, as the encoder draws it', () => {
    const ornekler: [string, string][] = [
      ...barkodTurleri.map((t) => [t.id, t.ornek] as [string, string]),
      ['qrcode', 'A^B ^^ ^ECI000026'],
      ['pdf417', 'caret ^ here'],
      ['code128', 'Ağaç'],
      ['microqrcode', 'ğ'],
    ];
    for (const [id, metin] of ornekler) expect(barkodUret(id, metin, ham), `${id} ${metin}`).toEqual(barkodDikdortgenleri(id, ham({ bcid: id, text: metin })![0]));
  });
});
