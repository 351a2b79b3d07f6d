// Small rules the editor's inspector, canvas and top bar share: saving through the host's dialog,
// the creep of booklets, orientation texts and suggestions, the gap warning, the trim-size note and
// the settings summary, the slug font and text width, the empty-bleed test on a preview picture and
// the measuring tool's snapping. Everything here but the font loading runs in node.

import { DEJAVU_YOLLARI } from '../export/dejavu';
import { formatInUnit, roundTo, UNIT_FACTORS, UNIT_LABELS, type Birim } from '../imposition/birimler';
import { backFlipInPlace, type DuzenAyarlari, type KaynakKutusu } from '../imposition/duzenAyarlari';
import { cropMarks } from '../imposition/kesimIsaretleri';
import { hasMixedPageSizes } from '../imposition/sayfaGeometrisi';
import { layoutFitsSheet, sheetCapacity, type YonOnerisi } from '../imposition/sigdirma';
import { spineGuides } from '../imposition/sirtIsaretleri';
import { tasmaOtomatikMi } from '../imposition/otoTasma';
import { mod360, type TabakaGozu, type TabakaYuzu } from '../imposition/tabakaTurleri';
import { masaustuMu } from '../shell/calismaKipi';
import { saveExport } from '../shell/kopru/komutlar';

export const KAGIT_CINSLERI = [
  { id: 'coated', ad: 'Kuşe', hacim: 0.9 },
  { id: 'offset', ad: '1. hamur', hacim: 1.25 },
  { id: 'bulky', ad: 'Hamur / kitap kağıdı', hacim: 1.5 },
] as const;
export const BEYAZ_ESIGI = 242;
export const DIS_BOS_ORANI = 0.6;
export const IC_BOS_ORANI = 0.3;
export const BANT_PAYI = 0.25;
export const ETIKET_KENAR_PAYI = 5;
export const KUNYE_YAZI_TIPI = 'VelmarQuinSlug';

export type Kenar = 'left' | 'right' | 'top' | 'bottom';
export const KENAR_ADLARI: Readonly<Record<Kenar, string>> = { left: 'sol', right: 'sağ', top: 'üst', bottom: 'alt' };

export const KONUM_ADLARI: Readonly<Record<string, string>> = {
  'top-left': 'Sol üst',
  top: 'Üst orta',
  'top-right': 'Sağ üst',
  left: 'Sol orta',
  center: 'Ortalı',
  right: 'Sağ orta',
  'bottom-left': 'Sol alt',
  bottom: 'Alt orta',
  'bottom-right': 'Sağ alt',
};

export const KAYNAK_KUTU_ADLARI: Readonly<Record<KaynakKutusu, string>> = {
  trim: 'kesim kutusu',
  crop: 'kırpma kutusu',
  media: 'PDF sayfası',
  bleed: 'taşma kutusu',
  art: 'resim kutusu',
  custom: 'elle kırpma',
};

// ---------------------------------------------------------------------------------------------
// Saving through the host's dialog

export const MASAUSTU_GEREKIR = 'Dışa aktarım yalnız VelmarQuin masaüstü programında yapılır.';

export interface KayitOrtami {
  masaustu: boolean;
  saveExport: (bytes: Uint8Array, ad: string, tur: string) => Promise<{ saved: boolean }>;
}

const varsayilanKayitOrtami = (): KayitOrtami => ({ masaustu: masaustuMu(), saveExport });

/** Saves bytes or a text (as UTF-8) through the host's save dialog; {saved: false} when cancelled. */
export async function pencereyleKaydet(
  veri: Uint8Array | string,
  ad: string,
  tur: string,
  ortam: KayitOrtami = varsayilanKayitOrtami(),
): Promise<{ saved: boolean }> {
  if (!ortam.masaustu) throw new Error(MASAUSTU_GEREKIR);
  const bytes = typeof veri === 'string' ? new TextEncoder().encode(veri) : veri;
  const r = await ortam.saveExport(bytes, ad, tur === 'application/pdf' ? 'pdf' : 'json');
  return { saved: !!r.saved };
}

// ---------------------------------------------------------------------------------------------
// Booklet creep

export function icTabakaSayisi(sayfa: number): number {
  return Math.max(1, Math.ceil(Math.max(0, sayfa) / 4));
}

