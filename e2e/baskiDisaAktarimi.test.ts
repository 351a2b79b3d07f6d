// The print export run in Chromium against the loopback host, with the page's own services: the
// save dialog and folder dialog of the host (answered by the test), export workers from the page's
// worker script, the built-in profile served beside the page, and a job kept in the host store as a
// skeleton, which the host fills through an export session. The saved files pass the output
// checker and the shared PDF/X-4 checker; pdftoppm renders and Ghostscript's ink coverage show the
// colours.

import { mkdtempSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PDFDocument, PDFName, PDFRawStream, decodePDFRawStream } from 'pdf-lib';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { murekkepKapsami, pdfx4Denetle, sayfaGoruntusu, type Goruntu } from '../ui/export/sinama/pdfxDenetimi';
import { pdfDenetle } from './destek/ciktiDenetimi';
import { KART_DUZENI, kartKaynagi } from './destek/kartKaynagi';
import { DISA_AKTARIM_ISCISI, paketle } from './destek/paketler';
import { SinamaSunucusu } from './destek/sinama';
import { sayfaAc, tarayiciBaslat, type AcikSayfa } from './destek/tarayici';

const kok = join(dirname(fileURLToPath(import.meta.url)), '..');
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let isciKodu = '';
let kosumKodu = '';
let klasor = '';

beforeAll(async () => {
  [sunucu, tarayici, isciKodu, kosumKodu] = await Promise.all([
    SinamaSunucusu.baslat(),
    tarayiciBaslat(),
    paketle(DISA_AKTARIM_ISCISI),
    paketle({ giris: 'e2e/destek/baskiDisaAktarimKosumu.ts', bicim: 'iife', ad: '__baski' }),
  ]);
  klasor = mkdtempSync(join(tmpdir(), 'vq-e2e-baski-'));
}, 120_000);

afterAll(async () => {
  await s?.kapat();
  await tarayici?.close();
  await sunucu?.kapat();
  if (klasor) rmSync(klasor, { recursive: true, force: true });
});

let s: AcikSayfa;
async function hazirla(): Promise<AcikSayfa> {
  if (s) return s;
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.evaluate(kosumKodu);
  await s.sayfa.evaluate((kod) => {
    (window as unknown as { __isciAdresi: string }).__isciAdresi = URL.createObjectURL(new Blob([kod], { type: 'text/javascript' }));
  }, isciKodu);
  return s;
}

interface Kosu {
  toastlar: string[];
  notlar: string[][];
  hatalar: string[];
  iskelet: boolean;
  havuz: number;
}

/**
 * Runs the export of the card job in the page. `iskelet`: the job lies in the host store above a
 * lowered threshold and is opened as a skeleton. `isci`: workers from the page's worker script
 * ("calisir"), workers that cannot start ("baslamaz"), or none.
 */
