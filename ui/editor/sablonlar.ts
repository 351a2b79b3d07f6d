// Layout templates as data: what of a job's layout a template keeps, how a template is laid over a
// job (copy layout of repeated pages included), whether a job still matches its template, the
// fresh layout of "Temiz ayar", renaming and editing inside the templates object, and whether a
// layout file's pages fit a PDF. Storage lives in the template store (sablonDeposu.ts).

import {
  defaultLayoutConfig,
  emptyVdpData,
  veriTablosunuDuzelt,
  normalizeBackFlip,
  type DuzenAyarlari,
  type VeriTablosu,
} from '../imposition/duzenAyarlari';
import { mostCommonPageSize } from '../imposition/karisikEbat';
import {
  hasMixedPageSizes,
  remapIndexedValues,
  remapPageRotations,
  type KopyaEbadiAyari,
  type SayfaEbadiAyari,
  type SayfaGeometrisi,
} from '../imposition/sayfaGeometrisi';

/** The copy layout of a template saved from a job whose order repeats pages. */
export interface KopyaDuzeni {
  order: (number | null)[];
  copyOverrides: Record<string, KopyaEbadiAyari>;
}

/** A layout without the job-specific fields, plus the optional copy layout. */
export type Sablon = Partial<DuzenAyarlari> & { kopyaDuzeni?: KopyaDuzeni; [alan: string]: unknown };

/** Name → template; the names keep the order in which they were added. */
export type Sablonlar = Record<string, Sablon>;

export const SABLON_ADI_BOS = 'Şablon adı boş olamaz.';
export const SABLON_ADI_VAR = 'Bu adda başka bir şablon var.';

const ATILAN_ALANLAR = [
  'order',
  'rotations',
  'frontPage',
  'fixedFront',
  'fixedBack',
  'copyOverrides',
  'pageOverrides',
  'pageGeometries',
  'quantities',
  'stickerOgeler',
  'stickerKaynaklar',
  'kaynakSurumu',
  'isBarkodu',
  'etiketIsi',
  'beyazOverprintKapat',
  'hazirIsaretIkisi',
  'sablonAdi',
  'mixedLimit',
] as const;

const BOYUT_TOLERANSI = 0.05;

type Kayit = Record<string, unknown>;

