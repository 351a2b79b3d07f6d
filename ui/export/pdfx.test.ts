import { readFileSync } from 'node:fs';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRawStream, PDFString, decodePDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';
import { ADSIZ_PROFIL, ICC_DEGIL, ICC_EKSIK, PROFIL_ADI_SINIRI, ciktiKosulu, iccProfiliOku } from './icc';
import {
  PDFX_PROFIL_YOK,
  belgeKimligiOzeti,
  ciktiAmaciEkle,
  hexBuyuk,
  kutulariDuzelt,
  opiKaldir,
  pdfKaydet,
  pdfx4Uygula,
  pdfxTarihi,
  uuidBicimi,
  xmlKacis,
  xmpPaketi,
} from './pdfx';
import { rgbaPng } from '../cutting/eyeMarkDosyasi';
import { dejavuGom, dejavuOkuyucusunuAyarla } from './dejavu';
import { SayfaAdlari, kaynakBelge, sayfaFormu } from './sayfaFormu';
import { iccYap } from './sinama/iccYap';
import { sinamaKaynagi } from './sinama/kaynakPdf';

const YERLESIK = new Uint8Array(readFileSync(new URL('../public/icc/FOGRA39L_argyll.icc', import.meta.url)));

describe('iccProfiliOku', () => {
  it.each([
    ['131 bytes', new Uint8Array(131), ICC_DEGIL],
    ['no acsp at 36', (() => { const b = iccYap(); b[36] = 0x78; return b; })(), ICC_DEGIL],
    ['declared size beyond the bytes', iccYap({ beyanBoyu: 10_000 }), ICC_EKSIK],
  ])('refuses %s', (_ad, bytes, cumle) => {
    expect(() => iccProfiliOku(bytes)).toThrow(cumle);
  });

  it.each([
    ['a desc name', iccYap({ desc: '  Coated FOGRA39 \u0000' }), 'Coated FOGRA39'],
    ['the first mluc record', iccYap({ mluc: 'Kuşe kâğıt' }), 'Kuşe kâğıt'],
    ['no desc tag', iccYap(), ADSIZ_PROFIL],
    ['an mluc record reaching past the end', iccYap({ mluc: 'Ad', mlucUzunlugu: 0xfffffff0 }), ADSIZ_PROFIL],
    ['a desc length past the end (read up to the end)', iccYap({ desc: 'Uzun', descUzunlugu: 0x7fffffff }), 'Uzun'],
  ])('names %s', (_ad, bytes, ad) => {
    expect(iccProfiliOku(bytes).ad).toBe(ad);
  });

  // A description that claims (or holds) millions of characters gives a name of sane length.
  it.each<[string, () => Uint8Array, string]>([
    ['a desc claiming a huge length in a 20 MB file', () => {
      const b = iccYap({ desc: 'A'.repeat(20 * 1024 * 1024), descUzunlugu: 0xffffffff });
      return b;
    }, 'A'],
    ['an mluc record of 5.2 million characters', () => iccYap({ mluc: 'Ş'.repeat(5_200_000) }), 'Ş'],
  ])('cuts %s', (_ad, yap, harf) => {
    const ad = iccProfiliOku(yap()).ad;
    expect(ad.length).toBe(PROFIL_ADI_SINIRI);
    expect(ad).toBe(harf.repeat(PROFIL_ADI_SINIRI - 1) + '…');
  });

  it('never cuts between the halves of a surrogate pair', () => {
    // The cut would fall after the high half of the 63rd pair: the whole pair goes.
    expect(iccProfiliOku(iccYap({ mluc: 'ab' + '😀'.repeat(200) })).ad).toBe('ab' + '😀'.repeat(62) + '…');
    expect(iccProfiliOku(iccYap({ mluc: 'a' + '😀'.repeat(200) })).ad).toBe('a' + '😀'.repeat(63) + '…');
    expect(iccProfiliOku(iccYap({ desc: 'K'.repeat(PROFIL_ADI_SINIRI) })).ad).toBe('K'.repeat(PROFIL_ADI_SINIRI));
  });

  it.each([
    ['CMYK', 'prtr', 'CMYK', 'baskı'],
    ['RGB ', 'mntr', 'RGB', 'ekran'],
    ['GRAY', 'scnr', 'Gri', 'tarayıcı'],
    ['Lab ', 'abst', 'Lab', 'soyut'],
    ['XYZ ', 'nmcl', 'Diğer', 'nmcl'],
  ])('reads space %s and class %s', (uzay, sinif, renkUzayi, sinifAdi) => {
    const p = iccProfiliOku(iccYap({ uzay, sinif }));
    expect([p.renkUzayi, p.sinif, p.surum]).toEqual([renkUzayi, sinifAdi, '2.1']);
  });

  it('reads the built-in profile as a FOGRA39 printer profile', () => {
    const p = iccProfiliOku(YERLESIK);
    expect(p).toMatchObject({ ad: 'FOGRA39L (Argyll colprof)', renkUzayi: 'CMYK', sinif: 'baskı' });
    expect(ciktiKosulu(p.ad).kimlik).toBe('FOGRA39');
  });
});

