// Registration marks generated for a cutting machine: the per-machine presets, the marks' places on
// the sheet, each mark's small PDF, the Duplo program barcode (Code 39, digits only) and its
// reader. Everything is millimetres from the sheet's top-left corner, y downwards, except the
// content streams, which are in points with y up.

import type { EyeMark } from '../imposition/duzenAyarlari';
import type { GirisKenari } from '../imposition/girisOku';
import { MM_BASINA_NOKTA as K, turkceSayi } from '../imposition/birimler';
import { tekSayfaPdfUri } from '../imposition/tekSayfaPdf';

export type IsaretSekli = 'kare' | 'daire' | 'kose';
export type IsaretKosesi = 'su' | 'gu' | 'sa' | 'ga';
export type MakineTuru = 'summa' | 'graphtec' | 'mimaki' | 'zund' | 'vulcan' | 'saga' | 'duplo' | 'diger';

export interface MakineIsareti {
  tur: MakineTuru;
  sekil: IsaretSekli;
  olcu: number;
  kalinlik: number;
  kenar: number;
  ara: number;
  bosluk: number;
  yer?: 'sagUst' | 'dort';
  barkodHane?: 2 | 3;
  barkodNo?: number;
}

type OnAyar = Omit<MakineIsareti, 'tur' | 'barkodNo'>;

export const MAKINE_ISARETI_ONEKI = 'makine-';
/** The program barcode is a generated mark too: the editor replaces it with the other machine marks. */
export const DUPLO_BARKOD_KIMLIGI = 'makine-duplo-barkod';

export const MAKINE_TURLERI: readonly MakineTuru[] = ['summa', 'graphtec', 'mimaki', 'zund', 'vulcan', 'saga', 'duplo', 'diger'];

export const makineIsaretiOnAyarlari: Readonly<Record<MakineTuru, Readonly<OnAyar>>> = {
  summa: { sekil: 'kare', olcu: 3, kalinlik: 0.5, kenar: 10, ara: 200, bosluk: 9 },
  graphtec: { sekil: 'kose', olcu: 10, kalinlik: 0.5, kenar: 10, ara: 0, bosluk: 5 },
  mimaki: { sekil: 'kose', olcu: 10, kalinlik: 0.4, kenar: 20, ara: 0, bosluk: 5 },
  zund: { sekil: 'daire', olcu: 5, kalinlik: 0.5, kenar: 10, ara: 0, bosluk: 5 },
  vulcan: { sekil: 'daire', olcu: 5, kalinlik: 0.5, kenar: 5, ara: 0, bosluk: 5 },
  saga: { sekil: 'kose', olcu: 25, kalinlik: 1, kenar: 10, ara: 0, bosluk: 5 },
  duplo: { sekil: 'kose', olcu: 10, kalinlik: 1, kenar: 5, ara: 0, bosluk: 3, yer: 'sagUst', barkodHane: 3 },
  diger: { sekil: 'kare', olcu: 5, kalinlik: 0.5, kenar: 10, ara: 0, bosluk: 5 },
};

export const makineIsaretiAdlari: Readonly<Record<MakineTuru, string>> = {
  summa: 'Summa OPOS',
  graphtec: 'Graphtec ARMS',
  mimaki: 'Mimaki',
  zund: 'Zünd',
  vulcan: 'Vulcan',
  saga: 'Saga ARMS',
  duplo: 'Duplo DC',
  diger: 'Genel',
};

