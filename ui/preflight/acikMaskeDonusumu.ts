// "Dijital baskı uyumu": every image with a soft mask also gets a 1-bit explicit mask (/Mask)
// dithered from its soft mask at about 600 ppi of its printed size. The soft mask stays, so a RIP
// that understands transparency still uses it. A soft mask that the host keeps (a skeleton output)
// gets a mask placeholder, which the host fills by the same rules while it writes the file.

import { PDFArray, PDFBool, PDFDict, PDFNumber, PDFRawStream, PDFRef, PDFStream, type PDFDocument } from 'pdf-lib';

import { flateSikistir } from '../sources/sikistirma';
import { iskeletAkisiMi, pdfAdi } from '../skeleton/pdfNesneleri';
import {
  EN_BUYUK_MASKE,
  acikMaskeyeCevir,
  maskeCarpani,
  yumusakMaskeyiOku,
  type Yerlesim,
} from './acikMaske';
import { SaydamlikTarayici } from './saydamlikTaramasi';

/** The data of a mask placeholder: the host puts the dithered mask in its place. */
export const MASKE_YER_TUTUCU_VERISI = '%VQMASKE';

export interface AcikMaskeSonucu {
  uyarlanan: number;
  atlanan: number;
  okunamayan: number;
  maskeler: PDFRef[];
  masaustu: number;
}

export interface AcikMaskeSecenekleri {
  yerlesim?: (resim: PDFRef) => Yerlesim | undefined;
}

function tamSayi(d: unknown): number | undefined {
  return d instanceof PDFNumber && Number.isInteger(d.asNumber()) ? d.asNumber() : undefined;
}

/** Gives every soft-masked image without a /Mask a 1-bit mask or a mask placeholder. */
export function acikMaskeleriUygula(doc: PDFDocument, secenekler: AcikMaskeSecenekleri = {}): AcikMaskeSonucu {
  const ctx = doc.context;
  const sonuc: AcikMaskeSonucu = { uyarlanan: 0, atlanan: 0, okunamayan: 0, maskeler: [], masaustu: 0 };
  const gruplar = new Map<PDFStream, { resimler: { ref: PDFRef; akis: PDFStream }[] }>();
  for (const [ref, nesne] of ctx.enumerateIndirectObjects()) {
    if (!(nesne instanceof PDFStream)) continue;
    const d = nesne.dict;
    if (d.lookup(pdfAdi('Subtype')) !== pdfAdi('Image')) continue;
    if (d.lookup(pdfAdi('ImageMask')) === PDFBool.True) continue;
    if (d.has(pdfAdi('Mask'))) continue;
    const maske = d.lookup(pdfAdi('SMask'));
    if (maske instanceof PDFStream) {
      const g = gruplar.get(maske) ?? { resimler: [] };
      g.resimler.push({ ref, akis: nesne });
      gruplar.set(maske, g);
    } else {
      const ici = d.lookup(pdfAdi('SMaskInData'));
      if (ici instanceof PDFNumber && ici.asNumber() > 0) sonuc.atlanan++;
    }
  }
  if (gruplar.size === 0) return sonuc;

  let yerlesim = secenekler.yerlesim;
  if (!yerlesim) {
    const tarayici = new SaydamlikTarayici(doc);
    for (const sayfa of doc.getPages()) {
      try {
        tarayici.sayfa(sayfa.node);
      } catch {
        tarayici.okunamayan++;
      }
    }
    sonuc.okunamayan = tarayici.okunamayan;
    yerlesim = (r) => tarayici.yerlesim.get(r);
  }
  const carpan = (g: number, y: number, resimler: { ref: PDFRef }[]) => {
    let f = 0;
    for (const r of resimler) {
      const y0 = yerlesim(r.ref);
      if (y0) f = Math.max(f, maskeCarpani(g, y, y0));
    }
    return f > 0 ? f : maskeCarpani(g, y, undefined);
  };
  const maskeyiBagla = (maske: PDFRef, resimler: { akis: PDFStream }[]) => {
    for (const r of resimler) r.akis.dict.set(pdfAdi('Mask'), maske);
    sonuc.maskeler.push(maske);
    sonuc.uyarlanan += resimler.length;
  };

  for (const [maske, { resimler }] of gruplar) {
    if (iskeletAkisiMi(maske)) {
      const isaret = maske.dict.lookup(pdfAdi('VQIskelet'));
      const oge = (i: number) => {
        const v = isaret instanceof PDFArray && i < isaret.size() ? isaret.lookup(i) : undefined;
        return v instanceof PDFNumber ? v.asNumber() : -1;
      };
      const A = isaret instanceof PDFArray && isaret.size() >= 2 ? oge(0) : -1;
      const C = isaret instanceof PDFArray && isaret.size() >= 2 ? oge(1) : -1;
      const W = tamSayi(maske.dict.lookup(pdfAdi('Width')));
      const H = tamSayi(maske.dict.lookup(pdfAdi('Height')));
      const f = W !== undefined && H !== undefined && W > 0 && H > 0 ? carpan(W, H, resimler) : 0;
      if (
        !Number.isInteger(A) ||
        A < 0 ||
        !Number.isInteger(C) ||
        C <= 0 ||
        f === 0 ||
        (W as number) * (H as number) > EN_BUYUK_MASKE ||
        (W as number) * f * ((H as number) * f) > EN_BUYUK_MASKE
      ) {
        sonuc.atlanan += resimler.length;
        continue;
      }
      const sozluk = ctx.obj({
        Type: 'XObject',
        Subtype: 'Image',
        Width: (W as number) * f,
        Height: (H as number) * f,
        ImageMask: true,
        BitsPerComponent: 1,
        Filter: 'FlateDecode',
        VQAcikMaske: [A, C, f],
      }) as PDFDict;
      const yerTutucu = PDFRawStream.of(sozluk, Uint8Array.from(MASKE_YER_TUTUCU_VERISI, (c) => c.charCodeAt(0)));
      maskeyiBagla(ctx.register(yerTutucu), resimler);
      sonuc.masaustu += resimler.length;
      continue;
    }
    try {
      const m = yumusakMaskeyiOku(maske);
      if (!m) {
        sonuc.atlanan += resimler.length;
        continue;
      }
      if (m.alfa.every((v) => v === 255)) continue;
      // The same source limit as the host's: a larger mask is not dithered in page memory.
      if (m.g * m.y > EN_BUYUK_MASKE) {
        sonuc.atlanan += resimler.length;
        continue;
      }
      const f = carpan(m.g, m.y, resimler);
      const acik = acikMaskeyeCevir(m.alfa, m.g, m.y, f);
      const sozluk = ctx.obj({
        Type: 'XObject',
        Subtype: 'Image',
        Width: acik.g,
        Height: acik.y,
        ImageMask: true,
        BitsPerComponent: 1,
        Filter: 'FlateDecode',
      }) as PDFDict;
      maskeyiBagla(ctx.register(PDFRawStream.of(sozluk, flateSikistir(acik.bitler))), resimler);
    } catch {
      sonuc.atlanan += resimler.length;
    }
  }
  return sonuc;
}
