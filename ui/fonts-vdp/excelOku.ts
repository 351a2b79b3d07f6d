// Spreadsheets as variable data: every sheet of a workbook becomes semicolon-separated text that
// the delimited-text reader parses. Workbooks are customers' files, so nothing in them is trusted:
// the zip is measured while it is inflated before the reader sees it, rows are cut at read time,
// and the range converted is the one the cells present span, never the one the file claims.

import pako from 'pako';
import type * as SheetJS from 'xlsx';
import { ilkSatirBaslikMi } from './veriTablosu';

export const EXCEL_OKUNAMADI = 'Excel dosyası okunamadı. Dosya bozuk ya da şifreli olabilir.';
export const EXCEL_SAYFA_YOK = 'Excel dosyasında sayfa bulunamadı.';

export const EXCEL_DOSYA_SINIRI = 50 * 1024 * 1024;
export const EXCEL_ACIK_SINIRI = 300 * 1024 * 1024;
export const EXCEL_SATIR_SINIRI = 200_000;
export const EXCEL_HUCRE_SINIRI = 5_000_000;

const BOL = ' Veriyi daha küçük dosyalara bölün.';
export const EXCEL_DOSYA_COK_BUYUK = 'Excel dosyası çok büyük: en fazla 50 MB büyüklüğünde dosyalar okunabilir.' + BOL;
export const EXCEL_ACIK_COK_BUYUK = 'Excel dosyası çok büyük: açıldığında 300 MB\'ı aşıyor.' + BOL;
export const excelSatirCokFazla = (sayfa: string) =>
  `Excel dosyası çok büyük: "${sayfa}" sayfasında 200.000'den fazla satır var.` + BOL;
export const excelHucreCokFazla = (sayfa: string) =>
  `Excel dosyası çok büyük: "${sayfa}" sayfası 5.000.000'dan fazla hücre kaplıyor.` + BOL;

export interface ExcelIcerigi {
  /** Sheet names in workbook order (object keys alone would put a sheet named "2" first). */
  adlar: string[];
  /** Sheet name to semicolon-separated text. */
  sheets: Record<string, string>;
  /** Sheet name to the number of hidden rows left out. */
  gizli: Record<string, { satir: number }>;
}

class SinirHatasi extends Error {}

/** Names ending in .xlsx or .xls, in any case, are read as spreadsheets. */
export function excelDosyasiMi(ad: string): boolean {
  return /\.xlsx?$/i.test(ad);
}

let okuyucu: Promise<typeof SheetJS> | null = null;
const sheetJs = () => (okuyucu ??= import('xlsx'));

const u16 = (b: Uint8Array, i: number) => b[i] | (b[i + 1] << 8);
const u32 = (b: Uint8Array, i: number) => (u16(b, i) | (u16(b, i + 2) << 16)) >>> 0;

/**
 * Inflates every member of a zip without keeping the output, and throws once the total passes
 * the bound. Sizes the file declares are not believed. A file that is not a zip (the old .xls
 * format) is left to the reader, bounded by the file size alone.
 */
export function acikBoyutunuDenetle(b: Uint8Array, sinir = EXCEL_ACIK_SINIRI): void {
  if (b.length < 22 || u32(b, 0) !== 0x04034b50) return;
  let son = -1;
  for (let i = b.length - 22; i >= Math.max(0, b.length - 22 - 65535); i--) {
    if (u32(b, i) === 0x06054b50) {
      son = i;
      break;
    }
  }
  if (son < 0) return; // the reader reports the damage
  const adet = u16(b, son + 10);
  let p = u32(b, son + 16);
  let toplam = 0;
  for (let k = 0; k < adet && p + 46 <= b.length && u32(b, p) === 0x02014b50; k++) {
    const yontem = u16(b, p + 10);
    const sikisik = u32(b, p + 20);
    const yerel = u32(b, p + 42);
    p += 46 + u16(b, p + 28) + u16(b, p + 30) + u16(b, p + 32);
    if (yerel + 30 > b.length || u32(b, yerel) !== 0x04034b50) continue;
    const bas = yerel + 30 + u16(b, yerel + 26) + u16(b, yerel + 28);
    const govde = b.subarray(bas, Math.min(b.length, bas + sikisik));
    if (yontem !== 8) {
      toplam += govde.length;
    } else {
      const inf = new pako.Inflate({ raw: true, chunkSize: 1 << 16 });
      inf.onData = (parca: pako.Data) => {
        toplam += parca.length;
        if (toplam > sinir) throw new SinirHatasi(EXCEL_ACIK_COK_BUYUK);
      };
      for (let i = 0; i < govde.length; i += 1 << 20) {
        inf.push(govde.subarray(i, i + (1 << 20)), i + (1 << 20) >= govde.length);
      }
    }
    if (toplam > sinir) throw new SinirHatasi(EXCEL_ACIK_COK_BUYUK);
  }
}

