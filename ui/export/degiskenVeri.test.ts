import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { PDFDocument, PDFName, PDFRawStream, type PDFFont } from 'pdf-lib';
import { crc32, deflateSync } from 'node:zlib';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { duzen } from '../imposition/tabakaSinama';
import { barkodIsciOrtaminiAyarla, barkodOnbellegi } from '../fonts-vdp/barkodHazirligi';
import { yeniAlan, type VeriAlani } from '../fonts-vdp/vdpAlan';
import { VarlikKitapligi, varlikAnahtari } from '../sources/varlikKitapligi';
import { jpegBasligi, pngYap } from '../sources/sinama/resimYapici';
import { dejavuOkuyucusunuAyarla } from './dejavu';
import { vdpYaziTipiAlaniniAyarla } from './degiskenVeri';
import { sinamaKaynagi } from './sinama/kaynakPdf';
import { tabakaPdfiOlustur } from './tabakaPdfi';

const AN = Date.UTC(2026, 0, 2, 3, 4, 5);
const ADLAR = [
  'Çağla Işık', 'Gökhan Öztürk', 'Şule Ağaoğlu', 'İlker Ünal', 'Ayşe Çelik', 'Oğuz Şahin', 'Gülşen Doğan',
  'Ümit Yıldız', 'Büşra Güneş', 'Ilgın Sönmez', 'Çiğdem Kılıç', 'Ömer Ağırbaş', 'Şükrü İnce',
];

/** A valid EAN-13 (12 digits and the check digit) for record i. */
function ean13(i: number): string {
  const g = `8690504${String(10000 + i).slice(-5)}`;
  const t = [...g].reduce((s, c, k) => s + Number(c) * (k % 2 ? 3 : 1), 0);
  return g + ((10 - (t % 10)) % 10);
}

const alan = (kind: VeriAlani['kind'], ad: string, template: string, kutu: [number, number, number, number], ek: Partial<VeriAlani> = {}): VeriAlani => ({
  ...yeniAlan(kind, { w: 100, h: 90 }, template, ek.symbology ?? 'code128'),
  name: ad,
  x: kutu[0],
  y: kutu[1],
  w: kutu[2],
  h: kutu[3],
  ...ek,
});

/** A 100 × 90 mm card job, two cards on a sheet, with the records and fields given. */
function vdpIsi(satirlar: Record<string, string>[], fields: VeriAlani[], ek: Partial<DuzenAyarlari['vdp']> = {}): DuzenAyarlari {
  const columns = satirlar.length ? Object.keys(satirlar[0]) : [];
  return duzen(1, 100, 90, {
    mode: 'multi',
    cols: 2,
    rows: 1,
    sw: 214,
    sh: 96,
    gx: 6,
    gy: 0,
    margin: 3,
    bleed: 0,
    crop: 'trim',
    sourceSize: false,
    vdp: { enabled: true, data: { columns, rows: satirlar, numbering: null }, fields, copies: Math.max(1, satirlar.length), order: 'sheet', ...ek },
  });
}

let kaynak: Uint8Array;
beforeAll(async () => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
  kaynak = await sinamaKaynagi([{ w: 100, h: 90, murekkep: [0, 0, 0.1, 0] }]);
  barkodIsciOrtaminiAyarla({ islemci: 4 });
});
afterEach(() => {
  vdpYaziTipiAlaniniAyarla(undefined);
  barkodOnbellegi.kayitlar.clear();
});


