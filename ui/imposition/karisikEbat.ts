// Pages of different finished sizes. They are refused where they cannot be laid out; in the
// several-up mode each page keeps its own trim size and the pages flow along rows (or columns)
// like words in a paragraph, each line centred, new sheets begun as needed. Limited to a grid, a
// common die slot keeps every page in its grid position even on a partly filled sheet.

import { formatInUnit, roundTo, UNIT_LABELS, type Birim } from './birimler';
import { isaretPayi, kenarIcPayi, positionOffset } from './blok';
import { effectiveBackFlip, type DuzenAyarlari } from './duzenAyarlari';
import { otoTasmaAcikMi } from './otoTasma';
import { hasMixedPageSizes, pageGeometryAt } from './sayfaGeometrisi';
import {
  donusDegeri,
  mod360,
  sayiYoksa,
  TabakaHatasi,
  type TabakaGozu,
  type TabakaYuzu,
} from './tabakaTurleri';

export const KARISIK_EBAT_DUZEN_MESAJI =
  'Bu PDF’te farklı ebatlı sayfalar var. Karışık ebatlar şimdilik yalnız Sayfada çok düzeninde destekleniyor; kes ve yığ için aynı ebatlı sayfalar kullanın.';
export const TABAKADA_YER_YOK_MESAJI = 'Kenar payından sonra tabakada yer kalmıyor.';
export const CIFT_YUZ_EBAT_MESAJI =
  'Karışık ebatlı çift yüz işte karşılıklı ön ve arka sayfaların kesim ebatları aynı olmalı. Sayfa sırasını kontrol edin veya tek yüz seçin.';

// Slack of every fit test of the flow, mm.
const PAY = 0.001;

/** "Sayfa 3 (500 × 700 mm) tabakaya sığmıyor. …", the sizes in the display unit. */
export function sayfaSigmiyorMesaji(sayfa: number | null, w: number, h: number, birim: Birim): string {
  const yaz = (mm: number) => (birim === 'mm' ? String(roundTo(mm, 2)) : formatInUnit(mm, birim));
  return (
    'Sayfa ' +
    (sayfa === null ? 'boş' : String(sayfa)) +
    ' (' +
    yaz(w) +
    ' × ' +
    yaz(h) +
    ' ' +
    UNIT_LABELS[birim] +
    ') tabakaya sığmıyor. Tabaka ebadını büyütün veya kenar payını azaltın.'
  );
}

/** The sentence that refuses mixed sizes in a layout that cannot take them, or undefined. */
export function mixedSizeModeError(config: DuzenAyarlari, karisik?: boolean): string | undefined {
  if (config.mode === 'none') return undefined;
  if (!(karisik ?? hasMixedPageSizes(config))) return undefined;
  if (config.mode !== 'multi' || String(config.pattern).startsWith('cut')) return KARISIK_EBAT_DUZEN_MESAJI;
  return undefined;
}

export interface Ebat {
  w: number;
  h: number;
}

/**
 * The most frequent size among the distinct placed pages (the first slot of each page counts, with
 * that slot's copy override); on a tie the size met first in the order wins.
 */
export function mostCommonPageSize(config: DuzenAyarlari): Ebat | null {
  const gorulen = new Set<number>();
  // Map keeps the order in which keys were first met, which settles a tie.
  const sayac = new Map<string, { adet: number; w: number; h: number }>();
  const order = config.order;
  for (let i = 0; i < order.length; i++) {
    const p = order[i];
    if (typeof p !== 'number' || gorulen.has(p)) continue;
    gorulen.add(p);
    const g = pageGeometryAt(config, i);
    if (!g || g.bos || !(g.width > 0) || !(g.height > 0)) continue;
    const anahtar = Math.round(g.width * 100) + 'x' + Math.round(g.height * 100);
    const k = sayac.get(anahtar);
    if (k) k.adet++;
    else sayac.set(anahtar, { adet: 1, w: g.width, h: g.height });
  }
  let enIyi: { adet: number; w: number; h: number } | null = null;
  for (const k of sayac.values()) if (!enIyi || k.adet > enIyi.adet) enIyi = k;
  return enIyi ? { w: enIyi.w, h: enIyi.h } : null;
}