async function disaAktar(a: { iskelet?: boolean; isci?: 'calisir' | 'baslamaz'; her?: number; prova?: number; besTabaka?: boolean; pdfx4?: boolean; profil?: string; profilEkle?: boolean }): Promise<Kosu> {
  const kaynak = await kartKaynagi();
  return (await hazirla()).sayfa.evaluate(
    async ({ kaynak, a, duzen }) => {
      const H = (window as never as { __baski: any }).__baski;
      const w = window as never as { __isciAdresi: string; __iskeletEsigi?: number };
      let bytes = new Uint8Array(kaynak);
      const id = `kartvizit-${Math.random().toString(16).slice(2, 10)}`;
      if (a.iskelet) {
        const depo = await H.kaynakDeposu();
        await H.baytlariDepoyaYaz(depo, id, bytes);
        w.__iskeletEsigi = 1000;
        bytes = await H.isPdfiniOku(id);
        delete w.__iskeletEsigi;
      }
      const c = {
        ...H.defaultLayoutConfig(2, 85, 55),
        ...duzen,
        // Fifty cards of the front: five sheets.
        ...(a.besTabaka ? { quantities: { '0': 50 } } : {}),
        pageGeometries: await H.loadPageGeometries(bytes),
      };
      if (a.profil) c.ciktiProfili = a.profil;
      if (a.profilEkle) {
        const yanit = await fetch(new URL('icc/FOGRA39L_argyll.icc', document.baseURI));
        const dosya = new File([await yanit.arrayBuffer()], 'kuse.icc');
        c.ciktiProfili = (await H.renkProfiliEkle(dosya)).id;
      }
      const yuzler = H.buildSheetFaces(c);
      const hiz = H.baskiDisaAktarimHizmetleri({ id, ad: 'Kartvizit.PDF' }, bytes);
      let havuz = 0;
      hiz.isciyleDisaAktarilabilir = () => a.isci !== undefined;
      hiz.cekirdek = () => 4;
      hiz.sistemBelleginiOku = async () => ({ toplamMb: 16000, bosMb: 12000, yuzde: 25 });
      hiz.iscilerleDisaAktar = (p: unknown, k: unknown, n: number, g: unknown) => {
        havuz++;
        return H.iscilerleDisaAktar(p, k, n, g, {
          isciYap: () => {
            if (a.isci === 'baslamaz') throw new Error('Worker açılamadı');
            return new Worker(w.__isciAdresi, { type: 'module' });
          },
          cekirdek: 4,
        });
      };
      const olcum = H.disaAktarimOlcumleriniBaslat(bytes, true);
      const k = { toastlar: [] as string[], notlar: [] as string[][], hatalar: [] as string[], iskelet: !!H.iskeletBilgisi(bytes), havuz: 0 };
      await H.baskiPdfiDisaAktar(
        {
          is: { id, ad: 'Kartvizit.PDF' },
          kaynak: bytes,
          kaynakBoyutu: kaynak.length,
          sayfaSayisi: 2,
          c,
          yuzler,
          tercihler: { pdfx4: a.pdfx4 ?? true, boyutKucult: true, saydamUyum: true, karisimCmyk: false, yaziTipiGom: true, birim: 'mm' },
          her: a.her ?? 0,
          prova: a.prova ?? 0,
          rgb: olcum.rgb,
        },
        {
          mesgul: () => undefined,
          asama: () => undefined,
          ilerleme: new H.IlerlemeDeposu(),
          bildir: (m: string) => k.toastlar.push(m),
          notlariGoster: (n: string[]) => k.notlar.push(n),
          hatayiGoster: (m: string) => k.hatalar.push(m),
          sonKayit: () => undefined,
        },
        hiz,
      );
      k.havuz = havuz;
      return k;
    },
    { kaynak: [...kaynak], a, duzen: KART_DUZENI },
  );
}

// How pdftoppm shows cyan and magenta with the output intent, read from the file itself.
function renk(p: [number, number, number]): 'c' | 'm' | 'beyaz' | '?' {
  if (p.every((v) => v > 245)) return 'beyaz';
  if (p[0] < 80 && p[1] > 120 && p[2] > 180) return 'c';
  if (p[0] > 180 && p[1] < 80 && p[2] > 80) return 'm';
  return '?';
}

/** The cell centres of the 2 × 5 card layout on SRA3, front and back (the back mirrored across). */
function hucreMerkezleri(arka: boolean): [number, number][] {
  const w = 85;
  const h = 55;
  const genislik = 2 * w + 8;
  const yukseklik = 5 * h + 4 * 8;
  const x0 = (320 - genislik) / 2;
  const y0 = (450 - yukseklik) / 2;
  const merkezler: [number, number][] = [];
  for (let r = 0; r < 5; r++) {
    for (let k = 0; k < 2; k++) {
      const x = x0 + k * (w + 8) + w / 2;
      merkezler.push([arka ? 320 - x : x, y0 + r * (h + 8) + h / 2]);
    }
  }
  return merkezler;
}