describe('ciktiKosulu', () => {
  it.each([
    ['ISO Coated v2 (ECI)', 'FOGRA39', 'ISO Coated v2 (ECI)'],
    ['isocoatedv2', 'FOGRA39', 'isocoatedv2'],
    ['PSO Coated v3', 'FOGRA51', 'PSO Coated v3'],
    ['PSO Uncoated v3 (FOGRA52)', 'FOGRA52', 'PSO Uncoated v3 (FOGRA52)'],
    ['Coated FOGRA 27', 'FOGRA27', 'Coated FOGRA 27'],
    ['Mein Profil', 'Custom', 'Mein Profil'],
    ['   ', 'Custom', 'Custom'],
  ])('%s → %s', (ad, kimlik, kosul) => {
    expect(ciktiKosulu(ad)).toEqual({ kimlik, kosul, bilgi: kosul });
  });
});

describe('small helpers', () => {
  it('dates in UTC for PDF and XMP', () => {
    expect(pdfxTarihi(new Date(Date.UTC(2026, 0, 2, 3, 4, 5)))).toEqual({
      pdf: "D:20260102030405+00'00'",
      xmp: '2026-01-02T03:04:05+00:00',
    });
  });
  it('escapes XML and drops control characters', () => {
    expect(xmlKacis('a&b<c>"d"\u0001\t\n')).toBe('a&amp;b&lt;c&gt;&quot;d&quot;\t\n');
  });
  it('writes uuid and upper-case hex', () => {
    const b = Uint8Array.from({ length: 16 }, (_, i) => i * 17);
    expect(hexBuyuk(b)).toBe('00112233445566778899AABBCCDDEEFF');
    expect(uuidBicimi(b)).toBe('uuid:00112233-4455-6677-8899-aabbccddeeff');
  });
  it('hashes with SHA-256, and with the fallback when asked', async () => {
    const sha = await belgeKimligiOzeti('abc');
    expect(hexBuyuk(sha)).toBe('BA7816BF8F01CFEA414140DE5DAE2223');
    const yedek = await belgeKimligiOzeti('abc', true);
    expect(yedek).toHaveLength(16);
    expect(await belgeKimligiOzeti('abc', true)).toEqual(yedek);
    expect(hexBuyuk(yedek)).not.toBe(hexBuyuk(sha));
  });
  it('builds the XMP packet with the escaped title', () => {
    const x = xmpPaketi({ baslik: 'A & B', tarih: 'T', belgeKimligi: 'uuid:1', ornekKimligi: 'uuid:2' });
    expect(x.startsWith('<?xpacket begin="\uFEFF" id="W5M0MpCehiHzreSzNTczkc9d"?>\n')).toBe(true);
    expect(x).toContain('<rdf:li xml:lang="x-default">A &amp; B</rdf:li>');
    expect(x.endsWith('<?xpacket end="w"?>')).toBe(true);
  });
});

async function tekSayfa(): Promise<PDFDocument> {
  const d = await PDFDocument.create();
  d.addPage([200, 100]);
  return d;
}

