// From a variable-data field's font id to font bytes: the catalogue, the families installed on the
// computer, uploaded font files of the job; the style file with synthetic bold or slant where a
// family lacks the style; loading and caching of bytes and parsed fonts; width measurement; and
// the checks an uploaded font file must pass.

import fontkit from '@pdf-lib/fontkit';
import type { Font } from '@pdf-lib/fontkit';
import { dejavuBaytlari } from '../export/dejavu';
import { masaustuMu } from '../shell/calismaKipi';
import { yaziKomutu } from '../shell/kopru/komutlar';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { harfCizimiEngeli, harfCizimleriniDenetle, yaziTipiDosyasiniOku } from './sfntOzeti';
import { yaziTipiDosyasiniGetir } from './standartYaziTipleri';
import {
  SISTEM_YAZI_TIPI_GRUBU,
  SISTEM_YAZI_TIPI_ONEKI,
  VARSAYILAN_VDP_YAZI_TIPI,
  YUKLU_YAZI_TIPI_ONEKI,
  katalogSatiri,
  yerlesikYaziTipiDosyalari,
  type VdpYaziTipi,
} from './vdpYaziKatalogu';

export * from './vdpYaziKatalogu';

/** One usable installed font as the host lists it. */
export interface SistemYaziTipi {
  dosya: string;
  aile: string;
  kalin: boolean;
  italik: boolean;
  agirlik: number;
}

export interface SistemYaziListesi {
  yazilar: SistemYaziTipi[];
  eksikHarf: number;
  izinsiz: number;
  okunamayan: number;
}

export type YaziTipiKaynagi =
  | { tur: 'yuklu'; anahtar: string }
  | { tur: 'sistem'; dosya: string; ad: string }
  | { tur: 'dejavu'; kalin: boolean }
  | { tur: 'dosya'; yol: string };

export interface AlanYaziTipi {
  kaynak: YaziTipiKaynagi;
  sahteKalin: boolean;
  sahteItalik: boolean;
  ad: string;
}

/** Where the page reaches the host; tests put their own in. */
export interface YaziOrtami {
  masaustu: () => boolean;
  komut: <T>(ad: string, argumanlar?: Record<string, unknown>) => Promise<T>;
  dejavu: (kalin: boolean) => Promise<Uint8Array>;
  dosya: (yol: string) => Promise<Uint8Array>;
}

const varsayilanOrtam: YaziOrtami = {
  masaustu: () => masaustuMu(),
  komut: (ad, argumanlar) => yaziKomutu(ad, argumanlar),
  dejavu: dejavuBaytlari,
  dosya: yaziTipiDosyasiniGetir,
};
let ortam: YaziOrtami = varsayilanOrtam;
let ortamSurumu = 0;

/** The host and asset access in force, and a number that changes whenever it is replaced. */
export function yaziOrtami(): { ortam: YaziOrtami; surum: number } {
  return { ortam, surum: ortamSurumu };
}

// ---- caches (one set per page or worker; a failed promise is forgotten) ----------------------

let bekleyenListe: Promise<SistemYaziListesi | null> | null = null;
const sistemBaytlari = new Map<string, Promise<Uint8Array>>();
const dosyaBaytlari = new Map<string, Promise<Uint8Array>>();
const cozulenler = new Map<string, Promise<Font>>();
let sistemAileHaritasi = new Map<string, VdpYaziTipi>();

function onbellekle<T>(harita: Map<string, Promise<T>>, anahtar: string, yap: () => Promise<T>): Promise<T> {
  let s = harita.get(anahtar);
  if (!s) {
    s = yap();
    harita.set(anahtar, s);
    const bu = s;
    bu.catch(() => {
      if (harita.get(anahtar) === bu) harita.delete(anahtar);
    });
  }
  return s;
}

/** Replaces the host and asset access (tests) and empties every cache; undefined restores the page's own. */
export function yaziOrtaminiAyarla(yeni?: Partial<YaziOrtami>): void {
  ortam = { ...varsayilanOrtam, ...(yeni ?? {}) };
  ortamSurumu++;
  bekleyenListe = null;
  sistemBaytlari.clear();
  dosyaBaytlari.clear();
  cozulenler.clear();
  sistemAileHaritasi = new Map();
}

// ---- installed families -------------------------------------------------------------------------

