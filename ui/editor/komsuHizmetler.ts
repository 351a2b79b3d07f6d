// What the editor core uses of the variable-data and cutting rooms, behind one door: data-field
// rescaling, the job's stored images and fonts, the job barcode, the machine registration marks,
// the sticker settings and the cut-line candidates of the PDF. Every room plugs its own functions
// in with `komsuHizmetleriniKur` when it is ready; until then the stand-ins below answer so that
// the configuration stays exactly as it is (nothing added, nothing removed, nothing moved).

import type { DuzenAyarlari, EyeMark, IsBarkodu } from '../imposition/duzenAyarlari';
import type { Dikdortgen } from '../imposition/isaretTurleri';
import type { GirisKenari } from '../imposition/girisOku';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { alanlariYenidenOlcekle, type OlcekTabani, type VeriAlani } from '../fonts-vdp/vdpAlan';
import type { Varlik } from '../sources/varlikKitapligi';

/** A cut-line candidate of the PDF: a spot colour or a layer, recognised as a cut kind or not. */
export interface KesimAdayi {
  ad: string;
  tur: 'spot' | 'katman';
  sayfalar: number[];
  taninan: string | null;
  gizli?: boolean;
}

export interface KomsuHizmetler {
  /** Variable-data fields laid out for the trim in `simdiki`, scaled to the trim of `yeni`. */
  alanlariYenidenOlcekle(
    taban: unknown,
    simdiki: { w: number; h: number; fields: readonly unknown[] },
    yeni: { w: number; h: number },
  ): { fields: readonly unknown[]; taban: unknown };
  /**
   * The job barcode of a step: the step's own value is what the stand-in answers, so a stored
   * barcode is kept and none is invented.
   */
  isBarkoduAyari(adim: Pick<DuzenAyarlari, 'kesim' | 'isBarkodu'>, makineler: readonly KesimMakinesi[], isNo: string | undefined): IsBarkodu | undefined;
  isBarkoduKutusu(isBarkodu: IsBarkodu, tabaka: { w: number; h: number }): Dikdortgen | undefined;
  /** Settings of the machine registration marks, or nothing when none are generated. */
  makineIsaretiniNormallestir(makineIsareti: unknown): unknown;
  makineIsaretleri(ayar: unknown, tabaka: { w: number; h: number }, kenar: GirisKenari): EyeMark[];
  makineIsaretiMi(isaret: unknown): boolean;
  stickerAyariniNormallestir(sticker: unknown): unknown;
  /** The cut-line candidates of the job's PDF (spot colours and layers). */
  kesimAdaylari(bytes: Uint8Array | undefined): Promise<KesimAdayi[]>;
  /** The job's stored variable-data images and fonts. */
  isGorselleriniOku(isId: string): Promise<Varlik[]>;
  isGorselleriniYaz(isId: string, varliklar: readonly Varlik[]): Promise<void>;
  isGorselleriniSil(isId: string): Promise<void>;
  /** Reads image files for variable data: the assets, error texts and the refused names with reasons. */
  vdpGorselleriniOku(
    dosyalar: readonly File[],
    ilerleme?: (bitti: number, toplam: number) => void,
  ): Promise<{ assets: Varlik[]; errors: string[]; reddedilen: { ad: string; sebep: string }[] }>;
  yaziTipiBiciminiDenetle(bytes: Uint8Array): { ok: true } | { ok: false; sebep: string };
  yuklenenYaziTipiniDenetle(bytes: Uint8Array): { ad: string } | { hata: string };
}

/** Prefix of the font id of a font uploaded into the job. */
export const YUKLU_YAZI_TIPI_ONEKI = 'yuklu:';

/** What the stand-in answers for a font while the font checks are not plugged in. */
export const YAZI_TIPI_DENETLENEMEDI = 'Yazı tipi dosyası bu sürümde denetlenemiyor; yazı tipi eklenmedi.';

const MAKINE_ONEKI = 'makine-';

const yedekler: KomsuHizmetler = {
  alanlariYenidenOlcekle: (taban, simdiki, yeni) => {
    const alanlar = simdiki.fields as readonly VeriAlani[];
    const r = alanlariYenidenOlcekle(taban as OlcekTabani | null | undefined, { ...simdiki, fields: alanlar }, yeni);
    return { fields: r.fields, taban: r.taban };
  },
  isBarkoduAyari: (adim) => adim.isBarkodu,
  isBarkoduKutusu: () => undefined,
  makineIsaretiniNormallestir: () => undefined,
  makineIsaretleri: () => [],
  // A generated machine mark is known by its id alone; recognising it drops nothing the stand-in made.
  makineIsaretiMi: (isaret) =>
    typeof isaret === 'object' && isaret !== null && String((isaret as { id?: unknown }).id ?? '').startsWith(MAKINE_ONEKI),
  stickerAyariniNormallestir: (sticker) => sticker,
  kesimAdaylari: async () => [],
  isGorselleriniOku: async () => [],
  isGorselleriniYaz: async () => undefined,
  isGorselleriniSil: async () => undefined,
  vdpGorselleriniOku: async () => ({ assets: [], errors: [], reddedilen: [] }),
  // A font is only taken after its checks: without them nothing enters the job.
  yaziTipiBiciminiDenetle: () => ({ ok: false, sebep: YAZI_TIPI_DENETLENEMEDI }),
  yuklenenYaziTipiniDenetle: () => ({ hata: YAZI_TIPI_DENETLENEMEDI }),
};

export const YEDEK_HIZMETLER: Readonly<KomsuHizmetler> = Object.freeze(yedekler);

let hizmetler: KomsuHizmetler = YEDEK_HIZMETLER;

/** The functions the editor calls now. */
export function komsuHizmetler(): KomsuHizmetler {
  return hizmetler;
}

/** Plugs a room's own functions in (the rest keep their current answer); undefined restores the stand-ins. */
export function komsuHizmetleriniKur(yeni: Partial<KomsuHizmetler> | undefined): void {
  hizmetler = yeni ? { ...hizmetler, ...yeni } : YEDEK_HIZMETLER;
}