describe('a 13-record card output read back by independent tools', () => {
  // The time limit only ends a run that hangs: seven 600 dpi pages go through three decoders.
  it('decodes every code to its record, shows the Turkish names and embeds the fonts as subsets', { timeout: 300_000 }, async () => {
    const satirlar = ADLAR.map((Ad, i) => ({ Ad, No: String(i + 1).padStart(3, '0'), Kod: ean13(i).slice(0, 12) }));
    const fields = [
      alan('text', 'Ad', '{Ad}', [3, 1.5, 79, 6], { size: 11 }),
      alan('code', 'EAN', '$Kod', KUTULAR.ean, { symbology: 'ean13' }),
      alan('code', 'Seri', 'VQ-$No', KUTULAR.c128, { symbology: 'code128' }),
      alan('code', 'Karekod', '{Ad}', KUTULAR.qr, { symbology: 'qrcode', showValue: false }),
      alan('code', 'Matris', 'DM$No', KUTULAR.dm, { symbology: 'datamatrix', showValue: false }),
      alan('code', 'Aztek', 'AZ$No', KUTULAR.aztec, { symbology: 'azteccode', showValue: false }),
      alan('code', 'Yığın', 'Kart $No', KUTULAR.pdf417, { symbology: 'pdf417', showValue: false }),
    ];
    const notlar: string[] = [];
    const pdf = await tabakaPdfiOlustur(kaynak, kartIsi(satirlar, fields), null, null, null, notlar, null, { an: AN });
    expect(notlar).toEqual([]);

    await geciciAsync(async (k) => {
      const dosya = join(k, 'kart.pdf');
      writeFileSync(dosya, pdf);
      expect(execFileSync('qpdf', ['--check', dosya]).toString()).toMatch(/No syntax or stream encoding errors found/);
      const metin = execFileSync('pdftotext', ['-layout', dosya, '-']).toString('utf8');
      for (const ad of ADLAR) expect(metin).toContain(ad);
      const fontlar = execFileSync('pdffonts', [dosya]).toString().split('\n').slice(2).filter(Boolean);
      expect(fontlar.length).toBeGreaterThan(0);
      for (const f of fontlar) expect(f).toMatch(/^[A-Z]{6}\+DejaVuSans\S*\s.*\byes\s+yes\s/);

      execFileSync('pdftoppm', ['-r', '600', '-gray', dosya, join(k, 's')]);
      const sayfalar = readdirSync(k).filter((f) => f.endsWith('.pgm')).sort().map((f) => join(k, f));
      expect(sayfalar).toHaveLength(7);
      const zx = await calistir('/usr/bin/python3', ['-c', ZXING, k, JSON.stringify(KESITLER), ...sayfalar]);
      const kesit = (onek: string) => readdirSync(k).filter((f) => f.startsWith(onek)).map((f) => join(k, f));
      // zbarimg in its default mode, as a scanner that guesses the character set of a QR code
      // without the UTF-8 designator: the names come back exact because the codes carry it.
      const [zbar, dmtx] = await Promise.all([
        calistir('zbarimg', ['-q', '--raw', '-Sdisable', '-Sean13.enable', '-Scode128.enable', '-Sqrcode.enable', ...kesit('zb-')]),
        calistir('dmtxread', ['-n', '-N', '1', ...kesit('dm-')]),
      ]);
      const sirala = (l: string[]) => [...l].sort();
      expect(sirala(zbar.filter((s) => /^\d{13}$/.test(s)))).toEqual(sirala(satirlar.map((_, i) => ean13(i))));
      expect(sirala(zbar.filter((s) => s.startsWith('VQ-')))).toEqual(sirala(satirlar.map((r) => `VQ-${r.No}`)));
      expect(sirala(zbar.filter((s) => !/^\d{13}$/.test(s) && !s.startsWith('VQ-')))).toEqual(sirala(ADLAR));
      expect(sirala(dmtx)).toEqual(sirala(satirlar.map((r) => `DM${r.No}`)));
      expect(sirala(zx.filter((s) => s.startsWith('Aztec ')))).toEqual(sirala(satirlar.map((r) => `Aztec AZ${r.No}`)));
      expect(sirala(zx.filter((s) => s.startsWith('PDF417 ')))).toEqual(sirala(satirlar.map((r) => `PDF417 Kart ${r.No}`)));
    });
  });
});

