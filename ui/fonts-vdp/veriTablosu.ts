// The data table of a variable-data job: how delimited text and pasted cells become a table, the
// editing operations on it, the running number and how record i is obtained. Pure functions;
// they run unchanged on the page and inside the export workers.

import { emptyVdpData, type Kayit, type Numaralama, type VeriTablosu } from '../imposition/duzenAyarlari';
import { vdpKayitSayisi } from '../imposition/miktar';

export { emptyVdpData, vdpKayitSayisi };
export type { Kayit, Numaralama, VeriTablosu };

export type Ayrac = ';' | ',' | '\t' | '|';
export type Kodlama = 'utf-16le' | 'utf-16be' | 'utf-8' | 'windows-1254';

/** Text files above this size are refused before they are decoded. */
export const METIN_DOSYASI_SINIRI = 100 * 1024 * 1024;
export const METIN_DOSYASI_COK_BUYUK =
  'Veri dosyası çok büyük: en fazla 100 MB büyüklüğünde metin dosyaları okunabilir. Dosyayı bölün ya da gereksiz sütunları silin.';

/** The sentence refusing a data text file of `boyut` bytes, or null when it may be read. */
export function metinDosyasiBoyutHatasi(boyut: number): string | null {
  return boyut > METIN_DOSYASI_SINIRI ? METIN_DOSYASI_COK_BUYUK : null;
}

const trKucuk = (s: string) => s.toLocaleLowerCase('tr-TR');

// ---------------------------------------------------------------------------------------------
// Delimited text

const LF = 10;
const CR = 13;

/** The most columns and cells a table may hold: the widest sheet a spreadsheet program writes, and the cells the spreadsheet reader allows. */
export const VERI_SUTUN_SINIRI = 16_384;
export const VERI_HUCRE_SINIRI = 5_000_000;

const sayiTr = (n: number) => n.toLocaleString('tr-TR');
const BOLUN = ' Dosyayı bölün ya da gereksiz sütunları silin.';

export const veriSutunCokFazla = (satir: number, sutun: number, sinir = VERI_SUTUN_SINIRI) =>
  `Veri dosyası çok geniş: ${sayiTr(satir)}. satırda ${sayiTr(sutun)} sütun var; en fazla ${sayiTr(sinir)} sütun okunabilir. Ayracı doğru seçtiğinizden emin olun.` + BOLUN;
export const veriHucreCokFazla = (satir: number, sutun: number, sinir = VERI_HUCRE_SINIRI) =>
  `Veri dosyası çok büyük: ${sayiTr(satir)} satır × ${sayiTr(sutun)} sütun = ${sayiTr(satir * sutun)} hücre; en fazla ${sayiTr(sinir)} hücre okunabilir.` + BOLUN;

/** The most columns a table on screen shows: the rest are kept and printed, only not drawn. */
export const GOSTERILEN_SUTUN = 100;

/** The most characters of one cell the read-only preview draws (a quote left open can make a cell of megabytes). */
export const GOSTERILEN_HUCRE = 200;

export const gosterilenHucre = (deger: string | undefined) =>
  deger !== undefined && deger.length > GOSTERILEN_HUCRE ? deger.slice(0, GOSTERILEN_HUCRE) + '…' : deger;

/** The note under a table that shows only its first columns; `ne` says what happens to the rest. */
export const gosterilenSutunNotu = (sutun: number, ne: 'aktarılır' | 'basılır') =>
  `İlk ${sayiTr(GOSTERILEN_SUTUN)} sütun gösteriliyor; ${sayiTr(sutun)} sütunun tamamı ${ne}.`;

export interface VeriSinirlari {
  sutun: number;
  hucre: number;
}

const VARSAYILAN_SINIRLAR: VeriSinirlari = { sutun: VERI_SUTUN_SINIRI, hucre: VERI_HUCRE_SINIRI };

interface Tarama {
  /** The line (1-based) at which a quote opened that the text never closes, or 0. */
  acikTirnak: number;
  /** The number of lines of the text. */
  satirSayisi: number;
}

/**
 * Splits text into rows of raw cells in one pass and hands each row to `satirVer` with the line it
 * starts on and its true cell count (the array is reused: copy what you keep). A row keeps at most
 * `enCok` cells; the rest are only counted. A quote character enters quotes wherever it stands;
 * inside quotes a doubled one stands for itself. `satirVer` answers false to stop.
 */