function ceyrekMi(derece: number): boolean {
  return Math.abs(derece) % 180 === 90;
}

function slotDonusu(config: DuzenAyarlari, i: number): number {
  return donusDegeri(config.rotations, 'page:' + i) ?? config.rotation;
}

// The flow, the quantities and the capacity checks ask for the slot of one record many times.
const kalipBellegi = new WeakMap<object, Ebat | null>();

/**
 * The common die slot of a grid-limited flow, or null. Every page must suit it: it may exceed
 * the slot by at most the knife gap and fall short of it by at most the gap or 1 mm.
 */
export function dieSlotSize(config: DuzenAyarlari): Ebat | null {
  if (config.mixedLimit !== true || config.kalipYeri === false) return null;
  const bellekte = kalipBellegi.get(config);
  if (bellekte !== undefined) return bellekte;
  const sonuc = kalipHesapla(config);
  kalipBellegi.set(config, sonuc);
  return sonuc;
}

function kalipHesapla(config: DuzenAyarlari): Ebat | null {
  const s = config.kalipGozu ?? mostCommonPageSize(config) ?? { w: config.w, h: config.h };
  if (!(s.w > 0 && s.h > 0)) return null;
  const icerik = sayiYoksa(config.contentRotation, 0);
  const slot = ceyrekMi(config.rotation + icerik) ? { w: s.h, h: s.w } : { w: s.w, h: s.h };
  for (let i = 0; i < config.order.length; i++) {
    const g = pageGeometryAt(config, i);
    if (!g) continue;
    const donuk = ceyrekMi(slotDonusu(config, i) + icerik);
    const gw = donuk ? g.height : g.width;
    const gh = donuk ? g.width : g.height;
    const uyar =
      gw - slot.w <= config.gx + PAY &&
      slot.w - gw <= Math.max(1, config.gx) + PAY &&
      gh - slot.h <= config.gy + PAY &&
      slot.h - gh <= Math.max(1, config.gy) + PAY;
    if (!uyar) return null;
  }
  return slot;
}

/** How many cells of cellW × cellH fit inside the margins (grid-limited when asked), 1 … 10000. */
export function copiesPerSheet(config: DuzenAyarlari, cellW: number, cellH: number): number {
  const uw = config.sw - 2 * config.margin;
  const uh = config.sh - 2 * config.margin;
  let yan = Math.floor((uw + config.gx) / (cellW + config.gx));
  let alt = Math.floor((uh + config.gy) / (cellH + config.gy));
  if (config.mixedLimit === true) {
    yan = Math.min(yan, Math.max(1, Math.floor(config.cols)));
    alt = Math.min(alt, Math.max(1, Math.floor(config.rows)));
  }
  const adet = yan * alt;
  if (!(adet >= 1)) return 1;
  return Math.min(10000, adet);
}

/** Copies of one design that one sheet takes in the repeating patterns of a mixed-size flow. */
export function repeatCount(config: DuzenAyarlari, i: number): number {
  if (config.pattern === 'rows') return Math.max(1, Math.ceil(config.cols));
  if (config.pattern === 'columns') return Math.max(1, Math.ceil(config.rows));
  if (config.pattern !== 'repeat') return 1;
  const slot = dieSlotSize(config);
  if (slot) return copiesPerSheet(config, slot.w, slot.h);
  const g = pageGeometryAt(config, i);
  const w = g ? g.width : config.w;
  const h = g ? g.height : config.h;
  return ceyrekMi(slotDonusu(config, i) + sayiYoksa(config.contentRotation, 0))
    ? copiesPerSheet(config, h, w)
    : copiesPerSheet(config, w, h);
}