/** Boxes of the codes on the 85 × 55 mm card (mm from its top-left corner). */
const KUTULAR: Record<'ean' | 'c128' | 'qr' | 'dm' | 'aztec' | 'pdf417', [number, number, number, number]> = {
  ean: [4, 9, 30, 14],
  c128: [40, 9, 41, 14],
  qr: [4, 28, 16, 16],
  dm: [25, 28, 13, 13],
  aztec: [43, 28, 13, 13],
  pdf417: [60, 30, 22, 10],
};
/** The two cards of a sheet start 3 mm in, 91 mm apart; each code is cut out with 4 mm around it. */
const KESITLER = [3, 94].flatMap((x0) =>
  Object.entries(KUTULAR).map(([tur, [x, y, w, h]]) => ({ tur, x: x0 + x - 4, y: 3 + y - 4, w: w + 8, h: h + 8 })),
);

/** A sheet of two 85 × 55 mm cards. */
function kartIsi(satirlar: Record<string, string>[], fields: VeriAlani[]): DuzenAyarlari {
  return { ...vdpIsi(satirlar, fields), w: 85, h: 55, sw: 182, sh: 61 };
}

function calistir(komut: string, argumanlar: string[]): Promise<string[]> {
  return new Promise((tamam, hata) => {
    const p = spawn(komut, argumanlar, { stdio: ['ignore', 'pipe', 'ignore'] });
    const parcalar: Buffer[] = [];
    p.stdout.on('data', (b: Buffer) => parcalar.push(b));
    p.on('error', hata);
    p.on('close', () => tamam(Buffer.concat(parcalar).toString('utf8').split('\n').filter(Boolean)));
  });
}

async function geciciAsync<T>(is: (klasor: string) => Promise<T>): Promise<T> {
  const klasor = mkdtempSync(join(tmpdir(), 'vq-vdp-'));
  try {
    return await is(klasor);
  } finally {
    rmSync(klasor, { recursive: true, force: true });
  }
}

// Cuts each code out of the 600 dpi pages (zxing-cpp 1.4 finds at most one Aztec symbol per image,
// and zbarimg and dmtxread take seconds for a whole page): the cuts of EAN-13, Code 128 and QR go to
// files for zbarimg, DataMatrix cuts to files for dmtxread, Aztec and PDF417 are read here, one line
// per code with its format and its text.
const ZXING = `
import sys, json, os, zxingcpp, numpy as np
def pgm(yol):
    b = open(yol, 'rb').read()
    alan = []; i = 0
    while len(alan) < 4:
        while b[i:i+1].isspace(): i += 1
        j = i
        while not b[j:j+1].isspace(): j += 1
        alan.append(b[i:j]); i = j
    w, h = int(alan[1]), int(alan[2])
    return np.frombuffer(b, dtype=np.uint8, count=w*h, offset=i+1).reshape(h, w)
klasor, kesitler = sys.argv[1], json.loads(sys.argv[2])
k = 600 / 25.4
for s, yol in enumerate(sys.argv[3:]):
    resim = pgm(yol)
    for n, c in enumerate(kesitler):
        parca = np.ascontiguousarray(resim[int(c['y']*k):int((c['y']+c['h'])*k), int(c['x']*k):int((c['x']+c['w'])*k)])
        if c['tur'] in ('dm', 'ean', 'c128', 'qr'):
            with open(os.path.join(klasor, '%s-%d-%d.pgm' % ('dm' if c['tur'] == 'dm' else 'zb', s, n)), 'wb') as f:
                f.write(b'P5 %d %d 255\\n' % (parca.shape[1], parca.shape[0]) + parca.tobytes())
            continue
        bicim = zxingcpp.BarcodeFormat.Aztec if c['tur'] == 'aztec' else zxingcpp.BarcodeFormat.PDF417
        for b in zxingcpp.read_barcodes(parca, formats=bicim):
            print(('Aztec' if b.format == zxingcpp.BarcodeFormat.Aztec else 'PDF417') + ' ' + b.text)
`;