function hucreleriTara(
  metin: string,
  ayrac: string,
  tirnak: string,
  satirVer: (hucreler: string[], satirNo: number, hucreSayisi: number) => boolean | void,
  enCok = Infinity,
): Tarama {
  const d = ayrac.length ? ayrac.charCodeAt(0) : -1;
  const q = tirnak.length ? tirnak.charCodeAt(0) : -1;
  const satir: string[] = [];
  let tampon = '';
  let parca = 0;
  let tirnakta = false;
  let satirNo = 1;
  let satirBasi = 1;
  let tirnakSatiri = 0;
  let fazla = 0;
  const hucre = (h: string) => {
    if (satir.length < enCok) satir.push(h);
    else fazla++;
  };
  const n = metin.length;
  for (let i = 0; i < n; i++) {
    const c = metin.charCodeAt(i);
    if (tirnakta) {
      if (c === CR) {
        // CR LF and a lone CR inside a quoted cell are one LF.
        tampon += metin.slice(parca, i) + '\n';
        if (metin.charCodeAt(i + 1) === LF) i++;
        parca = i + 1;
        satirNo++;
        continue;
      }
      if (c === LF) {
        satirNo++;
        continue;
      }
      if (c !== q) continue;
      tampon += metin.slice(parca, i);
      if (metin.charCodeAt(i + 1) === q) {
        tampon += tirnak[0];
        i++;
      } else {
        tirnakta = false;
      }
      parca = i + 1;
    } else if (c === q) {
      tampon += metin.slice(parca, i);
      tirnakta = true;
      tirnakSatiri = satirNo;
      parca = i + 1;
    } else if (c === d) {
      hucre(tampon + metin.slice(parca, i));
      tampon = '';
      parca = i + 1;
    } else if (c === LF || c === CR) {
      hucre(tampon + metin.slice(parca, i));
      if (c === CR && metin.charCodeAt(i + 1) === LF) i++;
      const sayi = satir.length + fazla;
      if (satirVer(satir, satirBasi, sayi) === false) return { acikTirnak: 0, satirSayisi: satirNo };
      satir.length = 0;
      fazla = 0;
      tampon = '';
      parca = i + 1;
      satirNo++;
      satirBasi = satirNo;
    }
  }
  tampon += metin.slice(parca, n);
  if (tampon !== '' || satir.length || fazla) {
    hucre(tampon);
    satirVer(satir, satirBasi, satir.length + fazla);
  }
  // A line break at the very end opens no further line.
  const sonKirik = n > 0 && (metin.charCodeAt(n - 1) === LF || metin.charCodeAt(n - 1) === CR);
  return { acikTirnak: tirnakta ? tirnakSatiri : 0, satirSayisi: sonKirik ? satirNo - 1 : satirNo };
}

/** Without a leading byte-order mark; line ends (LF, CR LF, CR) are left to the scanner. */
function normallestir(metin: string): string {
  return metin.charCodeAt(0) === 0xfeff ? metin.slice(1) : metin;
}

const bosSatirMi = (hucreler: readonly string[]) => hucreler.every((h) => h.trim() === '');

/** The n-th occurrence of a name (n >= 2) becomes "name n"; a name taken elsewhere is skipped. */
export function sutunAdlariniTeklestir(adlar: readonly string[]): string[] {
  const ilkler = new Set(adlar);
  const kullanilan = new Set<string>();
  const kacinci = new Map<string, number>();
  return adlar.map((ad) => {
    const k = (kacinci.get(ad) ?? 0) + 1;
    kacinci.set(ad, k);
    if (k === 1) {
      kullanilan.add(ad);
      return ad;
    }
    // A later "Ad 2" in the file must not collide with the second "Ad": rows are maps by name.
    let n = k;
    while (ilkler.has(`${ad} ${n}`) || kullanilan.has(`${ad} ${n}`)) n++;
    kacinci.set(ad, n);
    const yeni = `${ad} ${n}`;
    kullanilan.add(yeni);
    return yeni;
  });
}

export function ayraciTahminEt(metin: string): Ayrac {
  const t = normallestir(metin);
  let bas = 0;
  let satir = '';
  while (bas <= t.length) {
    let son = bas;
    while (son < t.length && t[son] !== '\n' && t[son] !== '\r') son++;
    satir = t.slice(bas, son);
    if (satir.trim() !== '') break;
    bas = son + 1;
  }
  const adaylar: Ayrac[] = [';', ',', '\t', '|'];
  const sayilar = [0, 0, 0, 0];
  for (let i = 0; i < satir.length; i++) {
    const j = adaylar.indexOf(satir[i] as Ayrac);
    if (j >= 0) sayilar[j]++;
  }
  let enIyi = -1;
  for (let j = 0; j < 4; j++) if (sayilar[j] > 0 && (enIyi < 0 || sayilar[j] > sayilar[enIyi])) enIyi = j;
  return enIyi < 0 ? ',' : adaylar[enIyi];
}