describe('output intent and PDF/X-4', () => {
  it('refuses an RGB profile and a CMYK profile that is not a printer profile', async () => {
    const d = await tekSayfa();
    expect(() => ciktiAmaciEkle(d, { ad: 'x', bytes: iccYap({ desc: 'sRGB', uzay: 'RGB ', sinif: 'mntr' }) })).toThrow(
      '"sRGB" CMYK profil değil (RGB).',
    );
    expect(() => ciktiAmaciEkle(d, { ad: 'x', bytes: iccYap({ desc: 'Link', sinif: 'link' }) })).toThrow(
      '"Link" baskı profili değil (bağlantı).',
    );
  });

  it('refuses PDF/X-4 without an output intent', async () => {
    await expect(pdfx4Uygula(await tekSayfa(), { baslik: '', an: new Date(0), tohum: '' })).rejects.toThrow(PDFX_PROFIL_YOK);
  });

  it('replaces an earlier intent and names the condition', async () => {
    const d = await tekSayfa();
    ciktiAmaciEkle(d, { ad: 'FOGRA39L (Argyll colprof)', bytes: YERLESIK });
    ciktiAmaciEkle(d, { ad: 'FOGRA39L (Argyll colprof)', bytes: YERLESIK }, ciktiKosulu('FOGRA39L (Argyll colprof)'));
    const amaclar = d.catalog.lookup(PDFName.of('OutputIntents'), PDFArray);
    expect(amaclar.size()).toBe(1);
    const amac = d.context.lookup(amaclar.get(0)) as import('pdf-lib').PDFDict;
    expect((amac.get(PDFName.of('OutputConditionIdentifier')) as PDFString).asString()).toBe('FOGRA39');
  });

  it('writes a condition name beyond ASCII as UTF-16 in a literal string, readable back', async () => {
    const d = await tekSayfa();
    ciktiAmaciEkle(d, { ad: 'x', bytes: YERLESIK }, { kimlik: 'Custom', kosul: 'Kuşe (İç) \\ 2', bilgi: 'a(b)' });
    const geri = await PDFDocument.load(await pdfKaydet(d, 't', false));
    const amac = geri.context.lookup(geri.catalog.lookup(PDFName.of('OutputIntents'), PDFArray).get(0)) as import('pdf-lib').PDFDict;
    const metin = (ad: string) => (amac.get(PDFName.of(ad)) as PDFString).decodeText();
    expect([metin('OutputConditionIdentifier'), metin('OutputCondition'), metin('Info')]).toEqual(['Custom', 'Kuşe (İç) \\ 2', 'a(b)']);
  });

  it('cuts a TrimBox reaching beyond the BleedBox, and saves 1.6 only under PDF/X-4', async () => {
    const d = await tekSayfa();
    const s = d.getPage(0);
    s.node.set(PDFName.of('BleedBox'), d.context.obj([10, 10, 190, 90]));
    s.node.set(PDFName.of('TrimBox'), d.context.obj([5, 20, 180, 95]));
    kutulariDuzelt(d);
    const t = s.node.lookup(PDFName.of('TrimBox'), PDFArray).asArray().map((n) => (n as PDFNumber).asNumber());
    expect(t).toEqual([10, 20, 180, 90]);
    const duz = await pdfKaydet(d, 'x', false);
    expect(Buffer.from(duz.subarray(0, 8)).toString()).toBe('%PDF-1.7');
    ciktiAmaciEkle(d, { ad: 'P', bytes: YERLESIK });
    await pdfx4Uygula(d, { baslik: '  ', an: new Date(0), tohum: 't' });
    const x = await pdfKaydet(d, 'x', true);
    expect(Buffer.from(x.subarray(0, 8)).toString()).toBe('%PDF-1.6');
    expect(Buffer.from(x).toString('latin1')).toContain('<dc:title><rdf:Alt><rdf:li xml:lang="x-default">VelmarQuin</rdf:li>');
  });

  it('names unnamed layer configurations and drops AS', async () => {
    const d = await tekSayfa();
    const ctx = d.context;
    d.catalog.set(
      PDFName.of('OCProperties'),
      ctx.obj({ OCGs: [], D: ctx.obj({ AS: [] }), Configs: [ctx.obj({}), ctx.obj({ Name: PDFString.of('Kendi') })] }),
    );
    ciktiAmaciEkle(d, { ad: 'P', bytes: YERLESIK });
    await pdfx4Uygula(d, { baslik: 'b', an: new Date(0), tohum: 't' });
    const oc = d.catalog.lookup(PDFName.of('OCProperties')) as import('pdf-lib').PDFDict;
    const D = oc.get(PDFName.of('D')) as import('pdf-lib').PDFDict;
    expect(D.has(PDFName.of('AS'))).toBe(false);
    const adlar = [D, ...(oc.get(PDFName.of('Configs')) as PDFArray).asArray()].map((c) =>
      (c as import('pdf-lib').PDFDict).get(PDFName.of('Name')),
    );
    expect(adlar.map((a) => (a as PDFString | import('pdf-lib').PDFHexString).decodeText())).toEqual(['Varsayılan', 'Ayar 2', 'Kendi']);
  });
});