export const makineIsaretiKaynaklari: Readonly<Record<MakineTuru, string>> = {
  summa: 'Summa OPOS: dolu kare 3 mm (1,2–10 mm arası), çevresinde işaretin 3–4 katı boş alan, işaretler arası ~20 cm.',
  graphtec: 'Graphtec ARMS: köşe (L) işareti, kol 4–20 mm, çizgi 0,3–1,0 mm; dört köşe.',
  mimaki: 'Mimaki (FineCut): köşe (L) işareti, kol 4–40 mm, çizgi 0,3–0,5 mm; kenarlardan en az 10 mm, ön kenardan 20 mm.',
  zund: 'Zünd Cut Center: dolu daire işaret; çapı Cut Center’daki işaret ayarıyla aynı olmalı.',
  vulcan:
    'Vulcan FC-500VC / FC-700VC (SignCut Pro 2, işaret türü “Vulcan”): dört köşede dolu daire Ø 5 mm (kılavuz: değiştirmeyin), kâğıt kenarından 5 mm; kesim sağ alt işaretten başlar. İş tanıma QR kodunu SignCut kendisi koyar.',
  saga: 'Saga ARMS (SignCut Pro 1.96 ve sonrası): dört köşede L, her kol 25 mm (daha uzun ya da kısa olunca tanınmaz), çizgi ~1 mm, siyah. Kenar uzaklığı belgede yok: 10 mm seçildi.',
  duplo:
    'Duplo DC (Fiery Impose belgesi): kayıt işareti ön kenarın sağında, ön ve sağ kenardan 5 mm (3–15); boyu 5–10 mm, çizgi 0,4–1,6 mm (10 mm ve 1 mm seçildi). Şekli belgede yok: köşe (L) varsayıldı. Program barkodu Code 39, ön kenardan 5 mm, sağ kenardan 25 mm.',
  diger: 'Genel dolu kare; makinenin yazılımındaki işaret ayarına göre düzelt.',
};

export const isaretSekilleri: Readonly<Record<IsaretSekli, string>> = { kare: 'Kare', daire: 'Daire', kose: 'Köşe' };

// ---------------------------------------------------------------------------------------------
// Code 39, digits and the start/stop character only

/** Bar-space patterns of ISO/IEC 16388, nine elements each starting with a bar. */
export const CODE39_DESENLERI: Readonly<Record<string, string>> = {
  '0': 'nnnwwnwnn',
  '1': 'wnnwnnnnw',
  '2': 'nnwwnnnnw',
  '3': 'wnwwnnnnn',
  '4': 'nnnwwnnnw',
  '5': 'wnnwwnnnn',
  '6': 'nnwwwnnnn',
  '7': 'nnnwnnwnw',
  '8': 'wnnwnnwnn',
  '9': 'nnwwnnwnn',
  '*': 'nwnnwnwnn',
};
export const CODE39_GENIS = 3;
export const CODE39_YALNIZ_RAKAM = 'Code 39 barkodu yalnız rakam alır.';

const DESENDEN_KARAKTER = new Map(Object.entries(CODE39_DESENLERI).map(([k, d]) => [d, k]));

export function code39Cubuklari(rakamlar: string): { cubuklar: [number, number][]; genislik: number } {
  if (!/^\d*$/.test(rakamlar)) throw new Error(CODE39_YALNIZ_RAKAM);
  const sembol = '*' + rakamlar + '*';
  const cubuklar: [number, number][] = [];
  let konum = 0;
  for (let i = 0; i < sembol.length; i++) {
    if (i > 0) konum += 1;
    const desen = CODE39_DESENLERI[sembol[i]];
    for (let e = 0; e < 9; e++) {
      const g = desen[e] === 'w' ? CODE39_GENIS : 1;
      if (e % 2 === 0) cubuklar.push([konum, g]);
      konum += g;
    }
  }
  return { cubuklar, genislik: konum };
}

/** The text between the start and stop characters of narrow/wide elements, or null. */
export function code39Coz(ogeler: readonly string[]): string | null {
  if ((ogeler.length + 1) % 10 !== 0) return null;
  let metin = '';
  for (let i = 0; i < ogeler.length; i += 10) {
    const karakter = DESENDEN_KARAKTER.get(ogeler.slice(i, i + 9).join(''));
    if (karakter === undefined) return null;
    if (i + 9 < ogeler.length && ogeler[i + 9] !== 'n') return null;
    metin += karakter;
  }
  if (metin.length < 3 || metin[0] !== '*' || metin[metin.length - 1] !== '*') return null;
  const ic = metin.slice(1, -1);
  return ic.includes('*') ? null : ic;
}

