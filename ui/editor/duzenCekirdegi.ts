// The editor's layout history and the one way to change it. A job's layout is a list of steps with
// a cursor; every edit becomes one step (keystrokes in one box within a second fold into one),
// undo and redo only move the cursor. The three layers the editor shows are derived here: the base
// step with the computed page geometries and job barcode, the label-only fields dropped for other
// jobs and the machine marks generated for label jobs, and the feed arrow placed last. All of it
// is pure over plain values, so the rules run in node with an injected clock and typing state.

import type { Birim } from '../imposition/birimler';
import { validateLayoutConfig } from '../imposition/dogrulama';
import { hucreDonusKurali, type DuzenAyarlari, type EyeMark } from '../imposition/duzenAyarlari';
import { girisKenari, yonOkuAyari, yonOkuMu, yonOkuYerlestir, type YonOkuYerlesimi } from '../imposition/girisOku';
import type { Dikdortgen } from '../imposition/isaretTurleri';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { ciktiProfiliAdi, kunyeKutusu, kunyeMetni } from '../imposition/kunye';
import { kunyeAyariniDuzelt, type KunyeBilgileri } from '../imposition/isaretAyarlari';
import { buildSheetFaces, isPairedDuplex, vdpKayitSayisi } from '../imposition/miktar';
import { applyPageOverrides, pageGeometryAt, type SayfaGeometrisi } from '../imposition/sayfaGeometrisi';
import type { FirmaProfili } from '../imposition/tercihler';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';
import { derinEsit } from './gecmisDeposu';
import type { IsBilgileri, IsKaydi } from './isKaydi';
import type { KomsuHizmetler } from './komsuHizmetler';

/** Keystrokes in one box closer together than this form one undo step, ms. */
export const ADIM_BIRLESTIRME_SURESI = 1000;
/** How long an editor notice stays, ms. */
export const BILDIRIM_SURESI = 5000;

export const ETIKET_ALANLARI = ['kesim', 'otoTasma', 'isBarkodu', 'makineIsareti', 'saskin', 'girisYonu'] as const;

export const VERI_MONTAJI_BENZERSIZ =
  'Her göz ayrı kayıtla dolsun diye montaj türü Benzersiz yapıldı. Aynı kaydı tekrarlamak için Tekrar seç.';

/** The typing state of a change: the box, its focus count, and whether it was the box's own undo. */
export interface YazmaDurumu {
  kutu: unknown;
  oturum: number;
  geriAlma: boolean;
}

/** The last run of keystrokes: where it started and where the cursor stood after it. */
export interface YazmaGrubu {
  kutu: unknown;
  oturum: number;
  zaman: number;
  taban: number;
  imlec: number;
}

export interface GecmisDurumu {
  history: readonly DuzenAyarlari[];
  cursor: number;
  sonGrup: YazmaGrubu | null;
  /** The trim on which the variable-data fields were last laid out (opaque to the editor). */
  vdpTabani: unknown;
}

export function yeniGecmis(config: DuzenAyarlari): GecmisDurumu {
  return { history: [config], cursor: 0, sonGrup: null, vdpTabani: undefined };
}

export function guncelAdim(d: Pick<GecmisDurumu, 'history' | 'cursor'>): DuzenAyarlari {
  return d.history[Math.min(d.history.length - 1, Math.max(0, d.cursor))];
}

// ---------------------------------------------------------------------------------------------
// Typing groups

/** The step a change of this typing state builds on: the group's start, or the cursor. */
export function adimTabani(son: YazmaGrubu | null, yazma: YazmaDurumu, simdi: number, cursor: number): number {
  if (
    son &&
    son.kutu === yazma.kutu &&
    son.oturum === yazma.oturum &&
    son.imlec === cursor &&
    (yazma.geriAlma || simdi - son.zaman <= ADIM_BIRLESTIRME_SURESI)
  ) {
    return son.taban;
  }
  return cursor;
}