const SAYI = /^[+-]?\d[\d.,\s]*$/;
const KOD = /^\p{L}{1,6}[-_/.]?\d{3,}$/u;

/** True when the first row looks like column names rather than data. */
export function ilkSatirBaslikMi(metin: string, ayrac?: string, tirnak = '"'): boolean {
  const t = normallestir(metin);
  const d = ayrac || ayraciTahminEt(t);
  // Only the first non-blank row matters; read no further than needed.
  let ilk: string[] | undefined;
  hucreleriTara(
    t,
    d,
    tirnak,
    (s) => {
      if (bosSatirMi(s)) return true;
      ilk = [...s];
      return false;
    },
    VERI_SUTUN_SINIRI,
  );
  if (!ilk) return true;
  return !ilk.some((h) => {
    const v = h.trim();
    return SAYI.test(v) || KOD.test(v);
  });
}

/** Something odd in the text that the user should know about, naming the line. */
export interface VeriUyarisi {
  tur: 'nul' | 'tirnak';
  metin: string;
}

export interface AyrisimSonucu {
  tablo: VeriTablosu;
  uyarilar: VeriUyarisi[];
  /** The sentence refusing a table beyond the limits (the table is then empty), or null. */
  hata: string | null;
}

class SinirAsildi extends Error {}

/** The lines (1-based) holding NUL characters: the first one and how many there are. */
function nulSatirlari(metin: string): { ilk: number; adet: number } | null {
  let i = metin.indexOf('\u0000');
  if (i < 0) return null;
  let satir = 1;
  let bakilan = 0;
  let ilk = 0;
  let adet = 0;
  let sonSatir = 0;
  while (i >= 0) {
    for (; bakilan < i; bakilan++) {
      const c = metin.charCodeAt(bakilan);
      if (c === LF || (c === CR && metin.charCodeAt(bakilan + 1) !== LF)) satir++;
    }
    if (satir !== sonSatir) {
      if (!ilk) ilk = satir;
      adet++;
      sonSatir = satir;
    }
    i = metin.indexOf('\u0000', i + 1);
  }
  return { ilk, adet };
}

export const nulUyarisi = (ilk: number, adet: number) =>
  `${sayiTr(ilk)}. satırda görünmez NUL karakteri var` +
  (adet > 1 ? ` (toplam ${sayiTr(adet)} satırda)` : '') +
  '; hücrelerden çıkarıldı. Dosya bozuk ya da başka bir kodlamada olabilir.';

export const tirnakUyarisi = (satir: number, yutulan: number, tirnak: string) =>
  `${sayiTr(satir)}. satırda açılan tırnak (${tirnak}) dosyanın sonuna kadar kapanmıyor` +
  (yutulan > 0 ? `; sonraki ${sayiTr(yutulan)} satır tek hücreye girdi` : '') +
  '. Dosyadaki tırnağı düzeltin ya da metin niteleyicisini "Yok" yapın.';

/**
 * Parses delimited text into a table (numbering null), with warnings about NUL characters (taken
 * out of the cells) and a quote left open to the end. A table beyond the column or cell limits is
 * refused with its figures, found while scanning: nothing beyond the limits is kept.
 */
