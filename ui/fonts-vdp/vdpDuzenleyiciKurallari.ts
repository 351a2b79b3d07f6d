// The rules of the variable-data editor that the user can see, apart from how they are drawn: the
// fit check of a text field over the printed records, the square box a square symbology asks for,
// the copies link, dragging and resizing a field box with snapping, the wheel's zoom, and the
// "Geri al" of a replacement in the data table.

import { PT_MM, cokSatirliMi, kullanilabilirGenislik, tekSatirKucult, tekSatirMetni, type SigdirilanAlan } from './yaziSigdirma';
import type { VeriTablosu } from './veriTablosu';

/** Records beyond this count are not checked one by one in the panel. */
export const KAYIT_DENETIM_SINIRI = 20_000;
export const EN_COK_ADET = 100_000;
export const YAKINLASTIRMA_ARALIGI = { min: 50, max: 800 } as const;
/** Screen pixels within which an edge snaps. */
export const YAPISMA_PIKSELI = 7;
export const EN_KUCUK_KUTU_MM = 3;
export const HIZALAMA_ANAHTARI = 'velmarquin-vdp-hizalama';

const onda = (v: number) => Math.round(v * 10) / 10;
const binde = (v: number) => Math.round(v * 1000) / 1000;

// ---------------------------------------------------------------------------------------------
// The fit check

export interface SigmaDenetimi {
  enUzun: { kayit: number; metin: string } | null;
  tasan: number[];
  kuculen: number[];
  enKucuk: { kayit: number; size: number } | null;
  cokKucuk: number[];
}

/**
 * Measures the field's text of each record with `olcer` (width in mm at 1 pt): the widest one, and
 * for one-line fields the records that overflow (without "Sığdır") or are shrunk (with it).
 */
export function yaziSigmaDenetimi(metinler: readonly string[], alan: SigdirilanAlan, olcer: (metin: string) => number): SigmaDenetimi {
  const sonuc: SigmaDenetimi = { enUzun: null, tasan: [], kuculen: [], enKucuk: null, cokKucuk: [] };
  const genislik = kullanilabilirGenislik(alan);
  const cok = cokSatirliMi(alan);
  let enGenis = -1;
  const n = Math.min(metinler.length, KAYIT_DENETIM_SINIRI);
  for (let i = 0; i < n; i++) {
    const ham = metinler[i] ?? '';
    if (!ham.trim()) continue;
    const metin = cok ? ham : tekSatirMetni(ham);
    const birim = cok ? Math.max(...metin.split(/\r\n|\r|\n/).map(olcer)) : olcer(metin);
    if (birim > enGenis) {
      enGenis = birim;
      sonuc.enUzun = { kayit: i, metin };
    }
    if (cok) continue;
    if (birim * alan.size <= genislik + 0.05) continue;
    if (!alan.autoShrink) {
      sonuc.tasan.push(i);
      continue;
    }
    const punto = tekSatirKucult(metin, alan, (p) => birim * p);
    sonuc.kuculen.push(i);
    if (!sonuc.enKucuk || punto < sonuc.enKucuk.size) sonuc.enKucuk = { kayit: i, size: punto };
    if (punto < Math.min(5, alan.size)) sonuc.cokKucuk.push(i);
  }
  return sonuc;
}

/** A text's width in mm at 1 pt from a width in points at 1 pt. */
export const noktadanMm = (pt: number) => pt * PT_MM;

// ---------------------------------------------------------------------------------------------
// Boxes

/** The side of the square box a square symbology takes in a field of this box and trim, mm. */
export function kareKutuKenari(alan: { w: number; h: number }, kesim: { w: number; h: number }): number {
  const { w, h } = alan;
  return Math.round(Math.min(w, h < w ? Math.max(h, 20) : w, 25, kesim.w, kesim.h) * 10) / 10;
}

/** The count the copies link offers for a table of `satir` rows. */
export const adetBaglantisi = (satir: number) => Math.min(EN_COK_ADET, satir);

