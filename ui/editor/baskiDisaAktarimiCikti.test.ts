// The print export run with the real assembly, output intent and save functions (only the host's
// dialogs are stand-ins): the saved files are checked by qpdf, the shared PDF/X-4 checker,
// pdftoppm renders and Ghostscript's ink coverage.

import { readFileSync } from 'node:fs';
import { PDFArray, PDFDict, PDFDocument, PDFName, PDFRawStream, decodePDFRawStream } from 'pdf-lib';
import { beforeAll, describe, expect, test } from 'vitest';

import { DisaAktarimIscisiHatasi, disaAktarimIsciSayisi } from '../export/disaAktarimHavuzu';
import { dejavuOkuyucusunuAyarla } from '../export/dejavu';
import { MUREKKEPLER, paletKaynagi, sinamaKaynagi } from '../export/sinama/kaynakPdf';
import { murekkepKapsami, pdfx4Denetle, sayfaGoruntusu, type Goruntu } from '../export/sinama/pdfxDenetimi';
import { tabakaPdfiOlustur } from '../export/tabakaPdfi';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { loadPageGeometries } from '../imposition/sayfaOlcumu';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import { iskeletBoyutRaporunuEkle } from '../shell/hizmetler';
import { baskiPdfiDisaAktar, type BaskiDisaAktarimHizmetleri } from './baskiDisaAktarimi';
import { kayitIslevleriOlustur } from './ciktiKaydi';
import { IlerlemeDeposu } from './disaAktarmaIlerlemesi';

const YERLESIK = {
  ad: 'FOGRA39L (Argyll colprof)',
  bytes: new Uint8Array(readFileSync(new URL('../public/icc/FOGRA39L_argyll.icc', import.meta.url))),
};
const CYAN = MUREKKEPLER[0];
const MAGENTA = MUREKKEPLER[1];

let palet: [number, number, number][] = [];
beforeAll(async () => {
  dejavuOkuyucusunuAyarla(async (yol) => new Uint8Array(readFileSync(new URL(`../public/${yol}`, import.meta.url))));
  const g = sayfaGoruntusu(await paletKaynagi());
  palet = MUREKKEPLER.map((_, i) => g.piksel(i * 20 + 10, 10));
});

/** The test ink a pixel shows (index into MUREKKEPLER), -1 for white, -2 for anything else. */
function murekkep(g: Goruntu, xMm: number, yMm: number): number {
  const p = g.piksel(xMm * 2, yMm * 2);
  if (p.every((v) => v > 245)) return -1;
  let enIyi = -2;
  let enAz = 30;
  palet.forEach((q, i) => {
    const d = Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]);
    if (d < enAz) {
      enAz = d;
      enIyi = i;
    }
  });
  return enIyi;
}

/** The card job: 85 × 55 mm, front cyan, back magenta, 3 mm bleed; 2 × 5 both sides on SRA3 with 8 mm gaps. */
async function kartvizitIsi(yama: Partial<DuzenAyarlari> = {}) {
  const kaynak = await sinamaKaynagi([
    { w: 85, h: 55, tasma: 3, murekkep: CYAN },
    { w: 85, h: 55, tasma: 3, murekkep: MAGENTA },
  ]);
  const temel = duzen(2, 85, 55, {
    mode: 'multi',
    pattern: 'repeat',
    duplex: true,
    backFlip: 'horizontal',
    cols: 2,
    rows: 5,
    sw: 320,
    sh: 450,
    gx: 8,
    gy: 8,
    bleed: 3,
    crop: 'trim',
    margin: 10,
    marks: true,
    markOffset: 3,
    markLength: 5,
    sourceSize: false,
    ...yama,
  });
  const c = { ...temel, pageGeometries: await loadPageGeometries(kaynak) };
  return { kaynak, c, yuzler: buildSheetFaces(c) };
}