interface Cift {
  on: number;
  /** Back slot; null when the pair has none (a blank back). */
  arka: number | null;
}

function ciftler(config: DuzenAyarlari): Cift[] {
  const order = config.order;
  const sabit = (v: number | undefined) =>
    config.duplex && Number.isInteger(v) && (v as number) >= 1 ? order.indexOf(v as number) : -1;
  const ff = sabit(config.fixedFront);
  const fb = sabit(config.fixedBack);
  if (ff >= 0 && fb >= 0) return [{ on: ff, arka: fb }];
  const kalan: number[] = [];
  for (let i = 0; i < order.length; i++) {
    if (ff >= 0 && order[i] === order[ff]) continue;
    if (fb >= 0 && order[i] === order[fb]) continue;
    kalan.push(i);
  }
  const sonuc: Cift[] = [];
  let k = 0;
  while (k < kalan.length) {
    const on = ff >= 0 ? ff : kalan[k++];
    let arka: number | null = null;
    if (config.duplex) arka = fb >= 0 ? fb : k < kalan.length ? kalan[k++] : null;
    sonuc.push({ on, arka });
  }
  return sonuc;
}

/**
 * Lays out pages of different sizes in the several-up mode. Fails with a sentence when the
 * margins leave no room, when a page (or its die slot) is larger than the usable area, or when the
 * two sides of a duplex pair differ in size.
 */