function renklerYerinde(pdf: Uint8Array): void {
  for (const [sayfa, arka, beklenen] of [[1, false, 'c'], [2, true, 'm']] as const) {
    const g: Goruntu = sayfaGoruntusu(pdf, sayfa);
    for (const [x, y] of hucreMerkezleri(arka)) expect(renk(g.piksel(x * 2, y * 2)), `sayfa ${sayfa} (${x}, ${y})`).toBe(beklenen);
    // Between the two columns, in the middle of the 8 mm gap: white.
    const [[xa, ya]] = hucreMerkezleri(arka);
    expect(renk(g.piksel(160 * 2, ya * 2))).toBe('beyaz');
    // A crop mark in the left margin on the first row's trim line.
    const sol = Math.min(xa, 320 - xa) - 85 / 2;
    const ust = ya - 55 / 2;
    const izler = [ust - 0.5, ust, ust + 0.5].map((yy) => g.piksel((sol - 5.5) * 2, yy * 2));
    expect(izler.some((p) => p[0] + p[1] + p[2] < 300), `kesim işareti, sayfa ${sayfa}`).toBe(true);
  }
  const alan = (10 * 91 * 61) / (320 * 450);
  const [on, arka] = murekkepKapsami(pdf);
  expect(Math.abs(on[0] - alan) / alan).toBeLessThan(0.02);
  expect(Math.abs(arka[1] - alan) / alan).toBeLessThan(0.02);
}

async function profilBaytlari(pdf: Uint8Array): Promise<Uint8Array> {
  const d = await PDFDocument.load(pdf, { updateMetadata: false });
  const amaclar = d.catalog.lookup(PDFName.of('OutputIntents')) as unknown as { get(i: number): unknown };
  const amac = d.context.lookup(amaclar.get(0) as never) as unknown as { get(n: PDFName): unknown };
  const akis = d.context.lookup(amac.get(PDFName.of('DestOutputProfile')) as never) as PDFRawStream;
  return decodePDFRawStream(akis).decode();
}

const YERLESIK = new Uint8Array(readFileSync(join(kok, 'ui/public/icc/FOGRA39L_argyll.icc')));