describe('refusals and notes of the preparation', () => {
  const uret = (c: DuzenAyarlari, uyarilar?: string[], notlar?: string[]) =>
    tabakaPdfiOlustur(kaynak, c, null, uyarilar ?? null, null, notlar ?? null, null, { an: AN });

  it('stops on a template column the data lacks, listing the headers; without rows it asks for data', async () => {
    const fields = [alan('text', 'Ad', '{Ad}', [3, 2, 94, 8]), alan('text', 'Adres', '{Müşteri} {Şehir}', [3, 20, 94, 8])];
    await expect(uret(vdpIsi([{ Ad: 'Ali', Soyad: 'Kaya' }], fields))).rejects.toThrow(
      'Değişken veride bulunamayan sütun: "Adres" alanı {Müşteri} sütununu arıyor · "Adres" alanı {Şehir} sütununu arıyor. Veri dosyasındaki başlıklar: Ad, Soyad. Alanın kalıbını ya da Excel başlığını düzelt.',
    );
    await expect(uret(vdpIsi([], fields))).rejects.toThrow(
      'Değişken veri alanları veri bekliyor ama veri yüklenmedi ({Ad}, {Müşteri}, {Şehir}). Veri sekmesinden Excel / CSV yükle ya da numara ekle.',
    );
  });

  it('stops on records whose barcode is blank, naming them; with a missing column it does not', async () => {
    const satirlar = Array.from({ length: 8 }, (_, i) => ({ Kod: i === 2 || i === 6 ? ' ' : `K${i}` }));
    const kod = alan('code', 'Kod', '$Kod', [6, 14, 40, 20]);
    await expect(uret(vdpIsi(satirlar, [kod]))).rejects.toThrow(
      'Değişken veride 2 kayıtta barkod boş: kayıt 3, 7. Bu kayıtlar barkodsuz basılırdı; veri dosyasında doldur ya da sil.',
    );
    const uyarilar: string[] = [];
    await uret(vdpIsi(satirlar, [kod, alan('text', 'Ad', '{Yok}', [3, 2, 94, 8])]), uyarilar);
    expect(uyarilar.some((u) => u.includes('barkod boş'))).toBe(false);
    expect(uyarilar[0]).toMatch(/^Değişken veride bulunamayan sütun: "Ad" alanı \{Yok\}/);
  });

  it('gives thirteen invalid EAN-13 values one sentence with five entries and the count of the others', async () => {
    const satirlar = ADLAR.map((Ad, i) => ({ Ad, Kod: ean13(i).slice(0, 12) + String((Number(ean13(i).at(-1)) + 1) % 10) }));
    const hata = 'EAN-13: kontrol hanesi tutmuyor. Ürün barkodu: 12 hane (13. hane hesaplanır)';
    const beklenen =
      'Değişken veride 13 barkod basılamıyor: ' +
      satirlar.slice(0, 5).map((r, i) => `Kayıt ${i + 1} (EAN: “${r.Kod}”) ${hata}`).join(' · ') +
      ' · ve 8 kayıt daha. Veri dosyasında bu satırları düzeltip yeniden yükle.';
    await expect(uret(vdpIsi(satirlar, [alan('code', 'EAN', '$Kod', [6, 14, 40, 20], { symbology: 'ean13' })]))).rejects.toThrow(beklenen);
    // A preview collects it and draws the rest without a second word about the same field.
    const uyarilar: string[] = [];
    await uret(vdpIsi(satirlar, [alan('code', 'EAN', '$Kod', [6, 14, 40, 20], { symbology: 'ean13' }), alan('text', 'Ad', '$Ad', [3, 2, 94, 8])]), uyarilar);
    expect(uyarilar).toEqual([beklenen]);
  });

  it('stops on a glyph the field font lacks, naming the glyph and the record', async () => {
    vdpYaziTipiAlaniniAyarla({
      alanYaziTipi: (a) => ({ anahtar: 'y:eski.ttf', ad: 'Eski Yazı', dejavu: null, sahteKalin: false, sahteItalik: false, sistem: false }),
      gom: async (_a, belge) => {
        const { dejavuGom } = await import('./dejavu');
        const f = (await dejavuGom(belge)).regular;
        const ic = (f as unknown as { embedder: { font: { hasGlyphForCodePoint(k: number): boolean } } }).embedder.font;
        return Object.assign(Object.create(f), { embedder: { ...f, font: { hasGlyphForCodePoint: (k: number) => k !== 0x11f && ic.hasGlyphForCodePoint(k) } } }) as PDFFont;
      },
      eksikHarfler: (metin, glifVar) => [...new Set([...metin].filter((h) => h.codePointAt(0)! > 32 && !/\s/.test(h) && !glifVar(h.codePointAt(0)!)))],
    });
    const satirlar = [{ Ad: 'Ali' }, { Ad: 'Çağla' }, { Ad: 'Veli' }];
    await expect(uret(vdpIsi(satirlar, [alan('text', 'Ad', '$Ad', [3, 2, 94, 8], { font: 'eski' })]))).rejects.toThrow(
      '"Ad" (Eski Yazı) alanının yazı tipinde olmayan harf var: ğ — kayıt 2. Bu harfler boş basılırdı; onları taşıyan bir yazı tipi seç (DejaVu Sans hepsini taşır) ya da veriyi düzelt.',
    );
  });

  it('notes a text that leaves its box in one record and stops on one that leaves the card after all faces', async () => {
    const satirlar = [{ Ad: 'Ali' }, { Ad: 'Bu ad kutusuna hiç sığmayacak kadar uzun bir ad' }, { Ad: 'Can' }];
    const notlar: string[] = [];
    await uret(vdpIsi(satirlar, [alan('text', 'Ad', '$Ad', [10, 2, 30, 8], { autoShrink: false, align: 'left' })]), undefined, notlar);
    expect(notlar).toEqual(['"Ad" alanında yazı kutudan taşıyor (kayıt 2); kart içinde kalıyor, yerleşimi kontrol et.']);
    const ilerleme: number[] = [];
    await expect(
      tabakaPdfiOlustur(kaynak, vdpIsi(satirlar, [alan('text', 'Ad', '$Ad', [70, 2, 28, 8], { autoShrink: false, align: 'left' })]), null, null, null, null, (b) => void ilerleme.push(b), { an: AN }),
    ).rejects.toThrow('"Ad" alanında yazı kartın dışına taşıyor (kayıt 2): komşu karta basılır. Alanda "Sığdır"ı aç ya da kutuyu genişlet.');
    expect(ilerleme).toContain(1);
  });

  it('notes blank texts and repeated serial numbers in the data, and a code field outside the trim stops', async () => {
    const satirlar = [{ Ad: 'Ali', No: '7' }, { Ad: '', No: '7' }, { Ad: 'Can', No: '8' }];
    const notlar: string[] = [];
    await uret(vdpIsi(satirlar, [alan('text', 'Ad', '$Ad', [3, 2, 94, 8]), alan('code', 'Seri', '$No', [6, 14, 40, 20])]), undefined, notlar);
    expect(notlar).toEqual([
      '"Ad" alanı 1 kayıtta boş (kayıt 2); o kartlarda bu yazı basılmaz.',
      '"Seri" alanında aynı değer birden çok kayıtta: 7 (kayıt 1, 2). Seri numaralı işte aynı numara iki kez basılır; bilerek değilse veriyi düzelt.',
    ]);
    await expect(uret(vdpIsi(satirlar, [alan('code', 'Seri', '$No', [80, 14, 40, 20])]))).rejects.toThrow(
      'Barkod / QR alanı kesimin dışına taşıyor: "Seri" (Code 128). Kesilince okunmaz; alanı kesim içine al.',
    );
  });
});

