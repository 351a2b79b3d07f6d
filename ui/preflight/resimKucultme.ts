// Downsampling of images placed above 450 ppi to 350 ppi. Which images, to what size and with
// which data is decided here; decoding, resampling and re-encoding are the page image codec's
// (`resimIsleriniCalistir`, handed in by the caller). For a skeleton output the image data are on
// the host, so the image (and its soft mask) only get a /VQKucult request.

import {
  PDFArray,
  PDFBool,
  PDFDict,
  PDFName,
  PDFNumber,
  PDFRawStream,
  PDFRef,
  PDFStream,
  type PDFDocument,
  type PDFObject,
} from 'pdf-lib';

import { cozmeParametreleri, filtreAdlari, iskeletAkisiMi, referanslariGez, sozlukSayisi } from '../skeleton/pdfNesneleri';
import { RESIM_HEDEF_PPI, RESIM_KUCULTME_ESIGI_PPI, atlananEkle, type BoyutRaporu } from './boyutRaporu';
import type { ResimKullanimlari } from './resimKullanimi';
import { EN_BUYUK_ORNEK, type ResimIsi, type ResimIsiSonucu } from './resimKodlayici';

/** Source samples one image may have to be downsampled on the page. */
export { EN_BUYUK_ORNEK } from './resimKodlayici';

export type { ResimIsi, ResimIsiSonucu } from './resimKodlayici';

/** The page image codec's batch runner: results in the order of the jobs, never rejecting. */
export type ResimIsleriniCalistir = (isler: ResimIsi[]) => Promise<ResimIsiSonucu[]>;

type Ara = (d: PDFObject | undefined) => PDFObject | undefined;

/** Components of a colour space, or the reason the codec cannot handle it. */
export function renkUzayiBilgisi(renk: PDFObject | undefined, ara: Ara): number | string {
  const r = ara(renk);
  if (r === undefined) return 'renk uzayı yok';
  if (r instanceof PDFName) {
    const ad = r.decodeText();
    if (ad === 'DeviceGray' || ad === 'CalGray') return 1;
    if (ad === 'DeviceRGB' || ad === 'CalRGB') return 3;
    if (ad === 'DeviceCMYK') return 4;
    return 'renk uzayı ' + ad;
  }
  if (r instanceof PDFArray) {
    const ilk = ara(r.size() > 0 ? r.get(0) : undefined);
    const ad = ilk instanceof PDFName ? ilk.decodeText() : '?';
    switch (ad) {
      case 'ICCBased': {
        const profil = ara(r.size() > 1 ? r.get(1) : undefined);
        const n = profil instanceof PDFStream ? ara(profil.dict.get(PDFName.of('N'))) : undefined;
        const v = n instanceof PDFNumber ? n.asNumber() : 0;
        return v === 1 || v === 3 || v === 4 ? v : 'ICC profili okunamadı';
      }
      case 'CalGray':
        return 1;
      case 'CalRGB':
        return 3;
      case 'Indexed':
        return 'Indexed (paletli)';
      case 'Separation':
      case 'DeviceN':
        return 'spot renk (Separation/DeviceN)';
      case 'Lab':
        return 'Lab';
      default:
        return 'renk uzayı ' + ad;
    }
  }
  return 'renk uzayı ?';
}

/** Components per pixel for PNG prediction of an image's samples; 0 when none applies. */
export function sikistirmaBileseni(resim: PDFStream, ara: Ara): number {
  const d = resim.dict;
  if (ara(d.get(PDFName.of('ImageMask'))) === PDFBool.True) return 0;
  const renk = ara(d.get(PDFName.of('ColorSpace')));
  if (renk === undefined) return 1;
  const bilgi = renkUzayiBilgisi(renk, ara);
  if (typeof bilgi === 'number') return bilgi;
  if (renk instanceof PDFArray && renk.size() > 0) {
    const ad = ara(renk.get(0));
    const tur = ad instanceof PDFName ? ad.decodeText() : '';
    if (tur === 'Indexed' || tur === 'Separation') return 1;
    if (tur === 'Lab') return 3;
    if (tur === 'DeviceN') {
      const adlar = ara(renk.size() > 1 ? renk.get(1) : undefined);
      return adlar instanceof PDFArray ? adlar.size() : 0;
    }
  }
  return 0;
}