function nesneMi(v: unknown): v is Kayit {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function derinKopya<T>(v: T): T {
  return v === undefined ? v : (JSON.parse(JSON.stringify(v)) as T);
}

function sayi(v: unknown): number | undefined {
  return typeof v === 'number' && Number.isFinite(v) ? v : undefined;
}

/** JSON with the keys of every object sorted and absent values dropped. */
export function kanonikJson(v: unknown): string {
  const sirala = (x: unknown): unknown => {
    if (Array.isArray(x)) return x.map((e) => (e === undefined ? null : sirala(e)));
    if (!nesneMi(x)) return x;
    const sonuc: Kayit = {};
    for (const k of Object.keys(x).sort()) if (x[k] !== undefined) sonuc[k] = sirala(x[k]);
    return sonuc;
  };
  return JSON.stringify(sirala(v)) ?? 'null';
}

function karisikMi(config: Kayit): boolean {
  if (!Array.isArray(config.order) || !Array.isArray(config.pageGeometries)) return false;
  try {
    return hasMixedPageSizes(config as unknown as DuzenAyarlari);
  } catch {
    return false;
  }
}

/** The template form of a layout: the job-specific fields dropped (the stored shape of a template). */
export function sablonIcinAyikla(config: Sablon | DuzenAyarlari): Sablon {
  const kaynak = config as Kayit;
  const t: Kayit = { ...kaynak };
  for (const alan of ATILAN_ALANLAR) delete t[alan];
  if (kaynak.mixedLimit === true) t.mixedLimit = true;
  if ('backFlip' in t && t.backFlip !== undefined) t.backFlip = normalizeBackFlip(t.backFlip);

  if (karisikMi(kaynak)) {
    if (t.mixedLimit === true && t.kalipGozu === undefined) {
      let goz: { w: number; h: number } | null = null;
      try {
        goz = mostCommonPageSize(kaynak as unknown as DuzenAyarlari);
      } catch {
        goz = null;
      }
      if (goz) t.kalipGozu = goz;
    } else if (t.kalipGozu === undefined) {
      const w = sayi(kaynak.w);
      const h = sayi(kaynak.h);
      if (w !== undefined && h !== undefined && w > 0 && h > 0) t.kalipGozu = { w, h };
    }
    delete t.w;
    delete t.h;
    delete t.artW;
    delete t.artH;
    if (t.mixedLimit !== true) {
      delete t.cols;
      delete t.rows;
    }
  }

  if (t.artW !== undefined) {
    const geometriler = Array.isArray(kaynak.pageGeometries) ? (kaynak.pageGeometries as SayfaGeometrisi[]) : [];
    const order = Array.isArray(kaynak.order) ? (kaynak.order as (number | null)[]) : [];
    const ilk = order.length > 0 ? order[0] : 1;
    const sayfa = typeof ilk === 'number' ? ilk : 1;
    const g = geometriler[sayfa - 1] ?? geometriler[0];
    const artW = sayi(t.artW);
    const artH = sayi(t.artH) ?? 0;
    if (
      g &&
      artW !== undefined &&
      Math.abs(artW - g.width) <= BOYUT_TOLERANSI &&
      Math.abs(artH - g.height) <= BOYUT_TOLERANSI
    ) {
      delete t.artW;
      delete t.artH;
    }
  }

  if (nesneMi(t.kesim)) {
    const kesim: Kayit = { ...t.kesim };
    delete kesim.secim;
    if (Object.keys(kesim).length === 0) delete t.kesim;
    else t.kesim = kesim;
  }
  if (t.otoTasma === 'kapali') delete t.otoTasma;
  if (nesneMi(t.vdp)) {
    const bos: VeriTablosu = emptyVdpData();
    bos.numbering = veriTablosunuDuzelt(t.vdp.data).numbering;
    t.vdp = { ...t.vdp, data: bos };
  }
  return t as Sablon;
}

/** The copy layout to save with a template, when the job's order repeats a page and has no blank slot. */
export function kopyaDuzeniCikar(config: Partial<DuzenAyarlari>): KopyaDuzeni | undefined {
  const order = config.order;
  if (!Array.isArray(order) || order.length === 0 || order.some((p) => typeof p !== 'number')) return undefined;
  if (new Set(order).size === order.length) return undefined;
  const copyOverrides: Record<string, KopyaEbadiAyari> = {};
  for (const [k, v] of Object.entries(config.copyOverrides ?? {})) {
    const i = Number(k);
    if (!Number.isInteger(i) || i < 0 || i >= order.length) continue;
    if (!nesneMi(v) || !Object.values(v).some((x) => x !== undefined)) continue;
    copyOverrides[k] = derinKopya(v);
  }
  return { order: [...order], copyOverrides };
}

/** The k overrides every page of the copy layout repeats, when it is a clean per-page pattern. */
export function kopyaDeseniBul(l: KopyaDuzeni): (KopyaEbadiAyari | undefined)[] | undefined {
  const order = l.order;
  const sayfalar: number[] = [];
  for (const p of order) if (typeof p === 'number' && !sayfalar.includes(p)) sayfalar.push(p);
  if (sayfalar.length === 0 || order.some((p) => typeof p !== 'number')) return undefined;
  const k = order.length / sayfalar.length;
  if (!Number.isInteger(k) || k < 2) return undefined;
  const ust = l.copyOverrides ?? {};
  const desen: (KopyaEbadiAyari | undefined)[] = [];
  for (let i = 0; i < k; i++) desen.push(ust[String(i)]);
  for (let s = 0; s < sayfalar.length; s++) {
    for (let i = 0; i < k; i++) {
      const yer = s * k + i;
      if (order[yer] !== sayfalar[s]) return undefined;
      if (kanonikJson(ust[String(yer)] ?? null) !== kanonikJson(desen[i] ?? null)) return undefined;
    }
  }
  return desen;
}

function vdpAlaniVar(vdp: unknown): boolean {
  return nesneMi(vdp) && Array.isArray(vdp.fields) && vdp.fields.length > 0;
}

/**
 * The patch that lays a template over a job's layout. The caller lays it over the layout and then
 * sets `sablonAdi` to the template's name.
 */
export function sablonuUygula(sablon: Sablon, is: DuzenAyarlari): Partial<DuzenAyarlari> & Kayit {
  const t = sablonIcinAyikla(sablon) as Kayit;
  const yama: Kayit = { ...t };
  const isK = is as unknown as Kayit;

  if ((t.w !== undefined || t.h !== undefined) && t.artW === undefined) {
    const yedek = (v: unknown, alt: unknown) => {
      const n = sayi(v);
      return n !== undefined && n !== 0 ? n : alt;
    };
    yama.artW = yedek(is.artW, is.w);
    yama.artH = yedek(is.artH, is.h);
  }
  if (t.autoBleed !== undefined) {
    yama.bleed = is.bleed;
    yama.autoBleed = is.autoBleed;
  }
  const mode = t.mode ?? is.mode;
  if (mode === 'multi' && t.cols !== undefined && t.rows !== undefined) yama.mixedLimit = true;
  if (nesneMi(t.sticker) && t.sticker.hizala === undefined && nesneMi(is.sticker) && is.sticker.hizala !== undefined) {
    yama.sticker = { ...t.sticker, hizala: is.sticker.hizala };
  }
  if (vdpAlaniVar(t.vdp)) {
    const tv = t.vdp as Kayit;
    const jv = nesneMi(isK.vdp) ? (isK.vdp as Kayit) : {};
    const tablo = nesneMi(jv.data) ? (jv.data as Kayit) : nesneMi(tv.data) ? (tv.data as Kayit) : emptyVdpData();
    const tNumara = nesneMi(tv.data) ? (tv.data as Kayit).numbering : undefined;
    const jNumara = nesneMi(jv.data) ? (jv.data as Kayit).numbering : undefined;
    yama.vdp = { ...tv, data: { ...tablo, numbering: tNumara ?? jNumara ?? null } };
  } else {
    yama.vdp = is.vdp;
  }

  const order = Array.isArray(is.order) ? is.order : [];
  yama.order = is.order;
  yama.fixedFront = is.fixedFront;
  yama.fixedBack = is.fixedBack;
  yama.frontPage = Math.min(is.frontPage, order.length);
  yama.kalipGozu = t.kalipGozu;
  yama.sablonAdi = undefined;
  yama.kopyaDuzeni = undefined;

  const l = nesneMi(t.kopyaDuzeni) ? (t.kopyaDuzeni as unknown as KopyaDuzeni) : undefined;
  if (l && Array.isArray(l.order)) {
    const j = order.filter((p): p is number => typeof p === 'number');
    const duz = j.length === order.length && new Set(j).size === j.length;
    const ayni = order.length === l.order.length && order.every((p, i) => p === l.order[i]);
    if (ayni) {
      yama.copyOverrides = derinKopya(l.copyOverrides ?? {});
      yama.ownSizes = true;
    } else if (duz && ayniSayfalar(j, l.order)) {
      // Each page's first copy in the new order takes the values of its old position.
      const eskiYer = new Map(j.map((p, i) => [p, i]));
      const gorulen = new Set<number>();
      const indeksler = l.order.map((p) => {
        if (typeof p !== 'number' || gorulen.has(p)) return -1;
        gorulen.add(p);
        return eskiYer.get(p) ?? -1;
      });
      yama.order = [...l.order];
      yama.copyOverrides = derinKopya(l.copyOverrides ?? {});
      yama.frontPage = Math.min(is.frontPage, l.order.length);
      yama.ownSizes = true;
      yama.quantities = remapIndexedValues(is.quantities, indeksler);
      yama.rotations = remapPageRotations(is.rotations, indeksler);
    } else if (duz && j.length > 0) {
      const desen = kopyaDeseniBul(l);
      if (desen) {
        const k = desen.length;
        const yeni: number[] = [];
        const indeksler: number[] = [];
        const kopyalar: Record<string, KopyaEbadiAyari> = {};
        j.forEach((p, s) => {
          for (let i = 0; i < k; i++) {
            const yer = yeni.length;
            yeni.push(p);
            indeksler.push(i === 0 ? s : -1);
            const o = desen[i];
            if (o !== undefined) kopyalar[String(yer)] = derinKopya(o);
          }
        });
        yama.order = yeni;
        yama.copyOverrides = kopyalar;
        yama.frontPage = Math.min(is.frontPage, yeni.length);
        yama.ownSizes = true;
        yama.quantities = remapIndexedValues(is.quantities, indeksler);
        yama.rotations = remapPageRotations(is.rotations, indeksler);
      }
    }
  }
  return yama as Partial<DuzenAyarlari> & Kayit;
}

function ayniSayfalar(j: readonly number[], lOrder: readonly (number | null)[]): boolean {
  const a = new Set(j);
  const b = new Set(lOrder);
  if (a.size !== b.size) return false;
  for (const p of b) if (typeof p !== 'number' || !a.has(p)) return false;
  return true;
}

/** The job's layout with a patch laid over it (absent values in the patch clear the field). */
function yamayiUygula(is: DuzenAyarlari, yama: Kayit): Kayit {
  const sonuc: Kayit = { ...(is as unknown as Kayit) };
  for (const [k, v] of Object.entries(yama)) {
    if (v === undefined) delete sonuc[k];
    else sonuc[k] = v;
  }
  return sonuc;
}

/** Whether the job's layout differs from what applying the template would make of it. */
export function sablondanFarkliMi(sablon: Sablon, is: DuzenAyarlari): boolean {
  const karisik = karisikMi(is as unknown as Kayit);
  const uygulanan = yamayiUygula(is, sablonuUygula(sablon, is));
  const bicim = (c: Kayit): string => {
    const s = sablonIcinAyikla(c as Sablon) as Kayit;
    if (nesneMi(s.slug)) {
      const slug = { ...s.slug };
      delete slug.info;
      s.slug = slug;
    }
    if (!karisik) delete s.mixedLimit;
    return kanonikJson(s);
  };
  return bicim(is as unknown as Kayit) !== bicim(uygulanan);
}

/** The fresh layout of "Temiz ayar" for the job's order and page size. */
export function temizAyar(is: DuzenAyarlari, sayfa: { width: number; height: number }, tasma = 0): DuzenAyarlari {
  const order = Array.isArray(is.order) ? is.order : [];
  const c = defaultLayoutConfig(order.length, sayfa.width, sayfa.height);
  const algilanan = Number.isFinite(tasma) && tasma > 0 ? tasma : 0;
  c.bleed = algilanan;
  c.autoBleed = algilanan > 0;
  c.order = [...order];
  if (is.vdp) c.vdp = is.vdp;
  const info = nesneMi(is.slug) ? (is.slug as unknown as Kayit).info : undefined;
  if (info !== undefined) c.slug = { ...c.slug, info } as DuzenAyarlari['slug'];
  if (is.stickerKaynaklar !== undefined) c.stickerKaynaklar = is.stickerKaynaklar;
  return c;
}

const trKucuk = (s: string) => s.toLocaleLowerCase('tr-TR');

/** Renames one template in place (same position in the list); the error sentence when it may not. */
export function sablonAdiniDegistir(
  hepsi: Sablonlar,
  eski: string,
  yeni: string,
): { result: Sablonlar; error: string } {
  const ad = yeni.trim();
  if (ad === '') return { result: hepsi, error: SABLON_ADI_BOS };
  if (ad === eski) return { result: hepsi, error: '' };
  if (Object.keys(hepsi).some((k) => k !== eski && trKucuk(k) === trKucuk(ad))) {
    return { result: hepsi, error: SABLON_ADI_VAR };
  }
  const sonuc: Sablonlar = {};
  for (const [k, v] of Object.entries(hepsi)) sonuc[k === eski ? ad : k] = v;
  return { result: sonuc, error: '' };
}

export const SABLON_BULUNAMADI = 'Bu şablon artık kayıtlı değil; başka bir pencerede silinmiş olabilir.';

/**
 * The templates object after renaming and patching one template, or the error sentence. A patch
 * that sets `bleed` turns the job's own bleed off; a new `w` or `h` drops the artwork size.
 */
export function sablonuDuzenleHesapla(
  hepsi: Sablonlar,
  eski: string,
  yeni: string,
  yama: Partial<Sablon>,
): { result: Sablonlar; error: string } {
  if (!Object.prototype.hasOwnProperty.call(hepsi, eski)) return { result: hepsi, error: SABLON_BULUNAMADI };
  const ad = sablonAdiniDegistir(hepsi, eski, yeni);
  if (ad.error) return ad;
  const adi = yeni.trim();
  const onceki = ad.result[adi];
  const t: Kayit = { ...onceki, ...yama };
  if (yama.bleed !== undefined) t.autoBleed = false;
  const degisti = (k: 'w' | 'h') => yama[k] !== undefined && yama[k] !== onceki[k];
  if (degisti('w') || degisti('h')) {
    delete t.artW;
    delete t.artH;
  }
  return { result: { ...ad.result, [adi]: t as Sablon }, error: '' };
}

/** Whether a layout file's page list fits this PDF's pages. */
export function sayfaGeometrileriUyuyor(
  dosya: readonly SayfaGeometrisi[] | null | undefined,
  pdf: readonly SayfaGeometrisi[] | null | undefined,
  pageOverrides?: Readonly<Record<string, SayfaEbadiAyari>> | null,
): boolean {
  if (!Array.isArray(dosya) || !Array.isArray(pdf) || dosya.length === 0) return false;
  if (dosya.length !== pdf.length) return false;
  return dosya.every(
    (g, i) =>
      (pageOverrides != null && Object.prototype.hasOwnProperty.call(pageOverrides, String(i + 1))) ||
      (Math.abs(g.width - pdf[i].width) <= BOYUT_TOLERANSI && Math.abs(g.height - pdf[i].height) <= BOYUT_TOLERANSI),
  );
}
