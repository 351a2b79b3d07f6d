// The transparency scan: walks the content of every page (and the forms it draws) and finds the
// images with a soft mask and the drawing done under opacity, a soft mask in the graphics state or
// a blend mode, with where each sits on the page. It also measures where every image is placed,
// which the 1-bit mask conversion uses for its factor.
//
// A form's decoded operations are cached, and every page has a work budget (operations
// interpreted, forms entered included): a form that draws the next one twice, twenty levels deep,
// would otherwise cost a million walks for one page.

import { PDFArray, PDFDict, PDFName, PDFNumber, PDFRef, PDFStream, type PDFDocument, type PDFPageLeaf } from 'pdf-lib';

import {
  IcerikYuruyucusu,
  icerikOku,
  medyaKutusu,
  sayfaIceriginiCoz,
  sayfalariGez,
  taramaDurdurulduHatasi,
  grafikDurumu,
  type Cerceve,
  type GrafikDurumu,
  type YuruyusOlaylari,
} from '../pdf';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { iskeletAkisiMi, pdfAdi } from '../skeleton/pdfNesneleri';
import { saydamResimMi, yumusakMaskeyiOku, type Cozucu, type Yerlesim } from './acikMaske';
import { donusumuBirlestir, kutuDonustur, type Kutu } from './matris';

export const OPAKLIK_ESIGI = 0.999;
export const SAYFA_BASINA_NESNE = 400;
export const FORM_DERINLIGI = 12;
/**
 * Operations one page may cost beyond reading its content and each of its forms once: what forms
 * drawn again and again add. Linear work is never cut short, only repetition.
 */
export const SAYFA_IS_BUTCESI = 1_000_000;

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

interface Durum extends GrafikDurumu {
  ca: number;
  CA: number;
  karisim: boolean;
  yumusak: boolean;
  /** Inside a form that counts as one transparent object: what it draws is not counted again. */
  grupIci: boolean;
}

type Bulgular = { resim: number; efekt: number; nesneler: SaydamlikNesnesi[] };

export { taramaDurdurulduHatasi };

/** Scan state of one document: resolution, counters, placements and the soft-mask opacity cache. */
export class SaydamlikTarayici {
  readonly ara: Cozucu;
  okunamayan = 0;
  readonly yerlesim = new Map<PDFRef, Yerlesim>();
  readonly opakMaske = new Map<PDFStream, boolean>();
  private readonly yuruyucu: IcerikYuruyucusu<Durum, Bulgular>;