/** The codec job of an image (or of its soft mask), or the reason it cannot have one. */
export function resimIsiKur(akis: PDFObject | undefined, maske: boolean, yeniEn: number, yeniBoy: number, ara: Ara): ResimIsi | string {
  if (!(akis instanceof PDFRawStream)) return 'bilinmeyen akış';
  const d = akis.dict;
  const filtreler = filtreAdlari(d);
  if (!filtreler || filtreler.length > 1) return 'sıkıştırma zinciri';
  const filtre = filtreler[0];
  if (filtre === 'JPXDecode') return 'JPEG 2000';
  if (filtre === 'JBIG2Decode' || filtre === 'CCITTFaxDecode') return '1 bit (faks/JBIG2)';
  if (filtre !== undefined && filtre !== 'FlateDecode' && filtre !== 'DCTDecode') return 'sıkıştırma ' + filtre;
  if (ara(d.get(PDFName.of('ImageMask'))) === PDFBool.True) return '1 bit maske';
  const bit = sozlukSayisi(d, 'BitsPerComponent', 8);
  if (bit === 16) return '16 bit';
  if (bit !== 8) return `${bit} bit`;
  if (d.has(PDFName.of('Mask'))) {
    const m = ara(d.get(PDFName.of('Mask')));
    if (!(m instanceof PDFStream) || ara(m.dict.get(PDFName.of('ImageMask'))) !== PDFBool.True) return 'maskeli (/Mask)';
  }
  for (const anahtar of ['Alternates', 'OPI', 'SMaskInData']) if (d.has(PDFName.of(anahtar))) return '/' + anahtar;
  let bilesen: number;
  if (maske) {
    const renk = d.get(PDFName.of('ColorSpace'));
    if (renk !== undefined && renkUzayiBilgisi(renk, ara) !== 1) return 'maske gri değil';
    if (d.has(PDFName.of('Matte'))) return 'maske (Matte)';
    bilesen = 1;
  } else {
    const bilgi = renkUzayiBilgisi(d.get(PDFName.of('ColorSpace')), ara);
    if (typeof bilgi === 'string') return bilgi;
    bilesen = bilgi;
  }
  const en = sozlukSayisi(d, 'Width', 0);
  const boy = sozlukSayisi(d, 'Height', 0);
  const is: ResimIsi = {
    tur: filtre === 'DCTDecode' ? 'dct' : filtre === 'FlateDecode' ? 'flate' : 'ham',
    veri: akis.contents,
    en,
    boy,
    bilesen,
    yeniEn,
    yeniBoy,
  };
  const p = cozmeParametreleri(d);
  if (is.tur === 'dct') is.renkDonusumu = sozlukSayisi(p, 'ColorTransform', -1);
  const ongorucu = sozlukSayisi(p, 'Predictor', 1);
  if (is.tur === 'flate' && ongorucu > 1)
    is.ongorucu = {
      predictor: ongorucu,
      colors: sozlukSayisi(p, 'Colors', 1),
      bpc: sozlukSayisi(p, 'BitsPerComponent', 8),
      columns: sozlukSayisi(p, 'Columns', 1),
    };
  return is;
}

interface Kuyruk {
  ref: PDFRef;
  akis: PDFRawStream;
  is: ResimIsi;
  maske?: { ref: PDFRef; akis: PDFRawStream; is: ResimIsi };
}

function yeniAkis(eski: PDFRawStream, s: { veri: Uint8Array; tur: 'dct' | 'flate'; ongorucu: boolean }, is: ResimIsi, doc: PDFDocument) {
  const sozluk = eski.dict.clone(doc.context);
  sozluk.set(PDFName.of('Width'), PDFNumber.of(is.yeniEn));
  sozluk.set(PDFName.of('Height'), PDFNumber.of(is.yeniBoy));
  sozluk.set(PDFName.of('Filter'), PDFName.of(s.tur === 'dct' ? 'DCTDecode' : 'FlateDecode'));
  sozluk.delete(PDFName.of('DecodeParms'));
  if (s.ongorucu)
    sozluk.set(
      PDFName.of('DecodeParms'),
      doc.context.obj({ Predictor: 15, Colors: is.bilesen, BitsPerComponent: 8, Columns: is.yeniEn }),
    );
  return PDFRawStream.of(sozluk, s.veri);
}

/**
 * Downsamples the images whose lowest placement is above 450 ppi to 350 ppi, when their use is
 * certain and the result is shorter. Returns the references of the streams rewritten or marked.
 */
