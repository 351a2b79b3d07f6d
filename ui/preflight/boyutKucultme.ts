// The size optimiser: the last step of an output's assembly. It drops what nothing reaches,
// prunes resources no content uses, merges identical streams, optionally gives transparent images
// 1-bit masks and downsamples images placed far above the press's need, and recompresses Flate
// streams, keeping a rewritten stream only when it is shorter. For a skeleton output the image
// passes write requests for the host into the placeholders instead.

import { PDFArray, PDFDict, PDFName, PDFNumber, PDFRawStream, PDFRef, PDFStream, type PDFDocument, type PDFObject } from 'pdf-lib';

import { ICERIK_AKISI_SINIRI, flateAc, flateSikistir, pngOngorucuUygula } from '../sources/sikistirma';
import {
  akisBoyutTahmini,
  baytlarAyni,
  erisilebilirNesneler,
  filtreAdlari,
  fnv1a32,
  hamAkisIcerigi,
  iskeletAkisiMi,
  kanonikMetin,
  referanslariDegistir,
  sozlukSayisi,
} from '../skeleton/pdfNesneleri';
import { acikMaskeleriUygula } from './acikMaskeDonusumu';
import { bosBoyutRaporu, type BoyutRaporu } from './boyutRaporu';
import { KAYNAK_TURLERI, type IcerikKaynaklari, type KaynakTuru } from './kaynakTaramasi';
import { resimleriKucult, sikistirmaBileseni, type ResimIsleriniCalistir } from './resimKucultme';
import { TaramaOnbellegi, resimKullanimlariniOlc, type ResimKullanimlari } from './resimKullanimi';

export const EN_KISA_SIKISTIRILAN = 64;
export const BIRLESTIRME_TURU = 6;

export interface BoyutSecenekleri {
  kucult?: boolean;
  saydamUyum?: boolean;
  /** The page image codec's batch runner; without it images are not downsampled on the page. */
  resimIsleriniCalistir?: ResimIsleriniCalistir;
}

type Ara = (d: PDFObject | undefined) => PDFObject | undefined;

function araci(doc: PDFDocument): Ara {
  return (d) => (d instanceof PDFRef ? doc.context.lookup(d) : d);
}

/** Deletes every object the trailer does not reach. */
export function erisilemeyenleriAt(doc: PDFDocument, rapor: BoyutRaporu): void {
  const ctx = doc.context;
  const erisilen = erisilebilirNesneler(ctx);
  for (const [ref, nesne] of ctx.enumerateIndirectObjects()) {
    if (erisilen.has(ref)) continue;
    ctx.delete(ref);
    rapor.erisilemeyen++;
    if (nesne instanceof PDFStream) rapor.kazanc += akisBoyutTahmini(nesne);
  }
}

type Kullanici = { tur: 'form' | 'desen' | 'sayfa' | 'type3' | 'bilinmeyen'; nesne: PDFObject };

