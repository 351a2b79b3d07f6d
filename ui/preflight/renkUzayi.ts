// Colour spaces of page content as the checks see them: the family a space belongs to, its
// colourant names and lookup table, the initial colour it sets, and which class an overprinting
// colour falls in (white disappears, coloured mixes, black is normal practice).

import { PDFArray, PDFDict, PDFHexString, PDFName, PDFStream, PDFString, type PDFObject } from 'pdf-lib';

import { akisiCoz } from '../skeleton/pdfNesneleri';
import { pdfAdiniCoz } from './baytSiniflari';
import { sayiOf, type Ara } from './denetimOrtak';

export type RenkAilesi = 'gri' | 'rgb' | 'cmyk' | 'lab' | 'ayri' | 'indeksli' | 'desen' | 'bilinmez';

export interface RenkUzayi {
  aile: RenkAilesi;
  /** Components of a colour in this space. */
  n: number;
  /** Profile-based CMYK (ICCBased with four components). */
  profil?: boolean;
  /** Colourant names of a separation or DeviceN space. */
  adlar?: string[];
  taban?: RenkUzayi;
  tablo?: Uint8Array;
}

export interface Renk {
  uzay: RenkUzayi;
  deger: number[];
}

export type OverprintSinifi = 'beyaz' | 'renkli' | 'siyah';

export const GRI: RenkUzayi = Object.freeze({ aile: 'gri', n: 1 }) as RenkUzayi;
export const RGB: RenkUzayi = Object.freeze({ aile: 'rgb', n: 3 }) as RenkUzayi;
export const CMYK: RenkUzayi = Object.freeze({ aile: 'cmyk', n: 4 }) as RenkUzayi;
const DESEN: RenkUzayi = Object.freeze({ aile: 'desen', n: 0 }) as RenkUzayi;
const BILINMEZ: RenkUzayi = Object.freeze({ aile: 'bilinmez', n: 0 }) as RenkUzayi;

const TABLO_SINIRI = 4 * 256 * 16;

/** The device family a bare name stands for, or nothing when it must be looked up. */
function aygitUzayi(ad: string): RenkUzayi | undefined {
  switch (ad) {
    case 'DeviceGray':
    case 'G':
    case 'CalGray':
      return GRI;
    case 'DeviceRGB':
    case 'RGB':
    case 'CalRGB':
      return RGB;
    case 'DeviceCMYK':
    case 'CMYK':
      return CMYK;
    case 'Pattern':
      return DESEN;
    default:
      return undefined;
  }
}

function tabloBaytlari(o: PDFObject | undefined): Uint8Array | undefined {
  if (o instanceof PDFString || o instanceof PDFHexString) return o.asBytes();
  if (o instanceof PDFStream) return akisiCoz(o, TABLO_SINIRI);
  return undefined;
}

/** Resolves colour spaces through one resources dictionary, each name once. */
export class RenkUzaylari {
  private readonly onbellek = new WeakMap<PDFDict, Map<string, RenkUzayi>>();

  constructor(private readonly ara: Ara) {}

  /** The space a content operand names (device names directly, others through the resources). */
  addan(ad: string, kaynaklar: PDFDict | undefined): RenkUzayi {
    const aygit = aygitUzayi(ad);
    if (aygit) return aygit;
    if (!kaynaklar) return BILINMEZ;
    let m = this.onbellek.get(kaynaklar);
    if (!m) this.onbellek.set(kaynaklar, (m = new Map()));
    let u = m.get(ad);
    if (!u) {
      const grup = this.ara(kaynaklar.get(PDFName.of('ColorSpace')));
      const deger = grup instanceof PDFDict ? grup.get(PDFName.of(ad)) : undefined;
      u = deger === undefined ? BILINMEZ : this.nesneden(deger, 0);
      m.set(ad, u);
    }
    return u;
  }