/** Cuts after the base step and appends the new one, unless it equals the base step. */
export function adimEkle(
  history: readonly DuzenAyarlari[],
  taban: number,
  yeni: DuzenAyarlari,
  esit: (a: unknown, b: unknown) => boolean = derinEsit,
): { history: DuzenAyarlari[]; imlec: number } {
  const kesik = history.slice(0, taban + 1);
  if (esit(yeni, kesik[taban])) return { history: kesik, imlec: taban };
  return { history: [...kesik, yeni], imlec: taban + 1 };
}

// ---------------------------------------------------------------------------------------------
// The change function

export interface DegisimOrtami {
  /** The base configuration (current step with the computed fields), layer 1. */
  taban: DuzenAyarlari;
  /** The effective configuration the user sees, layer 3. */
  etkin: DuzenAyarlari;
  yazma: YazmaDurumu | null;
  /** Monotonic milliseconds. */
  simdi: number;
  birim: Birim;
  hizmetler: Pick<KomsuHizmetler, 'alanlariYenidenOlcekle'>;
}

export interface DegisimSonucu {
  durum: GecmisDurumu;
  /** Notices in the order they were raised (a refusal's message is the last). */
  bildirimler: string[];
  /** False when the patch was refused: the history is the one given. */
  kabul: boolean;
}

function anahtarVar(o: object, k: string): boolean {
  return Object.prototype.hasOwnProperty.call(o, k);
}

/** Sets the fields that follow from the patch (bleed, artwork size, sheet size). */
export function bagliAlanlar(taban: DuzenAyarlari, yama: Partial<DuzenAyarlari>): DuzenAyarlari {
  const yeni = { ...taban, ...yama } as DuzenAyarlari;
  if (anahtarVar(yama, 'bleed')) yeni.autoBleed = yama.autoBleed ?? false;
  if (anahtarVar(yama, 'w') || anahtarVar(yama, 'h')) {
    if (anahtarVar(yama, 'artW') || anahtarVar(yama, 'artH')) {
      yeni.artW = yama.artW ?? taban.artW;
      yeni.artH = yama.artH ?? taban.artH;
    } else if ((yama.scale ?? taban.scale) === 'off') {
      yeni.artW = taban.artW || taban.w;
      yeni.artH = taban.artH || taban.h;
    } else {
      yeni.artW = yama.w ?? taban.w;
      yeni.artH = yama.h ?? taban.h;
    }
  }
  if (anahtarVar(yama, 'sw') || anahtarVar(yama, 'sh')) yeni.sourceSize = false;
  return yeni;
}

function okuAt(isaretler: EyeMark[] | undefined): EyeMark[] | undefined {
  if (!Array.isArray(isaretler) || !isaretler.some(yonOkuMu)) return isaretler;
  return isaretler.filter((m) => !yonOkuMu(m));
}

function vdpAlanlari(c: DuzenAyarlari): readonly unknown[] {
  const f = c.vdp?.fields;
  return Array.isArray(f) ? f : [];
}

/** One edit as one undo step, or a refusal that changes nothing. */
export function ayariDegistirAdimi(d: GecmisDurumu, yama: Partial<DuzenAyarlari>, o: DegisimOrtami): DegisimSonucu {
  const bildirimler: string[] = [];
  let yeni = bagliAlanlar(o.taban, yama);
  const oksuz = okuAt(yeni.eyeMarks);
  if (oksuz !== yeni.eyeMarks) yeni = { ...yeni, eyeMarks: oksuz };

  let vdpTabani: unknown = undefined;
  let tabanDegisti = false;
  const alanlar = vdpAlanlari(yeni);
  if (!anahtarVar(yama, 'vdp') && alanlar.length > 0 && (yeni.w !== o.etkin.w || yeni.h !== o.etkin.h)) {
    const r = o.hizmetler.alanlariYenidenOlcekle(d.vdpTabani, { w: o.etkin.w, h: o.etkin.h, fields: vdpAlanlari(o.etkin) }, yeni);
    vdpTabani = r.taban;
    tabanDegisti = true;
    if (r.fields !== vdpAlanlari(o.etkin)) yeni = { ...yeni, vdp: { ...yeni.vdp, fields: [...r.fields] } };
  }

  const donus = hucreDonusKurali(yama, o.etkin, yeni);
  yeni = donus.ayar;
  if (donus.bildirim) bildirimler.push(donus.bildirim);

  const hatalar = validateLayoutConfig(yeni, o.birim);
  if (hatalar.length > 0) return { durum: d, bildirimler: [...bildirimler, hatalar[0]], kabul: false };

  const sonraki: GecmisDurumu = { ...d, vdpTabani: tabanDegisti ? vdpTabani : d.vdpTabani };
  if (o.yazma) {
    const taban = adimTabani(d.sonGrup, o.yazma, o.simdi, d.cursor);
    const r = adimEkle(d.history, taban, yeni);
    return {
      durum: {
        ...sonraki,
        history: r.history,
        cursor: r.imlec,
        sonGrup: { kutu: o.yazma.kutu, oturum: o.yazma.oturum, zaman: o.simdi, taban, imlec: r.imlec },
      },
      bildirimler,
      kabul: true,
    };
  }
  const history = [...d.history.slice(0, d.cursor + 1), yeni];
  return { durum: { ...sonraki, history, cursor: history.length - 1, sonGrup: null }, bildirimler, kabul: true };
}

