// The transparency scan: walks the content of every page (and the forms it draws) and finds the
// images with a soft mask and the drawing done under opacity, a soft mask in the graphics state or
// a blend mode, with where each sits on the page. It also measures where every image is placed,
// which the 1-bit mask conversion uses for its factor.
//
// A form's decoded operations are cached, and every page has a work budget (operations
// interpreted, forms entered included): a form that draws the next one twice, twenty levels deep,
// would otherwise cost a million walks for one page.

import {
  PDFArray,
  PDFDict,
  PDFName,
  PDFNumber,
  PDFRef,
  PDFStream,
  type PDFDocument,
  type PDFObject,
  type PDFPageLeaf,
} from 'pdf-lib';

import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { akisiCoz, iskeletAkisiMi, pdfAdi } from '../skeleton/pdfNesneleri';
import { saydamResimMi, yumusakMaskeyiOku, type Cozucu, type Yerlesim } from './acikMaske';
import { icerikAkislariniBirlestir } from './baytSiniflari';
import { adOgesiMi, icerikKomutlari, type IcerikKomutu, type IcerikOgesi } from './icerikKomutlari';
import { BIRIM_MATRIS, donusumuBirlestir, kutuDonustur, noktaDonustur, type Kutu, type Matris } from './matris';

export const OPAKLIK_ESIGI = 0.999;
export const SAYFA_BASINA_NESNE = 400;
export const FORM_DERINLIGI = 12;
/**
 * Operations one page may cost beyond reading its content and each of its forms once: what forms
 * drawn again and again add. Linear work is never cut short, only repetition.
 */
export const SAYFA_IS_BUTCESI = 1_000_000;
/**
 * Decoded bytes of the forms whose operations are kept between pages (the operation objects take
 * several times the bytes they were read from).
 */
const FORM_ONBELLEK_BAYTI = 8 * 1024 * 1024;

export type EfektNedeni = 'yumusak-maske' | 'opaklik' | 'karisim';

export interface SaydamlikNesnesi {
  tur: 'resim' | 'efekt';
  neden?: EfektNedeni;
  kutu: Kutu | null;
}

export interface SaydamlikSayfasi {
  sayfa: number;
  resim: number;
  efekt: number;
  nesneler: SaydamlikNesnesi[];
  medya: Kutu;
}

export interface SaydamlikRaporu {
  sayfaSayisi: number;
  resim: number;
  efekt: number;
  sayfalar: SaydamlikSayfasi[];
  okunamayan: number;
}

export interface TaramaSecenekleri {
  dilim?: number;
  signal?: AbortSignal;
  ilerleme?: (yapilan: number, toplam: number) => void;
  birak?: () => Promise<void>;
  /** The cap on one page's or form's decoded content; the default suits every caller. */
  icerikSiniri?: number;
  /** The work budget of one page beyond its linear work; the default suits every caller. */
  isButcesi?: number;
}

interface Durum {
  ctm: Matris;
  ca: number;
  CA: number;
  karisim: boolean;
  yumusak: boolean;
}

const BUTCE_ASILDI = Symbol('butce-asildi');

function sayiMi(o: IcerikOgesi | undefined): o is number {
  return typeof o === 'number';
}

/** The abort error every long scan rejects with. */
export function taramaDurdurulduHatasi(): DOMException {
  return new DOMException('Tarama durduruldu.', 'AbortError');
}

/** Scan state of one document: resolution, counters, placements and the soft-mask opacity cache. */
export class SaydamlikTarayici {
  readonly ara: Cozucu;
  okunamayan = 0;
  readonly yerlesim = new Map<PDFRef, Yerlesim>();
  readonly opakMaske = new Map<PDFStream, boolean>();
  private readonly formlar = new Map<PDFStream, { komutlar: IcerikKomutu[] | null; boy: number }>();
  private formBaytlari = 0;
  private readonly okunamayanFormlar = new Set<PDFStream>();
  private is = 0;
  private butce = 0;
  private sayfaFormlari = new Set<PDFStream>();

  constructor(
    doc: PDFDocument,
    private readonly sinir: number = ICERIK_AKISI_SINIRI,
    private readonly isButcesi: number = SAYFA_IS_BUTCESI,
  ) {
    this.ara = (d) => {
      try {
        return d instanceof PDFRef ? doc.context.lookup(d) : d;
      } catch {
        return undefined;
      }
    };
  }

