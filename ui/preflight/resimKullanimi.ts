// Where the images of a document are drawn and at what resolution: the lowest effective ppi and
// the largest placed size of every image, how many /XObject resource dictionaries list each
// XObject, and the resource dictionaries whose use could not be followed. Forms are followed with
// their matrices; each form's scan is made once, and each page has a work budget so that forms
// drawing each other many times over cannot make the measurement exponential.

import { PDFArray, PDFDict, PDFName, PDFNumber, PDFRef, PDFStream, type PDFDocument, type PDFObject } from 'pdf-lib';

import { akisiCoz, iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import { icerikAkislariniBirlestir } from './baytSiniflari';
import { icerikKaynaklariniTara, type IcerikKaynaklari } from './kaynakTaramasi';
import { BIRIM_MATRIS, donusumuBirlestir, type Matris } from './matris';

export const FORM_YOLU_SINIRI = 24;
/** Draws one page may cost beyond following each of its forms once. */
export const OLCUM_IS_BUTCESI = 1_000_000;

export interface ResimKullanimi {
  ppi: number;
  genPt: number;
  yukPt: number;
}

export interface ResimKullanimlari {
  kullanim: Map<PDFRef, ResimKullanimi>;
  sayilan: Map<PDFRef, number>;
  kirli: Set<PDFDict>;
}

/** Content scans of streams, kept for one optimiser run. */
export class TaramaOnbellegi {
  private readonly taramalar = new Map<PDFStream, IcerikKaynaklari | null>();

  akis(akis: PDFStream): IcerikKaynaklari | null {
    let t = this.taramalar.get(akis);
    if (t === undefined) {
      const v = iskeletAkisiMi(akis) ? undefined : akisiCoz(akis);
      t = v ? icerikKaynaklariniTara(v) : null;
      this.taramalar.set(akis, t);
    }
    return t;
  }

  /** The scan of a page's /Contents (a stream or an array of them, joined by line feeds). */
  sayfa(contents: PDFObject | undefined, ara: (d: PDFObject | undefined) => PDFObject | undefined): IcerikKaynaklari | null {
    const c = ara(contents);
    if (c === undefined) return icerikKaynaklariniTara(new Uint8Array(0));
    const parcalar: PDFObject[] = [];
    if (c instanceof PDFArray) for (let i = 0; i < c.size(); i++) parcalar.push(c.get(i));
    else parcalar.push(c);
    const cozulen: Uint8Array[] = [];
    for (const p of parcalar) {
      const s = ara(p);
      if (!(s instanceof PDFStream) || iskeletAkisiMi(s)) return null;
      const v = akisiCoz(s);
      if (!v) return null;
      cozulen.push(v);
    }
    return icerikKaynaklariniTara(icerikAkislariniBirlestir(cozulen));
  }
}

const BUTCE_ASILDI = Symbol('butce-asildi');

function sayiDegeri(d: PDFObject | undefined): number | undefined {
  return d instanceof PDFNumber ? d.asNumber() : undefined;
}

/** Measures the placements of every image drawn by the pages and their forms. */
export function resimKullanimlariniOlc(
  doc: PDFDocument,
  onbellek = new TaramaOnbellegi(),
  isButcesi = OLCUM_IS_BUTCESI,
): ResimKullanimlari {
  const ctx = doc.context;
  const ara = (d: PDFObject | undefined) => (d instanceof PDFRef ? ctx.lookup(d) : d);
  const sonuc: ResimKullanimlari = { kullanim: new Map(), sayilan: new Map(), kirli: new Set() };
  const sayilanSozlukler = new Set<PDFDict>();
  let is = 0;
  let butce = 0;
  let sayfaFormlari = new Set<PDFStream>();

  const say = (kaynaklar: PDFDict) => {
    const x = ara(kaynaklar.get(PDFName.of('XObject')));
    if (!(x instanceof PDFDict) || sayilanSozlukler.has(x)) return;
    sayilanSozlukler.add(x);
    for (const [, v] of x.entries()) if (v instanceof PDFRef) sonuc.sayilan.set(v, (sonuc.sayilan.get(v) ?? 0) + 1);
  };

  // What each draw of a scan names under given resources does not depend on the caller: resolved
  // once per scan and resources, so forms drawn again and again cost only their matrices.
  type Hedef =
    | { tur: 'resim'; ref: PDFRef; W: number; H: number }
    | { tur: 'form'; nesne: PDFStream; matris: Matris | null; kaynaklar: PDFDict; tarama: IcerikKaynaklari | null }
    | null;
  const hedefler = new Map<IcerikKaynaklari, Map<PDFDict, Hedef[]>>();
  const hedefleriBul = (tarama: IcerikKaynaklari, kaynaklar: PDFDict): Hedef[] => {
    let k = hedefler.get(tarama);
    if (!k) hedefler.set(tarama, (k = new Map()));
    const bilinen = k.get(kaynaklar);
    if (bilinen) return bilinen;
    const x = ara(kaynaklar.get(PDFName.of('XObject')));
    const liste = tarama.cizimler.map((cizim): Hedef => {
      const ref = x instanceof PDFDict ? x.get(PDFName.of(cizim.ad)) : undefined;
      const nesne = ara(ref);
      if (!(nesne instanceof PDFStream)) return null;
      const alt = ara(nesne.dict.get(PDFName.of('Subtype')));
      if (alt === PDFName.of('Image')) {
        const W = sayiDegeri(ara(nesne.dict.get(PDFName.of('Width')))) ?? 0;
        const H = sayiDegeri(ara(nesne.dict.get(PDFName.of('Height')))) ?? 0;
        return ref instanceof PDFRef && W > 0 && H > 0 ? { tur: 'resim', ref, W, H } : null;
      }
      if (alt !== PDFName.of('Form')) return null;
      let matris: Matris | null = BIRIM_MATRIS;
      const mx = ara(nesne.dict.get(PDFName.of('Matrix')));
      if (mx !== undefined) {
        const e = mx instanceof PDFArray && mx.size() === 6 ? [0, 1, 2, 3, 4, 5].map((i) => sayiDegeri(ara(mx.get(i)))) : [];
        matris = e.length === 6 && e.every((v) => v !== undefined && Number.isFinite(v)) ? (e as unknown as Matris) : null;
      }
      const kendi = ara(nesne.dict.get(PDFName.of('Resources')));
      const formKaynaklari = kendi instanceof PDFDict ? kendi : kaynaklar;
      return { tur: 'form', nesne, matris, kaynaklar: formKaynaklari, tarama: onbellek.akis(nesne) };
    });
    k.set(kaynaklar, liste);
    return liste;
  };

  const gez = (tarama: IcerikKaynaklari, kaynaklar: PDFDict, m: Matris, yol: PDFStream[]) => {
    say(kaynaklar);
    const liste = hedefleriBul(tarama, kaynaklar);
    for (let i = 0; i < liste.length; i++) {
      if (++is > butce) throw BUTCE_ASILDI;
      const hedef = liste[i];
      if (!hedef) continue;
      const cm = donusumuBirlestir(tarama.cizimler[i].m, m);
      if (hedef.tur === 'resim') {
        const g = Math.hypot(cm[0], cm[1]);
        const h = Math.hypot(cm[2], cm[3]);
        if (g < 1e-6 || h < 1e-6) continue;
        const ppi = Math.min(hedef.W / (g / 72), hedef.H / (h / 72));
        const eski = sonuc.kullanim.get(hedef.ref);
        if (!eski) sonuc.kullanim.set(hedef.ref, { ppi, genPt: g, yukPt: h });
        else {
          eski.ppi = Math.min(eski.ppi, ppi);
          eski.genPt = Math.max(eski.genPt, g);
          eski.yukPt = Math.max(eski.yukPt, h);
        }
        continue;
      }
      if (yol.includes(hedef.nesne) || yol.length >= FORM_YOLU_SINIRI || !hedef.matris) {
        sonuc.kirli.add(kaynaklar);
        continue;
      }
      const t = hedef.tarama;
      if (!t || t.belirsiz) {
        sonuc.kirli.add(hedef.kaynaklar);
        continue;
      }
      if (!sayfaFormlari.has(hedef.nesne)) {
        sayfaFormlari.add(hedef.nesne);
        butce += t.cizimler.length;
      }
      yol.push(hedef.nesne);
      gez(t, hedef.kaynaklar, donusumuBirlestir(hedef.matris, cm), yol);
      yol.pop();
    }
  };

  for (const sayfa of doc.getPages()) {
    const kaynaklar = sayfa.node.Resources();
    if (!kaynaklar) continue;
    const t = onbellek.sayfa(sayfa.node.get(PDFName.of('Contents')), ara);
    if (!t || t.belirsiz) {
      sonuc.kirli.add(kaynaklar);
      say(kaynaklar);
      continue;
    }
    is = 0;
    butce = isButcesi + t.cizimler.length;
    sayfaFormlari = new Set();
    try {
      gez(t, kaynaklar, BIRIM_MATRIS, []);
    } catch (e) {
      if (e !== BUTCE_ASILDI) throw e;
      // Past the budget nothing of this page is downsampled on a guess.
      sonuc.kirli.add(kaynaklar);
    }
  }
  return sonuc;
}