/** Appends a step without the change rules (the clean reset); the cursor moves to it. */
export function adimiDogrudanEkle(d: GecmisDurumu, yeni: DuzenAyarlari): GecmisDurumu {
  const history = [...d.history.slice(0, d.cursor + 1), yeni];
  return { ...d, history, cursor: history.length - 1, sonGrup: null };
}

export function geriAl(d: GecmisDurumu): GecmisDurumu {
  return d.cursor > 0 ? { ...d, cursor: d.cursor - 1 } : d;
}

export function yinele(d: GecmisDurumu): GecmisDurumu {
  return d.cursor < d.history.length - 1 ? { ...d, cursor: d.cursor + 1 } : d;
}

/** Replaces the current step in place (no new step, the cursor stays). */
export function guncelAdimiDegistir(d: GecmisDurumu, yeni: DuzenAyarlari): GecmisDurumu {
  const history = [...d.history];
  history[d.cursor] = yeni;
  return { ...d, history };
}

// ---------------------------------------------------------------------------------------------
// Effective configuration

export interface EtkinBaglam {
  /** The measured geometries of the source, or nothing while none are known. */
  geometriler: readonly SayfaGeometrisi[] | undefined;
  makineler: readonly KesimMakinesi[];
  isNo: string | undefined;
  hizmetler: Pick<KomsuHizmetler, 'isBarkoduAyari' | 'makineIsaretiniNormallestir' | 'makineIsaretleri' | 'makineIsaretiMi' | 'isBarkoduKutusu'>;
  /** Width of a slug text, mm. */
  metinGenisligi: (metin: string, punto: number) => number;
  /** Milliseconds since 1970, for the slug text. */
  zaman: number;
}

/** Layer 1: the step with the page geometries (overrides applied) and the job barcode computed. */
export function tabanAyar(adim: DuzenAyarlari, b: EtkinBaglam): DuzenAyarlari {
  const c = { ...adim };
  if (b.geometriler) c.pageGeometries = applyPageOverrides(b.geometriler, adim.pageOverrides);
  else delete c.pageGeometries;
  const barkod = b.hizmetler.isBarkoduAyari(adim, b.makineler, b.isNo);
  if (barkod) c.isBarkodu = barkod;
  else delete c.isBarkodu;
  return c;
}

export function etiketIsiMi(c: Pick<DuzenAyarlari, 'etiketIsi' | 'isTipi'>): boolean {
  return !!c.etiketIsi || c.isTipi === 'sticker';
}

// Where the feed arrow went in an effective configuration, for the panels and the export notes.
const yonOkuYerlesimleri = new WeakMap<DuzenAyarlari, YonOkuYerlesimi>();

/** The feed arrow's placement computed for this effective configuration (none while it is off). */
export function yonOkuYerlesimiOf(etkin: DuzenAyarlari): YonOkuYerlesimi | undefined {
  return yonOkuYerlesimleri.get(etkin);
}