describe('opiKaldir', () => {
  it('removes OPI entries and the objects only they used, keeping what others still use', async () => {
    const d = await tekSayfa();
    const ctx = d.context;
    const yalniz = ctx.register(ctx.obj({ F: PDFString.of('yuksek.tif') }));
    const ortak = ctx.register(ctx.obj({ Ad: PDFString.of('ortak') }));
    const opi = ctx.obj({ '2.0': ctx.obj({ Type: 'OPI', F: yalniz, Ortak: ortak }) });
    const resim = ctx.register(ctx.stream(new Uint8Array(1), { Type: 'XObject', Subtype: 'Image', Width: 1, Height: 1, OPI: opi }));
    d.getPage(0).node.set(PDFName.of('Resources'), ctx.obj({ XObject: { R: resim }, Baska: ortak }));
    opiKaldir(d);
    const r = ctx.lookup(resim) as import('pdf-lib').PDFStream;
    expect(r.dict.has(PDFName.of('OPI'))).toBe(false);
    expect(ctx.lookup(yalniz)).toBeUndefined();
    expect(ctx.lookup(ortak)).toBeDefined();
  });
});

describe('pdfKaydet and copied documents', { timeout: 30_000 }, () => {
  // Fonts, images and copied pages are written only when the document is saved, under numbers
  // taken when they were added. Each copying route the program uses, after text has been set, so
  // that the font objects are still to be written when the copy is made.
  const yollar: [string, (hedef: PDFDocument, kaynak: PDFDocument, sayfa: import('pdf-lib').PDFPage) => Promise<void>][] = [
    ['embedPdf (the ticket’s montage picture)', async (h, k, s) => s.drawPage((await h.embedPdf(k, [0]))[0], { x: 0, y: 0 })],
    ['embedPage with a box (sticker images)', async (h, k, s) => s.drawPage(await h.embedPage(k.getPage(0), { left: 0, bottom: 0, right: 50, top: 50 }), { x: 0, y: 0 })],
    ['embedPages (PDF images of variable data)', async (h, k, s) => s.drawPage((await h.embedPages([k.getPage(0)]))[0], { x: 0, y: 0 })],
    ['copyPages (pages added to a source)', async (h, k) => void h.addPage((await h.copyPages(k, [0]))[0])],
    ['the object copier of placed pages', async (h, k, s) => void new SayfaAdlari(s).xobject(sayfaFormu(h, kaynakBelge(k, h), 1, [0, 0, 50, 50]))],
    ['embedPng (eye marks)', async (h, _k, s) => s.drawImage(await h.embedPng(rgbaPng(new Uint8Array([0, 0, 0, 255]), 1, 1)), { x: 0, y: 0, width: 9, height: 9 })],
  ];

  it.each(yollar)('no object number is taken twice: %s', async (_ad, kopyala) => {
    dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
    const kaynak = await PDFDocument.load(await sinamaKaynagi([{ w: 100, h: 60 }]));
    const hedef = await PDFDocument.create();
    const { regular, bold } = await dejavuGom(hedef);
    const sayfa = hedef.addPage([400, 300]);
    sayfa.drawText('Ayşe Yılmaz', { x: 20, y: 250, size: 12, font: regular });
    sayfa.drawText('İŞ EMRİ', { x: 20, y: 270, size: 12, font: bold });
    await kopyala(hedef, kaynak, sayfa);
    const geri = await PDFDocument.load(await pdfKaydet(hedef, 'sinama', false));
    const programlar: string[] = [];
    for (const [, n] of geri.context.enumerateIndirectObjects()) {
      if (!(n instanceof PDFDict) || n.get(PDFName.of('Type')) !== PDFName.of('FontDescriptor')) continue;
      const akis = n.lookup(PDFName.of('FontFile2'));
      expect(akis).toBeInstanceOf(PDFRawStream);
      programlar.push(Buffer.from(decodePDFRawStream(akis as PDFRawStream).decode().subarray(0, 4)).toString('hex'));
    }
    // Both subsets are there, each a TrueType program (fontkit tags its subsets "true") rather than
    // whatever took its number.
    expect(programlar).toEqual(['74727565', '74727565']);
    const xobjectler = geri.getPages().flatMap((p) => {
      const x = p.node.Resources()?.lookup(PDFName.of('XObject'));
      return x instanceof PDFDict ? x.keys().map((a) => (x.lookup(a) as PDFRawStream).dict.get(PDFName.of('Subtype'))) : [];
    });
    expect(xobjectler.every((t) => t === PDFName.of('Form') || t === PDFName.of('Image'))).toBe(true);
  });
});