export function ayracliMetniCozumle(
  metin: string,
  ayrac?: string,
  tirnak = '"',
  baslik = true,
  sinirlar: Partial<VeriSinirlari> = {},
): AyrisimSonucu {
  const sinir = { ...VARSAYILAN_SINIRLAR, ...sinirlar };
  const uyarilar: VeriUyarisi[] = [];
  let t = normallestir(metin);
  if (t.trim() === '') return { tablo: emptyVdpData(), uyarilar, hata: null };
  const nul = nulSatirlari(t);
  if (nul) {
    uyarilar.push({ tur: 'nul', metin: nulUyarisi(nul.ilk, nul.adet) });
    t = t.replace(/\u0000/g, '');
  }
  const d = ayrac || ayraciTahminEt(t);
  const rows: Kayit[] = [];
  let columns: string[] = [];
  // Past the cell limit nothing more is kept; the scan goes on only to count the rows for the
  // figures of the sentence.
  let asildi = false;
  let satirSayisi = 0;
  const kayitYap = (s: readonly string[]) => {
    const kayit: Kayit = {};
    for (let j = 0; j < columns.length; j++) kayit[columns[j]] = j < s.length ? s[j].trim() : '';
    return kayit;
  };
  const genislik = (sayi: number, satirNo: number) => {
    if (sayi > sinir.sutun) throw new SinirAsildi(veriSutunCokFazla(satirNo, sayi, sinir.sutun));
  };
  let tarama: Tarama;
  try {
    if (baslik) {
      // Rows become records as they are scanned: no second copy of the cells is kept. Cells beyond
      // the named columns are dropped, so only the row of names is held to the column limit.
      let adlar = false;
      tarama = hucreleriTara(
        t,
        d,
        tirnak,
        (s, satirNo, sayi) => {
          if (!adlar) {
            genislik(sayi, satirNo);
            columns = sutunAdlariniTeklestir(s.map((h, j) => h.trim() || `Sütun ${j + 1}`));
            adlar = true;
            return;
          }
          if (bosSatirMi(s)) return;
          satirSayisi++;
          if (asildi) return;
          if (satirSayisi * columns.length > sinir.hucre) {
            asildi = true;
            rows.length = 0;
            return;
          }
          rows.push(kayitYap(s));
        },
        sinir.sutun,
      );
    } else {
      // Names come from the longest row, so the rows are kept until it is known (only while the
      // cells kept stay within the limit).
      const satirlar: string[][] = [];
      let tutulan = 0;
      let k = 0;
      tarama = hucreleriTara(
        t,
        d,
        tirnak,
        (s, satirNo, sayi) => {
          genislik(sayi, satirNo);
          if (sayi > k) k = sayi;
          if (bosSatirMi(s)) return;
          satirSayisi++;
          if (asildi) return;
          tutulan += s.length;
          if (tutulan > sinir.hucre) {
            asildi = true;
            satirlar.length = 0;
            return;
          }
          satirlar.push([...s]);
        },
        sinir.sutun,
      );
      columns = sutunAdlariniTeklestir(Array.from({ length: k }, (_, j) => `Sütun ${j + 1}`));
      if (satirSayisi * k > sinir.hucre) asildi = true;
      if (!asildi) for (const s of satirlar) rows.push(kayitYap(s));
    }
  } catch (e) {
    if (!(e instanceof SinirAsildi)) throw e;
    return { tablo: emptyVdpData(), uyarilar, hata: e.message };
  }
  if (asildi) return { tablo: emptyVdpData(), uyarilar, hata: veriHucreCokFazla(satirSayisi, columns.length, sinir.hucre) };
  if (tarama.acikTirnak > 0) {
    uyarilar.push({ tur: 'tirnak', metin: tirnakUyarisi(tarama.acikTirnak, tarama.satirSayisi - tarama.acikTirnak, tirnak) });
  }
  return { tablo: { columns, rows, numbering: null }, uyarilar, hata: null };
}

/** Parses delimited text into a table (numbering null); a table beyond the limits throws its sentence. */
export function ayracliMetniOku(metin: string, ayrac?: string, tirnak = '"', baslik = true): VeriTablosu {
  const { tablo, hata } = ayracliMetniCozumle(metin, ayrac, tirnak, baslik);
  if (hata) throw new Error(hata);
  return tablo;
}

// ---------------------------------------------------------------------------------------------
// Encodings

/**
 * Whether the bytes are strict UTF-8 (no overlong forms, surrogates or code points past
 * U+10FFFF): what a fatal TextDecoder accepts, checked without building the text.
 */
export function gecerliUtf8Mi(b: Uint8Array): boolean {
  const n = b.length;
  let i = 0;
  while (i < n) {
    const c = b[i];
    if (c < 0x80) {
      i++;
      continue;
    }
    let ek: number, alt = 0x80, ust = 0xbf;
    if (c >= 0xc2 && c <= 0xdf) ek = 1;
    else if (c >= 0xe0 && c <= 0xef) {
      ek = 2;
      if (c === 0xe0) alt = 0xa0;
      else if (c === 0xed) ust = 0x9f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      ek = 3;
      if (c === 0xf0) alt = 0x90;
      else if (c === 0xf4) ust = 0x8f;
    } else return false;
    if (i + ek >= n) return false;
    const ikinci = b[i + 1];
    if (ikinci === undefined || ikinci < alt || ikinci > ust) return false;
    for (let k = 2; k <= ek; k++) {
      const d = b[i + k];
      if (d === undefined || d < 0x80 || d > 0xbf) return false;
    }
    i += ek + 1;
  }
  return true;
}