/** Decodes bars given as [x, width] in any order; a symbol placed upside down reads too. */
export function code39CubuklardanOku(cubuklar: readonly (readonly [number, number])[]): string | null {
  if (cubuklar.length < 10) return null;
  const s = [...cubuklar].sort((a, b) => a[0] - b[0]);
  const genislikler: number[] = [];
  for (let i = 0; i < s.length; i++) {
    if (i > 0) genislikler.push(s[i][0] - s[i - 1][0] - s[i - 1][1]);
    genislikler.push(s[i][1]);
  }
  if (genislikler.some((g) => !(g > 0))) return null;
  const m = Math.min(...genislikler);
  const ogeler = genislikler.map((g) => (g < 2 * m ? 'n' : 'w'));
  return code39Coz(ogeler) ?? code39Coz([...ogeler].reverse());
}

// ---------------------------------------------------------------------------------------------
// Settings

export const duploBarkodOlculeri = { modul: 0.3, yukseklik: 6, sessiz: 10, ustten: 5, sagdan: 25 } as const;

/** The program number padded to its digit count, or null outside 1..80 (2 digits) or 1..250 (3). */
export function programNumarasi(no: unknown, hane: unknown): string | null {
  const h = hane === 2 ? 2 : 3;
  const enCok = h === 2 ? 80 : 250;
  if (typeof no !== 'number' || !Number.isInteger(no) || no < 1 || no > enCok) return null;
  return String(no).padStart(h, '0');
}

function turMu(v: unknown): v is MakineTuru {
  return typeof v === 'string' && (MAKINE_TURLERI as readonly string[]).includes(v);
}

export function makineIsaretiOnAyari(tur: unknown): MakineIsareti {
  const t: MakineTuru = turMu(tur) ? tur : 'diger';
  return { tur: t, ...makineIsaretiOnAyarlari[t] };
}

function sinirla(v: unknown, min: number, max: number, yedek: number): number {
  return typeof v === 'number' && Number.isFinite(v) ? Math.min(max, Math.max(min, v)) : yedek;
}

