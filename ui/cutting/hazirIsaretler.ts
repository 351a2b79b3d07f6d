// Registration-mark sets already printed in a customer's PDF. A light interpreter reads every
// painted path, text run, image and shading of a page; filled squares, filled circles and L corners
// in a dark ink become candidates; candidates with nothing else printed around them, alike in shape
// and size, that frame printed content the way a cutter's marks do, form a set. A Duplo-style
// barcode next to a single corner mark forms a set too.
//
// Every step of a page (content operations, candidates, clear-zone tests, frame trials) counts
// against one budget, so a page of a hundred thousand tiny squares ends as "too big" instead of
// freezing the page; content is decoded within the content-stream cap.

import { PDFArray, PDFDict, PDFName, PDFNumber, PDFStream, type PDFDocument, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import {
  CIZEN_OPLAR,
  DOLDURAN_OPLAR,
  IcerikYuruyucusu,
  medyaKutusu,
  IsButcesi,
  IsButcesiAsildi,
  kaynakGirdisi,
  sayfaIceriginiCoz,
  sayfalariGez,
  taramaDurdurulduHatasi,
  temelDurum,
  type Cerceve as YuruyusCercevesi,
  type TemelDurum,
  type YuruyusOlaylari,
} from '../pdf';
import { pdfAdiniCoz } from '../preflight/baytSiniflari';
import { adOgesiMi, icerikKomutlari, sozlukOgesiMi, type IcerikKomutu, type IcerikOgesi } from '../preflight/icerikKomutlari';
import { donusumuBirlestir, kutuDonustur, noktaDonustur, type Kutu, type Matris } from '../preflight/matris';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { gizliKatmanlar, katmanGruplari } from './kesimAdaylari';
import { kesimAdiNormallestir, kesimCizgisiTurunuBul } from './kesimSecimi';
import { code39CubuklardanOku, mmMetni } from './makineIsareti';

const MM = 72 / 25.4;
export const HAZIR_ISARET_BUTCESI = 2_000_000;
const FORM_DERINLIGI = 12;

// ---------------------------------------------------------------------------------------------
// Types

export type MurekkepSinifi = 'koyu' | 'beyaz' | 'diger';

export interface TaranmisNesne {
  id: number;
  tur: 'yol' | 'diger';
  kutu: Kutu;
  dolgu: MurekkepSinifi | null;
  cizgi: MurekkepSinifi | null;
  dolguAdi?: string;
  cizgiAdi?: string;
  lw: number;
  parcalar: AltYol[];
}

export interface AltYol {
  noktalar: [number, number][];
  kapali: boolean;
  egri: boolean;
}

export type AdaySekli = 'kare' | 'daire' | 'kose';
export type KoseAdi = 'su' | 'gu' | 'sa' | 'ga';

export interface IsaretAdayi {
  sekil: AdaySekli;
  kutu: Kutu;
  rx: number;
  ry: number;
  olcu: number;
  kalinlik: number;
  kose?: KoseAdi;
  bolgeler: Kutu[];
  renk: string;
  idler: Set<number>;
  yalniz: boolean;
}

export interface HazirTakim {
  sayfa: number;
  sekil: AdaySekli;
  olcu: number;
  kalinlik: number;
  renk: string;
  isaretler: { kutu: Kutu; kose?: KoseAdi }[];
  kose: number;
  ara: number;
  cerceveler: Kutu[];
  barkod?: { metin: string; kutu: Kutu };
}

export interface HazirIsaretTaramasi {
  takimlar: HazirTakim[];
  taranan: number;
  okunamayan: number;
  buyuk: number;
}

export interface HazirTaramaSecenekleri {
  dilim?: number;
  signal?: AbortSignal;
  birak?: () => Promise<void>;
  butce?: number;
}


// ---------------------------------------------------------------------------------------------
// Ink classes

type Uzay = { tur: 'gri' | 'rgb' | 'cmyk' | 'lab' | 'ayrim' | 'diger'; adlar?: string[] };

/** The ink class of a colour in a space, with a name for reports. */
export function isaretRengi(uzay: Uzay, d: readonly number[]): { sinif: MurekkepSinifi; ad: string } | null {
  const T = 0.02;
  switch (uzay.tur) {
    case 'gri': {
      const v = d[0] ?? 0;
      return v <= 0.2 ? { sinif: 'koyu', ad: 'siyah (gri)' } : v >= 1 - T ? { sinif: 'beyaz', ad: 'beyaz' } : { sinif: 'diger', ad: 'gri' };
    }
    case 'rgb': {
      const [r = 0, g = 0, b = 0] = d;
      if (r >= 1 - T && g >= 1 - T && b >= 1 - T) return { sinif: 'beyaz', ad: 'beyaz' };
      if (r <= 0.2 && g <= 0.2 && b <= 0.2) return { sinif: 'koyu', ad: 'siyah (RGB)' };
      return { sinif: 'diger', ad: 'RGB' };
    }
    case 'cmyk': {
      const [c = 0, m = 0, y = 0, k = 0] = d;
      if (c <= T && m <= T && y <= T && k <= T) return { sinif: 'beyaz', ad: 'beyaz' };
      if (k >= 0.85) return { sinif: 'koyu', ad: c <= T && m <= T && y <= T && k >= 1 - T ? '%100 siyah (K)' : 'zengin siyah (CMYK)' };
      if (c >= 0.85 && m >= 0.85 && y >= 0.85) return { sinif: 'koyu', ad: 'CMY siyahı' };
      return { sinif: 'diger', ad: 'CMYK' };
    }
    case 'lab': {
      const L = d[0] ?? 0;
      return L <= 25 ? { sinif: 'koyu', ad: 'siyah (Lab)' } : L >= 98 ? { sinif: 'beyaz', ad: 'beyaz' } : { sinif: 'diger', ad: 'Lab' };
    }
    case 'ayrim': {
      const adlar = uzay.adlar ?? [];
      const renkler = adlar.map((ad, i) => ({ ad, v: d[i] ?? 1 })).filter((r) => r.ad !== 'None');
      if (renkler.length === 0 || renkler.every((r) => kesimCizgisiTurunuBul(r.ad) !== null)) return null;
      if (renkler.every((r) => r.v <= T)) return { sinif: 'beyaz', ad: 'beyaz' };
      for (const r of renkler) {
        if (r.v < 0.85) continue;
        const n = kesimAdiNormallestir(r.ad);
        if (['all', 'black', 'siyah', 'schwarz', 'noir', 'k'].includes(n) || /regist|regmark|opos|eyemark|kayit/.test(n)) {
          return { sinif: 'koyu', ad: n === 'all' ? 'kayıt rengi (All)' : 'spot “' + r.ad + '”' };
        }
      }
      return { sinif: 'diger', ad: 'spot' };
    }
    default:
      return { sinif: 'diger', ad: 'diğer' };
  }
}

// ---------------------------------------------------------------------------------------------
// The interpreter

interface Durum extends TemelDurum {
  kirpma: Kutu | null;
  dolguUzay: Uzay;
  dolguDeger: number[];
  cizgiUzay: Uzay;
  cizgiDeger: number[];
}

const GRI: Uzay = { tur: 'gri' };

function kesisim(a: Kutu, b: Kutu | null): Kutu | null {
  if (!b) return a;
  const k: Kutu = [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])];
  return k[0] <= k[2] && k[1] <= k[3] ? k : null;
}

const sayiMi = (o: IcerikOgesi | undefined): o is number => typeof o === 'number' && Number.isFinite(o);

/** Bytes of the strings in an operation's range: an escape counts once, hex digits in pairs rounded up. */
export function yaziBaytlari(veri: Uint8Array, bas: number, son: number): number {
  let n = 0;
  let i = bas;
  while (i < son) {
    const c = veri[i];
    if (c === 40) {
      let derin = 1;
      i++;
      while (i < son && derin > 0) {
        const d = veri[i];
        if (d === 92) {
          i++;
          // An octal escape takes up to three digits.
          if (veri[i] >= 48 && veri[i] <= 55) {
            let k = 0;
            while (k < 3 && veri[i] >= 48 && veri[i] <= 55) {
              i++;
              k++;
            }
            n++;
            continue;
          }
          if (veri[i] === 10 || veri[i] === 13) {
            i++;
            continue;
          }
          n++;
          i++;
          continue;
        }
        if (d === 40) derin++;
        else if (d === 41 && --derin === 0) {
          i++;
          break;
        }
        n++;
        i++;
      }
    } else if (c === 60 && veri[i + 1] !== 60) {
      let h = 0;
      i++;
      while (i < son && veri[i] !== 62) {
        const d = veri[i] | 32;
        if ((d >= 48 && d <= 57) || (d >= 97 && d <= 102)) h++;
        i++;
      }
      n += Math.ceil(h / 2);
      i++;
    } else i++;
  }
  return n;
}

