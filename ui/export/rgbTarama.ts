// The RGB scan the export dialog warns with: RGB images and RGB colour operators per page, and how
// many of them are device RGB (which a RIP converts with its own settings). Content streams are
// decoded with the cap of one content stream, so a hostile stream cannot take the page's memory.

import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRef, PDFStream, type PDFObject } from 'pdf-lib';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';

export interface RgbTaramasi {
  gorsel: number;
  renkKomutu: number;
  sayfalar: number[];
  cihaz: number;
  /** Content streams that could not be read (unknown filter, damaged, over the cap). */
  okunamayan: number;
}

// A stream that reaches the cap counts as unread: its end was never seen.
function icerikCoz(akis: PDFStream, sinir: number): Uint8Array | undefined {
  const c = akisiCoz(akis, sinir);
  return c && c.length < sinir ? c : undefined;
}

function latin1(b: Uint8Array): string {
  let s = '';
  const PARCA = 8192;
  for (let i = 0; i < b.length; i += PARCA) s += String.fromCharCode(...b.subarray(i, i + PARCA));
  return s;
}

function coz(belge: PDFDocument, o: PDFObject | undefined): PDFObject | undefined {
  return o instanceof PDFRef ? belge.context.lookup(o) : o;
}

/** Whether a colour space is RGB (device only: DeviceRGB or Indexed over it). */
export function rgbRenkUzayiMi(belge: PDFDocument, uzay: PDFObject | undefined, yalnizCihaz = false, derinlik = 0): boolean {
  const u = coz(belge, uzay);
  if (derinlik > 4 || u === undefined) return false;
  if (u instanceof PDFName) return u === PDFName.of('DeviceRGB') || (!yalnizCihaz && u === PDFName.of('CalRGB'));
  if (!(u instanceof PDFArray) || u.size() === 0) return false;
  const tur = coz(belge, u.get(0));
  if (tur === PDFName.of('Indexed')) return rgbRenkUzayiMi(belge, u.get(1), yalnizCihaz, derinlik + 1);
  if (yalnizCihaz) return false;
  if (tur === PDFName.of('CalRGB')) return true;
  if (tur === PDFName.of('ICCBased')) {
    const akis = coz(belge, u.get(1));
    const n = akis instanceof PDFStream ? coz(belge, akis.dict.get(PDFName.of('N'))) : undefined;
    return n instanceof PDFNumber && n.asNumber() === 3;
  }
  return false;
}

function kacis(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

const SAYI = String.raw`[+-]?(?:\d+\.?\d*|\.\d+)`;
const RG = new RegExp(String.raw`(?:^|[\s\]\)>])${SAYI}\s+${SAYI}\s+${SAYI}\s+(?:rg|RG)(?=[\s\[\(<\/]|$)`, 'g');
const CIHAZ_CS = /\/DeviceRGB\s+(?:cs|CS)(?=[\s[(</]|$)/g;

function say(metin: string, re: RegExp): number {
  re.lastIndex = 0;
  let n = 0;
  while (re.exec(metin)) n++;
  return n;
}

/** Counts RGB use in every page, form and image of the document. */
export function rgbKullaniminiTara(belge: PDFDocument, sinir = ICERIK_AKISI_SINIRI): RgbTaramasi {
  const sonuc: RgbTaramasi = { gorsel: 0, renkKomutu: 0, sayfalar: [], cihaz: 0, okunamayan: 0 };
  const gorulen = new Set<PDFObject>();

  const tara = (kaynaklar: PDFDict | undefined, akislar: PDFStream[], derinlik: number): boolean => {
    let bulundu = false;
    const A: string[] = [];
    const D: string[] = [];
    const uzaylar = kaynaklar ? coz(belge, kaynaklar.get(PDFName.of('ColorSpace'))) : undefined;
    if (uzaylar instanceof PDFDict) {
      for (const [ad, deger] of uzaylar.entries()) {
        if (rgbRenkUzayiMi(belge, deger)) A.push(ad.decodeText());
        if (rgbRenkUzayiMi(belge, deger, true)) D.push(ad.decodeText());
      }
    }
    for (const akis of akislar) {
      const veri = icerikCoz(akis, sinir);
      if (!veri) {
        sonuc.okunamayan++;
        continue;
      }
      const metin = latin1(veri);
      const c1 = say(metin, RG) + say(metin, CIHAZ_CS);
      let c2 = 0;
      let d = 0;
      for (const adi of A) {
        const n = say(metin, new RegExp(`/${kacis(adi)}\\s+(?:cs|CS)(?=[\\s\\[(<\\/]|$)`, 'g'));
        c2 += n;
        if (D.includes(adi)) d += n;
      }
      if (c1 + c2 > 0) {
        sonuc.renkKomutu += c1 + c2;
        sonuc.cihaz += c1 + d;
        bulundu = true;
      }
    }
    const xler = kaynaklar ? coz(belge, kaynaklar.get(PDFName.of('XObject'))) : undefined;
    if (xler instanceof PDFDict && derinlik < 16) {
      for (const [, deger] of xler.entries()) {
        const x = coz(belge, deger);
        if (!(x instanceof PDFStream) || gorulen.has(x)) continue;
        gorulen.add(x);
        const tur = x.dict.get(PDFName.of('Subtype'));
        if (tur === PDFName.of('Image')) {
          const uzay = x.dict.get(PDFName.of('ColorSpace'));
          if (rgbRenkUzayiMi(belge, uzay)) {
            sonuc.gorsel++;
            if (rgbRenkUzayiMi(belge, uzay, true)) sonuc.cihaz++;
            bulundu = true;
          }
        } else if (tur === PDFName.of('Form')) {
          const r = coz(belge, x.dict.get(PDFName.of('Resources')));
          if (tara(r instanceof PDFDict ? r : undefined, [x], derinlik + 1)) bulundu = true;
        }
      }
    }
    return bulundu;
  };

  belge.getPages().forEach((sayfa, i) => {
    const r = sayfa.node.Resources();
    const icerik = coz(belge, sayfa.node.get(PDFName.of('Contents')));
    const akislar: PDFStream[] = [];
    if (icerik instanceof PDFStream) akislar.push(icerik);
    else if (icerik instanceof PDFArray) {
      for (let k = 0; k < icerik.size(); k++) {
        const a = coz(belge, icerik.get(k));
        if (a instanceof PDFStream) akislar.push(a);
      }
    }
    if (tara(r, akislar, 0)) sonuc.sayfalar.push(i + 1);
  });
  return sonuc;
}