/** Layers 2 and 3 over the base configuration. */
export function etkinAyar(taban: DuzenAyarlari, b: EtkinBaglam): DuzenAyarlari {
  let c: DuzenAyarlari = { ...taban };
  if (!etiketIsiMi(taban)) {
    for (const k of ETIKET_ALANLARI) delete (c as unknown as Record<string, unknown>)[k];
    return c;
  }
  const isaretler = Array.isArray(c.eyeMarks) ? c.eyeMarks : [];
  const ayar = b.hizmetler.makineIsaretiniNormallestir(c.makineIsareti);
  if (ayar) {
    const uretilen = b.hizmetler.makineIsaretleri(ayar, { w: c.sw, h: c.sh }, girisKenari(c.girisYonu));
    c.eyeMarks = [...isaretler.filter((m) => !b.hizmetler.makineIsaretiMi(m) && !yonOkuMu(m)), ...uretilen];
  } else if (isaretler.some(yonOkuMu)) {
    c.eyeMarks = isaretler.filter((m) => !yonOkuMu(m));
  }

  const ok = yonOkuAyari(c.girisYonu);
  if (ok.acik && (c.isTipi === 'sticker' || c.mode === 'multi')) {
    let yuzler: TabakaYuzu[] | null = null;
    let kurulur = true;
    if (c.isTipi !== 'sticker') {
      try {
        yuzler = buildSheetFaces(c);
      } catch {
        kurulur = false;
      }
    }
    if (kurulur) {
      const engeller: Dikdortgen[] = [];
      const slug = c.slug;
      if (slug?.enabled && slug.faces !== 'back') {
        const metin = kunyeMetni(slug, {
          sheet: 1,
          sheets: Math.max(99, yuzler?.length ?? 0),
          back: false,
          copies: c.copies,
          at: b.zaman,
          renkProfili: ciktiProfiliAdi(c.ciktiProfili),
        });
        const k = kunyeKutusu(slug, b.metinGenisligi(metin, slug.size));
        engeller.push({ x: k.x - 1, y: k.y - 1, w: k.w + 4, h: k.h + 2 });
      }
      if (c.isBarkodu) {
        const k = b.hizmetler.isBarkoduKutusu(c.isBarkodu, { w: c.sw, h: c.sh });
        if (k) engeller.push(k);
      }
      const yer = yonOkuYerlestir(ok, c, yuzler, engeller);
      c = { ...c, ...(yer.isaret ? { eyeMarks: [...(c.eyeMarks ?? []), yer.isaret] } : {}) };
      yonOkuYerlesimleri.set(c, yer);
    }
  }
  return c;
}

/** The first-page size: the geometry of the first placed slot, else the source's first page. */
export function ilkSayfaOlcusu(c: DuzenAyarlari, yedek: { width: number; height: number }): { width: number; height: number } {
  const order = Array.isArray(c.order) ? c.order : [];
  for (let i = 0; i < order.length; i++) {
    if (order[i] === null) continue;
    const g = pageGeometryAt(c, i);
    if (g) return { width: g.width, height: g.height };
  }
  return { width: yedek.width, height: yedek.height };
}

// ---------------------------------------------------------------------------------------------
// Slug information and variable data

/** The eleven values of the slug information from the job, its info and the company profile. */
export function kunyeBilgileri(
  is: { name: string; no?: string; info?: IsBilgileri },
  profil: Partial<FirmaProfili> | undefined,
): KunyeBilgileri {
  const i = is.info ?? {};
  return {
    name: is.name,
    customer: i.customer ?? '',
    reference: i.reference ?? '',
    notes: i.notes ?? '',
    kagit: i.kagit ?? '',
    makine: i.makine ?? '',
    teslim: i.teslim ?? '',
    firma: profil?.firma ?? '',
    telefon: profil?.telefon ?? '',
    web: profil?.web ?? '',
    isNo: is.no ?? '',
  };
}

const KUNYE_ANAHTARLARI = ['name', 'customer', 'reference', 'notes', 'kagit', 'makine', 'teslim', 'firma', 'telefon', 'web', 'isNo'] as const;