export function flowMixedSizes(config: DuzenAyarlari, birim: Birim): TabakaYuzu[] {
  const Uw = config.sw - 2 * config.margin;
  const Uh = config.sh - 2 * config.margin;
  if (!(Uw > 0) || !(Uh > 0)) throw new TabakaHatasi(TABAKADA_YER_YOK_MESAJI);

  const satirAkisi = config.mixedFlow !== 'columns';
  const sinirli = config.mixedLimit === true;
  const slot = dieSlotSize(config);
  const bosKalipDoldur = sinirli && config.kalipYeri !== false;
  const ortala = config.mixedAlign !== 'start';
  const duplex = config.duplex;
  const flip = effectiveBackFlip(config);
  const otoTasma = otoTasmaAcikMi(config.otoTasma);
  const icerikDonusu = sayiYoksa(config.contentRotation, 0);
  const order = config.order;
  const n = order.length;

  // Line geometry in flow terms: "along" runs with the line, "across" from line to line.
  const anaUzunluk = satirAkisi ? Uw : Uh;
  const caprazUzunluk = satirAkisi ? Uh : Uw;
  const anaBosluk = satirAkisi ? config.gx : config.gy;
  const caprazBosluk = satirAkisi ? config.gy : config.gx;
  const konumSiniri = satirAkisi ? config.cols : config.rows;
  const cizgiSiniri = satirAkisi ? config.rows : config.cols;
  const boyu = (e: Ebat) => (satirAkisi ? e.w : e.h);
  const eni = (e: Ebat) => (satirAkisi ? e.h : e.w);

  const yuzler: TabakaYuzu[] = [];
  let on: TabakaGozu[] = [];
  let arka: TabakaGozu[] = [];
  let ana = 0;
  let capraz = 0;
  let cizgi = 0;
  let konum = 0;
  let cizgiKalinligi = 0;
  // Along-size of the last page placed at each position of a line (the blank die positions of a
  // slotless sheet take it).
  let sonBoy = new Map<number, number>();

  const satirSutun = () => (satirAkisi ? { r: cizgi, c: konum } : { r: konum, c: cizgi });

  const hucreYap = (i: number): TabakaGozu => {
    const { r, c } = satirSutun();
    const sayfa = i >= 0 && i < n && typeof order[i] === 'number' ? (order[i] as number) : null;
    const g = pageGeometryAt(config, i);
    const rotation =
      slotDonusu(config, i) +
      (config.alternateRows && r % 2 === 1 ? 180 : 0) +
      (config.alternateColumns && c % 2 === 1 ? 180 : 0);
    const donuk = ceyrekMi(rotation + icerikDonusu);
    const gw = g ? g.width : config.w;
    const gh = g ? g.height : config.h;
    const kendi = g ? g.bleed : config.bleed;
    const bleed = otoTasma ? Math.max(kendi, config.bleed) : kendi;
    const gozu: TabakaGozu = {
      page: sayfa,
      orderIndex: i,
      cell: on.length,
      x: 0,
      y: 0,
      w: donuk ? gh : gw,
      h: donuk ? gw : gh,
      rotation,
      creep: 0,
      bleed,
    };
    if (bleed !== kendi) gozu.kaynakTasma = kendi;
    if (g?.fit !== undefined) gozu.fit = g.fit;
    if (g?.crop) gozu.crop = { l: g.crop.l, t: g.crop.t, r: g.crop.r, b: g.crop.b };
    gozu.layoutRow = r;
    gozu.layoutCol = c;
    return gozu;
  };

  const yeniCizgi = () => {
    ana = 0;
    capraz += cizgiKalinligi + caprazBosluk;
    cizgiKalinligi = 0;
    cizgi++;
    konum = 0;
  };

  const konumla = (g: TabakaGozu, boy: number, en: number) => {
    if (satirAkisi) {
      g.x = ana + boy;
      g.y = capraz + en;
    } else {
      g.x = capraz + en;
      g.y = ana + boy;
    }
  };

  // Blank die positions up to the full grid, with the same line breaks as pages; whatever would
  // not fit ends the filling.
  const bosKaliplariDoldur = () => {
    let enGenis = 0;
    let enYuksek = 0;
    for (const g of on) {
      enGenis = Math.max(enGenis, g.w);
      enYuksek = Math.max(enYuksek, g.h);
    }
    const enBuyuk: Ebat = { w: enGenis, h: enYuksek };
    // A page that began a line beyond the last grid line has already closed the grid.
    if (cizgi >= cizgiSiniri) return;
    for (;;) {
      if (konum >= konumSiniri) {
        if (cizgi + 1 >= cizgiSiniri) break;
        const sonraki = capraz + cizgiKalinligi + caprazBosluk;
        if (sonraki + eni(slot ?? enBuyuk) > caprazUzunluk + PAY) break;
        yeniCizgi();
      }
      let w: number;
      let h: number;
      if (slot) {
        w = slot.w;
        h = slot.h;
      } else if (satirAkisi) {
        w = sonBoy.get(konum) ?? enGenis;
        h = enYuksek;
      } else {
        w = enGenis;
        h = sonBoy.get(konum) ?? enYuksek;
      }
      const e: Ebat = { w, h };
      if (ana + boyu(e) > anaUzunluk + PAY || capraz + eni(e) > caprazUzunluk + PAY) break;
      const { r, c } = satirSutun();
      const bos: TabakaGozu = {
        page: null,
        orderIndex: -1,
        cell: on.length,
        x: 0,
        y: 0,
        w,
        h,
        rotation: config.rotation,
        creep: 0,
        layoutRow: r,
        layoutCol: c,
      };
      konumla(bos, 0, 0);
      on.push(bos);
      if (duplex) arka.push({ ...bos });
      ana += boyu(e) + anaBosluk;
      cizgiKalinligi = Math.max(cizgiKalinligi, eni(e));
      konum++;
    }
  };

  const tabakaBitir = () => {
    if (on.length === 0) return;
    if (bosKalipDoldur) bosKaliplariDoldur();

    // Centre each line on the longest one, and each cell across its line.
    if (!slot && ortala) {
      const cizgiler = new Map<number, number[]>();
      on.forEach((g, k) => {
        const anahtar = satirAkisi ? g.layoutRow! : g.layoutCol!;
        let liste = cizgiler.get(anahtar);
        if (!liste) cizgiler.set(anahtar, (liste = []));
        liste.push(k);
      });
      const uzunluk = new Map<number, number>();
      let L = 0;
      for (const [anahtar, liste] of cizgiler) {
        let u = 0;
        for (const k of liste) u = Math.max(u, satirAkisi ? on[k].x + on[k].w : on[k].y + on[k].h);
        uzunluk.set(anahtar, u);
        L = Math.max(L, u);
      }
      for (const [anahtar, liste] of cizgiler) {
        const boyKaydir = (L - uzunluk.get(anahtar)!) / 2;
        let kalin = 0;
        for (const k of liste) kalin = Math.max(kalin, satirAkisi ? on[k].h : on[k].w);
        for (const k of liste) {
          const enKaydir = (kalin - (satirAkisi ? on[k].h : on[k].w)) / 2;
          const dx = satirAkisi ? boyKaydir : enKaydir;
          const dy = satirAkisi ? enKaydir : boyKaydir;
          on[k].x += dx;
          on[k].y += dy;
          if (duplex) {
            arka[k].x += dx;
            arka[k].y += dy;
          }
        }
      }
    }

    let blokW = 0;
    let blokH = 0;
    if (slot) {
      let sonSutun = 0;
      let sonSatir = 0;
      for (const g of on) {
        sonSutun = Math.max(sonSutun, g.layoutCol!);
        sonSatir = Math.max(sonSatir, g.layoutRow!);
      }
      blokW = (sonSutun + 1) * slot.w + sonSutun * config.gx;
      blokH = (sonSatir + 1) * slot.h + sonSatir * config.gy;
    } else {
      for (const g of on) {
        blokW = Math.max(blokW, g.x + g.w);
        blokH = Math.max(blokH, g.y + g.h);
      }
    }

    let enBuyukTasma = 0;
    for (const g of on) if (g.bleed !== undefined) enBuyukTasma = Math.max(enBuyukTasma, g.bleed);
    const m = isaretPayi(config, enBuyukTasma);
    const icX = kenarIcPayi(config.margin, m, config.sw, blokW);
    const icY = kenarIcPayi(config.margin, m, config.sh, blokH);
    const o = positionOffset(config.position, config.sw - blokW - 2 * icX, config.sh - blokH - 2 * icY);
    const ox = icX + o.x + sayiYoksa(config.offsetX, 0);
    const oy = icY + o.y + sayiYoksa(config.offsetY, 0);
    for (const g of on) {
      g.x += ox;
      g.y += oy;
    }
    const sheet = duplex ? yuzler.length / 2 : yuzler.length;
    yuzler.push({ sheet, back: false, width: config.sw, height: config.sh, cells: on });

    if (duplex) {
      const bx = sayiYoksa(config.backOffsetX, 0);
      const by = sayiYoksa(config.backOffsetY, 0);
      for (let k = 0; k < arka.length; k++) {
        const f = on[k];
        const b = arka[k];
        if (flip === 'horizontal') {
          b.x = (config.mirrorBackPosition ? config.sw : 2 * ox + blokW) - f.x - b.w;
          b.y = f.y;
        } else if (flip === 'vertical') {
          b.y = (config.mirrorBackPosition ? config.sh : 2 * oy + blokH) - f.y - b.h;
          b.x = f.x;
          b.rotation = mod360(b.rotation + 180);
        } else {
          b.x = f.x;
          b.y = f.y;
        }
        b.x += bx;
        b.y += by;
      }
      yuzler.push({ sheet, back: true, width: config.sw, height: config.sh, cells: arka });
    }

    on = [];
    arka = [];
    ana = 0;
    capraz = 0;
    cizgi = 0;
    konum = 0;
    cizgiKalinligi = 0;
    sonBoy = new Map();
  };

  const ciftYerlestir = (cift: Cift) => {
    let onGozu = hucreYap(cift.on);
    if (onGozu.w > Uw + PAY || onGozu.h > Uh + PAY) {
      throw new TabakaHatasi(sayfaSigmiyorMesaji(onGozu.page, onGozu.w, onGozu.h, birim));
    }
    // A die slot larger than the usable area could never be placed: say so rather than begin
    // empty sheet after empty sheet.
    if (slot && (slot.w > Uw + PAY || slot.h > Uh + PAY)) {
      throw new TabakaHatasi(sayfaSigmiyorMesaji(onGozu.page, slot.w, slot.h, birim));
    }
    const ilerle = (): Ebat => slot ?? { w: onGozu.w, h: onGozu.h };
    let adim = ilerle();
    if ((ana > 0 && ana + boyu(adim) > anaUzunluk + PAY) || (sinirli && konum >= konumSiniri)) {
      yeniCizgi();
      onGozu = hucreYap(cift.on);
      adim = ilerle();
    }
    if (capraz + eni(adim) > caprazUzunluk + PAY || (sinirli && cizgi >= cizgiSiniri)) {
      tabakaBitir();
      onGozu = hucreYap(cift.on);
      adim = ilerle();
    }
    let arkaGozu: TabakaGozu | null = null;
    if (duplex) {
      if (cift.arka === null) {
        arkaGozu = { ...onGozu, page: null, orderIndex: -1 };
        if (onGozu.crop) arkaGozu.crop = { ...onGozu.crop };
      } else {
        arkaGozu = hucreYap(cift.arka);
        // A blank slot behind a page stands exactly behind it, whatever the layout's page size.
        if (arkaGozu.page === null) {
          arkaGozu.w = onGozu.w;
          arkaGozu.h = onGozu.h;
        }
        if (
          arkaGozu.page !== null &&
          (Math.abs(arkaGozu.w - onGozu.w) > 0.01 || Math.abs(arkaGozu.h - onGozu.h) > 0.01)
        ) {
          throw new TabakaHatasi(CIFT_YUZ_EBAT_MESAJI);
        }
      }
    }
    const yerlestir = (g: TabakaGozu) => {
      const dx = slot && ortala ? (slot.w - g.w) / 2 : 0;
      const dy = slot && ortala ? (slot.h - g.h) / 2 : 0;
      konumla(g, satirAkisi ? dx : dy, satirAkisi ? dy : dx);
    };
    yerlestir(onGozu);
    on.push(onGozu);
    if (arkaGozu) {
      yerlestir(arkaGozu);
      arka.push(arkaGozu);
    }
    sonBoy.set(konum, boyu(onGozu));
    ana += boyu(adim) + anaBosluk;
    cizgiKalinligi = Math.max(cizgiKalinligi, eni(adim));
    konum++;
  };

  const liste = ciftler(config);
  const p = config.pattern;
  if (p === 'repeat') {
    // Every design gets its own run of sheets, as many copies as one sheet takes.
    for (const cift of liste) {
      tabakaBitir();
      const ilk = hucreYap(cift.on);
      const adet = slot ? copiesPerSheet(config, slot.w, slot.h) : copiesPerSheet(config, ilk.w, ilk.h);
      for (let k = 0; k < adet; k++) ciftYerlestir(cift);
      tabakaBitir();
    }
  } else if (p === 'columns') {
    const grup = Math.max(1, config.cols);
    for (let bas = 0; bas < liste.length; bas += grup) {
      const parca = liste.slice(bas, bas + grup);
      for (let t = 0; t < config.rows; t++) for (const cift of parca) ciftYerlestir(cift);
    }
  } else if (p === 'rows') {
    for (const cift of liste) for (let t = 0; t < config.cols; t++) ciftYerlestir(cift);
  } else {
    for (const cift of liste) ciftYerlestir(cift);
  }
  tabakaBitir();
  return yuzler;
}