/** Removes resource entries that no user of the resources dictionary names. */
export function kullanilmayanKaynaklariAt(doc: PDFDocument, rapor: BoyutRaporu, onbellek = new TaramaOnbellegi()): void {
  const ctx = doc.context;
  const ara = araci(doc);
  const kullanicilar = new Map<PDFDict, Kullanici[]>();
  const ekle = (kaynaklar: PDFObject | undefined, k: Kullanici) => {
    const r = ara(kaynaklar);
    if (!(r instanceof PDFDict)) return;
    const l = kullanicilar.get(r) ?? [];
    l.push(k);
    kullanicilar.set(r, l);
  };
  const R = PDFName.of('Resources');
  for (const [, nesne] of ctx.enumerateIndirectObjects()) {
    const ust = nesne instanceof PDFStream ? nesne.dict : nesne;
    if (ust instanceof PDFDict && ust.has(R)) {
      let tur: Kullanici['tur'] = 'bilinmeyen';
      if (nesne instanceof PDFStream) {
        if (ara(ust.get(PDFName.of('Subtype'))) === PDFName.of('Form')) tur = 'form';
        else if ((ara(ust.get(PDFName.of('PatternType'))) as PDFNumber | undefined)?.asNumber?.() === 1) tur = 'desen';
      } else if (ara(ust.get(PDFName.of('Type'))) === PDFName.of('Page')) tur = 'sayfa';
      else if (ara(ust.get(PDFName.of('Subtype'))) === PDFName.of('Type3')) tur = 'type3';
      ekle(ust.get(R), { tur, nesne });
    }
    // A /Resources inside a direct object of this one has a user nobody can name.
    const yigin: PDFObject[] = [];
    const gorulen = new Set<PDFObject>();
    const cocuklar = (d: PDFObject) => {
      const k = d instanceof PDFStream ? d.dict : d;
      if (k instanceof PDFDict) for (const [a, v] of k.entries()) if (!(k === ust && a === R)) yigin.push(v);
      if (k instanceof PDFArray) for (let i = 0; i < k.size(); i++) yigin.push(k.get(i));
    };
    cocuklar(nesne);
    while (yigin.length > 0) {
      const d = yigin.pop() as PDFObject;
      if (d instanceof PDFRef || gorulen.has(d)) continue;
      gorulen.add(d);
      if (d instanceof PDFDict && d.has(R)) ekle(d.get(R), { tur: 'bilinmeyen', nesne: d });
      cocuklar(d);
    }
  }

  const taramaBirlestir = (hedef: Record<KaynakTuru, Set<PDFName>>, t: IcerikKaynaklari) => {
    for (const tur of KAYNAK_TURLERI) for (const ad of t.adlar[tur]) hedef[tur].add(PDFName.of(ad));
  };

  for (const [kaynaklar, liste] of kullanicilar) {
    if (liste.every((k) => k.tur === 'sayfa') || liste.some((k) => k.tur === 'bilinmeyen')) continue;
    const kullanilan = Object.fromEntries(KAYNAK_TURLERI.map((t) => [t, new Set<PDFName>()])) as Record<KaynakTuru, Set<PDFName>>;
    let dokunma = false;
    for (const k of liste) {
      let taramalar: (IcerikKaynaklari | null)[] = [];
      if (k.tur === 'form' || k.tur === 'desen') taramalar = [onbellek.akis(k.nesne as PDFStream)];
      else if (k.tur === 'sayfa') taramalar = [onbellek.sayfa((k.nesne as PDFDict).get(PDFName.of('Contents')), ara)];
      else {
        const cp = ara((k.nesne as PDFDict).get(PDFName.of('CharProcs')));
        if (cp instanceof PDFDict)
          for (const [, v] of cp.entries()) {
            const s = ara(v);
            taramalar.push(s instanceof PDFStream ? onbellek.akis(s) : null);
          }
      }
      for (const t of taramalar) {
        if (!t || t.belirsiz) dokunma = true;
        else taramaBirlestir(kullanilan, t);
      }
      if (dokunma) break;
    }
    if (dokunma) continue;
    // Forms, tiling patterns and Type 3 fonts without their own resources draw from this one.
    const islenen = new Set<PDFObject>();
    for (let degisti = true; degisti && !dokunma; ) {
      degisti = false;
      for (const tur of ['XObject', 'Pattern', 'Font'] as const) {
        const grup = ara(kaynaklar.get(PDFName.of(tur)));
        if (!(grup instanceof PDFDict)) continue;
        for (const ad of kullanilan[tur]) {
          const n = ara(grup.get(ad));
          if (n === undefined || islenen.has(n)) continue;
          const d = n instanceof PDFStream ? n.dict : n;
          if (!(d instanceof PDFDict) || d.has(R)) continue;
          islenen.add(n);
          if (tur === 'Font') {
            if (ara(d.get(PDFName.of('Subtype'))) === PDFName.of('Type3')) dokunma = true;
            continue;
          }
          const cizer =
            ara(d.get(PDFName.of('Subtype'))) === PDFName.of('Form') ||
            (ara(d.get(PDFName.of('PatternType'))) as PDFNumber | undefined)?.asNumber?.() === 1;
          if (!cizer || !(n instanceof PDFStream)) continue;
          const t = onbellek.akis(n);
          if (!t || t.belirsiz) {
            dokunma = true;
            break;
          }
          taramaBirlestir(kullanilan, t);
          degisti = true;
        }
      }
    }
    if (dokunma) continue;
    const aygit = new Set(['DeviceGray', 'DeviceRGB', 'DeviceCMYK', 'Pattern']);
    const renkEkle = (d: PDFObject | undefined) => {
      const r = ara(d);
      const adlar = r instanceof PDFArray ? Array.from({ length: r.size() }, (_, i) => ara(r.get(i))) : [r];
      for (const a of adlar) if (a instanceof PDFName && !aygit.has(a.decodeText())) kullanilan.ColorSpace.add(a);
    };
    for (const tur of ['XObject', 'Shading', 'Pattern'] as const) {
      const grup = ara(kaynaklar.get(PDFName.of(tur)));
      if (!(grup instanceof PDFDict)) continue;
      for (const ad of kullanilan[tur]) {
        const n = ara(grup.get(ad));
        const d = n instanceof PDFStream ? n.dict : n;
        if (!(d instanceof PDFDict)) continue;
        renkEkle(d.get(PDFName.of('ColorSpace')));
        const sh = ara(d.get(PDFName.of('Shading')));
        const shd = sh instanceof PDFStream ? sh.dict : sh;
        if (shd instanceof PDFDict) renkEkle(shd.get(PDFName.of('ColorSpace')));
      }
    }
    for (const v of ['DefaultGray', 'DefaultRGB', 'DefaultCMYK']) kullanilan.ColorSpace.add(PDFName.of(v));
    for (const tur of KAYNAK_TURLERI) {
      const anahtar = PDFName.of(tur);
      const grup = ara(kaynaklar.get(anahtar));
      if (!(grup instanceof PDFDict)) continue;
      const kalan = ctx.obj({}) as PDFDict;
      let atilan = 0;
      for (const [ad, deger] of grup.entries()) {
        if (kullanilan[tur].has(ad)) kalan.set(ad, deger);
        else atilan++;
      }
      if (atilan === 0) continue;
      rapor.kullanilmayanKaynak += atilan;
      if (kalan.entries().length === 0) kaynaklar.delete(anahtar);
      else kaynaklar.set(anahtar, kalan);
    }
  }
}