/** Builds the subpaths of one held path; the last point carries over to the next path of the walk. */
class AltYolKurucu {
  readonly parcalar: AltYol[] = [];
  simdiki: AltYol | null = null;
  constructor(
    private readonly m: Matris,
    readonly son: { sonX: number; sonY: number },
  ) {}
  private nokta(x: number, y: number): [number, number] {
    return noktaDonustur(this.m, x, y);
  }
  yeniAlt(x: number, y: number): void {
    this.simdiki = { noktalar: [this.nokta(x, y)], kapali: false, egri: false };
    this.parcalar.push(this.simdiki);
    this.son.sonX = x;
    this.son.sonY = y;
  }
  ekle(x: number, y: number): void {
    if (!this.simdiki) this.yeniAlt(this.son.sonX, this.son.sonY);
    this.simdiki!.noktalar.push(this.nokta(x, y));
    this.son.sonX = x;
    this.son.sonY = y;
  }
  egri(x1: number, y1: number, x2: number, y2: number, x3: number, y3: number): void {
    if (!this.simdiki) this.yeniAlt(this.son.sonX, this.son.sonY);
    const x0 = this.son.sonX;
    const y0 = this.son.sonY;
    const s = this.simdiki!;
    for (let i = 1; i <= 8; i++) {
      const t = i / 8;
      const u = 1 - t;
      const x = u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
      const y = u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3;
      s.noktalar.push(this.nokta(x, y));
    }
    s.egri = true;
    this.son.sonX = x3;
    this.son.sonY = y3;
  }
}

/** One walk's own things: where the report goes, and the last point of the path under way. */
interface Yuruyus {
  ziyaret: (n: TaranmisNesne) => void;
  medya: Kutu;
  sonX: number;
  sonY: number;
}

/**
 * Walks one page's content, calling the visitor for every painted object. Every operation counts
 * against the budget; the budget object is shared with the recognition steps of the same pass.
 */
export class IsaretTarayicisi {
  private readonly gizli: Set<PDFDict>;
  okunamayan = 0;
  private id = 0;
  private readonly yuruyucu: IcerikYuruyucusu<Durum, Yuruyus>;

  constructor(
    private readonly doc: PDFDocument,
    private readonly sayac: IsButcesi,
    private readonly sinir = ICERIK_AKISI_SINIRI,
  ) {
    this.gizli = gizliKatmanlar(doc);
    this.yuruyucu = new IcerikYuruyucusu(doc.context, this.olaylar(), { sinir, formDerinligi: FORM_DERINLIGI, kutusuz: true });
  }

  ara(d: PDFObject | undefined): PDFObject | undefined {
    return this.yuruyucu.ara(d);
  }

  harca(n = 1): void {
    this.sayac.harca(n);
  }

  /** Decoded page content, null when it has content that cannot be read. */
  sayfaIcerigi(leaf: PDFPageLeaf): Uint8Array | null | undefined {
    if (this.ara(leaf.get(PDFName.of('Contents'))) === undefined) return undefined;
    return sayfaIceriginiCoz(leaf, this.yuruyucu.ara, { sinir: this.sinir }) ?? null;
  }

  /** One pass over a page: ids restart, so two passes give the same numbers. */
  gez(veri: Uint8Array, komutlar: IcerikKomutu[], leaf: PDFPageLeaf, medya: Kutu, ziyaret: (n: TaranmisNesne) => void): void {
    this.id = 0;
    this.yuruyucu.butceyiPaylas(this.sayac);
    const kaynak = this.ara(leaf.Resources());
    const durum: Durum = {
      ...temelDurum(),
      kirpma: null,
      dolguUzay: GRI,
      dolguDeger: [0],
      cizgiUzay: GRI,
      cizgiDeger: [0],
    };
    this.yuruyucu.yuru({ veri, komutlar }, kaynak instanceof PDFDict ? kaynak : undefined, durum, 0, { ziyaret, medya, sonX: 0, sonY: 0 });
  }

  private kaynak(kaynaklar: PDFDict | undefined, tur: string, ad: string): PDFObject | undefined {
    return kaynakGirdisi(kaynaklar, tur, ad, this.yuruyucu.ara);
  }

  private gizliMi(giris: PDFObject | undefined): boolean {
    const gruplar = katmanGruplari(this.doc, giris);
    return gruplar.length > 0 && gruplar.every((g) => this.gizli.has(g));
  }

  private uzay(kaynaklar: PDFDict | undefined, ad: string, derinlik = 0): Uzay {
    switch (ad) {
      case 'DeviceGray':
      case 'G':
      case 'CalGray':
        return { tur: 'gri' };
      case 'DeviceRGB':
      case 'RGB':
      case 'CalRGB':
        return { tur: 'rgb' };
      case 'DeviceCMYK':
      case 'CMYK':
        return { tur: 'cmyk' };
      case 'Lab':
        return { tur: 'lab' };
    }
    if (derinlik > 0) return { tur: 'diger' };
    return this.uzayNesnesi(this.ara(this.kaynak(kaynaklar, 'ColorSpace', ad)), kaynaklar);
  }

  private uzayNesnesi(o: PDFObject | undefined, kaynaklar: PDFDict | undefined): Uzay {
    if (o instanceof PDFName) return this.uzay(kaynaklar, pdfAdiniCoz(o.asString().slice(1)), 1);
    if (!(o instanceof PDFArray) || o.size() === 0) return { tur: 'diger' };
    const bas = this.ara(o.get(0));
    const tur = bas instanceof PDFName ? pdfAdiniCoz(bas.asString().slice(1)) : '';
    if (tur === 'ICCBased') {
      const s = this.ara(o.get(1));
      const n = s instanceof PDFStream ? this.ara(s.dict.get(PDFName.of('N'))) : undefined;
      const N = n instanceof PDFNumber ? n.asNumber() : 0;
      return N === 1 ? { tur: 'gri' } : N === 3 ? { tur: 'rgb' } : N === 4 ? { tur: 'cmyk' } : { tur: 'diger' };
    }
    if (tur === 'CalGray') return { tur: 'gri' };
    if (tur === 'CalRGB') return { tur: 'rgb' };
    if (tur === 'Lab') return { tur: 'lab' };
    if (tur === 'Separation') {
      const n = this.ara(o.get(1));
      return { tur: 'ayrim', adlar: [n instanceof PDFName ? pdfAdiniCoz(n.asString().slice(1)) : ''] };
    }
    if (tur === 'DeviceN') {
      const a = this.ara(o.get(1));
      const adlar: string[] = [];
      if (a instanceof PDFArray) {
        for (let i = 0; i < a.size(); i++) {
          const n = this.ara(a.get(i));
          adlar.push(n instanceof PDFName ? pdfAdiniCoz(n.asString().slice(1)) : '');
        }
      }
      return { tur: 'ayrim', adlar };
    }
    return { tur: 'diger' };
  }

  /**
   * The subpaths of the held path in page space, curves as eight chords each. A rectangle is a
   * closed subpath of its own; a segment with no subpath open starts one at the last point.
   */
  private altYollar(c: YuruyusCercevesi<Durum, Yuruyus>): AltYol[] {
    const k = new AltYolKurucu(c.d.ctm, c.ek);
    for (const o of c.yol) {
      const n = o.args.filter(sayiMi);
      switch (o.op) {
        case 'm':
          if (n.length >= 2) k.yeniAlt(n[0], n[1]);
          break;
        case 'l':
          if (n.length >= 2) k.ekle(n[0], n[1]);
          break;
        case 'c':
          if (n.length >= 6) k.egri(n[0], n[1], n[2], n[3], n[4], n[5]);
          break;
        case 'v':
          if (n.length >= 4) k.egri(k.son.sonX, k.son.sonY, n[0], n[1], n[2], n[3]);
          break;
        case 'y':
          if (n.length >= 4) k.egri(n[0], n[1], n[2], n[3], n[2], n[3]);
          break;
        case 'h':
          if (k.simdiki) k.simdiki.kapali = true;
          break;
        case 're':
          if (n.length >= 4) {
            const [x, y, w, h] = n;
            k.yeniAlt(x, y);
            k.ekle(x + w, y);
            k.ekle(x + w, y + h);
            k.ekle(x, y + h);
            k.simdiki!.kapali = true;
            k.simdiki = null;
            k.son.sonX = x;
            k.son.sonY = y;
          }
          break;
      }
    }
    return k.parcalar;
  }