/**
 * Drops leading blank lines and title lines: a line with one distinct value above a line with at
 * least two that reads as column names.
 */
export function baslikSatirlariniAt(metin: string): string {
  const satirlar = metin.split('\n');
  const degerler = (s: string) => new Set(s.split(';').map((h) => h.trim()).filter(Boolean));
  let i = 0;
  while (satirlar.length - i > 1) {
    const ilk = degerler(satirlar[i]);
    if (ilk.size === 0) {
      i++;
      continue;
    }
    if (ilk.size !== 1) break;
    let j = i + 1;
    while (j < satirlar.length && degerler(satirlar[j]).size === 0) j++;
    if (j >= satirlar.length || degerler(satirlar[j]).size < 2 || !ilkSatirBaslikMi(satirlar[j], ';')) break;
    i++;
  }
  return satirlar.slice(i).join('\n');
}

function sayfayiMetneCevir(X: typeof SheetJS, ad: string, ws: SheetJS.WorkSheet): { metin: string; gizliSatir: number } {
  const veri = (ws['!data'] ?? []) as (SheetJS.CellObject | undefined)[][];
  // The range is what the cells present span, whatever the file's dimension says.
  let r0 = Infinity, c0 = Infinity, r1 = -1, c1 = -1;
  veri.forEach((satir, r) => {
    satir?.forEach((h, c) => {
      if (!h) return;
      if (r < r0) r0 = r;
      if (r > r1) r1 = r;
      if (c < c0) c0 = c;
      if (c > c1) c1 = c;
    });
  });
  if (r1 < 0) {
    delete ws['!ref'];
    return { metin: '', gizliSatir: 0 };
  }
  if (r1 >= EXCEL_SATIR_SINIRI) throw new SinirHatasi(excelSatirCokFazla(ad));
  if ((r1 - r0 + 1) * (c1 - c0 + 1) > EXCEL_HUCRE_SINIRI) throw new SinirHatasi(excelHucreCokFazla(ad));

  for (const satir of veri) {
    satir?.forEach((h) => {
      // Long integers shown in scientific notation (EAN codes) keep every digit.
      if (h && h.t === 'n' && typeof h.v === 'number' && Number.isInteger(h.v) && typeof h.w === 'string' && h.w.includes('E+')) {
        h.w = BigInt(h.v).toString();
      }
    });
  }

  for (const m of ws['!merges'] ?? []) {
    const sr = Math.max(m.s.r, r0), er = Math.min(m.e.r, r1);
    const sc = Math.max(m.s.c, c0), ec = Math.min(m.e.c, c1);
    const ust = veri[m.s.r]?.[m.s.c];
    if (!ust || sr > er || sc > ec) continue;
    for (let r = sr; r <= er; r++) {
      const satir = (veri[r] ??= []);
      for (let c = sc; c <= ec; c++) {
        const h = satir[c];
        if (!h || h.v == null) satir[c] = { ...ust };
      }
    }
  }

  let gizliSatir = 0;
  const satirBilgisi = ws['!rows'] ?? [];
  for (let r = r0; r <= r1; r++) if (satirBilgisi[r]?.hidden) gizliSatir++;
  for (const sutun of ws['!cols'] ?? []) if (sutun) sutun.hidden = false;

  ws['!ref'] = X.utils.encode_range({ s: { r: r0, c: c0 }, e: { r: r1, c: c1 } });
  const metin = X.utils.sheet_to_csv(ws, { FS: ';', RS: '\n', skipHidden: true, blankrows: true });
  return { metin: baslikSatirlariniAt(metin), gizliSatir };
}

/** Every sheet of a workbook as semicolon-separated text, hidden rows left out and counted. */
export async function excelOku(baytlar: Uint8Array): Promise<ExcelIcerigi> {
  if (baytlar.length > EXCEL_DOSYA_SINIRI) throw new Error(EXCEL_DOSYA_COK_BUYUK);
  const X = await sheetJs();
  let kitap: SheetJS.WorkBook;
  try {
    acikBoyutunuDenetle(baytlar);
    kitap = X.read(baytlar, { type: 'array', cellStyles: true, dense: true, sheetRows: EXCEL_SATIR_SINIRI + 1 });
  } catch (e) {
    throw new Error(e instanceof SinirHatasi ? e.message : EXCEL_OKUNAMADI);
  }
  if (!kitap.SheetNames.length) throw new Error(EXCEL_SAYFA_YOK);
  const sonuc: ExcelIcerigi = { adlar: [], sheets: {}, gizli: {} };
  for (const ad of kitap.SheetNames) {
    const ws = kitap.Sheets[ad];
    if (!ws) continue;
    const { metin, gizliSatir } = sayfayiMetneCevir(X, ad, ws);
    sonuc.adlar.push(ad);
    sonuc.sheets[ad] = metin;
    sonuc.gizli[ad] = { satir: gizliSatir };
  }
  return sonuc;
}