export function tabakaBasinaKayma(kalinlik: number): number {
  return Number.isFinite(kalinlik) && kalinlik > 0 ? roundTo(2 * kalinlik, 3) : 0;
}

export function gramajdanKalinlik(gramaj: number, hacim: number): number {
  return Number.isFinite(gramaj) && gramaj > 0 ? roundTo((gramaj * hacim) / 1000, 3) : 0;
}

export function kaymaHesabi(sayfa: number, kalinlik: number): { sheets: number; perSheet: number; total: number } {
  const sheets = icTabakaSayisi(sayfa);
  const perSheet = tabakaBasinaKayma(kalinlik);
  return { sheets, perSheet, total: roundTo(perSheet * (sheets - 1), 3) };
}

/** The margin of a label job: the preference when above 0, else 5 mm. */
export function etiketKenarPayi(tercih: number): number {
  return tercih > 0 ? tercih : ETIKET_KENAR_PAYI;
}

// ---------------------------------------------------------------------------------------------
// Orientation

export interface OneriMetni {
  ust: string;
  alt: string;
  tam: string;
}

type Izgara = { patch: Partial<DuzenAyarlari>; cells: number };

const kisaIzgara = (s: Izgara) => `${s.patch.cols}×${s.patch.rows} = ${s.cells}`;
const uzunIzgara = (s: Izgara) => `${s.patch.cols} × ${s.patch.rows} = ${s.cells} adet`;

export function yonOnerisiMetinleri(o: YonOnerisi): { keep?: OneriMetni; turn?: OneriMetni } {
  const sonuc: { keep?: OneriMetni; turn?: OneriMetni } = {};
  if (o.keep) {
    const k = o.keep;
    sonuc.keep = o.ready
      ? { ust: 'Montajlı', alt: kisaIzgara(k), tam: 'Montajlı: ' + uzunIzgara(k) }
      : o.fits
        ? { ust: 'Bu yönde sığan', alt: kisaIzgara(k), tam: 'Montajla: ' + uzunIzgara(k) }
        : { ust: 'Bu yönde sığan', alt: kisaIzgara(k), tam: 'Bu ayar sığmıyor · bu yönde sığan: ' + uzunIzgara(k) };
  }
  if (o.turn) sonuc.turn = { ust: 'Çevirerek sığan', alt: kisaIzgara(o.turn), tam: 'Çevirerek montajla: ' + uzunIzgara(o.turn) };
  return sonuc;
}

export interface YazilanSayi {
  anahtar: 'cols' | 'rows';
  deger: number;
}

export interface SayiKoruOnerisi {
  patch: { cols: number; rows: number; rotation: number };
  cells: number;
  text: string;
}

/** A grid that keeps the count the user typed and fills the sheet better, or none. */
export function yazilanSayiyiKoruOnerisi(c: DuzenAyarlari, yazilan: YazilanSayi | null, diger: YonOnerisi | null): SayiKoruOnerisi | null {
  if (!yazilan || c.mode !== 'multi' || hasMixedPageSizes(c)) return null;
  const { anahtar, deger } = yazilan;
  if (c[anahtar] !== deger || !(deger >= 1)) return null;
  const obur = anahtar === 'cols' ? 'rows' : 'cols';
  let en: SayiKoruOnerisi | null = null;
  const donuslar = [c.rotation, (Math.round(c.rotation) + 90) % 180];
  donuslar.forEach((rotation, i) => {
    const k = sheetCapacity(c, rotation);
    if (k[anahtar] < deger || k[obur] < 1) return;
    const cells = deger * k[obur];
    if (en && cells <= en.cells) return;
    const cols = anahtar === 'cols' ? deger : k.cols;
    const rows = anahtar === 'rows' ? deger : k.rows;
    const text = `${deger} ${anahtar === 'cols' ? 'sütunda' : 'satırda'}${i === 1 ? ' (çevirerek)' : ''}: ${cols}×${rows} = ${cells} sığar`;
    en = { patch: { cols, rows, rotation }, cells, text };
  });
  const sonuc = en as SayiKoruOnerisi | null;
  if (!sonuc) return null;
  const simdiki = layoutFitsSheet(c) ? c.cols * c.rows : 0;
  if (sonuc.cells <= simdiki) return null;
  const ayni = (s: Izgara | null | undefined, rot: number) =>
    !!s && s.patch.cols === sonuc.patch.cols && s.patch.rows === sonuc.patch.rows && rot === sonuc.patch.rotation;
  if (diger && (ayni(diger.keep, c.rotation) || ayni(diger.turn, diger.turn?.patch.rotation ?? NaN))) return null;
  return sonuc;
}