/** Maps every stream equal to an earlier one (dictionary and stored bytes) onto it. */
export function ayniAkislariBirlestir(doc: PDFDocument, rapor: BoyutRaporu): void {
  const ctx = doc.context;
  const ara = araci(doc);
  const maskeler = new Set<PDFRef>();
  for (const [, n] of ctx.enumerateIndirectObjects()) {
    if (!(n instanceof PDFStream)) continue;
    for (const a of ['SMask', 'Mask']) {
      const v = n.dict.get(PDFName.of(a));
      if (v instanceof PDFRef) maskeler.add(v);
    }
  }
  const resimGruplari = new Map<PDFRef, Set<PDFRef>>();
  // A stream built in the document encodes its contents at every ask: once per pass is enough.
  const baytlar = new Map<PDFStream, Uint8Array>();
  const ham = (n: PDFStream) => {
    let v = baytlar.get(n);
    if (!v) baytlar.set(n, (v = hamAkisIcerigi(n)));
    return v;
  };
  for (let tur = 0; tur < BIRLESTIRME_TURU; tur++) {
    const kovalar = new Map<string, [PDFRef, PDFStream][]>();
    for (const [ref, n] of ctx.enumerateIndirectObjects()) {
      if (!(n instanceof PDFStream)) continue;
      const anahtar = `${ham(n).length}|${kanonikMetin(n.dict, ctx)}`;
      const k = kovalar.get(anahtar) ?? [];
      k.push([ref, n]);
      kovalar.set(anahtar, k);
    }
    const harita = new Map<PDFRef, PDFRef>();
    for (const kova of kovalar.values()) {
      if (kova.length < 2) continue;
      const tutulan: { ref: PDFRef; veri: Uint8Array; ozet: number }[] = [];
      for (const [ref, n] of kova) {
        const veri = ham(n);
        const ozet = fnv1a32(veri);
        const ikiz = tutulan.find((t) => t.ozet === ozet && baytlarAyni(t.veri, veri));
        if (!ikiz) {
          tutulan.push({ ref, veri, ozet });
          continue;
        }
        harita.set(ref, ikiz.ref);
        rapor.kazanc += akisBoyutTahmini(n);
        const resim = ara(n.dict.get(PDFName.of('Subtype'))) === PDFName.of('Image') && !maskeler.has(ref);
        if (resim) {
          const grup = resimGruplari.get(ikiz.ref) ?? new Set([ikiz.ref]);
          grup.add(ref);
          for (const r of resimGruplari.get(ref) ?? []) grup.add(r);
          resimGruplari.delete(ref);
          resimGruplari.set(ikiz.ref, grup);
        } else rapor.ayniAkis++;
      }
    }
    if (harita.size === 0) break;
    referanslariDegistir(ctx, harita);
    for (const ref of harita.keys()) ctx.delete(ref);
  }
  for (const grup of resimGruplari.values()) {
    rapor.ayniResim += grup.size;
    rapor.ayniGrup++;
  }
}