/** A black RGB PNG of w × h pixels whose header may claim another size. */
function png(w: number, h: number, ilanW = w, ilanH = h): Uint8Array {
  const parca = (tur: string, veri: Buffer) => {
    const b = Buffer.alloc(12 + veri.length);
    b.writeUInt32BE(veri.length, 0);
    b.write(tur, 4, 'latin1');
    veri.copy(b, 8);
    b.writeUInt32BE(crc32(Buffer.concat([Buffer.from(tur, 'latin1'), veri])), 8 + veri.length);
    return b;
  };
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(ilanW, 0);
  ihdr.writeUInt32BE(ilanH, 4);
  ihdr.set([8, 2, 0, 0, 0], 8);
  const satirlar = Buffer.alloc(h * (1 + 3 * w));
  return new Uint8Array(
    Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), parca('IHDR', ihdr), parca('IDAT', deflateSync(satirlar)), parca('IEND', Buffer.alloc(0))]),
  );
}

describe('images of variable data', () => {
  const kitaplik = (...dosyalar: [string, 'png' | 'jpeg' | 'pdf', Uint8Array][]) => {
    const k = new VarlikKitapligi();
    for (const [name, kind, bytes] of dosyalar) k.add({ key: varlikAnahtari(name), name, kind, bytes });
    return k;
  };
  const gorselIsi = (satirlar: Record<string, string>[]) => vdpIsi(satirlar, [alan('image', 'Foto', '$Foto', [10, 10, 30, 30])]);

  it('draws each record its image, embedded once, and says which ones are missing or refused', async () => {
    const k = kitaplik(['ali.png', 'png', png(4, 4)], ['Veli.PNG', 'png', png(2, 2)]);
    const pdf = await tabakaPdfiOlustur(kaynak, gorselIsi([{ Foto: 'ali.png' }, { Foto: 'veli' }, { Foto: 'ali.png' }]), null, null, k, null, null, { an: AN });
    const belge = await PDFDocument.load(pdf);
    const resimler = belge.context.enumerateIndirectObjects().filter(([, o]) => o instanceof PDFRawStream && o.dict.get(PDFName.of('Subtype')) === PDFName.of('Image'));
    expect(resimler).toHaveLength(2);

    k.reddet('kedi.webp', 'WebP bu sürümde okunmuyor');
    const uyarilar: string[] = [];
    await tabakaPdfiOlustur(kaynak, gorselIsi([{ Foto: 'kedi.webp' }, { Foto: 'yok.jpg' }, { Foto: 'ali.png' }]), null, uyarilar, k, null, null, { an: AN });
    expect(uyarilar).toEqual([
      'Görsel türü desteklenmiyor (1): kedi.webp (WebP bu sürümde okunmuyor).',
      'Görsel bulunamadı (1): yok.jpg. Görsel dosyalarını ekle ya da dosya adı sütununu kontrol et.',
    ]);
  });

  it.each([
    ['a JPEG whose frame declares 65,535 × 65,535', 'dev.jpg', 'jpeg', () => jpegBasligi(65535, 65535, 1000)],
    ['a PNG cut inside its image data', 'kesik.png', 'png', () => pngYap(128, 128).subarray(0, 109)],
  ] as const)('refuses %s (an asset that came in some other way) without decoding it', async (_, ad, tur, bayt) => {
    const k = kitaplik([ad, tur, bayt()]);
    await expect(tabakaPdfiOlustur(kaynak, gorselIsi([{ Foto: ad }]), null, null, k, null, null, { an: AN })).rejects.toThrow(
      `Görsel okunamadı: ${ad}. Dosya bozuk ya da desteklenmeyen bir JPEG/PNG olabilir.`,
    );
  });

  it('refuses a small PNG that claims 50,000 × 50,000 pixels before decoding it', async () => {
    const k = kitaplik(['dev.png', 'png', png(1, 1, 50000, 50000)]);
    await expect(tabakaPdfiOlustur(kaynak, gorselIsi([{ Foto: 'dev.png' }]), null, null, k, null, null, { an: AN })).rejects.toThrow(
      'Görsel okunamadı: dev.png. Dosya bozuk ya da desteklenmeyen bir JPEG/PNG olabilir.',
    );
  });
});