export function makineIsaretiniNormallestir(deger: unknown): MakineIsareti | undefined {
  if (typeof deger !== 'object' || deger === null || Array.isArray(deger)) return undefined;
  const v = deger as Record<string, unknown>;
  const on = makineIsaretiOnAyari(v.tur);
  const sonuc: MakineIsareti = {
    tur: on.tur,
    sekil: v.sekil === 'kare' || v.sekil === 'daire' || v.sekil === 'kose' ? v.sekil : on.sekil,
    olcu: sinirla(v.olcu, 1, 50, on.olcu),
    kalinlik: sinirla(v.kalinlik, 0.1, 3, on.kalinlik),
    kenar: sinirla(v.kenar, 0, 100, on.kenar),
    ara: sinirla(v.ara, 0, 2000, on.ara),
    bosluk: sinirla(v.bosluk, 0, 50, on.bosluk),
  };
  const yer = v.yer === 'sagUst' || v.yer === 'dort' ? v.yer : on.yer;
  if (yer) sonuc.yer = yer;
  const hane = v.barkodHane === 2 || v.barkodHane === 3 ? v.barkodHane : on.barkodHane;
  if (hane) sonuc.barkodHane = hane;
  if (programNumarasi(v.barkodNo, hane ?? 3) !== null) sonuc.barkodNo = v.barkodNo as number;
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// Drawing

function sayi(n: number): string {
  const r = Math.round(n * 10000) / 10000 + 0;
  return String(r);
}

/** The content stream of one mark, `olcu` × `olcu` mm, its corner (L marks) at the sheet's corner. */
export function isaretCizimi(sekil: IsaretSekli, olcu: number, kalinlik: number, kose: IsaretKosesi = 'su'): string {
  const S = olcu * K;
  if (sekil === 'kare') return ['0 0 0 1 k', `0 0 ${sayi(S)} ${sayi(S)} re f`].join('\n');
  if (sekil === 'daire') {
    const g = S / 2;
    const c = g * 0.5523;
    const p = (...n: number[]) => n.map(sayi).join(' ');
    return [
      '0 0 0 1 k',
      `${p(2 * g, g)} m`,
      `${p(2 * g, g + c, g + c, 2 * g, g, 2 * g)} c`,
      `${p(g - c, 2 * g, 0, g + c, 0, g)} c`,
      `${p(0, g - c, g - c, 0, g, 0)} c`,
      `${p(g + c, 0, 2 * g, g - c, 2 * g, g)} c`,
      'f',
    ].join('\n');
  }
  const r = Math.min(kalinlik, olcu / 2) * K;
  const h = r / 2;
  const sol = kose === 'su' || kose === 'sa';
  const ust = kose === 'su' || kose === 'gu';
  const xD = sol ? h : S - h;
  const yY = ust ? S - h : h;
  return [
    '0 0 0 1 K',
    `${sayi(r)} w 0 J 0 j`,
    `${sayi(sol ? S : 0)} ${sayi(yY)} m`,
    `${sayi(xD)} ${sayi(yY)} l`,
    `${sayi(xD)} ${sayi(ust ? 0 : S)} l`,
    'S',
  ].join('\n');
}

export interface IsaretKonumu {
  x: number;
  y: number;
  kose?: IsaretKosesi;
}

/**
 * The marks' top-left corners on a sheet. Intermediate marks along the long sides are spread no
 * closer than one mark size apart, so a tiny spacing (from a hand-edited layout file) cannot pile
 * up tens of thousands of overlapping marks.
 */
export function isaretKonumlari(ayar: MakineIsareti, tabaka: { w: number; h: number }, giren: GirisKenari = 'ust'): IsaretKonumu[] {
  const a = ayar.olcu;
  const k = ayar.kenar;
  const sag = tabaka.w - k - a;
  const alt = tabaka.h - k - a;
  const koseli = ayar.sekil === 'kose';
  const konum = (x: number, y: number, kose: IsaretKosesi): IsaretKonumu => (koseli ? { x, y, kose } : { x, y });
  if (ayar.yer === 'sagUst') {
    if (!(sag >= 0) || !(alt >= 0)) return [];
    return [giren === 'alt' ? konum(k, alt, 'sa') : konum(sag, k, 'gu')];
  }
  if (!(sag > k + a) || !(alt > k + a)) return [];
  const sonuc = [konum(k, k, 'su'), konum(sag, k, 'gu'), konum(k, alt, 'sa'), konum(sag, alt, 'ga')];
  if ((ayar.sekil === 'kare' || ayar.sekil === 'daire') && ayar.ara > 0) {
    const dikey = tabaka.h >= tabaka.w;
    const c = dikey ? alt - k : sag - k;
    const istenen = Math.ceil(c / ayar.ara - 1e-9);
    const f = Math.max(1, Math.min(istenen, Math.floor(c / a + 1e-9)));
    for (let i = 1; i < f; i++) {
      const d = k + (c * i) / f;
      if (dikey) sonuc.push({ x: k, y: d }, { x: sag, y: d });
      else sonuc.push({ x: d, y: k }, { x: d, y: alt });
    }
  }
  return sonuc;
}

const yuvarla = (n: number) => Math.round(n * 1000) / 1000 + 0;

export function duploBarkodIsareti(ayar: MakineIsareti, tabaka: { w: number; h: number }, giren: GirisKenari = 'ust'): EyeMark | null {
  const metin = programNumarasi(ayar.barkodNo, ayar.barkodHane ?? 3);
  if (metin === null) return null;
  const o = duploBarkodOlculeri;
  const { cubuklar, genislik } = code39Cubuklari(metin);
  const L = (genislik + 2 * o.sessiz) * o.modul;
  const c = tabaka.w - o.sagdan - (genislik + o.sessiz) * o.modul;
  if (c < 0 || o.ustten + o.yukseklik > tabaka.h) return null;
  const alt = giren === 'alt';
  const satirlar = ['0 0 0 1 k'];
  for (const [p, q] of cubuklar) {
    const pp = alt ? genislik - p - q : p;
    satirlar.push(
      `${sayi((o.sessiz + pp) * o.modul * K)} 0 ${sayi(q * o.modul * K)} ${sayi(o.yukseklik * K)} re`,
    );
  }
  satirlar.push('f');
  const x = alt ? tabaka.w - c - L : c;
  const y = alt ? tabaka.h - o.ustten - o.yukseklik : o.ustten;
  return {
    id: DUPLO_BARKOD_KIMLIGI,
    name: 'Duplo barkod ' + metin,
    pdf: tekSayfaPdfUri(L * K, o.yukseklik * K, satirlar.join('\n')),
    x: yuvarla(x),
    y: yuvarla(y),
    width: yuvarla(L),
    height: o.yukseklik,
    faces: 'front',
    layer: 'over',
    bosluk: 0,
  };
}

export function makineIsaretleri(ayar: MakineIsareti, tabaka: { w: number; h: number }, giren: GirisKenari = 'ust'): EyeMark[] {
  const konumlar = isaretKonumlari(ayar, tabaka, giren);
  const ad = makineIsaretiAdlari[ayar.tur] ?? 'Genel';
  const pdfler = new Map<string, string>();
  const pdf = (kose: IsaretKosesi | undefined) => {
    const anahtar = kose ?? '';
    let u = pdfler.get(anahtar);
    if (u === undefined) {
      u = tekSayfaPdfUri(ayar.olcu * K, ayar.olcu * K, isaretCizimi(ayar.sekil, ayar.olcu, ayar.kalinlik, kose));
      pdfler.set(anahtar, u);
    }
    return u;
  };
  const isaretler: EyeMark[] = konumlar.map((p, i) => ({
    id: MAKINE_ISARETI_ONEKI + (i + 1),
    name: ad + ' ' + (i + 1),
    pdf: pdf(p.kose),
    x: yuvarla(p.x),
    y: yuvarla(p.y),
    width: ayar.olcu,
    height: ayar.olcu,
    faces: ayar.tur === 'duplo' ? 'front' : 'all',
    layer: 'over',
    bosluk: ayar.bosluk,
  }));
  if (isaretler.length > 0) {
    const barkod = duploBarkodIsareti(ayar, tabaka, giren);
    if (barkod) isaretler.push(barkod);
  }
  return isaretler;
}

export function makineIsaretiMi(isaret: unknown): boolean {
  if (typeof isaret !== 'object' || isaret === null) return false;
  const id = (isaret as { id?: unknown }).id;
  return typeof id === 'string' && id.startsWith(MAKINE_ISARETI_ONEKI);
}

/** A length in Turkish number format with at most two decimals, and " mm". */
export function mmMetni(deger: number): string {
  return turkceSayi(deger, 2) + ' mm';
}

export const ISARETLER_SIGMIYOR = 'İşaretler bu tabakaya sığmıyor: kenar uzaklığını ya da ölçüyü küçült.';

export function makineIsaretiOzeti(
  ayar: MakineIsareti,
  tabaka: { w: number; h: number },
  mm: (v: number) => string = mmMetni,
  giren: GirisKenari = 'ust',
): string {
  const konumlar = isaretKonumlari(ayar, tabaka, giren);
  if (konumlar.length === 0) return ISARETLER_SIGMIYOR;
  const yer =
    konumlar.length === 1
      ? giren === 'alt'
        ? 'Sol alt köşede 1 işaret'
        : 'Sağ üst köşede 1 işaret'
      : konumlar.length === 4
        ? '4 köşe'
        : '4 köşe + ' + (konumlar.length - 4) + ' ara işaret';
  const sekil =
    ayar.sekil === 'kare'
      ? mm(ayar.olcu) + ' dolu kare'
      : ayar.sekil === 'daire'
        ? 'Ø ' + mm(ayar.olcu) + ' dolu daire'
        : mm(ayar.olcu) + ' köşe (L), çizgi ' + mm(ayar.kalinlik);
  const no = programNumarasi(ayar.barkodNo, ayar.barkodHane ?? 3);
  return yer + ' · ' + sekil + ' · %100 siyah (K)' + (no !== null ? ' · Code 39 barkod ' + no : '');
}