  /** The decoded content of a page's /Contents (a stream or an array of them), or nothing. */
  akis(contents: PDFObject | undefined): Uint8Array | null {
    const c = this.ara(contents);
    const parcalar: PDFObject[] = [];
    if (c instanceof PDFArray) for (let i = 0; i < c.size(); i++) parcalar.push(c.get(i));
    else parcalar.push(c as PDFObject);
    const cozulen: Uint8Array[] = [];
    let kalan = this.sinir;
    for (const p of parcalar) {
      const s = this.ara(p);
      if (!(s instanceof PDFStream)) return null;
      const v = akisiCoz(s, kalan);
      if (!v) return null;
      kalan -= v.length;
      cozulen.push(v);
    }
    return icerikAkislariniBirlestir(cozulen);
  }

  private formKomutlari(form: PDFStream): IcerikKomutu[] | null {
    const bilinen = this.formlar.get(form);
    if (bilinen !== undefined) return bilinen.komutlar;
    const veri = akisiCoz(form, this.sinir);
    const komutlar = veri ? icerikKomutlari(veri) : null;
    const boy = veri?.length ?? 0;
    if (boy <= FORM_ONBELLEK_BAYTI) {
      this.formlar.set(form, { komutlar, boy });
      this.formBaytlari += boy;
      // The oldest forms go first when the cache passes its size.
      for (const [eski, kayit] of this.formlar) {
        if (this.formBaytlari <= FORM_ONBELLEK_BAYTI) break;
        this.formlar.delete(eski);
        this.formBaytlari -= kayit.boy;
      }
    }
    return komutlar;
  }

  /** True when the image is drawn with transparency a RIP could print as a box. */
  saydamResim(resim: PDFStream): boolean {
    if (!saydamResimMi(resim, this.ara)) return false;
    const maske = this.ara(resim.dict.get(pdfAdi('SMask')));
    if (!(maske instanceof PDFStream)) return true;
    if (iskeletAkisiMi(maske)) return true;
    let opak = this.opakMaske.get(maske);
    if (opak === undefined) {
      const m = yumusakMaskeyiOku(maske, this.ara);
      opak = m !== null && m.alfa.every((v) => v === 255);
      this.opakMaske.set(maske, opak);
    }
    return !opak;
  }

  /** The findings of one page; throws past its work budget. */
  sayfa(leaf: PDFPageLeaf): { resim: number; efekt: number; nesneler: SaydamlikNesnesi[] } {
    const sonuc = { resim: 0, efekt: 0, nesneler: [] as SaydamlikNesnesi[] };
    const contents = leaf.get(PDFName.of('Contents'));
    if (contents === undefined) return sonuc;
    const veri = this.akis(contents);
    if (!veri) {
      this.okunamayan++;
      return sonuc;
    }
    const komutlar = icerikKomutlari(veri);
    this.is = 0;
    this.butce = this.isButcesi + komutlar.length;
    this.sayfaFormlari = new Set();
    // Resources inherited from the page tree count as the page's own: they are what it draws with.
    const kaynaklar = leaf.Resources();
    const durum: Durum = { ctm: BIRIM_MATRIS, ca: 1, CA: 1, karisim: false, yumusak: false };
    this.gez(komutlar, kaynaklar instanceof PDFDict ? kaynaklar : undefined, durum, false, 0, new Set(), sonuc);
    return sonuc;
  }

  private ekle(sonuc: { resim: number; efekt: number; nesneler: SaydamlikNesnesi[] }, n: SaydamlikNesnesi) {
    if (n.tur === 'resim') sonuc.resim++;
    else sonuc.efekt++;
    if (sonuc.nesneler.length < SAYFA_BASINA_NESNE) sonuc.nesneler.push(n);
  }

  private kaynak(kaynaklar: PDFDict | undefined, tur: string, ad: string): PDFObject | undefined {
    const grup = this.ara(kaynaklar?.get(PDFName.of(tur)));
    return grup instanceof PDFDict ? grup.get(PDFName.of(ad)) : undefined;
  }