  private olaylar(): YuruyusOlaylari<Durum, Yuruyus> {
    type C = YuruyusCercevesi<Durum, Yuruyus>;
    const gizli = (c: C) => c.isaretler.includes(true);
    const bildir = (c: C, n: TaranmisNesne) => {
      n.id = this.id++;
      if (gizli(c)) return;
      const k = kesisim(n.kutu, c.d.kirpma);
      if (!k || (k[2] - k[0] <= 0 && k[3] - k[1] <= 0)) return;
      n.kutu = k;
      c.ek.ziyaret(n);
    };
    const renk = (uzay: Uzay, deger: number[]) => isaretRengi(uzay, deger);
    const diger = (c: C, kutu: Kutu, sinif: 'dolgu' | 'cizgi' | 'diger') => {
      const d = c.d;
      const r = sinif === 'dolgu' ? renk(d.dolguUzay, d.dolguDeger) : sinif === 'cizgi' ? renk(d.cizgiUzay, d.cizgiDeger) : { sinif: 'diger' as const, ad: 'diğer' };
      bildir(c, { id: 0, tur: 'diger', kutu, dolgu: sinif === 'cizgi' ? null : r?.sinif ?? null, cizgi: sinif === 'cizgi' ? r?.sinif ?? null : null, lw: 0, parcalar: [] });
    };
    const renkAyarla = (d: Durum, dolgu: boolean, uzay: Uzay, deger: number[]) => {
      if (dolgu) {
        d.dolguUzay = uzay;
        d.dolguDeger = deger;
      } else {
        d.cizgiUzay = uzay;
        d.cizgiDeger = deger;
      }
    };
    const ilkDeger = (u: Uzay): number[] =>
      u.tur === 'cmyk' ? [0, 0, 0, 1] : u.tur === 'ayrim' ? (u.adlar ?? ['']).map(() => 1) : [0, 0, 0];
    return {
      boya: (c, k) => {
        const d = c.d;
        const parcalar = this.altYollar(c);
        if (k.op === 's' || k.op === 'b' || k.op === 'b*') {
          const son = parcalar[parcalar.length - 1];
          if (son) son.kapali = true;
        }
        const dolgu = DOLDURAN_OPLAR.has(k.op);
        const cizgi = CIZEN_OPLAR.has(k.op);
        let kutu: Kutu | null = null;
        for (const p of parcalar)
          for (const [x, y] of p.noktalar) {
            if (!kutu) kutu = [x, y, x, y];
            else {
              if (x < kutu[0]) kutu[0] = x;
              if (y < kutu[1]) kutu[1] = y;
              if (x > kutu[2]) kutu[2] = x;
              if (y > kutu[3]) kutu[3] = y;
            }
          }
        if (kutu && (dolgu || cizgi)) {
          const olcek = Math.sqrt(Math.abs(d.ctm[0] * d.ctm[3] - d.ctm[1] * d.ctm[2]));
          const lw = Math.abs(d.lw) * olcek;
          const b = cizgi ? lw / 2 : 0;
          const dr = dolgu ? renk(d.dolguUzay, d.dolguDeger) : null;
          const cr = cizgi ? renk(d.cizgiUzay, d.cizgiDeger) : null;
          bildir(c, {
            id: 0,
            tur: 'yol',
            kutu: [kutu[0] - b, kutu[1] - b, kutu[2] + b, kutu[3] + b],
            dolgu: dr?.sinif ?? null,
            cizgi: cr?.sinif ?? null,
            dolguAdi: dr?.ad,
            cizgiAdi: cr?.ad,
            lw,
            parcalar,
          });
        } else if (dolgu || cizgi) this.id++;
        if (c.kirpma) d.kirpma = kutu ? kesisim(kutu, d.kirpma) ?? [0, 0, 0, 0] : [0, 0, 0, 0];
      },
      renk: (c, k) => {
        const a = k.args;
        const n = a.filter(sayiMi);
        const d = c.d;
        switch (k.op) {
          case 'g':
          case 'G':
            renkAyarla(d, k.op === 'g', GRI, n.slice(0, 1));
            break;
          case 'rg':
          case 'RG':
            renkAyarla(d, k.op === 'rg', { tur: 'rgb' }, n.slice(0, 3));
            break;
          case 'k':
          case 'K':
            renkAyarla(d, k.op === 'k', { tur: 'cmyk' }, n.slice(0, 4));
            break;
          case 'cs':
          case 'CS': {
            const ad = a[a.length - 1];
            if (!adOgesiMi(ad)) break;
            const u = this.uzay(c.kaynaklar, pdfAdiniCoz(ad.ad));
            renkAyarla(d, k.op === 'cs', u, ilkDeger(u));
            break;
          }
          case 'sc':
          case 'scn':
            d.dolguDeger = n;
            break;
          case 'SC':
          case 'SCN':
            d.cizgiDeger = n;
            break;
        }
      },
      isaretliIcerik: (c, k) => {
        const etiket = k.args[0];
        const ozellik = k.args[1];
        if (k.op === 'BDC' && adOgesiMi(etiket) && etiket.ad === 'OC' && adOgesiMi(ozellik)) {
          return this.gizliMi(this.kaynak(c.kaynaklar, 'Properties', ozellik.ad));
        }
        return false;
      },
      metin: (c, k) => {
        const d = c.d;
        let ayar = 0;
        for (const a of k.args) if (Array.isArray(a)) for (const e of a) if (sayiMi(e)) ayar += e;
        const bayt = yaziBaytlari(c.veri, k.bas, k.son);
        const w = (bayt * (0.55 * d.tfs + d.tc) - (ayar / 1000) * d.tfs) * d.th;
        const m = donusumuBirlestir(c.tm, d.ctm);
        const kutu = kutuDonustur([0, d.ts - 0.25 * d.tfs, w, d.ts + 0.85 * d.tfs], m);
        const mod = d.tr % 4;
        if (mod === 3 || w === 0) this.id++;
        else diger(c, kutu, mod === 1 ? 'cizgi' : 'dolgu');
        return w;
      },
      golge: (c) => diger(c, c.d.kirpma ?? c.ek.medya, 'diger'),
      satirIciResim: (c, k) => {
        const s = k.args.find(sozlukOgesiMi);
        const im = s?.sozluk.get('IM') ?? s?.sozluk.get('ImageMask');
        diger(c, kutuDonustur([0, 0, 1, 1], c.d.ctm), im === true ? 'dolgu' : 'diger');
      },
      xobje: (c, _k, x) => {
        const d = c.d;
        if (!x.akis) return;
        const katmanda = this.gizliMi(x.akis.dict.get(PDFName.of('OC')));
        if (x.altTur === PDFName.of('Image')) {
          if (katmanda) {
            this.id++;
            return;
          }
          const im = this.ara(x.akis.dict.get(PDFName.of('ImageMask')));
          diger(c, kutuDonustur([0, 0, 1, 1], d.ctm), im?.toString() === 'true' ? 'dolgu' : 'diger');
          return;
        }
        const y = this.yuruyucu;
        if (x.altTur !== PDFName.of('Form') || katmanda || !y.girilebilir(x.akis, c.derinlik)) return;
        const ic = y.formIcerigi(x.akis);
        if (!ic) {
          // Both passes meet the same form: it counts once.
          if (y.ilkKezOkunamayan(x.akis)) this.okunamayan++;
          return;
        }
        const m = donusumuBirlestir(y.formMatrisi(x.akis), d.ctm);
        let kirpma = d.kirpma;
        const bb = y.formKutusu(x.akis);
        if (bb) kirpma = kesisim(kutuDonustur(bb, m), kirpma) ?? [0, 0, 0, 0];
        // What the form draws inside hidden marked content of its caller is hidden too.
        const ustGizli = gizli(c);
        const ziyaret = c.ek.ziyaret;
        y.formaGir(x.akis, ic, y.formKaynaklari(x.akis) ?? c.kaynaklar, { ...d, ctm: m, kirpma }, c.derinlik + 1, {
          ziyaret: (o) => {
            if (!ustGizli) ziyaret(o);
          },
          medya: c.ek.medya,
          sonX: 0,
          sonY: 0,
        });
      },
    };
  }
}