export function isinYonu(c: Pick<DuzenAyarlari, 'rotation'>): 'tasarim' | 'cevrik' | undefined {
  const r = mod360(Math.round(c.rotation));
  if (r === 0) return 'tasarim';
  return r % 180 !== 0 ? 'cevrik' : undefined;
}

export function isinYonunuDegistir(c: DuzenAyarlari, yon: 'tasarim' | 'cevrik'): Partial<DuzenAyarlari> | undefined {
  const simdiki = mod360(Math.round(c.rotation));
  const hedef = yon === 'tasarim' ? 0 : simdiki === 270 ? 270 : 90;
  if (hedef === simdiki) return undefined;
  if (layoutFitsSheet({ ...c, rotation: hedef })) return { rotation: hedef };
  const k = sheetCapacity(c, hedef);
  return k.cells > 0 ? { rotation: hedef, cols: k.cols, rows: k.rows } : { rotation: hedef };
}

export function donmeCipi(c: Pick<DuzenAyarlari, 'rotation'>): string | undefined {
  const r = mod360(Math.round(c.rotation));
  return r === 0 ? undefined : `↻ ${r}°`;
}

/** The warning when the gaps are narrower than two bleeds. */
export function aralikUyarisi(c: DuzenAyarlari, bicim: (mm: number) => string): string | undefined {
  if (c.mode !== 'multi' || hasMixedPageSizes(c) || !(c.bleed > 0)) return undefined;
  const t = 2 * c.bleed;
  const kucuk = c.gx + 0.001 < t || c.gy + 0.001 < t;
  const bas = `Aralık taşmanın iki katından (${bicim(t)})`;
  if (!tasmaOtomatikMi(c)) return bas + (kucuk ? ' az: taşmalar üst üste biner.' : ' azsa taşmalar üst üste biner.');
  if (!kucuk) return bas + ' azsa taşma iki gözün ortasından kırpılır.';
  const a = Math.min(c.bleed, c.gx / 2);
  const b = Math.min(c.bleed, c.gy / 2);
  const kalan = Math.abs(a - b) < 0.001 ? `her kenarda ${bicim(a)} kalır` : `yanlarda ${bicim(a)}, alt–üstte ${bicim(b)} kalır`;
  return `${bas} az: taşma iki gözün ortasından kırpılır, ${kalan}.`;
}

// ---------------------------------------------------------------------------------------------
// Trim-size note and settings summary

const ikiHane = (mm: number, birim: Birim) => (mm / UNIT_FACTORS[birim]).toFixed(2).replace('.', ',');

export interface PdfEbadiMetinleri {
  baslik: string;
  satir: string;
  /** The text of the match button, or none when the sizes are equal. */
  esitle?: string;
}

export function pdfEbadiNotu(kaynak: { width: number; height: number }, w: number, h: number, birim: Birim): PdfEbadiMetinleri {
  const u = UNIT_LABELS[birim];
  const dx = (kaynak.width - w) / 2;
  const dy = (kaynak.height - h) / 2;
  const olcu = `${ikiHane(kaynak.width, birim)} × ${ikiHane(kaynak.height, birim)}`;
  const baslik = `PDF orijinal ebadı: ${olcu} ${u}`;
  if (Math.abs(dx) < 0.005 && Math.abs(dy) < 0.005) return { baslik, satir: 'Girilen ölçü PDF ile aynı.' };
  const yan = (ad: string, d: number) =>
    Math.abs(d) < 0.005 ? `${ad} değişmedi` : d > 0 ? `${ad} ${ikiHane(d, birim)} ${u} içeride` : `${ad} ${ikiHane(-d, birim)} ${u} dışarıda`;
  return { baslik, satir: `Her kenardan: ${yan('sağ/sol', dx)} · ${yan('üst/alt', dy)}`, esitle: `PDF ebadına eşitle (${olcu})` };
}