async function calistir(
  is: Awaited<ReturnType<typeof kartvizitIsi>>,
  ayar: { pdfx4?: boolean; profil?: { ad: string; bytes: Uint8Array } | null; her?: number; prova?: number; isciBaslamaz?: boolean } = {},
) {
  const kayitlar: { ad: string; bytes: Uint8Array; yol: string }[] = [];
  const notlar: string[][] = [];
  const toastlar: string[] = [];
  const hatalar: string[] = [];
  let havuz = 0;
  const h: BaskiDisaAktarimHizmetleri = {
    tabakaPdfiOlustur: (...a) => tabakaPdfiOlustur(...a),
    iscilerleDisaAktar: async () => {
      havuz++;
      throw new DisaAktarimIscisiHatasi('dışa aktarım worker’ı açılamadı');
    },
    isciHatasiMi: (e) => e instanceof DisaAktarimIscisiHatasi,
    isciyleDisaAktarilabilir: () => ayar.isciBaslamaz === true,
    disaAktarimIsciSayisi,
    pickExportFolder: async () => '/dışa/Kartvizit',
    kayit: kayitIslevleriOlustur(
      {
        iskeletBilgisi: () => undefined,
        iskeletMi: () => false,
        iskeletliKaydet: async () => {
          throw new Error('kullanılmaz');
        },
        iskeletDoldur: async (b) => b,
        iskeletBoyutRaporunuEkle,
        pencereyleKaydet: async (bytes, ad) => {
          kayitlar.push({ ad, bytes, yol: 'pencere' });
          return true;
        },
        saveExportInto: async (bytes, ad) => {
          kayitlar.push({ ad, bytes, yol: 'klasor' });
          return { saved: true };
        },
        saveExportYanina: async () => ({ saved: true }),
        iskeletiDepoyaKaydet: async () => {
          throw new Error('kullanılmaz');
        },
        dosyadanKaynakOlustur: async () => {
          throw new Error('kullanılmaz');
        },
      },
      { id: 'kartvizit', ad: 'Kartvizit.PDF' },
      is.kaynak,
    ),
    renkProfiliniAl: async () => ayar.profil ?? null,
    yerlesikRenkProfili: async () => YERLESIK,
    sistemBelleginiOku: async () => ({ toplamMb: 16_000, bosMb: 12_000, yuzde: 25 }),
    hataOlayiEkle: () => undefined,
    etkinlikIsaretle: () => () => undefined,
    gorevCubuguIlerlemesi: () => undefined,
    dikkatIste: () => undefined,
    saat: () => Date.UTC(2026, 11, 17, 9, 30),
    cekirdek: () => 4,
    cihazBellegiGb: () => undefined,
    gorunur: () => false,
    birak: async () => undefined,
    sayfaAdresi: () => 'app://velmarquin/',
  };
  await baskiPdfiDisaAktar(
    {
      is: { id: 'kartvizit', ad: 'Kartvizit.PDF' },
      kaynak: is.kaynak,
      kaynakBoyutu: is.kaynak.length,
      sayfaSayisi: 2,
      c: is.c,
      yuzler: is.yuzler,
      tercihler: { pdfx4: ayar.pdfx4 ?? true, boyutKucult: true, saydamUyum: true, karisimCmyk: false, yaziTipiGom: true },
      her: ayar.her ?? 0,
      prova: ayar.prova ?? 0,
      rgb: Promise.resolve({ gorsel: 0, renkKomutu: 0, sayfalar: [], cihaz: 0, okunamayan: 0 }),
    },
    {
      mesgul: () => undefined,
      asama: () => undefined,
      ilerleme: new IlerlemeDeposu(),
      bildir: (m) => void toastlar.push(m),
      notlariGoster: (n) => void notlar.push(n),
      hatayiGoster: (m) => void hatalar.push(m),
      sonKayit: () => undefined,
    },
    h,
  );
  return { kayitlar, notlar, toastlar, hatalar, havuz: () => havuz };
}

/** The output intent's profile bytes, identifier, and whether the file carries PDF/X marks and XMP. */
async function ciktiAmaci(bytes: Uint8Array) {
  const d = await PDFDocument.load(bytes, { updateMetadata: false });
  const amaclar = d.catalog.lookupMaybe(PDFName.of('OutputIntents'), PDFArray);
  const amac = amaclar ? (d.context.lookup(amaclar.get(0)) as PDFDict) : undefined;
  const profil = amac ? (d.context.lookup(amac.get(PDFName.of('DestOutputProfile'))) as PDFRawStream) : undefined;
  const info = d.context.lookup(d.context.trailerInfo.Info) as PDFDict | undefined;
  return {
    profil: profil ? decodePDFRawStream(profil).decode() : undefined,
    kimlik: amac?.get(PDFName.of('OutputConditionIdentifier'))?.toString(),
    pdfxSurumu: info?.get(PDFName.of('GTS_PDFXVersion')) !== undefined,
    xmp: d.catalog.get(PDFName.of('Metadata')) !== undefined,
  };
}