/** The step with the new slug information, or the same step when nothing differs. */
export function kunyeEsitle(adim: DuzenAyarlari, bilgi: KunyeBilgileri): DuzenAyarlari {
  const eski = (adim.slug?.info ?? {}) as unknown as Record<string, unknown>;
  const yeni = bilgi as unknown as Record<string, unknown>;
  if (KUNYE_ANAHTARLARI.every((k) => (eski[k] ?? '') === (yeni[k] ?? ''))) return adim;
  return { ...adim, slug: { ...kunyeAyariniDuzelt(adim.slug), info: { ...bilgi } } };
}

/** A change of the data panel: the patch it makes, and the notice when the pattern switches. */
export function veriDegisikligi(c: DuzenAyarlari, vdp: DuzenAyarlari['vdp']): { yama: Partial<DuzenAyarlari>; bildirim?: string } {
  const tasarim = c.order.length === 1 || (c.order.length === 2 && isPairedDuplex(c));
  if (
    vdp.enabled &&
    vdpKayitSayisi(vdp.data, vdp.copies) > 1 &&
    vdpKayitSayisi(c.vdp?.data, c.vdp?.copies) <= 1 &&
    c.mode === 'multi' &&
    c.pattern === 'repeat' &&
    tasarim
  ) {
    return { yama: { vdp, pattern: 'unique' }, bildirim: VERI_MONTAJI_BENZERSIZ };
  }
  return { yama: { vdp } };
}

// ---------------------------------------------------------------------------------------------
// Tab state kept across tab switches

export interface SekmeDurumu {
  history: readonly DuzenAyarlari[];
  cursor: number;
  category: string;
  selected: number;
  face: number;
  zoom: number;
  /** The sources kept for undo, by revision (see the editor's source changes). */
  kaynaklar?: ReadonlyArray<readonly [string, IsKaydi['source']]>;
}

export const SEKME_DURUMLARI = new Map<string, SekmeDurumu>();
export const KAPANAN_SEKMELER = new Set<string>();

/** The shell closed the job's tab: its view state is not kept. */
export function sekmeDurumunuUnut(id: string): void {
  SEKME_DURUMLARI.delete(id);
  KAPANAN_SEKMELER.add(id);
}

/** The stash an editor starts from, taken out of the map; only when it still ends in the job's layout. */
export function sekmeDurumunuAl(id: string, config: DuzenAyarlari): SekmeDurumu | null {
  KAPANAN_SEKMELER.delete(id);
  const s = SEKME_DURUMLARI.get(id);
  SEKME_DURUMLARI.delete(id);
  if (!s || !derinEsit(s.history[s.cursor], config)) return null;
  return { ...s, category: s.category === 'size' || s.category === 'content' ? 'layout' : s.category };
}

/** The editor goes away: its state is stashed unless its tab was closed. */
export function sekmeDurumunuSakla(id: string, s: SekmeDurumu): void {
  if (KAPANAN_SEKMELER.delete(id)) return;
  SEKME_DURUMLARI.set(id, s);
}

// ---------------------------------------------------------------------------------------------
// Notices

/** One notice line at a time; a newer one replaces the older and gets its own full time. */
export class BildirimSatiri {
  private metin = '';
  private zamanlayici: unknown = null;

  constructor(
    private readonly degisti: (metin: string) => void,
    private readonly saat: { setTimeout(f: () => void, ms: number): unknown; clearTimeout(t: unknown): void } = globalThis,
  ) {}

  get simdiki(): string {
    return this.metin;
  }

  bildir(metin: string): void {
    if (this.zamanlayici !== null) this.saat.clearTimeout(this.zamanlayici);
    this.metin = metin;
    this.degisti(metin);
    this.zamanlayici = this.saat.setTimeout(() => {
      this.zamanlayici = null;
      this.metin = '';
      this.degisti('');
    }, BILDIRIM_SURESI);
  }

  kapat(): void {
    if (this.zamanlayici !== null) this.saat.clearTimeout(this.zamanlayici);
    this.zamanlayici = null;
  }
}