export interface OzetSatiri {
  kategori: 'size' | 'layout' | 'marks';
  etiket: string;
  deger: string;
  baslik: string;
  uyari?: boolean;
}

/** The chips of the settings summary, in order. */
export function ayarOzetiSatirlari(
  c: DuzenAyarlari,
  birim: Birim,
  kesimAdlari: readonly string[] = [],
  opRozeti?: { metin: string; uyari: boolean },
): OzetSatiri[] {
  const f = (mm: number) => formatInUnit(mm, birim);
  const U = birim === 'mm' ? '' : ' ' + UNIT_LABELS[birim];
  const karisik = hasMixedPageSizes(c);
  const yok = c.mode === 'none';
  const s: OzetSatiri[] = [];
  if (!(yok && karisik)) s.push({ kategori: 'size', etiket: 'Tabaka eni', deger: `${f(c.sw)}×${f(c.sh)}${U}`, baslik: 'Tabaka' });
  const sayfaTabaka = Math.abs(c.w - c.sw) <= 0.05 && Math.abs(c.h - c.sh) <= 0.05;
  if (!(yok && sayfaTabaka)) {
    s.push({ kategori: 'size', etiket: 'Sayfa eni', deger: karisik ? 'Sayfaya göre ebat' : `${f(c.w)}×${f(c.h)}${U}`, baslik: 'Kesim ebadı' });
  }
  if (c.mode === 'multi') {
    let izgara: string;
    if (karisik && c.mixedLimit) izgara = `${c.mixedFlow === 'columns' ? 'Alt alta · ' : ''}en çok ${c.cols}×${c.rows}`;
    else if (karisik) izgara = c.mixedFlow === 'columns' ? 'Alt alta' : 'Satır satır';
    else izgara = `${c.cols}×${c.rows}`;
    s.push({ kategori: 'layout', etiket: 'Sütun', deger: izgara, baslik: 'Sütun × satır' });
    s.push({ kategori: 'layout', etiket: 'Yatay bıçak boşluğu', deger: `↔${f(c.gx)} ↕${f(c.gy)}${U}`, baslik: 'Bıçak boşlukları (yatay / dikey)' });
  }
  if (c.contentInset > 0) {
    s.push({ kategori: 'layout', etiket: 'İçerik kenar boşluğu', deger: `içerik boşluğu ${f(c.contentInset)}${U}`, baslik: 'İçerik kenar boşluğu' });
  }
  if (c.mode === 'multi' && c.pattern !== 'mixed' && c.duplex) {
    if (c.fixedFront) s.push({ kategori: 'layout', etiket: 'Sabit ön yüz', deger: `ön hep ${c.fixedFront}`, baslik: 'Sabit ön yüz' });
    if (c.fixedBack) s.push({ kategori: 'layout', etiket: 'Sabit arka yüz', deger: `arka hep ${c.fixedBack}`, baslik: 'Sabit arka yüz' });
    if (!c.fixedFront && !c.fixedBack) {
      s.push({ kategori: 'layout', etiket: 'Çift taraflı baskı', deger: backFlipInPlace(c) ? 'çift yüz · yerinde' : 'çift yüz', baslik: 'Çift taraflı baskı' });
    }
  }
  s.push({
    kategori: 'layout',
    etiket: 'Kaynak kutu',
    deger: karisik && !(yok && c.crop === 'media') ? 'Sayfanın kesim kutusu' : `kaynak: ${KAYNAK_KUTU_ADLARI[c.crop] ?? c.crop}`,
    baslik: 'Kaynak kutu',
  });
  if (!yok) {
    if (tasmaOtomatikMi(c)) {
      s.push({
        kategori: 'marks',
        etiket: 'Taşma',
        deger: `taşma ${f(c.bleed)}${U} · ${c.otoTasma === 'uzat' ? 'uzatılmış' : 'aynalı'}`,
        baslik: 'Taşma (otomatik üretiliyor)',
      });
    } else {
      s.push({
        kategori: 'marks',
        etiket: "PDF'deki mevcut taşmayı kullan",
        deger: karisik ? 'Sayfaya göre taşma' : c.bleed > 0 ? `taşma ${f(c.bleed)}${U}` : 'taşma yok',
        baslik: 'Taşma',
      });
    }
    s.push({ kategori: 'marks', etiket: 'Kesim işaretleri', deger: c.marks ? 'kros ✓' : 'kros ✗', baslik: 'Kesim işaretleri' });
  }
  if (kesimAdlari.length > 0) {
    s.push({
      kategori: 'layout',
      etiket: 'Ayrı kesim dosyası da kaydet',
      deger: `bıçak ${kesimAdlari[0]}${kesimAdlari.length > 1 ? ` +${kesimAdlari.length - 1}` : ''}`,
      baslik: 'Kesim çizgisi',
    });
  }
  if (opRozeti) {
    s.push({
      kategori: 'marks',
      etiket: 'Önizlemede üst üste baskılı nesneleri göster',
      deger: opRozeti.metin,
      baslik: 'Üst üste baskı (overprint)',
      uyari: opRozeti.uyari,
    });
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// Slug font and text width

/** The page-relative address of the DejaVu Sans file the program serves among its assets. */
export function dejavuSansVarligi(): string {
  return DEJAVU_YOLLARI.regular;
}

let yaziTipiYuklendi = false;
let olcumBaglami: CanvasRenderingContext2D | null | undefined;

/** Loads the slug font once under its own family; answers whether it is there (failures ignored). */
export async function kunyeYaziTipiniYukle(): Promise<boolean> {
  if (yaziTipiYuklendi) return true;
  if (typeof FontFace === 'undefined' || typeof document === 'undefined') return false;
  try {
    const yuz = new FontFace(KUNYE_YAZI_TIPI, `url("${new URL(dejavuSansVarligi(), document.baseURI).href}")`);
    await yuz.load();
    document.fonts.add(yuz);
    yaziTipiYuklendi = true;
  } catch {
    // the browser's sans-serif measures instead
  }
  return yaziTipiYuklendi;
}

/** The width of a slug text at a size in points, mm. */
export function metinGenisligi(metin: string, punto: number): number {
  if (olcumBaglami === undefined) {
    try {
      olcumBaglami = typeof document === 'undefined' ? null : document.createElement('canvas').getContext('2d');
    } catch {
      olcumBaglami = null;
    }
  }
  if (!olcumBaglami) return metin.length * punto * 0.21;
  olcumBaglami.font = `${punto}pt ${yaziTipiYuklendi ? KUNYE_YAZI_TIPI : 'sans-serif'}`;
  return (olcumBaglami.measureText(metin).width * 25.4) / 96;
}

// ---------------------------------------------------------------------------------------------
// Empty bleed

export interface Resim {
  width: number;
  height: number;
  data: Uint8ClampedArray | Uint8Array;
}

type Yuz = Pick<TabakaYuzu, 'width' | 'height'>;

/** The share of transparent or white samples in a rectangle (mm on the face), or none when too small. */
export function bosPikselOrani(resim: Resim, yuz: Yuz, x: number, y: number, w: number, h: number): number | undefined {
  const sx = resim.width / yuz.width;
  const sy = resim.height / yuz.height;
  const x0 = Math.max(0, Math.min(resim.width, Math.round(x * sx)));
  const x1 = Math.max(0, Math.min(resim.width, Math.round((x + w) * sx)));
  const y0 = Math.max(0, Math.min(resim.height, Math.round(y * sy)));
  const y1 = Math.max(0, Math.min(resim.height, Math.round((y + h) * sy)));
  if (x1 - x0 < 2 || y1 - y0 < 2) return undefined;
  const s = Math.max(1, Math.floor(Math.sqrt(((x1 - x0) * (y1 - y0)) / 4000)));
  let bos = 0;
  let toplam = 0;
  for (let py = y0; py < y1; py += s) {
    for (let px = x0; px < x1; px += s) {
      const i = (py * resim.width + px) * 4;
      const d = resim.data;
      if (d[i + 3] < 10 || (d[i] >= BEYAZ_ESIGI && d[i + 1] >= BEYAZ_ESIGI && d[i + 2] >= BEYAZ_ESIGI)) bos++;
      toplam++;
    }
  }
  return bos / toplam;
}

interface Kutu {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** The trim box of a cell: the layout's w × h (turned with the cell), centred in it. */
function kesimKutusu(g: TabakaGozu, c: Pick<DuzenAyarlari, 'w' | 'h'>): Kutu {
  const ceyrek = mod360(g.rotation) % 180 === 90;
  const w = ceyrek ? c.h : c.w;
  const h = ceyrek ? c.w : c.h;
  return { x: g.x + (g.w - w) / 2, y: g.y + (g.h - h) / 2, w, h };
}

export interface BosTasma extends Kutu {
  cell: number;
  page: number;
  side: Kenar;
  kirpik: boolean;
}

function komsuVar(g: TabakaGozu, hucreler: readonly TabakaGozu[], kenar: Kenar, aralik: number): boolean {
  const t = aralik + 0.01;
  return hucreler.some((o) => {
    if (o === g || o.page === null) return false;
    const dikey = o.y < g.y + g.h - 0.01 && o.y + o.h > g.y + 0.01;
    const yatay = o.x < g.x + g.w - 0.01 && o.x + o.w > g.x + 0.01;
    switch (kenar) {
      case 'left':
        return dikey && o.x + o.w <= g.x + 0.01 && g.x - (o.x + o.w) <= t;
      case 'right':
        return dikey && o.x >= g.x + g.w - 0.01 && o.x - (g.x + g.w) <= t;
      case 'top':
        return yatay && o.y + o.h <= g.y + 0.01 && g.y - (o.y + o.h) <= t;
      default:
        return yatay && o.y >= g.y + g.h - 0.01 && o.y - (g.y + g.h) <= t;
    }
  });
}

/** Bleed strips that are empty outside the trim while the artwork inside is not. */
export function bosTasmaKenarlari(resim: Resim, yuz: TabakaYuzu, c: DuzenAyarlari): BosTasma[] {
  if (c.mode === 'none' || !(c.bleed >= 0.5)) return [];
  const b = c.bleed;
  const g = b - 2 * BANT_PAYI;
  if (g <= 0) return [];
  const kirpikOlabilir = c.mode === 'multi' && !hasMixedPageSizes(c) && tasmaOtomatikMi(c);
  const sonuc: BosTasma[] = [];
  for (const hucre of yuz.cells) {
    if (hucre.page === null) continue;
    const k = kesimKutusu(hucre, c);
    const bantlar: Record<Kenar, { dis: Kutu; ic: Kutu; serit: Kutu }> = {
      left: {
        dis: { x: k.x - b + BANT_PAYI, y: k.y, w: g, h: k.h },
        ic: { x: k.x + BANT_PAYI, y: k.y, w: g, h: k.h },
        serit: { x: k.x - b, y: k.y, w: b, h: k.h },
      },
      right: {
        dis: { x: k.x + k.w + BANT_PAYI, y: k.y, w: g, h: k.h },
        ic: { x: k.x + k.w - b + BANT_PAYI, y: k.y, w: g, h: k.h },
        serit: { x: k.x + k.w, y: k.y, w: b, h: k.h },
      },
      top: {
        dis: { x: k.x, y: k.y - b + BANT_PAYI, w: k.w, h: g },
        ic: { x: k.x, y: k.y + BANT_PAYI, w: k.w, h: g },
        serit: { x: k.x, y: k.y - b, w: k.w, h: b },
      },
      bottom: {
        dis: { x: k.x, y: k.y + k.h + BANT_PAYI, w: k.w, h: g },
        ic: { x: k.x, y: k.y + k.h - b + BANT_PAYI, w: k.w, h: g },
        serit: { x: k.x, y: k.y + k.h, w: k.w, h: b },
      },
    };
    for (const kenar of ['left', 'right', 'top', 'bottom'] as const) {
      const { dis, ic, serit } = bantlar[kenar];
      if (dis.x < -0.01 || dis.y < -0.01 || dis.x + dis.w > yuz.width + 0.01 || dis.y + dis.h > yuz.height + 0.01) continue;
      const disOran = bosPikselOrani(resim, yuz, dis.x, dis.y, dis.w, dis.h);
      const icOran = bosPikselOrani(resim, yuz, ic.x, ic.y, ic.w, ic.h);
      if (disOran === undefined || icOran === undefined || disOran < DIS_BOS_ORANI || icOran > IC_BOS_ORANI) continue;
      const aralik = kenar === 'left' || kenar === 'right' ? c.gx : c.gy;
      const kirpik = kirpikOlabilir && komsuVar(hucre, yuz.cells, kenar, aralik) && Math.min(b, aralik / 2) < b - 0.01;
      sonuc.push({ cell: hucre.cell, page: hucre.orderIndex + 1, side: kenar, ...serit, kirpik });
    }
  }
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// Measuring

export interface Nokta {
  x: number;
  y: number;
}

export interface OlcuHedefleri {
  x: number[];
  y: number[];
}

function sirala(liste: number[]): number[] {
  return [...new Set(liste.map((v) => roundTo(v, 3)))].sort((a, b) => a - b);
}

/** The lines a measuring point snaps to on a face: its edges, cells, trims, bleeds, insets and marks. */
export function olcuHedefleri(yuz: TabakaYuzu, c: DuzenAyarlari): OlcuHedefleri {
  const x = [0, yuz.width];
  const y = [0, yuz.height];
  for (const g of yuz.cells) {
    if (g.page === null) continue;
    const k = kesimKutusu(g, c);
    x.push(k.x, k.x + k.w, g.x, g.x + g.w);
    y.push(k.y, k.y + k.h, g.y, g.y + g.h);
    if (c.bleed > 0) {
      x.push(k.x - c.bleed, k.x + k.w + c.bleed);
      y.push(k.y - c.bleed, k.y + k.h + c.bleed);
    }
    const ic = Math.min(c.contentInset ?? 0, Math.min(g.w, g.h) / 2 - 0.01);
    if (ic > 0) {
      x.push(g.x + ic, g.x + g.w - ic);
      y.push(g.y + ic, g.y + g.h - ic);
    }
  }
  const cizgiler = [...cropMarks(yuz, c, true), ...spineGuides(yuz, c)];
  for (const l of cizgiler) {
    x.push(l.x1, l.x2);
    y.push(l.y1, l.y2);
  }
  return { x: sirala(x), y: sirala(y) };
}

export function enYakinaYapistir(deger: number, hedefler: readonly number[], tolerans: number): { value: number; snapped: boolean } {
  let en: number | undefined;
  let uzaklik = Infinity;
  for (const h of hedefler) {
    const d = Math.abs(h - deger);
    if (d <= tolerans && (d < uzaklik || (d === uzaklik && en !== undefined && h > en))) {
      en = h;
      uzaklik = d;
    }
  }
  return en === undefined ? { value: deger, snapped: false } : { value: en, snapped: en !== deger };
}

export function noktayiYapistir(n: Nokta, h: OlcuHedefleri, tolerans: number): Nokta & { snappedX: boolean; snappedY: boolean } {
  const x = enYakinaYapistir(n.x, h.x, tolerans);
  const y = enYakinaYapistir(n.y, h.y, tolerans);
  return { x: x.value, y: y.value, snappedX: x.snapped, snappedY: y.snapped };
}

export function eksenKilidi(bas: Nokta, n: Nokta, shift: boolean): Nokta {
  if (!shift) return n;
  return Math.abs(n.x - bas.x) >= Math.abs(n.y - bas.y) ? { x: n.x, y: bas.y } : { x: bas.x, y: n.y };
}

export function olcuFarki(a: Nokta, b: Nokta): { dx: number; dy: number; distance: number } {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  return { dx, dy, distance: Math.hypot(dx, dy) };
}

/** The snapping tolerance: 8 screen pixels in mm. */
export function yapismaToleransi(pikselMm: number): number {
  return 8 / pikselMm;
}

export interface OlcuDurumu {
  acik: boolean;
  noktalar: Nokta[];
  yuz: number;
}

/** A pick on face `yuz`: a second point (locked with Shift) or a new start. */
export function olcuSec(d: OlcuDurumu, n: Nokta, yuz: number, shift: boolean): OlcuDurumu {
  if (d.noktalar.length === 1 && d.yuz === yuz) return { ...d, noktalar: [d.noktalar[0], eksenKilidi(d.noktalar[0], n, shift)] };
  return { ...d, noktalar: [n], yuz };
}