/** The installed families of the host's list: four style files each, sorted by name (Turkish collation). */
export function sistemAileleri(yazilar: readonly SistemYaziTipi[]): VdpYaziTipi[] {
  const aileler = new Map<string, SistemYaziTipi[]>();
  for (const y of yazilar) {
    const l = aileler.get(y.aile);
    if (l) l.push(y);
    else aileler.set(y.aile, [y]);
  }
  const satirlar: VdpYaziTipi[] = [];
  for (const [aile, yazi] of aileler) {
    const sec = (kalin: boolean, italik: boolean): string => {
      const hedef = kalin ? 700 : 400;
      const uygun = yazi.filter((y) => y.kalin === kalin && y.italik === italik);
      let en: SistemYaziTipi | undefined;
      for (const y of uygun) if (!en || Math.abs(y.agirlik - hedef) < Math.abs(en.agirlik - hedef)) en = y;
      return en?.dosya ?? '';
    };
    const d: [string, string, string, string] = [sec(false, false), sec(true, false), sec(false, true), sec(true, true)];
    if (d[0] === '') d[0] = d.find((x) => x !== '') ?? yazi[0].dosya;
    satirlar.push({ id: SISTEM_YAZI_TIPI_ONEKI + aile, ad: aile, grup: SISTEM_YAZI_TIPI_GRUBU, dosyalar: d });
  }
  return satirlar.sort((a, b) => a.ad.localeCompare(b.ad, 'tr'));
}

export function sistemYazilari(): VdpYaziTipi[] {
  return [...sistemAileHaritasi.values()];
}

export function sistemYazisiVarMi(id: string): boolean {
  return sistemAileHaritasi.has(id);
}

function listeGecerliMi(d: unknown): d is SistemYaziListesi {
  if (typeof d !== 'object' || d === null || !Array.isArray((d as SistemYaziListesi).yazilar)) return false;
  return (d as SistemYaziListesi).yazilar.every(
    (y) =>
      typeof y === 'object' &&
      y !== null &&
      typeof y.dosya === 'string' &&
      y.dosya !== '' &&
      typeof y.aile === 'string' &&
      y.aile !== '' &&
      typeof y.kalin === 'boolean' &&
      typeof y.italik === 'boolean' &&
      typeof y.agirlik === 'number',
  );
}

/** The host's installed-font list (null outside the host); registers the installed families. */
export function sistemYaziTipleri(): Promise<SistemYaziListesi | null> {
  if (!ortam.masaustu()) return Promise.resolve(null);
  if (!bekleyenListe) {
    const s = ortam.komut<unknown>('sistem_yazi_tipleri').then((d) => {
      if (!listeGecerliMi(d)) throw new Error('Yazı tipleri okunamadı.');
      sistemAileHaritasi = new Map(sistemAileleri(d.yazilar).map((r) => [r.id, r]));
      return d;
    });
    bekleyenListe = s;
    s.catch(() => {
      if (bekleyenListe === s) bekleyenListe = null;
    });
  }
  return bekleyenListe;
}

/** The bytes of an installed font file by its host id (one pending call per id). */
export function sistemYaziTipiDosyasi(dosya: string): Promise<Uint8Array> {
  return onbellekle(sistemBaytlari, dosya, async () => {
    const b = await ortam.komut<unknown>('sistem_yazi_tipi', { dosya });
    if (b instanceof Uint8Array) return b;
    if (b instanceof ArrayBuffer) return new Uint8Array(b);
    throw new Error('Yazı tipi okunamadı.');
  });
}

// ---- a field's font ------------------------------------------------------------------------------

export function alanYaziTipi(alan: { font?: string | null; bold?: unknown; italic?: unknown }): AlanYaziTipi {
  const kalin = !!alan.bold;
  const italik = !!alan.italic;
  const id = alan.font || VARSAYILAN_VDP_YAZI_TIPI;
  if (id.startsWith(YUKLU_YAZI_TIPI_ONEKI)) {
    const anahtar = id.slice(YUKLU_YAZI_TIPI_ONEKI.length);
    return { kaynak: { tur: 'yuklu', anahtar }, sahteKalin: kalin, sahteItalik: italik, ad: anahtar };
  }
  const sistem = id.startsWith(SISTEM_YAZI_TIPI_ONEKI);
  let satir: VdpYaziTipi | undefined;
  if (sistem) {
    satir = sistemAileHaritasi.get(id);
    if (!satir) {
      const aile = id.slice(SISTEM_YAZI_TIPI_ONEKI.length);
      return { kaynak: { tur: 'sistem', dosya: '', ad: aile }, sahteKalin: kalin, sahteItalik: italik, ad: aile };
    }
  } else {
    satir = katalogSatiri(id) ?? katalogSatiri(VARSAYILAN_VDP_YAZI_TIPI)!;
  }
  const d = satir.dosyalar;
  const denemeler: [string, boolean, boolean][] = [[d[(kalin ? 1 : 0) + (italik ? 2 : 0)], false, false]];
  if (kalin && italik) denemeler.push([d[1], false, true], [d[2], true, false]);
  denemeler.push([d[0], kalin, italik]);
  const [dosya, sahteKalin, sahteItalik] = denemeler.find(([f]) => f !== '') ?? denemeler[denemeler.length - 1];
  let kaynak: YaziTipiKaynagi;
  if (sistem) kaynak = { tur: 'sistem', dosya, ad: satir.ad };
  else if (dosya === '@dejavu' || dosya === '@dejavu-kalin') kaynak = { tur: 'dejavu', kalin: dosya === '@dejavu-kalin' };
  else kaynak = { tur: 'dosya', yol: dosya };
  return { kaynak, sahteKalin, sahteItalik, ad: satir.ad };
}