// ---------------------------------------------------------------------------------------------
// Candidates

function alan(n: [number, number][]): number {
  let a = 0;
  for (let i = 0; i < n.length; i++) {
    const [x1, y1] = n[i];
    const [x2, y2] = n[(i + 1) % n.length];
    a += x1 * y2 - x2 * y1;
  }
  return Math.abs(a) / 2;
}

function sadelestir(noktalar: [number, number][], p: number): [number, number][] {
  const s: [number, number][] = [];
  for (const q of noktalar) {
    const o = s[s.length - 1];
    if (!o || Math.hypot(q[0] - o[0], q[1] - o[1]) > p) s.push(q);
  }
  if (s.length > 1 && Math.hypot(s[0][0] - s[s.length - 1][0], s[0][1] - s[s.length - 1][1]) <= p) s.pop();
  let degisti = true;
  while (degisti && s.length > 3) {
    degisti = false;
    for (let i = 0; i < s.length && s.length > 3; i++) {
      const a = s[(i + s.length - 1) % s.length];
      const b = s[i];
      const c = s[(i + 1) % s.length];
      const L = Math.hypot(c[0] - a[0], c[1] - a[1]);
      const uz = L === 0 ? Math.hypot(b[0] - a[0], b[1] - a[1]) : Math.abs((c[0] - a[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (c[1] - a[1])) / L;
      if (uz <= p) {
        s.splice(i, 1);
        degisti = true;
        i--;
      }
    }
  }
  return s;
}

const buyut = (k: Kutu, b: number): Kutu => [k[0] - b, k[1] - b, k[2] + b, k[3] + b];

/** A filled square, circle or L corner made by one dark-filled path, or nothing. */
export function doluIsaretSekli(n: TaranmisNesne): IsaretAdayi | null {
  if (n.tur !== 'yol' || n.dolgu !== 'koyu' || n.parcalar.length !== 1) return null;
  const yol = n.parcalar[0];
  if (yol.noktalar.length < 3) return null;
  let kutu: Kutu = [Infinity, Infinity, -Infinity, -Infinity];
  for (const [x, y] of yol.noktalar) kutu = [Math.min(kutu[0], x), Math.min(kutu[1], y), Math.max(kutu[2], x), Math.max(kutu[3], y)];
  const pay = 0.01 + (n.cizgi === 'koyu' ? n.lw / 2 : 0);
  if (kutu[0] < n.kutu[0] - pay || kutu[1] < n.kutu[1] - pay || kutu[2] > n.kutu[2] + pay || kutu[3] > n.kutu[3] + pay) return null;
  const w = kutu[2] - kutu[0];
  const h = kutu[3] - kutu[1];
  const kisa = Math.min(w, h);
  const uzun = Math.max(w, h);
  const p = Math.max(0.03, 0.004 * uzun);
  const cizgi = n.cizgi === 'koyu' ? n.lw : 0;
  const renk = n.dolguAdi ?? 'siyah';
  const yakin = (q: [number, number], x: number, y: number) => Math.abs(q[0] - x) <= p && Math.abs(q[1] - y) <= p;
  const koseler: [number, number][] = [
    [kutu[0], kutu[1]],
    [kutu[2], kutu[1]],
    [kutu[2], kutu[3]],
    [kutu[0], kutu[3]],
  ];
  const benzer = Math.abs(w - h) <= Math.max(0.1 * MM, 0.06 * uzun);
  if (yol.egri) {
    if (kisa < 1.5 * MM || uzun > 14 * MM || !benzer) return null;
    const r = (w + h) / 4;
    const cx = (kutu[0] + kutu[2]) / 2;
    const cy = (kutu[1] + kutu[3]) / 2;
    if (!yol.noktalar.every(([x, y]) => Math.abs(Math.hypot(x - cx, y - cy) - r) <= 0.07 * r)) return null;
    const oran = alan(yol.noktalar) / (Math.PI * r * r);
    if (oran < 0.9 || oran > 1.04) return null;
    const olcu = 2 * r + cizgi;
    return { sekil: 'daire', kutu, rx: cx, ry: cy, olcu, kalinlik: 0, bolgeler: [buyut(kutu, Math.min(3, Math.max(1, olcu / MM / 2)) * MM)], renk, idler: new Set([n.id]), yalniz: true };
  }
  const s = sadelestir(yol.noktalar, p);
  if (s.length === 4 && koseler.every(([x, y]) => s.some((q) => yakin(q, x, y)))) {
    if (kisa < 1 * MM || uzun > 13 * MM || !benzer) return null;
    const olcu = (w + h) / 2 + cizgi;
    return {
      sekil: 'kare',
      kutu,
      rx: (kutu[0] + kutu[2]) / 2,
      ry: (kutu[1] + kutu[3]) / 2,
      olcu,
      kalinlik: 0,
      bolgeler: [buyut(kutu, Math.min(3, Math.max(1, olcu / MM / 2)) * MM)],
      renk,
      idler: new Set([n.id]),
      yalniz: true,
    };
  }
  if (s.length === 6) {
    for (let i = 0; i < 6; i++) {
      const a = s[i];
      const b = s[(i + 1) % 6];
      if (Math.abs(a[0] - b[0]) > p && Math.abs(a[1] - b[1]) > p) return null;
    }
    const var_ = koseler.map(([x, y]) => s.some((q) => yakin(q, x, y)));
    if (var_.filter(Boolean).length !== 3) return null;
    const eksik = var_.indexOf(false);
    const dis = koseler[(eksik + 2) % 4];
    const A = alan(s);
    const t = (w + h - Math.sqrt(Math.max(0, (w + h) ** 2 - 4 * A))) / 2;
    const ic: [number, number] = [dis[0] === kutu[0] ? kutu[0] + t : kutu[2] - t, dis[1] === kutu[1] ? kutu[1] + t : kutu[3] - t];
    if (!s.some((q) => Math.abs(q[0] - ic[0]) <= 2 * p && Math.abs(q[1] - ic[1]) <= 2 * p)) return null;
    if (t < 0.15 * MM || t > 2.5 * MM || t > 0.35 * kisa || kisa < 2.5 * MM || uzun > 45 * MM || kisa < uzun / 2) return null;
    const sol = dis[0] === kutu[0];
    const alt = dis[1] === kutu[1];
    const kose: KoseAdi = alt ? (sol ? 'sa' : 'ga') : sol ? 'su' : 'gu';
    const yatayKol: Kutu = [kutu[0], alt ? kutu[1] : kutu[3] - t, kutu[2], alt ? kutu[1] + t : kutu[3]];
    const dikeyKol: Kutu = [sol ? kutu[0] : kutu[2] - t, kutu[1], sol ? kutu[0] + t : kutu[2], kutu[3]];
    return { sekil: 'kose', kutu, rx: dis[0], ry: dis[1], olcu: uzun, kalinlik: t, kose, bolgeler: [buyut(yatayKol, MM), buyut(dikeyKol, MM)], renk, idler: new Set([n.id]), yalniz: true };
  }
  return null;
}

interface KolAdayi {
  yatay: boolean;
  /** Fixed coordinate and the two ends along the arm. */
  c: number;
  a: number;
  b: number;
  w: number;
  id: number;
  renk: string;
}

/** L corners drawn as two stroked lines meeting at a corner, with nothing else joining there. */
export function koseIsaretleriniBul(nesneler: readonly TaranmisNesne[], harca: (n?: number) => void): IsaretAdayi[] {
  const kollar: KolAdayi[] = [];
  const uclar = new Map<number, [number, number][]>();
  const hucre = (x: number, y: number) => hucreAnahtari(Math.floor(x / MM), Math.floor(y / MM));
  const ucEkle = (x: number, y: number) => {
    const k = hucre(x, y);
    let l = uclar.get(k);
    if (!l) uclar.set(k, (l = []));
    l.push([x, y]);
  };
  for (const n of nesneler) {
    if (n.tur !== 'yol' || n.cizgi !== 'koyu' || n.lw < 0.18 * MM || n.lw > 2.5 * MM) continue;
    for (const p of n.parcalar) {
      harca();
      const q = p.noktalar;
      if (q.length === 0) continue;
      if (p.egri) {
        ucEkle(...q[0]);
        ucEkle(...q[q.length - 1]);
        continue;
      }
      const esik = Math.max(0.05, n.lw / 4);
      const temiz: [number, number][] = [];
      for (const r of q) {
        const o = temiz[temiz.length - 1];
        if (!o || Math.hypot(r[0] - o[0], r[1] - o[1]) > esik) temiz.push(r);
      }
      if (p.kapali && temiz.length > 1) temiz.push(temiz[0]);
      // Consecutive collinear axis-parallel segments in one direction merge.
      const birlesik: [number, number][] = [];
      for (const r of temiz) {
        if (birlesik.length >= 2) {
          const a = birlesik[birlesik.length - 2];
          const b = birlesik[birlesik.length - 1];
          const ayniYatay = Math.abs(a[1] - b[1]) < 1e-6 && Math.abs(b[1] - r[1]) < 1e-6 && Math.sign(b[0] - a[0]) === Math.sign(r[0] - b[0]);
          const ayniDikey = Math.abs(a[0] - b[0]) < 1e-6 && Math.abs(b[0] - r[0]) < 1e-6 && Math.sign(b[1] - a[1]) === Math.sign(r[1] - b[1]);
          if (ayniYatay || ayniDikey) {
            birlesik[birlesik.length - 1] = r;
            continue;
          }
        }
        birlesik.push(r);
      }
      for (let i = 0; i + 1 < birlesik.length; i++) {
        const [x1, y1] = birlesik[i];
        const [x2, y2] = birlesik[i + 1];
        ucEkle(x1, y1);
        ucEkle(x2, y2);
        const yatay = Math.abs(y1 - y2) < 1e-6;
        const dikey = Math.abs(x1 - x2) < 1e-6;
        const boy = Math.hypot(x2 - x1, y2 - y1);
        if ((yatay || dikey) && boy >= 2.5 * MM && boy <= 45 * MM) {
          kollar.push(
            yatay
              ? { yatay: true, c: y1, a: x1, b: x2, w: n.lw, id: n.id, renk: n.cizgiAdi ?? 'siyah' }
              : { yatay: false, c: x1, a: y1, b: y2, w: n.lw, id: n.id, renk: n.cizgiAdi ?? 'siyah' },
          );
        }
      }
    }
  }
  const yakindakiler = (x: number, y: number, r: number) => {
    const s: [number, number][] = [];
    const x0 = Math.floor((x - r) / MM);
    const x1 = Math.floor((x + r) / MM);
    const y0 = Math.floor((y - r) / MM);
    const y1 = Math.floor((y + r) / MM);
    for (let i = x0; i <= x1; i++)
      for (let j = y0; j <= y1; j++) for (const u of uclar.get(hucreAnahtari(i, j)) ?? []) if (Math.hypot(u[0] - x, u[1] - y) <= r) s.push(u);
    return s;
  };
  const yataylar = kollar.filter((k) => k.yatay);
  const dikeyler = kollar.filter((k) => !k.yatay);
  const sonuc: IsaretAdayi[] = [];
  for (const y of yataylar) {
    for (const d of dikeyler) {
      harca();
      if (Math.abs(y.w - d.w) > 0.15 * MM) continue;
      const r = Math.max(y.w, d.w, 0.2 * MM);
      // The meeting point: x of the vertical, y of the horizontal.
      const mx = d.c;
      const my = y.c;
      const yUc = [y.a, y.b].find((x) => Math.abs(x - mx) <= r);
      const dUc = [d.a, d.b].find((v) => Math.abs(v - my) <= r);
      if (yUc === undefined || dUc === undefined) continue;
      if (Math.abs(d.a - my) > r && Math.abs(d.b - my) > r) continue;
      if (yakindakiler(mx, my, r).length !== 2) continue;
      const yBos = yUc === y.a ? y.b : y.a;
      const dBos = dUc === d.a ? d.b : d.a;
      if (yakindakiler(yBos, my, r).length !== 1 || yakindakiler(mx, dBos, r).length !== 1) continue;
      const sag = yBos < mx; // the horizontal arm runs left: the corner is on the right
      const ust = dBos < my; // the vertical arm runs down: the corner is at the top
      const wo = (y.w + d.w) / 2;
      const rx = mx + (sag ? wo / 2 : -wo / 2);
      const ry = my + (ust ? wo / 2 : -wo / 2);
      // Arms are measured from the outer corner, as the mark's size is given.
      const yKol = Math.abs(yBos - rx);
      const dKol = Math.abs(dBos - ry);
      const kisa = Math.min(yKol, dKol);
      const uzun = Math.max(yKol, dKol);
      if (kisa < uzun / 2 || kisa < 2.5 * MM || uzun > 45 * MM) continue;
      const kutu: Kutu = [Math.min(rx, yBos), Math.min(ry, dBos), Math.max(rx, yBos), Math.max(ry, dBos)];
      const yatayKol: Kutu = [Math.min(yBos, rx), my - y.w / 2, Math.max(yBos, rx), my + y.w / 2];
      const dikeyKol: Kutu = [mx - d.w / 2, Math.min(dBos, ry), mx + d.w / 2, Math.max(dBos, ry)];
      sonuc.push({
        sekil: 'kose',
        kutu,
        rx,
        ry,
        olcu: uzun,
        kalinlik: wo,
        kose: ust ? (sag ? 'gu' : 'su') : sag ? 'ga' : 'sa',
        bolgeler: [buyut(yatayKol, MM), buyut(dikeyKol, MM)],
        renk: y.renk,
        idler: new Set([y.id, d.id]),
        yalniz: true,
      });
    }
  }
  return sonuc;
}

/** A number for a grid cell: cells of pages up to a few metres stay apart. */
const hucreAnahtari = (i: number, j: number) => (i + 1_000_000) * 4_000_000 + (j + 1_000_000);

/** Candidates of one shape and corner with boxes within 0.15 mm merge; found through a 1 mm grid. */
function birlestir(adaylar: IsaretAdayi[], harca: (n?: number) => void): IsaretAdayi[] {
  const sonuc: IsaretAdayi[] = [];
  const T = 0.15 * MM;
  const izgara = new Map<number, IsaretAdayi[]>();
  const anahtar = (_a: IsaretAdayi, i: number, j: number) => hucreAnahtari(i, j);
  for (const a of adaylar) {
    const i = Math.floor(a.kutu[0] / MM);
    const j = Math.floor(a.kutu[1] / MM);
    let ayni: IsaretAdayi | undefined;
    for (let di = -1; di <= 1 && !ayni; di++)
      for (let dj = -1; dj <= 1 && !ayni; dj++) {
        for (const b of izgara.get(anahtar(a, i + di, j + dj)) ?? []) {
          harca();
          if (b.sekil === a.sekil && b.kose === a.kose && a.kutu.every((v, n) => Math.abs(v - b.kutu[n]) <= T)) {
            ayni = b;
            break;
          }
        }
      }
    if (ayni) for (const id of a.idler) ayni.idler.add(id);
    else {
      sonuc.push(a);
      const k = anahtar(a, i, j);
      const l = izgara.get(k);
      if (l) l.push(a);
      else izgara.set(k, [a]);
    }
  }
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// Clear zones

function kesisir(a: Kutu, b: Kutu): boolean {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

function parcaKutuyuKeser(x1: number, y1: number, x2: number, y2: number, k: Kutu): boolean {
  // Liang–Barsky clipping of the segment against the box.
  let t0 = 0;
  let t1 = 1;
  const dx = x2 - x1;
  const dy = y2 - y1;
  const p = [-dx, dx, -dy, dy];
  const q = [x1 - k[0], k[2] - x1, y1 - k[1], k[3] - y1];
  for (let i = 0; i < 4; i++) {
    if (p[i] === 0) {
      if (q[i] < 0) return false;
    } else {
      const r = q[i] / p[i];
      if (p[i] < 0) t0 = Math.max(t0, r);
      else t1 = Math.min(t1, r);
      if (t0 > t1) return false;
    }
  }
  return true;
}

function icindeMi(x: number, y: number, parcalar: readonly AltYol[]): boolean {
  let ic = false;
  for (const p of parcalar) {
    const n = p.noktalar;
    for (let i = 0, j = n.length - 1; i < n.length; j = i++) {
      if (n[i][1] > y !== n[j][1] > y && x < ((n[j][0] - n[i][0]) * (y - n[i][1])) / (n[j][1] - n[i][1]) + n[i][0]) ic = !ic;
    }
  }
  return ic;
}

function bolgeyeDeger(n: TaranmisNesne, bolge: Kutu): boolean {
  if (n.tur === 'diger') return true;
  const boya = n.dolgu !== null && n.dolgu !== 'beyaz';
  if (boya) {
    for (const p of n.parcalar) {
      const q = p.noktalar;
      for (let i = 0; i < q.length; i++) {
        const a = q[i];
        const b = q[(i + 1) % q.length];
        if (parcaKutuyuKeser(a[0], a[1], b[0], b[1], bolge)) return true;
      }
    }
    if (icindeMi((bolge[0] + bolge[2]) / 2, (bolge[1] + bolge[3]) / 2, n.parcalar)) return true;
  }
  if (n.cizgi !== null && n.cizgi !== 'beyaz') {
    const b = buyut(bolge, n.lw / 2);
    for (const p of n.parcalar) {
      const q = p.noktalar;
      if (q.length === 1 && parcaKutuyuKeser(q[0][0], q[0][1], q[0][0], q[0][1], b)) return true;
      const son = p.kapali ? q.length : q.length - 1;
      for (let i = 0; i < son; i++) {
        const a = q[i];
        const c = q[(i + 1) % q.length];
        if (parcaKutuyuKeser(a[0], a[1], c[0], c[1], b)) return true;
      }
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Sets

interface Cerceve {
  kutu: Kutu;
  uyeler: Set<number>;
}

function takimlariKur(
  adaylar: IsaretAdayi[],
  icerikNoktalari: [number, number][],
  medya: Kutu,
  sayfa: number,
  harca: (n?: number) => void,
): HazirTakim[] {
  const serbest = adaylar.filter((a) => a.yalniz).sort((a, b) => a.olcu - b.olcu);
  const kumeler: IsaretAdayi[][] = [];
  for (const a of serbest) {
    harca(kumeler.length + 1);
    const k = kumeler.find((c) => c[0].sekil === a.sekil && Math.abs(c[0].olcu - a.olcu) <= Math.max(0.25 * MM, 0.08 * c[0].olcu) && Math.abs(c[0].kalinlik - a.kalinlik) <= 0.15 * MM);
    if (k) k.push(a);
    else kumeler.push([a]);
  }
  const takimlar: HazirTakim[] = [];
  const T = MM;
  const mw = medya[2] - medya[0];
  const mh = medya[3] - medya[1];
  for (const kume of kumeler) {
    if (kume.length < 3 || kume.length > 400) continue;
    const cerceveler: Cerceve[] = [];
    for (let i = 0; i < kume.length; i++) {
      for (let j = i + 1; j < kume.length; j++) {
        harca();
        const a = kume[i];
        const b = kume[j];
        const x0 = Math.min(a.rx, b.rx);
        const x1 = Math.max(a.rx, b.rx);
        const y0 = Math.min(a.ry, b.ry);
        const y1 = Math.max(a.ry, b.ry);
        if (x1 - x0 < 30 * MM || y1 - y0 < 30 * MM) continue;
        const koseler: [number, number, KoseAdi][] = [
          [x0, y1, 'su'],
          [x1, y1, 'gu'],
          [x0, y0, 'sa'],
          [x1, y0, 'ga'],
        ];
        const uyeler = new Set<number>();
        let dolu = 0;
        for (const [x, y, ad] of koseler) {
          const m = kume.findIndex((c) => Math.abs(c.rx - x) <= T && Math.abs(c.ry - y) <= T && (c.sekil !== 'kose' || c.kose === ad));
          if (m >= 0) {
            dolu++;
            uyeler.add(m);
          }
        }
        harca(kume.length);
        if (dolu < 3 || !uyeler.has(i) || !uyeler.has(j)) continue;
        const kutu: Kutu = [x0, y0, x1, y1];
        if (cerceveler.some((c) => c.kutu.every((v, n) => Math.abs(v - kutu[n]) <= T))) continue;
        const ic = (x: number, y: number) => x > x0 + T && x < x1 - T && y > y0 + T && y < y1 - T;
        if (kume.some((c, n) => !uyeler.has(n) && ic(c.rx, c.ry))) continue;
        harca(Math.min(icerikNoktalari.length, 1000));
        if (!icerikNoktalari.some(([x, y]) => ic(x, y))) continue;
        if (kume[0].sekil !== 'kose') {
          kume.forEach((c, n) => {
            const yanda =
              ((Math.abs(c.rx - x0) <= T || Math.abs(c.rx - x1) <= T) && c.ry >= y0 - T && c.ry <= y1 + T) ||
              ((Math.abs(c.ry - y0) <= T || Math.abs(c.ry - y1) <= T) && c.rx >= x0 - T && c.rx <= x1 + T);
            if (yanda) uyeler.add(n);
          });
          const l = [...uyeler];
          let yakin = false;
          for (let p = 0; p < l.length && !yakin; p++)
            for (let q = p + 1; q < l.length; q++)
              if (Math.hypot(kume[l[p]].rx - kume[l[q]].rx, kume[l[p]].ry - kume[l[q]].ry) < 20 * MM) {
                yakin = true;
                break;
              }
          harca(l.length);
          if (yakin) continue;
        }
        cerceveler.push({ kutu, uyeler });
      }
    }
    if (cerceveler.length === 0) continue;
    const birlesim: Kutu = [Infinity, Infinity, -Infinity, -Infinity];
    for (const c of cerceveler) {
      birlesim[0] = Math.min(birlesim[0], c.kutu[0]);
      birlesim[1] = Math.min(birlesim[1], c.kutu[1]);
      birlesim[2] = Math.max(birlesim[2], c.kutu[2]);
      birlesim[3] = Math.max(birlesim[3], c.kutu[3]);
    }
    if (birlesim[2] - birlesim[0] < 0.4 * mw || birlesim[3] - birlesim[1] < 0.4 * mh) continue;
    const yx = Math.max(60 * MM, 0.15 * mw);
    const yy = Math.max(60 * MM, 0.15 * mh);
    if (birlesim[0] - medya[0] > yx || medya[2] - birlesim[2] > yx || birlesim[1] - medya[1] > yy || medya[3] - birlesim[3] > yy) continue;
    // Frames that share a mark are one set.
    const ata = cerceveler.map((_, i) => i);
    const kok = (i: number): number => (ata[i] === i ? i : (ata[i] = kok(ata[i])));
    for (let i = 0; i < cerceveler.length; i++)
      for (let j = i + 1; j < cerceveler.length; j++)
        if ([...cerceveler[i].uyeler].some((u) => cerceveler[j].uyeler.has(u))) ata[kok(i)] = kok(j);
    const gruplar = new Map<number, Cerceve[]>();
    cerceveler.forEach((c, i) => {
      const k = kok(i);
      gruplar.set(k, [...(gruplar.get(k) ?? []), c]);
    });
    for (const grup of gruplar.values()) {
      const uyeler = new Set<number>();
      const gb: Kutu = [Infinity, Infinity, -Infinity, -Infinity];
      for (const c of grup) {
        for (const u of c.uyeler) uyeler.add(u);
        gb[0] = Math.min(gb[0], c.kutu[0]);
        gb[1] = Math.min(gb[1], c.kutu[1]);
        gb[2] = Math.max(gb[2], c.kutu[2]);
        gb[3] = Math.max(gb[3], c.kutu[3]);
      }
      const isaretler = [...uyeler].map((u) => kume[u]);
      const koseMi = (c: IsaretAdayi) => (Math.abs(c.rx - gb[0]) <= T || Math.abs(c.rx - gb[2]) <= T) && (Math.abs(c.ry - gb[1]) <= T || Math.abs(c.ry - gb[3]) <= T);
      const kose = isaretler.filter(koseMi).length;
      takimlar.push(takimYap(sayfa, isaretler, kose, grup.map((c) => c.kutu)));
    }
  }
  return takimlar;
}

function takimYap(sayfa: number, isaretler: IsaretAdayi[], kose: number, cerceveler: Kutu[], barkod?: { metin: string; kutu: Kutu }): HazirTakim {
  const ort = (f: (a: IsaretAdayi) => number) => Math.round((isaretler.reduce((s, a) => s + f(a), 0) / isaretler.length / MM) * 100) / 100;
  const sayim = new Map<string, number>();
  for (const a of isaretler) sayim.set(a.renk, (sayim.get(a.renk) ?? 0) + 1);
  let renk = 'siyah';
  let en = 0;
  for (const [r, n] of sayim) if (n > en) [renk, en] = [r, n];
  const t: HazirTakim = {
    sayfa,
    sekil: isaretler[0].sekil,
    olcu: ort((a) => a.olcu),
    kalinlik: ort((a) => a.kalinlik),
    renk,
    isaretler: isaretler.map((a) => (a.kose ? { kutu: a.kutu, kose: a.kose } : { kutu: a.kutu })),
    kose,
    ara: isaretler.length - kose,
    cerceveler,
  };
  if (barkod) t.barkod = barkod;
  return t;
}

// ---------------------------------------------------------------------------------------------
// Barcodes

function barkodlariOku(nesneler: readonly TaranmisNesne[], harca: (n?: number) => void): { metin: string; kutu: Kutu }[] {
  const cubuklar: Kutu[] = [];
  for (const n of nesneler) {
    if (n.tur !== 'yol' || n.dolgu !== 'koyu' || n.parcalar.length > 5000) continue;
    for (const p of n.parcalar) {
      harca();
      const q = p.noktalar;
      if (p.egri || q.length < 4 || q.length > 6) continue;
      const k: Kutu = [Infinity, Infinity, -Infinity, -Infinity];
      for (const [x, y] of q) [k[0], k[1], k[2], k[3]] = [Math.min(k[0], x), Math.min(k[1], y), Math.max(k[2], x), Math.max(k[3], y)];
      if (!q.every(([x, y]) => (Math.abs(x - k[0]) < 0.01 || Math.abs(x - k[2]) < 0.01) && (Math.abs(y - k[1]) < 0.01 || Math.abs(y - k[3]) < 0.01))) continue;
      const w = k[2] - k[0];
      const h = k[3] - k[1];
      if (w < 0.1 * MM || w > 2.5 * MM || h < 2 * MM || h > 25 * MM || h < 3 * w) continue;
      cubuklar.push(k);
    }
  }
  if (cubuklar.length < 20) return [];
  const satirlar: Kutu[][] = [];
  for (const c of cubuklar) {
    const s = satirlar.find((r) => Math.abs(r[0][1] - c[1]) <= 0.2 * MM && Math.abs(r[0][3] - c[3]) <= 0.2 * MM);
    if (s) s.push(c);
    else satirlar.push([c]);
  }
  const sonuc: { metin: string; kutu: Kutu }[] = [];
  for (const s of satirlar) {
    s.sort((a, b) => a[0] - b[0]);
    let bas = 0;
    for (let i = 1; i <= s.length; i++) {
      if (i < s.length && s[i][0] - s[i - 1][2] <= 3 * MM) continue;
      const dizi = s.slice(bas, i);
      bas = i;
      if (dizi.length < 20) continue;
      const metin = code39CubuklardanOku(dizi.map((k) => [k[0], k[2] - k[0]] as [number, number]));
      if (metin !== null) {
        sonuc.push({ metin, kutu: [dizi[0][0], Math.min(...dizi.map((k) => k[1])), dizi[dizi.length - 1][2], Math.max(...dizi.map((k) => k[3]))] });
      }
    }
  }
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// The scan

/** The mark sets of one page; throws `IsButcesiAsildi` past the budget. */
function sayfaTara(doc: PDFDocument, leaf: PDFPageLeaf, sayfa: number, butce: number, durum: { okunamayan: number }): HazirTakim[] {
  const sayac = new IsButcesi(butce);
  const t = new IsaretTarayicisi(doc, sayac);
  const harca = (n = 1) => t.harca(n);
  const veri = t.sayfaIcerigi(leaf);
  if (veri === undefined) return [];
  if (veri === null) {
    durum.okunamayan++;
    return [];
  }
  const komutlar = icerikKomutlari(veri);
  const medya = medyaKutusu(leaf, (o) => t.ara(o));
  const nesneler: TaranmisNesne[] = [];
  // Only dark ink can form marks or bars; everything else matters in the second pass alone.
  t.gez(veri, komutlar, leaf, medya, (n) => {
    if (n.tur === 'yol' && (n.dolgu === 'koyu' || n.cizgi === 'koyu')) nesneler.push(n);
  });
  durum.okunamayan += t.okunamayan;
  let adaylar: IsaretAdayi[] = [];
  for (const n of nesneler) {
    harca();
    const a = doluIsaretSekli(n);
    if (a) adaylar.push(a);
  }
  adaylar.push(...koseIsaretleriniBul(nesneler, harca));
  adaylar = birlestir(adaylar, harca);
  const sayim = new Map<string, number>();
  for (const a of adaylar) sayim.set(a.sekil, (sayim.get(a.sekil) ?? 0) + 1);
  const barkodlar = adaylar.some((a) => a.sekil === 'kose') ? barkodlariOku(nesneler, harca) : [];
  if (![...sayim.values()].some((v) => v >= 3) && barkodlar.length === 0) return [];

  // Clear zones, looked up through a grid of 10 mm cells.
  const HUCRE = 10 * MM;
  const izgara = new Map<number, number[]>();
  const birlesimler = adaylar.map((a) => a.bolgeler.reduce<Kutu>((u, b) => [Math.min(u[0], b[0]), Math.min(u[1], b[1]), Math.max(u[2], b[2]), Math.max(u[3], b[3])], [Infinity, Infinity, -Infinity, -Infinity]));
  birlesimler.forEach((b, i) => {
    for (let x = Math.floor(b[0] / HUCRE); x <= Math.floor(b[2] / HUCRE); x++)
      for (let y = Math.floor(b[1] / HUCRE); y <= Math.floor(b[3] / HUCRE); y++) {
        harca();
        const k = hucreAnahtari(x, y);
        const l = izgara.get(k);
        if (l) l.push(i);
        else izgara.set(k, [i]);
      }
  });
  const isaretIdleri = new Set<number>();
  for (const a of adaylar) for (const id of a.idler) isaretIdleri.add(id);
  const icerikNoktalari: [number, number][] = [];
  // The second pass reads the page again, so objects are judged with the same ids.
  t.gez(veri, komutlar, leaf, medya, (n) => {
    const murekkep = (n.dolgu !== null && n.dolgu !== 'beyaz') || (n.cizgi !== null && n.cizgi !== 'beyaz') || n.tur === 'diger';
    if (!murekkep) return;
    if (!isaretIdleri.has(n.id)) icerikNoktalari.push([(n.kutu[0] + n.kutu[2]) / 2, (n.kutu[1] + n.kutu[3]) / 2]);
    const gorulen = new Set<number>();
    for (let x = Math.floor(n.kutu[0] / HUCRE); x <= Math.floor(n.kutu[2] / HUCRE); x++)
      for (let y = Math.floor(n.kutu[1] / HUCRE); y <= Math.floor(n.kutu[3] / HUCRE); y++) {
        harca();
        for (const i of izgara.get(hucreAnahtari(x, y)) ?? []) {
          harca();
          if (gorulen.has(i)) continue;
          gorulen.add(i);
          const a = adaylar[i];
          if (!a.yalniz || a.idler.has(n.id) || !kesisir(n.kutu, birlesimler[i])) continue;
          harca(a.bolgeler.length);
          if (a.bolgeler.some((b) => kesisir(n.kutu, b) && bolgeyeDeger(n, b))) a.yalniz = false;
        }
      }
  });

  const takimlar = takimlariKur(adaylar, icerikNoktalari, medya, sayfa, harca);
  // A single corner beside a machine barcode (Duplo style).
  const kullanilan = new Set(takimlar.flatMap((s) => s.isaretler.map((m) => m.kutu)));
  for (const a of adaylar) {
    if (a.sekil !== 'kose' || !a.yalniz || kullanilan.has(a.kutu) || barkodlar.length === 0) continue;
    const solMesafe = a.rx - medya[0];
    const sagMesafe = medya[2] - a.rx;
    const ustMesafe = medya[3] - a.ry;
    const altMesafe = a.ry - medya[1];
    const sol = solMesafe <= sagMesafe;
    const ust = ustMesafe <= altMesafe;
    const yan = sol ? solMesafe : sagMesafe;
    const dik = ust ? ustMesafe : altMesafe;
    if (yan < MM || yan > 20 * MM || dik < MM || dik > 20 * MM) continue;
    if (a.kose !== (ust ? (sol ? 'su' : 'gu') : sol ? 'sa' : 'ga')) continue;
    const b = barkodlar.find((bk) => {
      const bd = ust ? medya[3] - bk.kutu[3] : bk.kutu[1] - medya[1];
      const yanda = sol ? bk.kutu[0] - a.kutu[2] : a.kutu[0] - bk.kutu[2];
      return Math.abs(bd - dik) <= 5 * MM && yanda >= 0 && yanda <= 80 * MM;
    });
    if (!b) continue;
    takimlar.push(takimYap(sayfa, [a], 1, [], b));
    break;
  }
  return takimlar;
}

export const taramaDurduruldu = taramaDurdurulduHatasi;

/** The printed mark sets of every page, giving way every `dilim` ms. */
export async function hazirIsaretleriTara(doc: PDFDocument, secenekler: HazirTaramaSecenekleri = {}): Promise<HazirIsaretTaramasi> {
  const { dilim, signal, birak, butce = HAZIR_ISARET_BUTCESI } = secenekler;
  const sonuc: HazirIsaretTaramasi = { takimlar: [], taranan: 0, okunamayan: 0, buyuk: 0 };
  const sayfalar = doc.getPages();
  await sayfalariGez(sayfalar.length, { dilim, signal, birak }, (no) => {
    const durum = { okunamayan: 0 };
    try {
      sonuc.takimlar.push(...sayfaTara(doc, sayfalar[no - 1].node, no, butce, durum));
      sonuc.okunamayan += durum.okunamayan;
    } catch (e) {
      if (e instanceof IsButcesiAsildi) sonuc.buyuk++;
      else sonuc.okunamayan++;
    }
    sonuc.taranan++;
  });
  return sonuc;
}

// ---------------------------------------------------------------------------------------------
// On the sheet

export interface SayfaYerlesimiGirdisi {
  sayfa: number;
  m: number[];
  kirp: [number, number, number, number];
  yukseklik: number;
}

export interface BasilanIsaretler {
  isaretler: { goz: number; sayfa: number; x: number; y: number; w: number; h: number }[];
  kesilen: number;
  takimSayisi: number;
  takim?: HazirTakim;
}

/** The printed marks of the sets mapped onto one sheet face through its placements. */
export function basilacakHazirIsaretler(tarama: HazirIsaretTaramasi, yerlesimler: readonly SayfaYerlesimiGirdisi[]): BasilanIsaretler {
  const sonuc: BasilanIsaretler = { isaretler: [], kesilen: 0, takimSayisi: 0 };
  yerlesimler.forEach((y, goz) => {
    const m = y.m as unknown as Matris;
    for (const t of tarama.takimlar) {
      if (t.sayfa !== y.sayfa) continue;
      let basildi = false;
      const kutular = [...t.isaretler.map((i) => i.kutu), ...(t.barkod ? [t.barkod.kutu] : [])];
      for (const k of kutular) {
        const d = kutuDonustur(k, m);
        const alanK = (d[2] - d[0]) * (d[3] - d[1]);
        const c = kesisim(d, [Math.min(y.kirp[0], y.kirp[2]), Math.min(y.kirp[1], y.kirp[3]), Math.max(y.kirp[0], y.kirp[2]), Math.max(y.kirp[1], y.kirp[3])]);
        const kalan = c ? (c[2] - c[0]) * (c[3] - c[1]) : 0;
        if (!c || kalan < alanK / 2) {
          sonuc.kesilen++;
          continue;
        }
        basildi = true;
        sonuc.isaretler.push({ goz, sayfa: y.sayfa, x: c[0] / MM, y: y.yukseklik - c[3] / MM, w: (c[2] - c[0]) / MM, h: (c[3] - c[1]) / MM });
      }
      if (basildi) {
        sonuc.takimSayisi++;
        sonuc.takim ??= t;
      }
    }
  });
  return sonuc;
}

export type HazirIsaretDurumu =
  | { tur: 'yok' }
  | { tur: 'kesimde'; takim: HazirTakim; kesilen: number }
  | { tur: 'tek' | 'cift'; takim: HazirTakim; basilan: number; program: number }
  | { tur: 'cok'; takim: HazirTakim; basilan: number; goz: number; takimSayisi: number; program: number };

export function hazirIsaretDurumu(tarama: HazirIsaretTaramasi, basilan: BasilanIsaretler, program: number, ikisiDeKalsin = false): HazirIsaretDurumu {
  if (tarama.takimlar.length === 0) return { tur: 'yok' };
  if (basilan.isaretler.length === 0) {
    return basilan.kesilen > 0 ? { tur: 'kesimde', takim: tarama.takimlar[0], kesilen: basilan.kesilen } : { tur: 'yok' };
  }
  const takim = basilan.takim ?? tarama.takimlar[0];
  const gozler = new Set(basilan.isaretler.map((i) => i.goz));
  if (gozler.size > 1) return { tur: 'cok', takim, basilan: basilan.isaretler.length, goz: gozler.size, takimSayisi: basilan.takimSayisi, program };
  return { tur: program > 0 && !ikisiDeKalsin ? 'cift' : 'tek', takim, basilan: basilan.isaretler.length, program };
}

export function makineTahmini(t: HazirTakim): string | undefined {
  if (t.barkod) return 'Duplo';
  if (t.sekil === 'kare' && t.olcu >= 2.5 && t.olcu <= 3.5) return 'Summa OPOS';
  if (t.sekil === 'daire' && t.olcu >= 9.5 && t.olcu <= 12.8) return 'Roland';
  if (t.sekil === 'daire' && t.olcu >= 4.5 && t.olcu <= 5.5) return 'Zünd / Vulcan';
  if (t.sekil === 'kose') return t.olcu >= 23 && t.olcu <= 27 ? 'Saga ARMS' : 'Graphtec / Mimaki';
  return undefined;
}

export function takimTanimi(t: HazirTakim, mm: (v: number) => string = mmMetni): string {
  const sekil = t.sekil === 'kare' ? mm(t.olcu) + ' dolu kare' : t.sekil === 'daire' ? 'Ø ' + mm(t.olcu) + ' dolu daire' : mm(t.olcu) + ' köşe (L), çizgi ' + mm(t.kalinlik);
  return (
    t.kose + ' köşe' + (t.ara > 0 ? ' + ' + t.ara + ' ara işaret' : '') + ' · ' + sekil + ' · ' + t.renk + (t.barkod ? ' · Code 39 barkod ' + t.barkod.metin : '')
  );
}

export interface HazirIsaretIletisi {
  baslik: string;
  satirlar: string[];
  uyari: boolean;
}

export function hazirIsaretIletisi(d: HazirIsaretDurumu, mm: (v: number) => string = mmMetni): HazirIsaretIletisi | undefined {
  if (d.tur === 'yok') return undefined;
  const tahmin = makineTahmini(d.takim);
  const tanim = takimTanimi(d.takim, mm) + (tahmin ? ' (' + tahmin + ' işaretine benziyor)' : '');
  switch (d.tur) {
    case 'kesimde':
      return {
        baslik: "PDF'teki hazır eye mark basılmıyor.",
        satirlar: ["PDF'te hazır işaret var: " + tanim + '.', 'İşaretler etiketin kesim ebadının dışında kalıyor. Kesim için makineye göre işaret seç.'],
        uyari: false,
      };
    case 'tek':
      return {
        baslik: "PDF'teki hazır eye mark basılıyor.",
        satirlar: [
          tanim + '.',
          d.program > 0 ? 'Programın ' + d.program + ' işareti de basılıyor (ikisi de kalsın dedin).' : 'Kesim makinesi bunları okur; programın işaretine gerek yok.',
        ],
        uyari: false,
      };
    case 'cift':
      return {
        baslik: 'Tabakada iki takım eye mark olacak.',
        satirlar: ["PDF'te hazır işaret var: " + tanim + '.', 'Programın ' + d.program + ' işareti de basılırsa kesim makinesi yanlış işareti okuyabilir.'],
        uyari: true,
      };
    case 'cok':
      return {
        baslik: 'Tabakaya ' + d.takimSayisi + ' takım hazır eye mark basılacak.',
        satirlar: [
          "PDF'teki etiketin kendi işaretleri var: " + tanim + '. ' + d.goz + ' etiketin her birinde basılıyor.',
          'Kesim makinesi tabaka başına tek takım işaret okur; fazlası onu şaşırtır.',
          'Müşteriden işaretsiz dosya iste ya da sayfanın kesim ebadını işaretlerin içine al.',
        ],
        uyari: true,
      };
  }
}

export function hazirIsaretUyarisi(d: HazirIsaretDurumu, mm: (v: number) => string = mmMetni): string | undefined {
  const i = hazirIsaretIletisi(d, mm);
  return i?.uyari ? [i.baslik, ...i.satirlar].join(' ') : undefined;
}