  private gez(
    komutlar: IcerikKomutu[],
    kaynaklar: PDFDict | undefined,
    baslangic: Durum,
    grupIci: boolean,
    derinlik: number,
    acik: Set<PDFStream>,
    sonuc: { resim: number; efekt: number; nesneler: SaydamlikNesnesi[] },
  ): void {
    let durum: Durum = { ...baslangic };
    const yigin: Durum[] = [];
    let kutu: Kutu | null = null;
    const nokta = (x: number, y: number) => {
      const [px, py] = noktaDonustur(durum.ctm, x, y);
      if (!kutu) kutu = [px, py, px, py];
      else {
        kutu[0] = Math.min(kutu[0], px);
        kutu[1] = Math.min(kutu[1], py);
        kutu[2] = Math.max(kutu[2], px);
        kutu[3] = Math.max(kutu[3], py);
      }
    };
    const neden = (dolgu: boolean, cizgi: boolean): EfektNedeni | undefined => {
      if (durum.yumusak) return 'yumusak-maske';
      if ((dolgu && durum.ca < OPAKLIK_ESIGI) || (cizgi && durum.CA < OPAKLIK_ESIGI)) return 'opaklik';
      if (durum.karisim) return 'karisim';
      return undefined;
    };
    const denetle = (dolgu: boolean, cizgi: boolean, k: Kutu | null) => {
      if (grupIci) return;
      const n = neden(dolgu, cizgi);
      if (n) this.ekle(sonuc, { tur: 'efekt', neden: n, kutu: k });
    };
    for (const k of komutlar) {
      if (++this.is > this.butce) throw BUTCE_ASILDI;
      const a = k.args;
      switch (k.op) {
        case 'q':
          yigin.push(durum);
          durum = { ...durum };
          break;
        case 'Q':
          durum = yigin.pop() ?? durum;
          break;
        case 'cm':
          if (a.length >= 6 && a.slice(-6).every(sayiMi)) {
            const m = a.slice(-6) as number[];
            durum.ctm = donusumuBirlestir([m[0], m[1], m[2], m[3], m[4], m[5]], durum.ctm);
          }
          break;
        case 'gs': {
          const ad = a[a.length - 1];
          if (!adOgesiMi(ad)) break;
          const gs = this.ara(this.kaynak(kaynaklar, 'ExtGState', ad.ad));
          if (!(gs instanceof PDFDict)) break;
          const ca = this.ara(gs.get(PDFName.of('ca')));
          const CA = this.ara(gs.get(PDFName.of('CA')));
          if (ca instanceof PDFNumber) durum.ca = ca.asNumber();
          if (CA instanceof PDFNumber) durum.CA = CA.asNumber();
          let bm = this.ara(gs.get(PDFName.of('BM')));
          if (bm instanceof PDFArray) bm = bm.size() > 0 ? this.ara(bm.get(0)) : undefined;
          if (bm instanceof PDFName) durum.karisim = bm.decodeText() !== 'Normal' && bm.decodeText() !== 'Compatible';
          if (gs.has(PDFName.of('SMask'))) durum.yumusak = this.ara(gs.get(PDFName.of('SMask'))) instanceof PDFDict;
          break;
        }
        case 'm':
        case 'l':
          if (sayiMi(a[0]) && sayiMi(a[1])) nokta(a[0], a[1]);
          break;
        case 'c':
          for (let i = 0; i + 1 < 6; i += 2) {
            const x = a[i];
            const y = a[i + 1];
            if (sayiMi(x) && sayiMi(y)) nokta(x, y);
          }
          break;
        case 'v':
        case 'y':
          for (let i = 0; i + 1 < 4; i += 2) {
            const x = a[i];
            const y = a[i + 1];
            if (sayiMi(x) && sayiMi(y)) nokta(x, y);
          }
          break;
        case 're':
          if (a.slice(0, 4).every(sayiMi)) {
            const [x, y, g, h] = a as number[];
            nokta(x, y);
            nokta(x + g, y);
            nokta(x, y + h);
            nokta(x + g, y + h);
          }
          break;
        case 'f':
        case 'F':
        case 'f*':
          denetle(true, false, kutu);
          kutu = null;
          break;
        case 'S':
        case 's':
          denetle(false, true, kutu);
          kutu = null;
          break;
        case 'B':
        case 'B*':
        case 'b':
        case 'b*':
          denetle(true, true, kutu);
          kutu = null;
          break;
        case 'n':
          kutu = null;
          break;
        case 'sh':
        case 'Tj':
        case 'TJ':
        case "'":
        case '"':
          denetle(true, false, null);
          break;
        case 'BI':
          denetle(true, false, kutuDonustur([0, 0, 1, 1], durum.ctm));
          break;
        case 'Do': {
          const ad = a[a.length - 1];
          if (!adOgesiMi(ad)) break;
          const ref = this.kaynak(kaynaklar, 'XObject', ad.ad);
          const x = this.ara(ref);
          if (!(x instanceof PDFStream)) break;
          const alt = this.ara(x.dict.get(PDFName.of('Subtype')));
          const altTur = alt instanceof PDFName ? alt.decodeText() : '';
          if (altTur === 'Image') {
            const birim = kutuDonustur([0, 0, 1, 1], durum.ctm);
            if (ref instanceof PDFRef) {
              const g = Math.hypot(durum.ctm[0], durum.ctm[1]);
              const h = Math.hypot(durum.ctm[2], durum.ctm[3]);
              const eski = this.yerlesim.get(ref);
              this.yerlesim.set(ref, { genPt: Math.max(eski?.genPt ?? 0, g), yukPt: Math.max(eski?.yukPt ?? 0, h) });
            }
            if (this.saydamResim(x)) this.ekle(sonuc, { tur: 'resim', kutu: birim });
            denetle(true, false, birim);
          } else if (altTur === 'Form' && ref instanceof PDFRef && !acik.has(x) && derinlik < FORM_DERINLIGI) {
            if (++this.is > this.butce) throw BUTCE_ASILDI;
            const ic = this.formKomutlari(x);
            if (!ic) {
              if (!this.okunamayanFormlar.has(x)) {
                this.okunamayanFormlar.add(x);
                this.okunamayan++;
              }
              break;
            }
            if (!this.sayfaFormlari.has(x)) {
              this.sayfaFormlari.add(x);
              this.butce += ic.length;
            }
            let matris: Matris = BIRIM_MATRIS;
            const mx = this.ara(x.dict.get(PDFName.of('Matrix')));
            if (mx instanceof PDFArray && mx.size() === 6) {
              const e = [0, 1, 2, 3, 4, 5].map((i) => {
                const v = this.ara(mx.get(i));
                return v instanceof PDFNumber ? v.asNumber() : 0;
              });
              matris = [e[0], e[1], e[2], e[3], e[4], e[5]];
            }
            const m = donusumuBirlestir(matris, durum.ctm);
            let icGrup = grupIci;
            if (!grupIci) {
              const n = neden(true, true);
              if (n) {
                const bbox = this.ara(x.dict.get(PDFName.of('BBox')));
                let k: Kutu | null = null;
                if (bbox instanceof PDFArray && bbox.size() >= 4) {
                  const e = [0, 1, 2, 3].map((i) => {
                    const v = this.ara(bbox.get(i));
                    return v instanceof PDFNumber ? v.asNumber() : 0;
                  });
                  k = kutuDonustur(e, m);
                }
                this.ekle(sonuc, { tur: 'efekt', neden: n, kutu: k });
                icGrup = true;
              }
            }
            const formKaynak = this.ara(x.dict.get(PDFName.of('Resources')));
            acik.add(x);
            try {
              this.gez(
                ic,
                formKaynak instanceof PDFDict ? formKaynak : kaynaklar,
                { ...durum, ctm: m },
                icGrup,
                derinlik + 1,
                acik,
                sonuc,
              );
            } finally {
              acik.delete(x);
            }
          }
          break;
        }
        default:
          break;
      }
    }
  }
}