export function yaziTipiKaynakAnahtari(k: YaziTipiKaynagi): string {
  switch (k.tur) {
    case 'dosya':
      return 'd:' + k.yol;
    case 'dejavu':
      return 'dejavu:' + (k.kalin ? 1 : 0);
    case 'sistem':
      return k.dosya ? 's:' + k.dosya : 's:?' + k.ad;
    case 'yuklu':
      return 'y:' + k.anahtar;
  }
}

export async function yaziTipiBaytlari(k: YaziTipiKaynagi, kitaplik?: VarlikKitapligi): Promise<Uint8Array> {
  switch (k.tur) {
    case 'yuklu': {
      const v = kitaplik?.yaziTipi(k.anahtar);
      if (!v) throw new Error(`yüklenen yazı tipi bu işte yok (${k.anahtar})`);
      return v.bytes;
    }
    case 'sistem':
      if (!k.dosya) throw new Error(`"${k.ad}" yazı tipi bu bilgisayarda kurulu değil`);
      return sistemYaziTipiDosyasi(k.dosya);
    case 'dejavu':
      return onbellekle(dosyaBaytlari, k.kalin ? '@dejavu-kalin' : '@dejavu', () => ortam.dejavu(k.kalin));
    case 'dosya':
      if (!yerlesikYaziTipiDosyalari.has(k.yol)) throw new Error(`${k.yol} yerleşik yazı tipi değil`);
      return onbellekle(dosyaBaytlari, k.yol, () => ortam.dosya(k.yol));
  }
}

/**
 * The bytes of a font that is about to be parsed or embedded, once its glyph outlines were found
 * readable (`harfCizimiEngeli`); otherwise an error whose message is the reason. Every source passes
 * here: an installed file, one of the library, an uploaded one read back from storage.
 */
export function cizimleriOkunurBaytlar(b: Uint8Array): Uint8Array {
  const engel = harfCizimiEngeli(b);
  if (engel) throw new Error(engel);
  return b;
}

/** The parsed font of a source; an uploaded font is keyed with its byte length too. */
export async function fontkitYaziTipi(k: YaziTipiKaynagi, kitaplik?: VarlikKitapligi): Promise<Font> {
  let anahtar = yaziTipiKaynakAnahtari(k);
  if (k.tur === 'yuklu') {
    const v = kitaplik?.yaziTipi(k.anahtar);
    if (v) anahtar += ':' + v.bytes.length;
  }
  return onbellekle(cozulenler, anahtar, async () => fontkit.create(cizimleriOkunurBaytlar(await yaziTipiBaytlari(k, kitaplik))));
}

/** A function from a text to its advance width in millimetres at 1 pt. */
export async function yaziOlcer(k: YaziTipiKaynagi, kitaplik?: VarlikKitapligi): Promise<(metin: string) => number> {
  const f = await fontkitYaziTipi(k, kitaplik);
  return (metin) => {
    const run = f.layout(metin);
    let toplam = 0;
    for (const g of run.glyphs) toplam += g.advanceWidth;
    return ((toplam / f.unitsPerEm) * 25.4) / 72;
  };
}

/** The characters of the text the font has no glyph for, each once, in order of first appearance. */
export function eksikHarfler(metin: string, varMi: (kod: number) => boolean): string[] {
  const eksik: string[] = [];
  for (const h of metin) {
    const kod = h.codePointAt(0)!;
    if (kod < 33 || (kod >= 127 && kod <= 160) || /\s/u.test(h)) continue;
    if (!eksik.includes(h) && !varMi(kod)) eksik.push(h);
  }
  return eksik;
}