export function kodlamaTahminEt(baytlar: Uint8Array): Kodlama {
  if (baytlar[0] === 0xff && baytlar[1] === 0xfe) return 'utf-16le';
  if (baytlar[0] === 0xfe && baytlar[1] === 0xff) return 'utf-16be';
  return gecerliUtf8Mi(baytlar) ? 'utf-8' : 'windows-1254';
}

/**
 * Text in UTF-16 without a byte-order mark, told by its zero bytes: in the first 4 KiB, at least a
 * quarter of the byte pairs have a zero on one side (the high byte of Latin letters) and almost
 * none on the other. Null for anything else.
 */
export function bomsuzUtf16(baytlar: Uint8Array): 'utf-16le' | 'utf-16be' | null {
  if (baytlar.length >= 2 && ((baytlar[0] === 0xff && baytlar[1] === 0xfe) || (baytlar[0] === 0xfe && baytlar[1] === 0xff))) return null;
  const n = Math.min(baytlar.length, 4096) & ~1;
  const ciftler = n / 2;
  if (ciftler < 2) return null;
  let cift = 0;
  let tek = 0;
  for (let i = 0; i < n; i += 2) {
    if (baytlar[i] === 0) cift++;
    if (baytlar[i + 1] === 0) tek++;
  }
  if (tek >= ciftler / 4 && cift <= ciftler / 50) return 'utf-16le';
  if (cift >= ciftler / 4 && tek <= ciftler / 50) return 'utf-16be';
  return null;
}

const KODLAMA_ADLARI: Readonly<Record<string, string>> = { 'utf-16le': 'UTF-16 LE', 'utf-16be': 'UTF-16 BE' };

/** The warning for text that looks like UTF-16 without a byte-order mark but is read otherwise, or null. */
export function kodlamaUyarisi(baytlar: Uint8Array, kodlama: string): string | null {
  const gorunen = bomsuzUtf16(baytlar);
  if (!gorunen || kodlama === gorunen) return null;
  return (
    `Dosya bayt sırası işareti olmayan UTF-16 metne benziyor: 1. satırdan başlayarak harflerin arasında boş baytlar var, ` +
    `bu yüzden yazılar bozuk görünüyor. Kodlama olarak "${KODLAMA_ADLARI[gorunen]}" seçin.`
  );
}

export function baytlariMetneCevir(baytlar: Uint8Array, kodlama: string): string {
  const metin = new TextDecoder(kodlama).decode(baytlar);
  return metin.charCodeAt(0) === 0xfeff ? metin.slice(1) : metin;
}

// ---------------------------------------------------------------------------------------------
// Editing: every operation returns a new table and leaves its input as it was.

export function sutunEkle(tablo: VeriTablosu, ad: string): VeriTablosu {
  const istenen = ad.trim() || 'Sütun';
  const yeni = sutunAdlariniTeklestir([...tablo.columns, istenen]).at(-1)!;
  return {
    ...tablo,
    columns: [...tablo.columns, yeni],
    rows: tablo.rows.map((r) => ({ ...r, [yeni]: '' })),
  };
}

export function sutunSil(tablo: VeriTablosu, ad: string): VeriTablosu {
  return {
    columns: tablo.columns.filter((c) => c !== ad),
    rows: tablo.rows.map((r) => {
      const { [ad]: _silinen, ...kalan } = r;
      return kalan;
    }),
    numbering: tablo.numbering && tablo.numbering.column === ad ? null : tablo.numbering,
  };
}

export function satirEkle(tablo: VeriTablosu, sira = tablo.rows.length): VeriTablosu {
  const bos: Kayit = Object.fromEntries(tablo.columns.map((c) => [c, '']));
  const i = Math.max(0, Math.min(tablo.rows.length, Math.floor(sira)));
  return { ...tablo, rows: [...tablo.rows.slice(0, i), bos, ...tablo.rows.slice(i)] };
}

export function satirSil(tablo: VeriTablosu, sira: number): VeriTablosu {
  if (!(sira >= 0 && sira < tablo.rows.length)) return tablo;
  return { ...tablo, rows: tablo.rows.filter((_, i) => i !== sira) };
}