describe('print export against the host', { timeout: 120_000 }, () => {
  test('the duplex card in memory and as a skeleton through a host session: the same sound PDF/X-4 file', async () => {
    const sonuclar: Uint8Array[] = [];
    for (const iskelet of [false, true]) {
      const hedef = join(klasor, `kart-${iskelet ? 'iskelet' : 'bellek'}.pdf`);
      await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
      const k = await disaAktar({ iskelet, isci: iskelet ? undefined : 'calisir' });
      expect(k.hatalar).toEqual([]);
      expect(k.iskelet).toBe(iskelet);
      expect(k.toastlar.at(-1)).toMatch(/^2 yüzlü PDF hazır\. /);
      const [diyalog] = (await sunucu.gosterilenDiyaloglar()).slice(-1);
      expect(diyalog).toMatchObject({ tur: 'kaydet', onerilenAd: 'Kartvizit_duzen.pdf' });
      await pdfDenetle(hedef);
      const pdf = new Uint8Array(readFileSync(hedef));
      expect(Buffer.from(pdf).includes(Buffer.from('%VQISKELET'))).toBe(false);
      expect(pdfx4Denetle(pdf, { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
      expect(Buffer.compare(Buffer.from(await profilBaytlari(pdf)), Buffer.from(YERLESIK))).toBe(0);
      renklerYerinde(pdf);
      sonuclar.push(pdf);
    }
    // The same renders from both ways.
    for (const sayfa of [1, 2]) {
      const [a, b] = sonuclar.map((p) => sayfaGoruntusu(p, sayfa, 25.4));
      expect(Buffer.compare(Buffer.from(a.veri), Buffer.from(b.veri))).toBe(0);
    }
    expect(s.hatalar).toEqual([]);
  });

  test('workers failing to start: the same file from the main thread', async () => {
    const hedef = join(klasor, 'kart-yedek.pdf');
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    const k = await disaAktar({ isci: 'baslamaz' });
    expect(k.havuz).toBe(1);
    expect(k.hatalar).toEqual([]);
    await pdfDenetle(hedef);
    renklerYerinde(new Uint8Array(readFileSync(hedef)));
  });

  // The in-memory split, the proof and the in-memory save failure are driven through the dialog in
  // disaAktarimPenceresi.test.ts; here the skeleton ways through host sessions.
  test('a skeleton job split every 2 sheets of 5 into a new folder, each part filled by the host', async () => {
    const iskelet = true;
    const yer = mkdtempSync(join(klasor, 'bolum-'));
    await sunucu.diyalogYanitla({ tur: 'klasor', yol: yer });
    const k = await disaAktar({ iskelet, her: 2, besTabaka: true });
    expect(k.hatalar).toEqual([]);
    const [yeni] = readdirSync(yer);
    const dosyalar = readdirSync(join(yer, yeni)).sort();
    expect(dosyalar).toEqual(['Kartvizit_bolum-1.pdf', 'Kartvizit_bolum-2.pdf', 'Kartvizit_bolum-3.pdf']);
    expect(k.toastlar.at(-1)).toMatch(new RegExp(`^3 bölüm kaydedildi → .*${yeni}\\. Dosyalar \\(3 parça toplam\\): `));
    const sayfalar: number[] = [];
    for (const d of dosyalar) {
      await pdfDenetle(join(yer, yeni, d));
      const pdf = new Uint8Array(readFileSync(join(yer, yeni, d)));
      expect(Buffer.from(pdf).includes(Buffer.from('%VQISKELET'))).toBe(false);
      sayfalar.push((await PDFDocument.load(pdf)).getPageCount());
    }
    expect(sayfalar).toEqual([4, 4, 2]);
  });

  test('a chosen profile missing from this computer: its note after the save', async () => {
    const hedef = join(klasor, 'kart-profilsiz.pdf');
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    const k = await disaAktar({ profil: 'Kuşe 2|4000' });
    expect(k.notlar).toEqual([
      ['Seçili renk profili bu bilgisayarda yok (Ayarlar → Renk profilleri); PDF/X-4 programın profiliyle (FOGRA39L (Argyll colprof)) kaydedildi.'],
    ]);
    await pdfDenetle(hedef);
    expect(pdfx4Denetle(new Uint8Array(readFileSync(hedef)), { kimlik: 'FOGRA39', baslik: 'Kartvizit' }).sorunlar).toEqual([]);
  });

  test('PDF/X-4 off with a profile from the library: an output intent without PDF/X version or XMP', async () => {
    const hedef = join(klasor, 'kart-duz.pdf');
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    const k = await disaAktar({ pdfx4: false, profilEkle: true });
    expect(k).toMatchObject({ notlar: [], hatalar: [] });
    await pdfDenetle(hedef);
    const pdf = new Uint8Array(readFileSync(hedef));
    expect(Buffer.compare(Buffer.from(await profilBaytlari(pdf)), Buffer.from(YERLESIK))).toBe(0);
    const d = await PDFDocument.load(pdf, { updateMetadata: false });
    const info = d.context.lookup(d.context.trailerInfo.Info) as unknown as { get(n: PDFName): unknown };
    expect(info.get(PDFName.of('GTS_PDFXVersion'))).toBeUndefined();
    expect(d.catalog.get(PDFName.of('Metadata'))).toBeUndefined();
  });

  test('a cancelled save: no toast, no notes dialog', async () => {
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: null });
    const k = await disaAktar({});
    expect(k).toMatchObject({ toastlar: [], notlar: [], hatalar: [] });
  });

  test("a host session failing to save gives the failure dialog with the host's sentence", async () => {
    const iskelet = true;
    const hedef = join(klasor, 'olmayan-klasor', 'alt', 'kart.pdf');
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    const k = await disaAktar({ iskelet });
    expect(k.toastlar).toEqual([]);
    expect(k.hatalar).toHaveLength(1);
    expect(k.hatalar[0]).not.toBe('PDF oluşturulamadı; ayarı düzeltip yeniden dene.');
    // The folder is named; the job's PDF is not blamed.
    expect(k.hatalar[0]).toBe(
      `PDF yazılamadı: klasör bulunamadı: ${join(klasor, 'olmayan-klasor', 'alt')}. Silinmiş, taşınmış ya da diski çıkarılmış olabilir; var olan bir klasör seçip yeniden kaydet.`,
    );
    expect(existsSync(hedef)).toBe(false);
  });
});
