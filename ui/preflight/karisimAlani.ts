// The blend space of transparency: CMYK artwork blended in an RGB transparency group, or in no
// declared group at all (the RIP chooses), prints a visible tone step on flattening RIPs. The scan
// finds such pages; the fix declares DeviceCMYK as the blend space of the transparent pages and of
// the RGB form groups on them.

import { PDFArray, PDFDict, PDFName, PDFStream, type PDFDocument, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import { iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import { ad, araci, ilkKonumlar, kisaSayfaListesi, sayfaIcerigi, sayfaKaynaklari, sayiOf, tr, type Ara, type TaramaSecenekleri } from './denetimOrtak';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import { adOgesiMi, icerikKomutlari } from './icerikKomutlari';
import { SaydamlikTarayici, saydamlikTara, taramaDurdurulduHatasi, type SaydamlikRaporu } from './saydamlikTaramasi';

export type GrupAilesi = 'rgb' | 'cmyk' | 'gri' | 'diger' | 'yok';

export interface KarisimSayfasi {
  sayfa: number;
  sayfaGrubu: GrupAilesi;
  rgbGrup: number;
  cmyk: boolean;
}

export interface KarisimRaporu {
  sayfalar: KarisimSayfasi[];
  rgbKarisim: number[];
  tanimsiz: number[];
}

const XOBJE_DERINLIGI = 12;

/** The blend-space family of a colour space object. */
export function grupAilesi(o: PDFObject | undefined, ara: Ara, derinlik = 0): Exclude<GrupAilesi, 'yok'> {
  const cs = ara(o);
  if (derinlik > 4) return 'diger';
  if (cs instanceof PDFName) {
    const a = cs.decodeText();
    if (a === 'DeviceRGB' || a === 'RGB' || a === 'CalRGB') return 'rgb';
    if (a === 'DeviceCMYK' || a === 'CMYK') return 'cmyk';
    if (a === 'DeviceGray' || a === 'G' || a === 'CalGray') return 'gri';
    return 'diger';
  }
  if (cs instanceof PDFArray && cs.size() > 0) {
    const t = ara(cs.get(0));
    const a = t instanceof PDFName ? t.decodeText() : '';
    if (a === 'CalRGB') return 'rgb';
    if (a === 'CalGray') return 'gri';
    if (a === 'ICCBased') {
      const s = ara(cs.get(1));
      const n = s instanceof PDFStream ? sayiOf(ara(s.dict.get(ad('N')))) : undefined;
      return n === 3 ? 'rgb' : n === 4 ? 'cmyk' : n === 1 ? 'gri' : 'diger';
    }
    if (a === 'Separation' || a === 'DeviceN') return 'cmyk';
    if (a === 'Indexed' || a === 'I') return grupAilesi(cs.get(1), ara, derinlik + 1);
  }
  return 'diger';
}

/** The transparency group of a page or form (its /Group when /S is /Transparency). */
function saydamlikGrubu(d: PDFDict, ara: Ara): PDFDict | undefined {
  const g = ara(d.get(ad('Group')));
  return g instanceof PDFDict && ara(g.get(ad('S'))) === ad('Transparency') ? g : undefined;
}

/** The "G" streams of every soft mask in the document: masks, not painted content. */
function maskeGruplari(doc: PDFDocument, ara: Ara): Set<PDFStream> {
  const sonuc = new Set<PDFStream>();
  const maske = (o: PDFObject | undefined) => {
    const d = ara(o);
    if (!(d instanceof PDFDict)) return;
    const sm = ara(d.get(ad('SMask')));
    if (sm instanceof PDFDict && !(sm instanceof PDFStream)) {
      const g = ara(sm.get(ad('G')));
      if (g instanceof PDFStream) sonuc.add(g);
    }
  };
  const gsGrubu = (o: PDFObject | undefined) => {
    const d = ara(o);
    if (d instanceof PDFDict) for (const [, v] of d.entries()) maske(v);
  };
  for (const [, nesne] of doc.context.enumerateIndirectObjects()) {
    const d = nesne instanceof PDFStream ? nesne.dict : nesne instanceof PDFDict ? nesne : undefined;
    if (!d) continue;
    maske(d);
    gsGrubu(d.get(ad('ExtGState')));
    const r = ara(d.get(ad('Resources')));
    if (r instanceof PDFDict) gsGrubu(r.get(ad('ExtGState')));
  }
  return sonuc;
}

interface SayfaBulgusu {
  cmyk: boolean;
  rgbGruplar: PDFStream[];
}

/** Walks what a page paints: CMYK colour operators, CMYK images, and RGB form groups. */
function sayfayiGez(leaf: PDFPageLeaf, ara: Ara, maskeler: Set<PDFStream>): SayfaBulgusu {
  const bulgu: SayfaBulgusu = { cmyk: false, rgbGruplar: [] };
  const gorulen = new Set<PDFStream>();
  const uzayCmyk = (adi: string, kaynaklar: PDFDict | undefined) => {
    if (adi === 'DeviceCMYK' || adi === 'CMYK') return true;
    const grup = ara(kaynaklar?.get(ad('ColorSpace')));
    const u = grup instanceof PDFDict ? grup.get(ad(adi)) : undefined;
    return u !== undefined && grupAilesi(u, ara) === 'cmyk';
  };
  const icerikAra = (veri: Uint8Array | undefined, kaynaklar: PDFDict | undefined) => {
    if (bulgu.cmyk || !veri) return;
    for (const k of icerikKomutlari(veri)) {
      if (k.op === 'k' || k.op === 'K') {
        bulgu.cmyk = true;
        return;
      }
      if (k.op === 'cs' || k.op === 'CS') {
        const n = k.args[k.args.length - 1];
        if (adOgesiMi(n) && uzayCmyk(n.ad, kaynaklar)) {
          bulgu.cmyk = true;
          return;
        }
      }
    }
  };
  const xobjeler = (kaynaklar: PDFDict | undefined, derinlik: number) => {
    if (derinlik > XOBJE_DERINLIGI) return;
    const grup = ara(kaynaklar?.get(ad('XObject')));
    if (!(grup instanceof PDFDict)) return;
    for (const [, v] of grup.entries()) {
      const x = ara(v);
      if (!(x instanceof PDFStream) || gorulen.has(x)) continue;
      gorulen.add(x);
      const tur = ara(x.dict.get(ad('Subtype')));
      if (tur === ad('Image')) {
        if (grupAilesi(x.dict.get(ad('ColorSpace')), ara) === 'cmyk') bulgu.cmyk = true;
      } else if (tur === ad('Form') && !maskeler.has(x)) {
        const g = saydamlikGrubu(x.dict, ara);
        if (g && grupAilesi(g.get(ad('CS')), ara) === 'rgb') bulgu.rgbGruplar.push(x);
        const r = ara(x.dict.get(ad('Resources')));
        const kendi = r instanceof PDFDict ? r : undefined;
        if (!iskeletAkisiMi(x)) icerikAra(akisiCoz(x), kendi);
        xobjeler(kendi, derinlik + 1);
      }
    }
  };
  const kaynaklar = sayfaKaynaklari(leaf);
  icerikAra(sayfaIcerigi(leaf, ara), kaynaklar);
  xobjeler(kaynaklar, 0);
  return bulgu;
}

/** The blend space of every transparent page; without a transparency report it scans for one. */
export async function karisimAlaniTara(
  doc: PDFDocument,
  saydamlik?: SaydamlikRaporu | null,
  secenekler: TaramaSecenekleri = {},
): Promise<KarisimRaporu> {
  const rapor = saydamlik ?? (await saydamlikTara(doc, secenekler));
  const ara = araci(doc.context);
  const maskeler = maskeGruplari(doc, ara);
  const sayfalar = doc.getPages();
  const sonuc: KarisimRaporu = { sayfalar: [], rgbKarisim: [], tanimsiz: [] };
  const { dilim = 12, signal, birak } = secenekler;
  let son = performance.now();
  for (const s of rapor.sayfalar) {
    if (signal?.aborted) throw taramaDurdurulduHatasi();
    const sayfa = sayfalar[s.sayfa - 1];
    if (!sayfa) continue;
    const g = saydamlikGrubu(sayfa.node, ara);
    const sayfaGrubu: GrupAilesi = g ? grupAilesi(g.get(ad('CS')), ara) : 'yok';
    const b = sayfayiGez(sayfa.node, ara, maskeler);
    sonuc.sayfalar.push({ sayfa: s.sayfa, sayfaGrubu, rgbGrup: b.rgbGruplar.length, cmyk: b.cmyk });
    if (b.cmyk) {
      if (sayfaGrubu === 'rgb' || b.rgbGruplar.length > 0) sonuc.rgbKarisim.push(s.sayfa);
      else if (sayfaGrubu === 'yok') sonuc.tanimsiz.push(s.sayfa);
    }
    if (birak && performance.now() - son >= dilim) {
      await birak();
      son = performance.now();
    }
  }
  return sonuc;
}

/** Declares DeviceCMYK as the blend space of the transparent pages and their RGB form groups. */
export function karisimiCmykSabitle(doc: PDFDocument): { sayfa: number; grup: number } {
  const tarayici = new SaydamlikTarayici(doc);
  const ara = araci(doc.context);
  const maskeler = maskeGruplari(doc, ara);
  const sonuc = { sayfa: 0, grup: 0 };
  const degisen = new Set<PDFStream>();
  for (const s of doc.getPages()) {
    let saydam = false;
    try {
      const r = tarayici.sayfa(s.node);
      saydam = r.resim > 0 || r.efekt > 0;
    } catch {
      saydam = false;
    }
    if (!saydam) continue;
    const g = saydamlikGrubu(s.node, ara);
    const aile: GrupAilesi = g ? grupAilesi(g.get(ad('CS')), ara) : 'yok';
    if (aile !== 'rgb' && aile !== 'yok') continue;
    if (g) {
      const kopya = g.clone();
      kopya.set(ad('CS'), ad('DeviceCMYK'));
      s.node.set(ad('Group'), kopya);
    } else s.node.set(ad('Group'), doc.context.obj({ Type: 'Group', S: 'Transparency', CS: 'DeviceCMYK' }));
    sonuc.sayfa++;
    for (const f of sayfayiGez(s.node, ara, maskeler).rgbGruplar) {
      if (degisen.has(f)) continue;
      degisen.add(f);
      const fg = saydamlikGrubu(f.dict, ara);
      if (!fg) continue;
      const kopya = fg.clone();
      kopya.set(ad('CS'), ad('DeviceCMYK'));
      f.dict.set(ad('Group'), kopya);
      sonuc.grup++;
    }
  }
  return sonuc;
}

export function karisimRaporunuSirayaUyarla(rapor: KarisimRaporu, sira: readonly (number | null | undefined)[]): KarisimRaporu {
  const ilk = ilkKonumlar(sira);
  const yeni = (l: number[]) => l.filter((s) => ilk.has(s)).map((s) => ilk.get(s) as number).sort((a, b) => a - b);
  return {
    sayfalar: rapor.sayfalar
      .filter((s) => ilk.has(s.sayfa))
      .map((s) => ({ ...s, sayfa: ilk.get(s.sayfa) as number }))
      .sort((a, b) => a.sayfa - b.sayfa),
    rgbKarisim: [...new Set(yeni(rapor.rgbKarisim))],
    tanimsiz: [...new Set(yeni(rapor.tanimsiz))],
  };
}

export function karisimSorunuVar(rapor: KarisimRaporu): boolean {
  return rapor.rgbKarisim.length > 0 || rapor.tanimsiz.length > 0;
}

export function karisimAlaniMetni(rapor: KarisimRaporu): string {
  const parcalar: string[] = [];
  if (rapor.rgbKarisim.length > 0)
    parcalar.push(`${tr(rapor.rgbKarisim.length)} sayfada saydamlık RGB’de karışıyor (sayfa ${kisaSayfaListesi(rapor.rgbKarisim)}).`);
  if (rapor.tanimsiz.length > 0)
    parcalar.push(
      `${tr(rapor.tanimsiz.length)} sayfada saydamlığın karışım alanı belirtilmemiş, RIP seçiyor (sayfa ${kisaSayfaListesi(rapor.tanimsiz)}).`,
    );
  return parcalar.join(' ');
}