  constructor(
    doc: PDFDocument,
    private readonly sinir: number = ICERIK_AKISI_SINIRI,
    private readonly isButcesi: number = SAYFA_IS_BUTCESI,
  ) {
    this.yuruyucu = new IcerikYuruyucusu(doc.context, this.olaylar(), { sinir, formDerinligi: FORM_DERINLIGI, formPayi: true, metinsiz: true });
    this.ara = this.yuruyucu.ara;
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
  sayfa(leaf: PDFPageLeaf): Bulgular {
    const sonuc: Bulgular = { resim: 0, efekt: 0, nesneler: [] };
    const veri = sayfaIceriginiCoz(leaf, this.ara, { sinir: this.sinir });
    if (!veri) {
      this.okunamayan++;
      return sonuc;
    }
    const icerik = icerikOku(veri);
    this.yuruyucu.sayfaBasla(this.isButcesi + icerik.komutlar.length);
    // Resources inherited from the page tree count as the page's own: they are what it draws with.
    const kaynaklar = leaf.Resources();
    const durum: Durum = { ...grafikDurumu(), ca: 1, CA: 1, karisim: false, yumusak: false, grupIci: false };
    this.yuruyucu.yuru(icerik, kaynaklar instanceof PDFDict ? kaynaklar : undefined, durum, 0, sonuc);
    return sonuc;
  }

  private ekle(sonuc: Bulgular, n: SaydamlikNesnesi) {
    if (n.tur === 'resim') sonuc.resim++;
    else sonuc.efekt++;
    if (sonuc.nesneler.length < SAYFA_BASINA_NESNE) sonuc.nesneler.push(n);
  }

  private olaylar(): YuruyusOlaylari<Durum, Bulgular> {
    const neden = (durum: Durum, dolgu: boolean, cizgi: boolean): EfektNedeni | undefined => {
      if (durum.yumusak) return 'yumusak-maske';
      if ((dolgu && durum.ca < OPAKLIK_ESIGI) || (cizgi && durum.CA < OPAKLIK_ESIGI)) return 'opaklik';
      if (durum.karisim) return 'karisim';
      return undefined;
    };
    const denetle = (c: Cerceve<Durum, Bulgular>, dolgu: boolean, cizgi: boolean, k: Kutu | null) => {
      if (c.d.grupIci) return;
      const n = neden(c.d, dolgu, cizgi);
      if (n) this.ekle(c.ek, { tur: 'efekt', neden: n, kutu: k });
    };
    return {
      gs: (c, _k, gs) => {
        const durum = c.d;
        const ca = this.ara(gs.get(PDFName.of('ca')));
        const CA = this.ara(gs.get(PDFName.of('CA')));
        if (ca instanceof PDFNumber) durum.ca = ca.asNumber();
        if (CA instanceof PDFNumber) durum.CA = CA.asNumber();
        let bm = this.ara(gs.get(PDFName.of('BM')));
        if (bm instanceof PDFArray) bm = bm.size() > 0 ? this.ara(bm.get(0)) : undefined;
        if (bm instanceof PDFName) durum.karisim = bm.decodeText() !== 'Normal' && bm.decodeText() !== 'Compatible';
        if (gs.has(PDFName.of('SMask'))) durum.yumusak = this.ara(gs.get(PDFName.of('SMask'))) instanceof PDFDict;
      },
      boya: (c, k) => {
        switch (k.op) {
          case 'f':
          case 'F':
          case 'f*':
            denetle(c, true, false, c.yolKutusu);
            break;
          case 'S':
          case 's':
            denetle(c, false, true, c.yolKutusu);
            break;
          case 'B':
          case 'B*':
          case 'b':
          case 'b*':
            denetle(c, true, true, c.yolKutusu);
            break;
        }
      },
      metin: (c) => {
        denetle(c, true, false, null);
        return undefined;
      },
      golge: (c) => denetle(c, true, false, null),
      satirIciResim: (c) => denetle(c, true, false, kutuDonustur([0, 0, 1, 1], c.d.ctm)),
      xobje: (c, _k, x) => {
        const durum = c.d;
        if (!x.akis) return;
        const altTur = x.altTur instanceof PDFName ? x.altTur.decodeText() : '';
        if (altTur === 'Image') {
          const birim = kutuDonustur([0, 0, 1, 1], durum.ctm);
          if (x.giris instanceof PDFRef) {
            const g = Math.hypot(durum.ctm[0], durum.ctm[1]);
            const h = Math.hypot(durum.ctm[2], durum.ctm[3]);
            const eski = this.yerlesim.get(x.giris);
            this.yerlesim.set(x.giris, { genPt: Math.max(eski?.genPt ?? 0, g), yukPt: Math.max(eski?.yukPt ?? 0, h) });
          }
          if (this.saydamResim(x.akis)) this.ekle(c.ek, { tur: 'resim', kutu: birim });
          denetle(c, true, false, birim);
          return;
        }
        const y = this.yuruyucu;
        if (altTur !== 'Form' || !(x.giris instanceof PDFRef) || !y.girilebilir(x.akis, c.derinlik)) return;
        y.butce.harca();
        const ic = y.formIcerigi(x.akis);
        if (!ic) {
          if (y.ilkKezOkunamayan(x.akis)) this.okunamayan++;
          return;
        }
        const m = donusumuBirlestir(y.formMatrisi(x.akis), durum.ctm);
        let icGrup = durum.grupIci;
        if (!icGrup) {
          const n = neden(durum, true, true);
          if (n) {
            const bbox = y.formKutusu(x.akis);
            this.ekle(c.ek, { tur: 'efekt', neden: n, kutu: bbox ? kutuDonustur(bbox, m) : null });
            icGrup = true;
          }
        }
        y.formaGir(x.akis, ic, y.formKaynaklari(x.akis) ?? c.kaynaklar, { ...durum, ctm: m, grupIci: icGrup }, c.derinlik + 1, c.ek);
      },
    };
  }
}

/** The transparency report of every page, yielding to the page every `dilim` milliseconds. */
export async function saydamlikTara(doc: PDFDocument, secenekler: TaramaSecenekleri = {}): Promise<SaydamlikRaporu> {
  const tarayici = new SaydamlikTarayici(doc, secenekler.icerikSiniri, secenekler.isButcesi);
  const sayfalar = doc.getPages();
  const rapor: SaydamlikRaporu = { sayfaSayisi: sayfalar.length, resim: 0, efekt: 0, sayfalar: [], okunamayan: 0 };
  await sayfalariGez(sayfalar.length, secenekler, (no) => {
    const leaf = sayfalar[no - 1].node;
    try {
      const s = tarayici.sayfa(leaf);
      if (s.resim > 0 || s.efekt > 0) {
        rapor.resim += s.resim;
        rapor.efekt += s.efekt;
        rapor.sayfalar.push({ sayfa: no, ...s, medya: medyaKutusu(leaf, tarayici.ara) });
      }
    } catch {
      tarayici.okunamayan++;
    }
  });
  rapor.okunamayan = tarayici.okunamayan;
  return rapor;
}
