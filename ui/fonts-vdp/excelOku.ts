// Spreadsheets as variable data: every sheet of a workbook becomes semicolon-separated text that
// the delimited-text reader parses. Workbooks are customers' files, so nothing in them is trusted:
// the zip is inflated by the program itself within a bound and the reader is given only that,
// rows are cut at read time, and the range converted is the one the cells present span, never
// the one the file claims.

import type * as SheetJS from 'xlsx';
import { ArsivBozuk, ArsivSiniriAsildi, zipGibiMi, zipiSinirliAc } from './excelArsivi';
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

export interface ExcelSinirlari {
  /** The most bytes the workbook's zip may inflate to, headers included. */
  acik: number;
}

/** Names ending in .xlsx or .xls, in any case, are read as spreadsheets. */
export function excelDosyasiMi(ad: string): boolean {
  return /\.xlsx?$/i.test(ad);
}

let okuyucu: Promise<typeof SheetJS> | null = null;
const sheetJs = () => (okuyucu ??= import('xlsx'));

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

const TEMA_KAYDI = 0x0896;
// The theme version the reader takes for the built-in theme: it then reads no theme zip at all.
const YERLESIK_TEMA = 124226;

/**
 * The old binary format carries its theme as a zip inside a record, which the reader would
 * inflate with no bound of ours. Colours are not imported, so every theme record of the record
 * stream is marked as the built-in theme (in place); a record too short to hold the mark is
 * damage. Answers whether anything was marked.
 */
export function biffTemalariniKapat(akis: Uint8Array): boolean {
  const dv = new DataView(akis.buffer, akis.byteOffset, akis.byteLength);
  let degisti = false;
  for (let i = 0; i + 4 <= akis.length; i += 4 + dv.getUint16(i + 2, true)) {
    if (dv.getUint16(i, true) !== TEMA_KAYDI) continue;
    // The record: a 12-byte future-record header, the theme version, then the zip.
    if (dv.getUint16(i + 2, true) < 16 || i + 20 > akis.length) throw new ArsivBozuk();
    dv.setUint32(i + 16, YERLESIK_TEMA, true);
    degisti = true;
  }
  return degisti;
}

const CFB_IMZASI = [0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1];

interface CfbGirisi {
  name: string;
  type: number;
  content?: Uint8Array | number[];
}

/**
 * The bytes the spreadsheet reader is given: a zip is replaced by the program's own inflation of it
 * within the bound (the reader would otherwise inflate whatever the file's records point at); the
 * old binary format, in its container or bare, has its theme records closed. Other formats are not
 * compressed and are bounded by the file's size.
 */
export function okuyucuyaVerilecek(X: typeof SheetJS, baytlar: Uint8Array, sinir = EXCEL_ACIK_SINIRI): Uint8Array {
  if (zipGibiMi(baytlar)) {
    try {
      return zipiSinirliAc(baytlar, sinir);
    } catch (e) {
      throw e instanceof ArsivSiniriAsildi ? new SinirHatasi(EXCEL_ACIK_COK_BUYUK) : e;
    }
  }
  if (CFB_IMZASI.every((v, i) => baytlar[i] === v)) {
    const kap = X.CFB.read(baytlar, { type: 'array' }) as { FileIndex: CfbGirisi[] };
    let degisti = false;
    for (const g of kap.FileIndex) {
      if (g.type !== 2 || !g.content || !/^(workbook|book)$/i.test(g.name)) continue;
      if (!(g.content instanceof Uint8Array)) g.content = Uint8Array.from(g.content);
      if (biffTemalariniKapat(g.content)) degisti = true;
    }
    return degisti ? new Uint8Array(X.CFB.write(kap, { type: 'array' }) as ArrayLike<number>) : baytlar;
  }
  // A bare record stream of the oldest versions, read as one when it starts with a start record.
  if (baytlar[0] === 0x09 && baytlar[1] <= 0x08) {
    const kopya = baytlar.slice();
    return biffTemalariniKapat(kopya) ? kopya : baytlar;
  }
  return baytlar;
}

/** Every sheet of a workbook as semicolon-separated text, hidden rows left out and counted. */
export async function excelOku(baytlar: Uint8Array, sinirlar: Partial<ExcelSinirlari> = {}): Promise<ExcelIcerigi> {
  if (baytlar.length > EXCEL_DOSYA_SINIRI) throw new Error(EXCEL_DOSYA_COK_BUYUK);
  const X = await sheetJs();
  let kitap: SheetJS.WorkBook;
  try {
    const okunacak = okuyucuyaVerilecek(X, baytlar, sinirlar.acik);
    kitap = X.read(okunacak, { type: 'array', cellStyles: true, dense: true, sheetRows: EXCEL_SATIR_SINIRI + 1 });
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