/** Recompresses Flate streams at level 9, with PNG prediction for 8-bit images when shorter. */
export function flateAkislariniYenidenSikistir(doc: PDFDocument, rapor: BoyutRaporu, haric: Set<PDFRef>): void {
  const ctx = doc.context;
  const ara = araci(doc);
  for (const [ref, n] of ctx.enumerateIndirectObjects()) {
    if (haric.has(ref) || !(n instanceof PDFRawStream)) continue;
    const filtreler = filtreAdlari(n.dict);
    if (!filtreler || filtreler.length !== 1 || filtreler[0] !== 'FlateDecode') continue;
    const resim = ara(n.dict.get(PDFName.of('Subtype'))) === PDFName.of('Image');
    const ongorulebilir =
      resim && !n.dict.has(PDFName.of('DecodeParms')) && sozlukSayisi(n.dict, 'BitsPerComponent', 8) === 8;
    const bilesen = ongorulebilir ? sikistirmaBileseni(n, ara) : 0;
    if (iskeletAkisiMi(n)) {
      n.dict.set(PDFName.of('VQSikistir'), PDFNumber.of(bilesen));
      continue;
    }
    if (n.contents.length < EN_KISA_SIKISTIRILAN) continue;
    const acik = flateAc(n.contents, ICERIK_AKISI_SINIRI);
    if (!acik) continue;
    let yeni: Uint8Array | undefined;
    let parametre: PDFDict | undefined;
    const g = sozlukSayisi(n.dict, 'Width', 0);
    const h = sozlukSayisi(n.dict, 'Height', 0);
    if (bilesen > 0 && g > 0 && h > 0 && acik.length === g * h * bilesen) {
      const aday = flateSikistir(pngOngorucuUygula(acik, g * bilesen, bilesen));
      if (aday.length < n.contents.length) {
        yeni = aday;
        parametre = ctx.obj({ Predictor: 15, Colors: bilesen, BitsPerComponent: 8, Columns: g }) as PDFDict;
      }
    }
    if (!yeni) {
      const aday = flateSikistir(acik);
      if (aday.length < n.contents.length) yeni = aday;
    }
    if (!yeni) continue;
    const sozluk = n.dict.clone(ctx);
    if (parametre) sozluk.set(PDFName.of('DecodeParms'), parametre);
    ctx.assign(ref, PDFRawStream.of(sozluk, yeni));
    rapor.kazanc += n.contents.length - yeni.length;
    rapor.yenidenSikistirilan++;
  }
}

/** Runs every pass over the output document and returns its size report. */
export async function dosyaBoyutunuKucult(doc: PDFDocument, secenekler: BoyutSecenekleri = {}): Promise<BoyutRaporu> {
  const bas = performance.now();
  const rapor = bosBoyutRaporu();
  await doc.flush();
  const onbellek = new TaramaOnbellegi();
  erisilemeyenleriAt(doc, rapor);
  kullanilmayanKaynaklariAt(doc, rapor, onbellek);
  erisilemeyenleriAt(doc, rapor);
  ayniAkislariBirlestir(doc, rapor);

  let kullanim: ResimKullanimlari | undefined;
  let olcumHatasi: unknown;
  const olc = (): ResimKullanimlari => {
    if (olcumHatasi !== undefined) throw olcumHatasi;
    if (!kullanim) {
      try {
        kullanim = resimKullanimlariniOlc(doc, onbellek);
      } catch (e) {
        olcumHatasi = e ?? new Error('Resim kullanımı ölçülemedi.');
        throw olcumHatasi;
      }
    }
    return kullanim;
  };

  const haric = new Set<PDFRef>();
  if (secenekler.saydamUyum) {
    let yerlesim: ((r: PDFRef) => { genPt: number; yukPt: number } | undefined) | undefined;
    try {
      const k = olc();
      yerlesim = (r) => k.kullanim.get(r);
    } catch {
      // Without placements the conversion assumes 300 ppi.
      yerlesim = () => undefined;
    }
    try {
      const s = acikMaskeleriUygula(doc, { yerlesim });
      rapor.saydam = { uyarlanan: s.uyarlanan, atlanan: s.atlanan };
      for (const m of s.maskeler) haric.add(m);
    } catch (e) {
      rapor.saydam = { uyarlanan: 0, atlanan: 0, hata: e instanceof Error ? e.message : String(e) };
    }
  }
  if (secenekler.kucult) {
    const degisen = await resimleriKucult(doc, rapor, olc(), secenekler.resimIsleriniCalistir);
    for (const r of degisen) haric.add(r);
  }
  flateAkislariniYenidenSikistir(doc, rapor, haric);
  erisilemeyenleriAt(doc, rapor);
  rapor.sure = Math.round(performance.now() - bas);
  return rapor;
}