describe('print export with the real assembly', { timeout: 60_000 }, () => {
  test('the duplex card as PDF/X-4: checker, intent, renders at every cell and ink coverage per sheet', async () => {
    const is = await kartvizitIsi();
    const r = await calistir(is);
    expect(r.hatalar).toEqual([]);
    expect(r.toastlar[0]).toMatch(/^2 yüzlü PDF hazır\. Dosya: /);
    expect(r.kayitlar.map((k) => k.ad)).toEqual(['Kartvizit_duzen.pdf']);
    const pdf = r.kayitlar[0].bytes;

    expect(pdfx4Denetle(pdf, { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
    const amac = await ciktiAmaci(pdf);
    expect(Buffer.compare(Buffer.from(amac.profil!), Buffer.from(YERLESIK.bytes))).toBe(0);
    expect(amac.kimlik).toBe('(FOGRA39)');

    const [on, arka] = is.yuzler;
    expect([on.back, arka.back]).toEqual([false, true]);
    for (const [sayfa, yuz, renk] of [[1, on, 0], [2, arka, 1]] as const) {
      const g = sayfaGoruntusu(pdf, sayfa);
      expect(yuz.cells).toHaveLength(10);
      for (const h of yuz.cells) expect(murekkep(g, h.x + h.w / 2, h.y + h.h / 2), `sayfa ${sayfa} göz ${h.cell}`).toBe(renk);
      // White in the middle of the 8 mm gaps (each cell shows 3 mm of bleed).
      const [a] = yuz.cells;
      const sag = yuz.cells.find((h) => Math.abs(h.y - a.y) < 0.1 && h.x > a.x)!;
      expect(murekkep(g, (a.x + a.w + sag.x) / 2, a.y + a.h / 2)).toBe(-1);
      // A crop mark in the margin, left of the top-left trim corner.
      const ust = yuz.cells.reduce((m, h) => (h.y < m.y || (h.y === m.y && h.x < m.x) ? h : m));
      const izler = [ust.y - 0.5, ust.y, ust.y + 0.5].map((y) => g.piksel((ust.x - 5.5) * 2, y * 2));
      expect(izler.some((p) => p[0] + p[1] + p[2] < 300), 'kesim işareti').toBe(true);
    }
    // Ten cells of 91 × 61 mm (trim with its bleed) on 320 × 450 mm.
    const alan = (10 * 91 * 61) / (320 * 450);
    const [c1, c2] = murekkepKapsami(pdf);
    expect(Math.abs(c1[0] - alan) / alan).toBeLessThan(0.02);
    expect(Math.abs(c2[1] - alan) / alan).toBeLessThan(0.02);
    expect(c1[1]).toBeLessThan(0.005);
    expect(c2[0]).toBeLessThan(0.005);
  });

  test('workers failing to start give the same file from the main thread', async () => {
    const is = await kartvizitIsi();
    const dogrudan = await calistir(is);
    const yedekli = await calistir(is, { isciBaslamaz: true });
    expect(yedekli.havuz()).toBe(1);
    expect(Buffer.compare(Buffer.from(yedekli.kayitlar[0].bytes), Buffer.from(dogrudan.kayitlar[0].bytes))).toBe(0);
  });

  test('PDF/X-4 off with a chosen profile: an output intent, no PDF/X version, no XMP', async () => {
    const is = await kartvizitIsi({ ciktiProfili: 'Kuşe|246908' });
    const r = await calistir(is, { pdfx4: false, profil: { ad: 'Kuşe Profili', bytes: YERLESIK.bytes } });
    const pdf = r.kayitlar[0].bytes;
    const amac = await ciktiAmaci(pdf);
    expect(amac.profil).toBeDefined();
    expect(amac.pdfxSurumu).toBe(false);
    expect(amac.xmp).toBe(false);
    expect(r.notlar).toEqual([]);
  });

  test('a chosen profile missing from this computer: the built-in one, and its note', async () => {
    const is = await kartvizitIsi({ ciktiProfili: 'Kuşe|246908' });
    const r = await calistir(is, { profil: null });
    expect(r.notlar).toEqual([
      ['Seçili renk profili bu bilgisayarda yok (Ayarlar → Renk profilleri); PDF/X-4 programın profiliyle (FOGRA39L (Argyll colprof)) kaydedildi.'],
    ]);
    expect(pdfx4Denetle(r.kayitlar[0].bytes, { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
  });

  test('split every 2 sheets of 5 and a proof of the first sheet', async () => {
    const kaynak = await sinamaKaynagi(Array.from({ length: 10 }, () => ({ w: 85, h: 55, tasma: 3 })));
    const temel = duzen(10, 85, 55, { mode: 'multi', pattern: 'unique', cols: 2, rows: 1, sw: 320, sh: 450, margin: 10, bleed: 3, crop: 'trim' });
    const c = { ...temel, pageGeometries: await loadPageGeometries(kaynak) };
    const is = { kaynak, c, yuzler: buildSheetFaces(c) };
    const bolum = await calistir(is, { her: 2 });
    expect(bolum.kayitlar.map((k) => [k.yol, k.ad])).toEqual([
      ['klasor', 'Kartvizit_bolum-1.pdf'],
      ['klasor', 'Kartvizit_bolum-2.pdf'],
      ['klasor', 'Kartvizit_bolum-3.pdf'],
    ]);
    const sayfalar = await Promise.all(bolum.kayitlar.map(async (k) => (await PDFDocument.load(k.bytes)).getPageCount()));
    expect(sayfalar).toEqual([2, 2, 1]);
    expect(pdfx4Denetle(bolum.kayitlar[2].bytes, { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
    expect(bolum.toastlar.at(-1)).toMatch(/^3 bölüm kaydedildi → \/dışa\/Kartvizit\. Dosyalar \(3 parça toplam\): /);
    // The second file holds sheets 3 and 4: page 5 in the first cell.
    const g = sayfaGoruntusu(bolum.kayitlar[1].bytes, 1);
    const h = is.yuzler[2].cells[0];
    expect(murekkep(g, h.x + h.w / 2, h.y + h.h / 2)).toBe(4);

    const prova = await calistir(is, { her: 2, prova: 1 });
    expect(prova.kayitlar.map((k) => k.ad)).toEqual(['Kartvizit_prova.pdf']);
    expect((await PDFDocument.load(prova.kayitlar[0].bytes)).getPageCount()).toBe(1);
    expect(prova.toastlar[0]).toMatch(/^Prova hazır: 1 yüz \(ilk 1 tabaka\)\./);
  });
});