function medyaKutusu(leaf: PDFPageLeaf, ara: Cozucu): Kutu {
  const m = ara(leaf.MediaBox());
  if (m instanceof PDFArray && m.size() >= 4) {
    const e = [0, 1, 2, 3].map((i) => {
      const v = ara(m.get(i));
      return v instanceof PDFNumber ? v.asNumber() : 0;
    });
    return [Math.min(e[0], e[2]), Math.min(e[1], e[3]), Math.max(e[0], e[2]), Math.max(e[1], e[3])];
  }
  return [0, 0, 612, 792];
}

/** The transparency report of every page, yielding to the page every `dilim` milliseconds. */
export async function saydamlikTara(doc: PDFDocument, secenekler: TaramaSecenekleri = {}): Promise<SaydamlikRaporu> {
  const { dilim = 12, signal, ilerleme, birak } = secenekler;
  const tarayici = new SaydamlikTarayici(doc, secenekler.icerikSiniri, secenekler.isButcesi);
  const sayfalar = doc.getPages();
  const rapor: SaydamlikRaporu = { sayfaSayisi: sayfalar.length, resim: 0, efekt: 0, sayfalar: [], okunamayan: 0 };
  let sonBirakma = performance.now();
  for (let i = 0; i < sayfalar.length; i++) {
    if (signal?.aborted) throw taramaDurdurulduHatasi();
    const leaf = sayfalar[i].node;
    try {
      const s = tarayici.sayfa(leaf);
      if (s.resim > 0 || s.efekt > 0) {
        rapor.resim += s.resim;
        rapor.efekt += s.efekt;
        rapor.sayfalar.push({ sayfa: i + 1, ...s, medya: medyaKutusu(leaf, tarayici.ara) });
      }
    } catch {
      tarayici.okunamayan++;
    }
    ilerleme?.(i + 1, sayfalar.length);
    if (birak && performance.now() - sonBirakma >= dilim) {
      await birak();
      sonBirakma = performance.now();
    }
  }
  rapor.okunamayan = tarayici.okunamayan;
  return rapor;
}