export async function resimleriKucult(
  doc: PDFDocument,
  rapor: BoyutRaporu,
  kullanimlar: ResimKullanimlari,
  calistir: ResimIsleriniCalistir | undefined,
): Promise<Set<PDFRef>> {
  const ctx = doc.context;
  const ara: Ara = (d) => (d instanceof PDFRef ? ctx.lookup(d) : d);
  const degisen = new Set<PDFRef>();
  const nesneler = ctx.enumerateIndirectObjects();
  if (!nesneler.some(([, n]) => n instanceof PDFStream && ara(n.dict.get(PDFName.of('Subtype'))) === PDFName.of('Image')))
    return degisen;

  const anilma = new Map<PDFRef, number>();
  for (const [, n] of nesneler) referanslariGez(n, (r) => anilma.set(r, (anilma.get(r) ?? 0) + 1));

  // XObjects whose use is uncertain: listed in a dictionary that could not be followed, or forms
  // referenced from more places than the resources that list them, with what their resources list.
  const belirsiz = new Set<PDFRef>();
  const gezilenKaynak = new Set<PDFDict>();
  const kaynakBelirsiz = (kaynaklar: PDFDict) => {
    if (gezilenKaynak.has(kaynaklar)) return;
    gezilenKaynak.add(kaynaklar);
    const x = ara(kaynaklar.get(PDFName.of('XObject')));
    if (!(x instanceof PDFDict)) return;
    for (const [, v] of x.entries()) {
      if (!(v instanceof PDFRef)) continue;
      belirsiz.add(v);
      const f = ara(v);
      if (f instanceof PDFStream) {
        const r = ara(f.dict.get(PDFName.of('Resources')));
        if (r instanceof PDFDict) kaynakBelirsiz(r);
      }
    }
  };
  kullanimlar.kirli.forEach(kaynakBelirsiz);
  for (const [ref, n] of nesneler) {
    if (!(n instanceof PDFStream) || ara(n.dict.get(PDFName.of('Subtype'))) !== PDFName.of('Form')) continue;
    if ((anilma.get(ref) ?? 0) > (kullanimlar.sayilan.get(ref) ?? 0)) {
      belirsiz.add(ref);
      const r = ara(n.dict.get(PDFName.of('Resources')));
      if (r instanceof PDFDict) kaynakBelirsiz(r);
    }
  }

  const kuyruk: Kuyruk[] = [];
  for (const [ref, k] of kullanimlar.kullanim) {
    if (k.ppi <= RESIM_KUCULTME_ESIGI_PPI) continue;
    if (belirsiz.has(ref) || (anilma.get(ref) ?? 0) > (kullanimlar.sayilan.get(ref) ?? 0)) {
      atlananEkle(rapor, 'kullanımı okunamadı');
      continue;
    }
    const akis = ara(ref);
    if (!(akis instanceof PDFStream)) continue;
    const W = sozlukSayisi(akis.dict, 'Width', 0);
    const H = sozlukSayisi(akis.dict, 'Height', 0);
    const r = RESIM_HEDEF_PPI / k.ppi;
    const yeniEn = Math.max(1, Math.round(W * r));
    const yeniBoy = Math.max(1, Math.round(H * r));
    if (yeniEn >= W || yeniBoy >= H) continue;
    const is = resimIsiKur(akis, false, yeniEn, yeniBoy, ara);
    if (typeof is === 'string') {
      atlananEkle(rapor, is);
      continue;
    }
    if (W * H * is.bilesen > EN_BUYUK_ORNEK) {
      atlananEkle(rapor, 'çok büyük');
      continue;
    }
    let maske: Kuyruk['maske'];
    if (akis.dict.has(PDFName.of('SMask'))) {
      const mref = akis.dict.get(PDFName.of('SMask'));
      const m = ara(mref);
      if (!(mref instanceof PDFRef) || !(m instanceof PDFStream) || anilma.get(mref) !== 1) {
        atlananEkle(rapor, 'maske paylaşılıyor');
        continue;
      }
      const mW = sozlukSayisi(m.dict, 'Width', 0);
      const mH = sozlukSayisi(m.dict, 'Height', 0);
      const ayniBoy = mW === W && mH === H;
      const mis = resimIsiKur(
        m,
        true,
        ayniBoy ? yeniEn : Math.max(1, Math.round(mW * r)),
        ayniBoy ? yeniBoy : Math.max(1, Math.round(mH * r)),
        ara,
      );
      if (typeof mis === 'string') {
        atlananEkle(rapor, mis);
        continue;
      }
      maske = { ref: mref, akis: m as PDFRawStream, is: mis };
    }
    if (iskeletAkisiMi(akis) || (maske && iskeletAkisiMi(maske.akis))) {
      akis.dict.set(PDFName.of('VQKucult'), ctx.obj([yeniEn, yeniBoy, is.bilesen]));
      degisen.add(ref);
      if (maske) {
        maske.akis.dict.set(PDFName.of('VQKucult'), ctx.obj([maske.is.yeniEn, maske.is.yeniBoy, 1]));
        degisen.add(maske.ref);
      }
      continue;
    }
    kuyruk.push({ ref, akis: akis as PDFRawStream, is, maske });
  }
  if (kuyruk.length === 0 || !calistir) return degisen;

  const isler: ResimIsi[] = [];
  for (const k of kuyruk) {
    isler.push(k.is);
    if (k.maske) isler.push(k.maske.is);
  }
  const sonuclar = await calistir(isler);
  let i = 0;
  for (const k of kuyruk) {
    const s = sonuclar[i++];
    const ms = k.maske ? sonuclar[i++] : undefined;
    if (!s || 'hata' in s) {
      atlananEkle(rapor, s ? s.hata : 'resim işlenemedi');
      continue;
    }
    if (ms && 'hata' in ms) {
      atlananEkle(rapor, ms.hata);
      continue;
    }
    const eski = k.akis.contents.length + (k.maske ? k.maske.akis.contents.length : 0);
    const yeni = s.veri.length + (ms ? ms.veri.length : 0);
    if (yeni >= eski) continue;
    ctx.assign(k.ref, yeniAkis(k.akis, s, k.is, doc));
    degisen.add(k.ref);
    if (k.maske && ms) {
      ctx.assign(k.maske.ref, yeniAkis(k.maske.akis, ms, k.maske.is, doc));
      degisen.add(k.maske.ref);
    }
    rapor.kazanc += eski - yeni;
    rapor.kucultulen++;
  }
  return degisen;
}