export interface Kutu {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface SurukleSonucu {
  kutu: Kutu;
  /** Where the guide lines are drawn, mm (one per axis that snapped). */
  kilavuz: { x?: number; y?: number };
}

/**
 * A field box after the pointer moved by (dx, dy) mm since the press: moved (rounded to 0.1 mm) or
 * resized from its bottom-right corner (at least 3 mm; a square symbol keeps h = w). With
 * `yapistir`, per axis the closest of the box's lines within 7 screen pixels (`mmPiksel` mm per
 * pixel) of the trim's and the other fields' left, centre and right (top, middle, bottom) lines
 * takes the box onto it.
 */
export function kutuyuSurukle(
  bas: Kutu,
  dx: number,
  dy: number,
  kip: 'tasi' | 'boyut',
  kesim: { w: number; h: number },
  digerleri: readonly Kutu[],
  mmPiksel: number,
  yapistir: boolean,
  kare = false,
): SurukleSonucu {
  const kilavuz: SurukleSonucu['kilavuz'] = {};
  let kutu: Kutu;
  if (kip === 'tasi') kutu = { ...bas, x: onda(bas.x + dx), y: onda(bas.y + dy) };
  else {
    const w = Math.max(EN_KUCUK_KUTU_MM, onda(bas.w + dx));
    kutu = { ...bas, w, h: kare ? w : Math.max(EN_KUCUK_KUTU_MM, onda(bas.h + dy)) };
  }
  if (!yapistir) return { kutu, kilavuz };
  const esik = YAPISMA_PIKSELI * mmPiksel;
  const hedefX = [0, kesim.w / 2, kesim.w, ...digerleri.flatMap((d) => [d.x, d.x + d.w / 2, d.x + d.w])];
  const hedefY = [0, kesim.h / 2, kesim.h, ...digerleri.flatMap((d) => [d.y, d.y + d.h / 2, d.y + d.h])];
  const enYakin = (kenarlar: number[], hedefler: number[]) => {
    let en: { fark: number; hedef: number } | null = null;
    for (const k of kenarlar)
      for (const h of hedefler) {
        const fark = h - k;
        if (Math.abs(fark) <= esik && (!en || Math.abs(fark) < Math.abs(en.fark))) en = { fark, hedef: h };
      }
    return en;
  };
  if (kip === 'tasi') {
    const ex = enYakin([kutu.x, kutu.x + kutu.w / 2, kutu.x + kutu.w], hedefX);
    if (ex) {
      kutu.x = binde(kutu.x + ex.fark);
      kilavuz.x = ex.hedef;
    }
    const ey = enYakin([kutu.y, kutu.y + kutu.h / 2, kutu.y + kutu.h], hedefY);
    if (ey) {
      kutu.y = binde(kutu.y + ey.fark);
      kilavuz.y = ey.hedef;
    }
    return { kutu, kilavuz };
  }
  const ex = enYakin([kutu.x + kutu.w], hedefX);
  if (ex && kutu.w + ex.fark >= EN_KUCUK_KUTU_MM) {
    kutu.w = binde(kutu.w + ex.fark);
    kilavuz.x = ex.hedef;
  }
  if (kare) kutu.h = kutu.w;
  else {
    const ey = enYakin([kutu.y + kutu.h], hedefY);
    if (ey && kutu.h + ey.fark >= EN_KUCUK_KUTU_MM) {
      kutu.h = binde(kutu.h + ey.fark);
      kilavuz.y = ey.hedef;
    }
  }
  return { kutu, kilavuz };
}

/** A box moved by an arrow key: 0.1 mm, with Shift 1 mm, rounded to 0.1 mm. */
export function okTusuylaTasi(kutu: Kutu, tus: string, shift: boolean): Kutu | null {
  const adim = shift ? 1 : 0.1;
  const yon: Record<string, [number, number]> = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
  const d = yon[tus];
  if (!d) return null;
  return { ...kutu, x: onda(kutu.x + d[0] * adim), y: onda(kutu.y + d[1] * adim) };
}

// ---------------------------------------------------------------------------------------------
// Zoom

export const yakinlastirmaSiniri = (z: number) => Math.min(YAKINLASTIRMA_ARALIGI.max, Math.max(YAKINLASTIRMA_ARALIGI.min, z));

/** The zoom after a wheel turn with Ctrl or Cmd: at least one percent in the wheel's direction. */
export function tekerlekYakinlastirmasi(zoom: number, delta: number): number {
  let yeni = Math.round(zoom * Math.exp(-0.0025 * delta));
  if (yeni === zoom && delta !== 0) yeni = zoom + (delta < 0 ? 1 : -1);
  return yakinlastirmaSiniri(yeni);
}

/** Pixels per millimetre of the page view. */
export function sayfaOlcegi(gorunum: { w: number; h: number }, kart: { w: number; h: number }, zoom: number): number {
  const sigan = Math.min((gorunum.w - 56) / kart.w, (gorunum.h - 56) / kart.h);
  return Math.max(0.5, sigan) * (zoom / 100);
}

/** The render detail for the card: at least 1400 px, else rounded up to a multiple of 700. */
export function kartDetayi(kart: { w: number; h: number }, olcek: number, dpr: number): number {
  return Math.max(1400, Math.ceil((Math.max(kart.w, kart.h) * olcek * dpr) / 700) * 700);
}

// ---------------------------------------------------------------------------------------------
// Replacing in the data table

export interface Degistirme {
  /** The table before the replacement. */
  onceki: VeriTablosu;
  /** The table the replacement produced: "Geri al" is offered while the data is this one. */
  sonra: VeriTablosu;
}

export const geriAlinabilirMi = (d: Degistirme | null, data: VeriTablosu): d is Degistirme => d !== null && d.sonra === data;

// ---------------------------------------------------------------------------------------------
// Texts

/** Record numbers as the panel lists them: the first `n`, then "…". */
export function kayitListesi(kayitlar: readonly number[], n = 6): string {
  return kayitlar.slice(0, n).map((k) => String(k + 1)).join(', ') + (kayitlar.length > n ? ', …' : '');
}

export function kisalt(metin: string, n: number): string {
  return [...metin].length > n ? [...metin].slice(0, n).join('') + '…' : metin;
}

/** A line of the fit check around its record list: the text before, the records (0-based), the text after. */
export interface KayitliSatir {
  bas: string;
  kayitlar: readonly number[];
  son: string;
}

/** The record list of a line as text, the first six numbers and "…". */
export const kayitliSatirMetni = (s: KayitliSatir) => s.bas + kayitListesi(s.kayitlar) + s.son;

/** The lines of the fit check in parts, so that the record numbers can be links. */
export function sigmaParcalari(d: SigmaDenetimi): { enUzun?: string; tasan?: KayitliSatir; kuculen?: KayitliSatir; uyari: boolean } {
  const m: { enUzun?: string; tasan?: KayitliSatir; kuculen?: KayitliSatir; uyari: boolean } = { uyari: false };
  if (d.enUzun) m.enUzun = `En uzun: kayıt ${d.enUzun.kayit + 1} — ${kisalt(d.enUzun.metin, 34)}`;
  if (d.tasan.length) m.tasan = { bas: `${d.tasan.length} kayıtta yazı kutudan taşıyor (kayıt `, kayitlar: d.tasan, son: '). “Sığdır”ı aç ya da kutuyu genişlet.' };
  if (d.kuculen.length && d.enKucuk) {
    let son = `); en küçük ${Math.round(d.enKucuk.size * 10) / 10} pt.`;
    if (d.cokKucuk.length) {
      son += ` ${d.cokKucuk.length} kayıtta 5 puntonun altına iner, zor okunur.`;
      m.uyari = true;
    }
    m.kuculen = { bas: `${d.kuculen.length} kayıtta yazı sığsın diye küçülür (kayıt `, kayitlar: d.kuculen, son };
  }
  return m;
}

/** The lines of the fit check, with whether the shrinking line is a warning. */
export function sigmaMetinleri(d: SigmaDenetimi): { enUzun?: string; tasan?: string; kuculen?: string; uyari: boolean } {
  const p = sigmaParcalari(d);
  const m: { enUzun?: string; tasan?: string; kuculen?: string; uyari: boolean } = { uyari: p.uyari };
  if (p.enUzun) m.enUzun = p.enUzun;
  if (p.tasan) m.tasan = kayitliSatirMetni(p.tasan);
  if (p.kuculen) m.kuculen = kayitliSatirMetni(p.kuculen);
  return m;
}

// ---------------------------------------------------------------------------------------------
// The record check of a field

/** Record numbers (1-based) as the record check lists them: the first five, then "…". */
function ilkBes(kayitlar: readonly number[]): string {
  return kayitlar.slice(0, 5).join(', ') + (kayitlar.length > 5 ? ', …' : '');
}

/**
 * The line of the record check for a field's printed values: text fields name the empty records
 * when some but not all are empty, barcodes the values printed in more than one record.
 */
export function kayitDenetimiMetni(tur: 'text' | 'code', degerler: readonly string[]): string | null {
  const d = degerler.slice(0, KAYIT_DENETIM_SINIRI);
  if (tur === 'text') {
    const bos: number[] = [];
    d.forEach((v, i) => {
      if (!v.trim()) bos.push(i + 1);
    });
    if (!bos.length || bos.length === d.length) return null;
    return ` ${bos.length} kayıtta bu alan boş (kayıt ${ilkBes(bos)}); o kartlarda yazı basılmaz.`;
  }
  const gorulen = new Map<string, number[]>();
  d.forEach((v, i) => {
    const t = v.trim();
    if (!t) return;
    const l = gorulen.get(t);
    if (l) l.push(i + 1);
    else gorulen.set(t, [i + 1]);
  });
  const tekrar = [...gorulen].filter(([, k]) => k.length > 1);
  if (!tekrar.length) return null;
  const [deger, kayitlar] = tekrar[0];
  return ` ${tekrar.length} değer birden çok kayıtta (ilk: “${kisalt(deger, 24)}” — kayıt ${ilkBes(kayitlar)}). Seri numaralı işte aynı numara iki kez basılır.`;
}

// ---------------------------------------------------------------------------------------------
// The column strip

/**
 * How many column chips the strip shows: they fill at most two rows of `satir` px (gaps of
 * `bosluk` px, half a pixel of tolerance). When not all fit, the second row keeps room for the
 * select of the remaining columns (`secici` px wide). A chip wider than a row stands alone on it.
 */
export function seritteGorunenSutunSayisi(genislikler: readonly number[], secici: number, satir: number, bosluk = 4): number {
  const tolerans = 0.5;
  const diz = (bas: number, sinir: number): number => {
    let x = 0;
    let i = bas;
    while (i < genislikler.length) {
      const sonraki = (i > bas ? x + bosluk : 0) + genislikler[i];
      if (i > bas && sonraki > sinir + tolerans) break;
      x = sonraki;
      i++;
    }
    return i;
  };
  const ilkSatir = diz(0, satir);
  if (ilkSatir >= genislikler.length || diz(ilkSatir, satir) >= genislikler.length) return genislikler.length;
  // The second row with the select at its end: chips only while the select still fits behind them.
  let x = 0;
  let i = ilkSatir;
  while (i < genislikler.length) {
    const sonraki = (i > ilkSatir ? x + bosluk : 0) + genislikler[i];
    if (sonraki + bosluk + secici > satir + tolerans) break;
    x = sonraki;
    i++;
  }
  return i;
}

// ---------------------------------------------------------------------------------------------
// The note of an image field

/**
 * Whether the images the records name are in the job's library: the distinct non-blank values
 * (trimmed) of the checked records, looked up by `bulunur`.
 */
export function gorselEslesmeNotu(degerler: readonly string[], kitaplikBos: boolean, bulunur: (deger: string) => boolean): string {
  if (kitaplikBos) return 'Henüz görsel eklenmedi.';
  const adlar = [...new Set(degerler.slice(0, KAYIT_DENETIM_SINIRI).map((d) => d.trim()).filter((d) => d !== ''))];
  const eksik = adlar.filter((a) => !bulunur(a));
  if (!eksik.length) return `Kayıtlardaki ${adlar.length} görselin hepsi bulundu.`;
  return `${adlar.length} görselden ${eksik.length} tanesi bulunamadı: ${eksik.slice(0, 4).join(', ')}${eksik.length > 4 ? ', …' : ''}`;
}