// ---- checks of an uploaded font file -------------------------------------------------------------

export function yaziTipiBiciminiDenetle(b: Uint8Array): { ok: true } | { ok: false; sebep: string } {
  const imza = b.length >= 4 ? String.fromCharCode(b[0], b[1], b[2], b[3]) : '';
  if (imza === '\0\x01\0\0' || imza === 'true' || imza === 'OTTO') return { ok: true };
  if (imza === 'ttcf') return { ok: false, sebep: 'yazı tipi koleksiyonu (.ttc); içinden tek yazı tipini .ttf olarak kaydet' };
  if (imza === 'wOFF' || imza === 'wOF2') return { ok: false, sebep: 'web yazı tipi (.woff); .ttf ya da .otf yükle' };
  return { ok: false, sebep: 'TTF ya da OTF yazı tipi değil' };
}

export const KISITLI_LISANS =
  'lisansı PDF’e gömülmesine izin vermiyor (kısıtlı yazı tipi); baskı dosyasında kullanılamaz';
export const ALT_KUME_LISANSI = 'lisansı alt küme gömmeye izin vermiyor; baskı dosyasında kullanılamaz';
export const BIT_ESLEM_LISANSI = 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor';

/** The OS/2 version, fsType and length of an sfnt file, or null without a readable OS/2 table. */
export function os2Izinleri(b: Uint8Array): { surum: number; fsType: number; boy: number } | null {
  if (b.length < 12) return null;
  const u16 = (k: number) => (b[k] << 8) | b[k + 1];
  const u32 = (k: number) => ((b[k] << 24) | (b[k + 1] << 16) | (b[k + 2] << 8) | b[k + 3]) >>> 0;
  const sayi = u16(4);
  for (let i = 0; i < sayi; i++) {
    const r = 12 + 16 * i;
    if (r + 16 > b.length) return null;
    if (b[r] !== 0x4f || b[r + 1] !== 0x53 || b[r + 2] !== 0x2f || b[r + 3] !== 0x32) continue;
    const konum = u32(r + 8);
    const boy = u32(r + 12);
    if (boy < 2 || konum + Math.min(boy, 10) > b.length) return null;
    return { surum: u16(konum), fsType: boy >= 10 ? u16(konum + 8) : 0, boy };
  }
  return null;
}

/**
 * Why the licence forbids using the font in a print file, or null. Judged as the host judges
 * installed fonts: the low four bits by the OS/2 version, and from version 2 on the bits that
 * forbid subsetting (the program embeds variable-data fonts as subsets) or allow bitmaps only.
 */
export function yuklenenLisansEngeli(surum: number, fsType: number, boy: number): string | null {
  const dusuk = fsType & 0xf;
  if (surum >= 3 && dusuk === 2) return KISITLI_LISANS;
  if (surum <= 2 && dusuk !== 0 && !(fsType & 0x4) && !(fsType & 0x8)) return KISITLI_LISANS;
  if (surum >= 2 && boy >= 10 && fsType & 0x200) return BIT_ESLEM_LISANSI;
  if (surum >= 2 && boy >= 10 && fsType & 0x100) return ALT_KUME_LISANSI;
  return null;
}

export function yuklenenYaziTipiniDenetle(b: Uint8Array): { ad: string } | { hata: string } {
  let f: Font;
  try {
    f = fontkit.create(b);
  } catch {
    return { hata: 'yazı tipi okunamadı (dosya bozuk olabilir)' };
  }
  try {
    if (!f.numGlyphs) return { hata: 'yazı tipi boş' };
    const os2 = os2Izinleri(b);
    const engel = os2 ? yuklenenLisansEngeli(os2.surum, os2.fsType, os2.boy) : null;
    if (engel) return { hata: engel };
    // fontkit opens a file whose outlines cannot be found and fails only when it draws.
    try {
      harfCizimleriniDenetle(b, yaziTipiDosyasiniOku(b));
    } catch (e) {
      return { hata: (e instanceof Error ? e.message : String(e)).replace(/[.\s]+$/, '') };
    }
    const ad = (f.fullName || `${f.familyName ?? ''} ${f.subfamilyName ?? ''}`).trim() || 'Yazı tipi';
    return { ad };
  } catch {
    return { hata: 'yazı tipi okunamadı (dosya bozuk olabilir)' };
  }
}