export function hucreyiYaz(tablo: VeriTablosu, sira: number, sutun: string, deger: string): VeriTablosu {
  if (!(sira >= 0 && sira < tablo.rows.length)) return tablo;
  return { ...tablo, rows: tablo.rows.map((r, i) => (i === sira ? { ...r, [sutun]: deger } : r)) };
}

/** Indices of the rows with the query in any column, compared in Turkish lower case. */
export function kayitAra(tablo: VeriTablosu, sorgu: string): number[] {
  const q = trKucuk(sorgu.trim());
  const sonuc: number[] = [];
  tablo.rows.forEach((r, i) => {
    if (!q || tablo.columns.some((c) => trKucuk(r[c] ?? '').includes(q))) sonuc.push(i);
  });
  return sonuc;
}

/**
 * Case-insensitive replace in every cell. A value whose Turkish lower case has another length is
 * left alone, since positions found in the lower case would not line up with the value. Returns
 * the same table object when nothing changed.
 */
export function tumunuDegistir(tablo: VeriTablosu, bul: string, yerine: string): { data: VeriTablosu; hucre: number } {
  const aranan = trKucuk(bul.trim());
  if (!aranan) return { data: tablo, hucre: 0 };
  let hucre = 0;
  const rows = tablo.rows.map((r) => {
    let yeniSatir: Kayit | null = null;
    for (const c of tablo.columns) {
      const deger = r[c];
      if (typeof deger !== 'string') continue;
      const kucuk = trKucuk(deger);
      if (kucuk.length !== deger.length || !kucuk.includes(aranan)) continue;
      let sonuc = '';
      let bas = 0;
      for (let k = kucuk.indexOf(aranan); k >= 0; k = kucuk.indexOf(aranan, bas)) {
        sonuc += deger.slice(bas, k) + yerine;
        bas = k + aranan.length;
      }
      sonuc += deger.slice(bas);
      yeniSatir ??= { ...r };
      yeniSatir[c] = sonuc;
      hucre++;
    }
    return yeniSatir ?? r;
  });
  return hucre ? { data: { ...tablo, rows }, hucre } : { data: tablo, hucre: 0 };
}

// ---------------------------------------------------------------------------------------------
// Records and numbering

export function numaraDegeri(n: Numaralama, i: number): string {
  const grup = Math.max(1, Math.floor(n.perCopies));
  const hesap = n.start + Math.floor(i / grup) * n.step;
  const deger = Number.isFinite(hesap) ? hesap : 0;
  const hane = Math.max(0, Math.min(15, n.pad));
  const rakamlar = BigInt(Math.abs(Math.trunc(deger))).toString().padStart(hane, '0');
  return n.prefix + (deger < 0 ? '-' : '') + rakamlar + n.suffix;
}

/** Record i: the rows repeat cyclically, the number replaces a data column of its name. */
export function veriKaydi(tablo: VeriTablosu, i: number): Kayit {
  const kayit: Kayit = tablo.rows.length ? { ...tablo.rows[i % tablo.rows.length] } : {};
  if (tablo.numbering) kayit[tablo.numbering.column] = numaraDegeri(tablo.numbering, i);
  return kayit;
}

export function veriSutunlari(tablo: VeriTablosu): string[] {
  const n = tablo.numbering;
  return n && !tablo.columns.includes(n.column) ? [...tablo.columns, n.column] : [...tablo.columns];
}

// ---------------------------------------------------------------------------------------------
// Import

export const BU_AYARLARLA_KAYIT_YOK = 'Bu ayarlarla hiç kayıt okunamadı.';
export const DOSYA_OKUNAMADI = 'Dosya okunamadı.';

/** Pasted cells as the text file that goes through the same import, or null when blank. */
export function yapistirilanVeriDosyasi(metin: string): File | null {
  return metin.trim() ? new File([metin], 'Yapıştırılan veri.txt', { type: 'text/plain' }) : null;
}

/** The import replaces the whole table, keeps the running number and turns variable data on. */
export function tabloyuIceAktar<V extends { enabled: boolean; data: VeriTablosu }>(vdp: V, tablo: VeriTablosu): V {
  return { ...vdp, enabled: true, data: { columns: tablo.columns, rows: tablo.rows, numbering: vdp.data.numbering } };
}

/** The sentence shown for a failure while reading a chosen file. */
export function okumaHatasiMetni(hata: unknown): string {
  return hata instanceof Error && hata.message ? hata.message : DOSYA_OKUNAMADI;
}