  /** The space a colour-space object describes (a name or an array). */
  nesneden(o: PDFObject | undefined, derinlik: number): RenkUzayi {
    if (derinlik > 4) return BILINMEZ;
    const d = this.ara(o);
    if (d instanceof PDFName) return aygitUzayi(pdfAdiniCoz(d.asString())) ?? BILINMEZ;
    if (!(d instanceof PDFArray) || d.size() === 0) return BILINMEZ;
    const tur = this.ara(d.get(0));
    const t = tur instanceof PDFName ? tur.decodeText() : '';
    switch (t) {
      case 'CalGray':
        return GRI;
      case 'CalRGB':
        return RGB;
      case 'Lab':
        return { aile: 'lab', n: 3 };
      case 'ICCBased': {
        const s = this.ara(d.get(1));
        const n = s instanceof PDFStream ? sayiOf(this.ara(s.dict.get(PDFName.of('N')))) : undefined;
        if (n === 1) return GRI;
        if (n === 3) return RGB;
        if (n === 4) return { aile: 'cmyk', n: 4, profil: true };
        return BILINMEZ;
      }
      case 'Separation': {
        const a = this.ara(d.get(1));
        return a instanceof PDFName ? { aile: 'ayri', n: 1, adlar: [pdfAdiniCoz(a.asString())] } : BILINMEZ;
      }
      case 'DeviceN': {
        const l = this.ara(d.get(1));
        if (!(l instanceof PDFArray) || l.size() === 0) return BILINMEZ;
        const adlar: string[] = [];
        for (let i = 0; i < l.size(); i++) {
          const a = this.ara(l.get(i));
          if (!(a instanceof PDFName)) return BILINMEZ;
          adlar.push(pdfAdiniCoz(a.asString()));
        }
        return { aile: 'ayri', n: adlar.length, adlar };
      }
      case 'Indexed':
      case 'I':
        return { aile: 'indeksli', n: 1, taban: this.nesneden(d.get(1), derinlik + 1), tablo: tabloBaytlari(this.ara(d.get(3))) };
      case 'Pattern':
        return DESEN;
      default:
        return aygitUzayi(t) ?? BILINMEZ;
    }
  }
}

/** The colour a space starts with when it is selected. */
export function ilkRenk(uzay: RenkUzayi): Renk {
  if (uzay.aile === 'cmyk' && !uzay.profil) return { uzay, deger: [0, 0, 0, 1] };
  if (uzay.aile === 'ayri') return { uzay, deger: new Array<number>(uzay.n).fill(1) };
  return { uzay, deger: new Array<number>(uzay.n).fill(0) };
}

const TOL = 0.001;
const ust = (v: number) => v >= 1 - TOL;
const alt = (v: number) => v <= TOL;

/**
 * The class of an overprinting colour, or nothing when it has none: CMYK that is not white
 * counts only under overprint mode 1, separations of cut lines never count.
 */
export function overprintRenkSinifi(
  renk: Renk,
  opm: number,
  kesimAdiMi: (ad: string) => boolean,
): OverprintSinifi | null {
  const { uzay } = renk;
  const v = (i: number) => (Number.isFinite(renk.deger[i]) ? renk.deger[i] : 0);
  switch (uzay.aile) {
    case 'gri':
      return ust(v(0)) ? 'beyaz' : alt(v(0)) ? 'siyah' : 'renkli';
    case 'rgb':
      return [0, 1, 2].every((i) => ust(v(i))) ? 'beyaz' : [0, 1, 2].every((i) => alt(v(i))) ? 'siyah' : 'renkli';
    case 'cmyk':
      if ([0, 1, 2, 3].every((i) => alt(v(i)))) return 'beyaz';
      if (opm === 0) return null;
      return alt(v(0)) && alt(v(1)) && alt(v(2)) && ust(v(3)) ? 'siyah' : 'renkli';
    case 'lab':
      return v(0) >= 99.5 && Math.abs(v(1)) <= 0.5 && Math.abs(v(2)) <= 0.5 ? 'beyaz' : 'renkli';
    case 'ayri': {
      const kalan: { ad: string; d: number }[] = [];
      (uzay.adlar ?? []).forEach((a, i) => {
        if (a !== 'None') kalan.push({ ad: a, d: i < renk.deger.length && Number.isFinite(renk.deger[i]) ? renk.deger[i] : 1 });
      });
      if (kalan.length === 0 || kalan.every((k) => kesimAdiMi(k.ad))) return null;
      if (kalan.every((k) => alt(k.d))) return 'beyaz';
      if (
        kalan.some((k) => k.ad === 'Black') &&
        kalan.every((k) => (k.ad === 'Black' ? ust(k.d) : ['Cyan', 'Magenta', 'Yellow'].includes(k.ad) && alt(k.d)))
      )
        return 'siyah';
      return 'renkli';
    }
    case 'indeksli': {
      const taban = uzay.taban;
      if (!uzay.tablo || !taban || taban.n === 0 || taban.aile === 'lab') return 'renkli';
      const i = Math.max(0, Math.round(v(0)));
      const deger: number[] = [];
      for (let k = 0; k < taban.n; k++) deger.push((uzay.tablo[i * taban.n + k] ?? 0) / 255);
      return overprintRenkSinifi({ uzay: taban, deger }, opm, kesimAdiMi);
    }
    default:
      return null;
  }
}

/** A short text of a colour that tells two states apart (family, names and values). */
export function renkAnahtari(r: Renk): string {
  return `${r.uzay.aile}${r.uzay.profil ? 'p' : ''}${r.uzay.adlar ? '[' + r.uzay.adlar.join('|') + ']' : ''}${r.deger.join(',')}`;
}
