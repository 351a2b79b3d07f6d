// The image inventory of a customer PDF: the effective resolution of every placement, 1-bit,
// JPEG 2000 and 16-bit images, and images whose data lie outside the file. The light resource
// scanner finds the draws; each form is scanned once and every page has a work budget, so a
// form drawn twice by the next one twenty levels deep costs a counted page, not a hang.

import { PDFArray, PDFBool, PDFDict, PDFHexString, PDFName, PDFRef, PDFStream, PDFString, type PDFDocument, type PDFObject } from 'pdf-lib';

import { akisiCoz, filtreAdlari } from '../skeleton/pdfNesneleri';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { icerikAkislariniBirlestir } from './baytSiniflari';
import {
  ad,
  araci,
  icerikAkislari,
  ilkKonumlar,
  sayfaKaynaklari,
  sayfaListesiMetni,
  sayfalariGez,
  sayiDizisi,
  sayiOf,
  sozlukGirdisi,
  tr,
  type Ara,
  type TaramaSecenekleri,
} from './denetimOrtak';
import { icerikKaynaklariniTara, type IcerikKaynaklari } from './kaynakTaramasi';
import { BIRIM_MATRIS, donusumuBirlestir, kutuDonustur, type Kutu, type Matris } from './matris';

export const cozunurlukEsikleri = {
  renkli: { uyari: 150, belirgin: 100 },
  birBit: { uyari: 300, belirgin: 150 },
} as const;

const TOL = 1e-6;
export const RESIM_FORM_DERINLIGI = 24;
/** XObject draws one page may follow beyond its own content's draws. */
export const RESIM_IS_BUTCESI = 200_000;

export interface ResimKullanimi {
  sayfa: number;
  ppi: number;
  ppiKaynak: number;
  kutu: Kutu;
}

export interface OlculenResim {
  ref: string;
  genislik: number;
  yukseklik: number;
  birBit: boolean;
  jpx: boolean;
  bit16: boolean;
  kullanimlar: ResimKullanimi[];
}

export interface DusukResim {
  ref: string;
  genislik: number;
  yukseklik: number;
  ppi: number;
  ppiKaynak: number;
  birBit: boolean;
  sinif: 'belirgin' | 'uyari';
  kullanimlar: ResimKullanimi[];
}

export type GomulmemeNedeni = 'harici' | 'opi' | 'alternates';

export interface GomulmemisResim {
  ref: string;
  neden: GomulmemeNedeni;
  dosya?: string;
  kullanimlar: { sayfa: number; kutu: Kutu }[];
}

export interface ResimRaporu {
  sayfaSayisi: number;
  resimSayisi: number;
  olculen: OlculenResim[];
  dusuk: DusukResim[];
  gomulmemis: GomulmemisResim[];
  okunamayan: number;
  olcek?: number;
}

export interface ResimTaramaSecenekleri extends TaramaSecenekleri {
  isButcesi?: number;
}

const esikOf = (birBit: boolean) => (birBit ? cozunurlukEsikleri.birBit : cozunurlukEsikleri.renkli);

function metinOf(o: PDFObject | undefined): string | undefined {
  if (o instanceof PDFString || o instanceof PDFHexString) return o.decodeText();
  if (o instanceof PDFName) return o.decodeText();
  return undefined;
}

function adiKisalt(s: string): string {
  return s.length > 60 ? s.slice(0, 57) + '…' : s;
}

/** The file name a PDF file entry (a string or a /UF, /F dictionary) names, shortened to 60 characters. */
export function dosyaBelirtimiAdi(o: PDFObject | undefined, ara: Ara, derinlik = 0): string | undefined {
  const d = ara(o);
  const m = metinOf(d);
  if (m !== undefined) {
    const kes = Math.max(m.lastIndexOf('\\'), m.lastIndexOf('/'), m.lastIndexOf(':'));
    // eslint-disable-next-line no-control-regex
    const temiz = m.slice(kes + 1).replace(/[\u0000-\u001f\u007f]/g, '').trim();
    return temiz ? adiKisalt(temiz) : undefined;
  }
  if (d instanceof PDFDict && derinlik < 2) {
    const uf = d.get(ad('UF'));
    return dosyaBelirtimiAdi(uf !== undefined ? uf : d.get(ad('F')), ara, derinlik + 1);
  }
  return undefined;
}

function filtreler(s: PDFStream | undefined): string[] {
  return s ? (filtreAdlari(s.dict) ?? []) : [];
}

interface SayfaBirikimi {
  resimler: Map<string, { kayit: OlculenResim; kullanim: ResimKullanimi }>;
  gomulmemis: Map<string, { kayit: GomulmemisResim; kutu: Kutu }>;
}

const BUTCE_ASILDI = Symbol('butce-asildi');

class ResimTarayici {
  readonly ara: Ara;
  okunamayan = 0;
  readonly olculen = new Map<string, OlculenResim>();
  readonly gomulmemis = new Map<string, GomulmemisResim>();
  private readonly formTaramalari = new Map<PDFStream, IcerikKaynaklari | null>();
  private readonly okunamayanFormlar = new Set<PDFStream>();
  private is = 0;
  private butce = 0;

  constructor(doc: PDFDocument, private readonly isButcesi: number) {
    this.ara = araci(doc.context);
  }

  private formTaramasi(form: PDFStream): IcerikKaynaklari | null {
    if (this.formTaramalari.has(form)) return this.formTaramalari.get(form) ?? null;
    const veri = akisiCoz(form, ICERIK_AKISI_SINIRI);
    const t = veri ? icerikKaynaklariniTara(veri) : null;
    const sonuc = t && !t.belirsiz ? t : null;
    this.formTaramalari.set(form, sonuc);
    return sonuc;
  }

  private formOkunamadi(form: PDFStream) {
    if (!this.okunamayanFormlar.has(form)) {
      this.okunamayanFormlar.add(form);
      this.okunamayan++;
    }
  }

  sayfa(no: number, veri: Uint8Array, kaynaklar: PDFDict | undefined): SayfaBirikimi | null {
    const tarama = icerikKaynaklariniTara(veri);
    if (tarama.belirsiz) return null;
    const b: SayfaBirikimi = { resimler: new Map(), gomulmemis: new Map() };
    if (!kaynaklar) return b;
    this.is = 0;
    this.butce = this.isButcesi + tarama.cizimler.length;
    this.gez(no, tarama, kaynaklar, BIRIM_MATRIS, [], b);
    return b;
  }

  private gez(no: number, tarama: IcerikKaynaklari, kaynaklar: PDFDict | undefined, zincir: Matris, acik: PDFStream[], b: SayfaBirikimi) {
    for (const c of tarama.cizimler) {
      if (++this.is > this.butce) throw BUTCE_ASILDI;
      const ref = sozlukGirdisi(kaynaklar, 'XObject', c.ad, this.ara);
      if (!(ref instanceof PDFRef)) continue;
      const x = this.ara(ref);
      if (!(x instanceof PDFStream)) continue;
      const m = donusumuBirlestir(c.m, zincir);
      const anahtar = ref.toString();
      const tur = this.ara(x.dict.get(ad('Subtype')));
      const resim = tur === ad('Image');
      const neden: GomulmemeNedeni | undefined = x.dict.has(ad('F'))
        ? 'harici'
        : x.dict.has(ad('OPI'))
          ? 'opi'
          : resim && x.dict.has(ad('Alternates'))
            ? 'alternates'
            : undefined;
      if (neden) {
        let kutu: Kutu;
        if (resim) kutu = kutuDonustur([0, 0, 1, 1], m);
        else {
          const bbox = sayiDizisi(x.dict.get(ad('BBox')), this.ara);
          const fm = sayiDizisi(x.dict.get(ad('Matrix')), this.ara);
          const fmat: Matris | undefined = fm && fm.length === 6 ? [fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]] : BIRIM_MATRIS;
          kutu =
            bbox && bbox.length === 4 && bbox.every(Number.isFinite) && fmat.every(Number.isFinite)
              ? kutuDonustur(bbox, donusumuBirlestir(fmat, m))
              : kutuDonustur([0, 0, 1, 1], m);
        }
        let kayit = this.gomulmemis.get(anahtar);
        if (!kayit) {
          let dosya: string | undefined;
          if (neden === 'opi') {
            const opi = this.ara(x.dict.get(ad('OPI')));
            if (opi instanceof PDFDict) {
              const surum = this.ara(opi.get(ad('2.0'))) ?? this.ara(opi.get(ad('1.3')));
              if (surum instanceof PDFDict) dosya = dosyaBelirtimiAdi(surum.get(ad('F')), this.ara);
            }
          } else dosya = dosyaBelirtimiAdi(x.dict.get(ad('F')), this.ara);
          kayit = { ref: anahtar, neden, ...(dosya ? { dosya } : {}), kullanimlar: [] };
          this.gomulmemis.set(anahtar, kayit);
        }
        if (!b.gomulmemis.has(anahtar)) b.gomulmemis.set(anahtar, { kayit, kutu });
      }
      if (resim) this.resim(no, anahtar, x, m, b);
      else if (tur === ad('Form')) {
        if (acik.includes(x)) continue;
        const fm = this.ara(x.dict.get(ad('Matrix')));
        let fmat: Matris = BIRIM_MATRIS;
        if (fm instanceof PDFArray && fm.size() === 6) {
          const s = sayiDizisi(fm, this.ara);
          if (!s || !s.every(Number.isFinite)) continue;
          fmat = [s[0], s[1], s[2], s[3], s[4], s[5]];
        }
        if (acik.length >= RESIM_FORM_DERINLIGI) {
          this.formOkunamadi(x);
          continue;
        }
        const t = this.formTaramasi(x);
        if (!t) {
          this.formOkunamadi(x);
          continue;
        }
        const r = this.ara(x.dict.get(ad('Resources')));
        acik.push(x);
        try {
          this.gez(no, t, r instanceof PDFDict ? r : kaynaklar, donusumuBirlestir(fmat, m), acik, b);
        } finally {
          acik.pop();
        }
      }
    }
  }

  private resim(no: number, anahtar: string, x: PDFStream, m: Matris, b: SayfaBirikimi) {
    const g = sayiOf(this.ara(x.dict.get(ad('Width'))));
    const h = sayiOf(this.ara(x.dict.get(ad('Height'))));
    if (!(g && g > 0 && h && h > 0)) return;
    const ex = Math.hypot(m[0], m[1]);
    const ey = Math.hypot(m[2], m[3]);
    if (!(ex >= 1e-6 && ey >= 1e-6)) return;
    const ppi = Math.min(g / (ex / 72), h / (ey / 72));
    let kayit = this.olculen.get(anahtar);
    if (!kayit) {
      const im = this.ara(x.dict.get(ad('ImageMask')));
      const bpc = sayiOf(this.ara(x.dict.get(ad('BitsPerComponent'))));
      const akislar = [x, this.ara(x.dict.get(ad('SMask'))), this.ara(x.dict.get(ad('Mask')))].filter(
        (s): s is PDFStream => s instanceof PDFStream,
      );
      const jpx = akislar.some((s) => filtreler(s).includes('JPXDecode'));
      const bit16 = akislar.some((s) => !filtreler(s).includes('JPXDecode') && sayiOf(this.ara(s.dict.get(ad('BitsPerComponent')))) === 16);
      kayit = {
        ref: anahtar,
        genislik: g,
        yukseklik: h,
        birBit: (im instanceof PDFBool && im.asBoolean()) || bpc === 1,
        jpx,
        bit16,
        kullanimlar: [],
      };
      this.olculen.set(anahtar, kayit);
    }
    const onceki = b.resimler.get(anahtar);
    if (!onceki || ppi < onceki.kullanim.ppi)
      b.resimler.set(anahtar, { kayit, kullanim: { sayfa: no, ppi, ppiKaynak: ppi, kutu: kutuDonustur([0, 0, 1, 1], m) } });
  }
}

/** The low-resolution images of measured images, lowest first. */
export function dusukResimler(olculen: readonly OlculenResim[]): DusukResim[] {
  const sonuc: DusukResim[] = [];
  for (const r of olculen) {
    if (r.kullanimlar.length === 0 || r.genislik <= 2 || r.yukseklik <= 2) continue;
    let en = r.kullanimlar[0];
    for (const k of r.kullanimlar) if (k.ppi < en.ppi) en = k;
    const e = esikOf(r.birBit);
    if (!(en.ppi < e.uyari - TOL)) continue;
    sonuc.push({
      ref: r.ref,
      genislik: r.genislik,
      yukseklik: r.yukseklik,
      ppi: en.ppi,
      ppiKaynak: en.ppiKaynak,
      birBit: r.birBit,
      sinif: en.ppi < e.belirgin - TOL ? 'belirgin' : 'uyari',
      kullanimlar: r.kullanimlar,
    });
  }
  return sonuc.sort((a, b) => a.ppi - b.ppi);
}

/** The images of every page, their lowest placement per page, and the unembedded ones. */
export async function resimleriTara(doc: PDFDocument, secenekler: ResimTaramaSecenekleri = {}): Promise<ResimRaporu> {
  const t = new ResimTarayici(doc, secenekler.isButcesi ?? RESIM_IS_BUTCESI);
  const sayfalar = doc.getPages();
  await sayfalariGez(sayfalar.length, secenekler, (no) => {
    const leaf = sayfalar[no - 1].node;
    try {
      const akislar = icerikAkislari(leaf.get(ad('Contents')), t.ara);
      const parcalar: Uint8Array[] = [];
      let kalan = ICERIK_AKISI_SINIRI;
      for (const a of akislar ?? []) {
        const v = akisiCoz(a, kalan);
        if (!v) {
          t.okunamayan++;
          return;
        }
        kalan -= v.length;
        parcalar.push(v);
      }
      if (!akislar) {
        t.okunamayan++;
        return;
      }
      const b = t.sayfa(no, icerikAkislariniBirlestir(parcalar), sayfaKaynaklari(leaf));
      if (!b) {
        t.okunamayan++;
        return;
      }
      for (const { kayit, kullanim } of b.resimler.values()) kayit.kullanimlar.push(kullanim);
      for (const { kayit, kutu } of b.gomulmemis.values()) kayit.kullanimlar.push({ sayfa: no, kutu });
    } catch {
      t.okunamayan++;
    }
  });
  const olculen = [...t.olculen.values()].filter((r) => r.kullanimlar.length > 0);
  return {
    sayfaSayisi: sayfalar.length,
    resimSayisi: olculen.length,
    olculen,
    dusuk: dusukResimler(olculen),
    gomulmemis: [...t.gomulmemis.values()].filter((g) => g.kullanimlar.length > 0),
    okunamayan: t.okunamayan,
  };
}

/** The report over the job's page order and montage scale. */
export function resimRaporunuSirayaUyarla(rapor: ResimRaporu, sira: readonly (number | null | undefined)[], olcek = 1): ResimRaporu {
  const s = olcek > 0 && Number.isFinite(olcek) ? olcek : 1;
  const ilk = ilkKonumlar(sira);
  const olculen = rapor.olculen
    .map((r) => ({
      ...r,
      kullanimlar: r.kullanimlar
        .filter((k) => ilk.has(k.sayfa))
        .map((k) => ({ ...k, sayfa: ilk.get(k.sayfa) as number, ppi: k.ppiKaynak / s }))
        .sort((a, b) => a.sayfa - b.sayfa),
    }))
    .filter((r) => r.kullanimlar.length > 0);
  const gomulmemis = rapor.gomulmemis
    .map((g) => ({
      ...g,
      kullanimlar: g.kullanimlar
        .filter((k) => ilk.has(k.sayfa))
        .map((k) => ({ ...k, sayfa: ilk.get(k.sayfa) as number }))
        .sort((a, b) => a.sayfa - b.sayfa),
    }))
    .filter((g) => g.kullanimlar.length > 0);
  return { ...rapor, olculen, dusuk: dusukResimler(olculen), gomulmemis, resimSayisi: olculen.length, olcek: s };
}

// ---- Texts ----

const ppiMetni = (v: number) => tr(Math.round(v));
const yuzdeMetni = (v: number) => v.toLocaleString('tr-TR', { maximumFractionDigits: 2 });

export function dusukCozunurlukMetni(rapor: ResimRaporu): string {
  const d = rapor.dusuk;
  if (d.length === 0) return '';
  const bir = d.filter((r) => r.birBit).length;
  const hepsiBir = bir === d.length;
  const sayfalar = sayfaListesiMetni(d.flatMap((r) => r.kullanimlar.map((k) => k.sayfa)));
  const karisik = bir > 0 && !hepsiBir ? `; ${tr(bir)} tanesi siyah-beyaz 1 bit` : '';
  return (
    `${tr(d.length)} ${hepsiBir ? 'siyah-beyaz (1 bit) resim' : 'resim'} düşük çözünürlüklü (en düşük ${ppiMetni(d[0].ppi)} ppi; sayfa ${sayfalar}${karisik})` +
    ` — baskıda ${hepsiBir ? 'kenarları tırtıklı' : 'pikselli'} görünebilir`
  );
}

export function cozunurlukSiniriMetni(rapor: ResimRaporu): string {
  const bir = rapor.dusuk.filter((r) => r.birBit).length;
  if (bir === 0) return '';
  if (bir === rapor.dusuk.length) return `1 bit resimde sınır ${cozunurlukEsikleri.birBit.uyari} ppi`;
  return `Sınır: renkli / gri resimde ${cozunurlukEsikleri.renkli.uyari} ppi, 1 bit resimde ${cozunurlukEsikleri.birBit.uyari} ppi`;
}

export function montajOlcegiMetni(rapor: ResimRaporu): string {
  const olcek = rapor.olcek ?? 1;
  const en = rapor.dusuk[0];
  if (!(olcek > 1) || !en || !(en.ppiKaynak > en.ppi)) return '';
  return `Montaj ölçeği %${yuzdeMetni(olcek * 100)}: en düşük resim kaynakta ${ppiMetni(en.ppiKaynak)} ppi, bu ölçekte ${ppiMetni(en.ppi)} ppi`;
}

export interface OlcekOnerisi {
  yuzde: number;
  simdiki: number;
  resim: number;
  hepsi: boolean;
  esikler: number[];
}

export function olcekOnerisi(rapor: ResimRaporu): OlcekOnerisi | null {
  const olcek = rapor.olcek ?? 1;
  if (!(olcek > 1)) return null;
  const adaylar = rapor.dusuk.filter((r) => !(r.ppiKaynak < esikOf(r.birBit).uyari - TOL));
  if (adaylar.length === 0) return null;
  const carpan = Math.min(...adaylar.map((r) => r.ppiKaynak / esikOf(r.birBit).uyari));
  const yuzde = Math.floor(carpan * 100 + 1e-9);
  if (!(yuzde >= 1 && yuzde < olcek * 100)) return null;
  return {
    yuzde,
    simdiki: Math.round(olcek * 10000) / 100,
    resim: adaylar.length,
    hepsi: adaylar.length === rapor.dusuk.length,
    esikler: [...new Set(adaylar.map((r) => esikOf(r.birBit).uyari as number))].sort((a, b) => a - b),
  };
}

export function olcekOnerisiMetni(o: OlcekOnerisi): string {
  const kim = o.hepsi ? 'Resimler' : `Kaynağı yeterli olan ${tr(o.resim)} resim`;
  const sinir = o.esikler.length === 1 ? `${o.esikler[0]} ppi’nin` : `uyarı sınırının (${o.esikler.join(' / ')} ppi)`;
  return `${kim} ${sinir} altına düşmesin diye ölçek yüzdesi en çok %${o.yuzde} olabilir${o.hepsi ? '' : ' (öbürleri kaynakta da düşük)'}`;
}

export function olcekDugmesiMetni(o: OlcekOnerisi): string {
  return `Ölçeği %${o.yuzde} yap`;
}

export function resimBicimleri(rapor: ResimRaporu): { jpx: OlculenResim[]; bit16: OlculenResim[] } {
  return { jpx: rapor.olculen.filter((r) => r.jpx), bit16: rapor.olculen.filter((r) => r.bit16) };
}

export function resimBicimListesi(rapor: ResimRaporu): string {
  const { jpx, bit16 } = resimBicimleri(rapor);
  const sayfa = (l: OlculenResim[]) => sayfaListesiMetni(l.flatMap((r) => r.kullanimlar.map((k) => k.sayfa)));
  const p: string[] = [];
  if (jpx.length > 0) p.push(`${tr(jpx.length)} resim JPEG 2000 sıkıştırmalı (sayfa ${sayfa(jpx)})`);
  if (bit16.length > 0) p.push(`${tr(bit16.length)} resim 16 bit/kanal (sayfa ${sayfa(bit16)})`);
  return p.join('; ');
}

export const RESIM_BICIMI_ACIKLAMASI =
  'eski RIP’te (PDF 1.4 düzeyi) resim boş ya da siyah çıkabilir, dosya hiç açılmayabilir; PDF/X-4 bu biçimleri kabul eder, PDF/X-1a ve PDF/X-3 kabul etmez';
export const RESIM_BICIMI_ONERISI =
  'RIP Adobe PDF Print Engine (APPE) ise genellikle sorun çıkmaz; emin değilsen tasarım programında resimler JPEG ya da ZIP sıkıştırmalı ve 8 bit/kanal olacak biçimde yeniden PDF alınsın';

export function resimBicimiMetni(rapor: ResimRaporu): string {
  const l = resimBicimListesi(rapor);
  return l ? `${l} — ${RESIM_BICIMI_ACIKLAMASI}` : '';
}

export function gomulmemisResimMetni(rapor: ResimRaporu): string {
  const l = rapor.gomulmemis.filter((g) => g.neden !== 'alternates');
  if (l.length === 0) return '';
  const opi = l.some((g) => g.neden === 'opi');
  const harici = l.some((g) => g.neden === 'harici');
  const neden =
    opi && harici
      ? 'asıl resim PDF’in dışında (OPI bağlantısı ya da harici dosya)'
      : opi
        ? 'PDF’teki düşük çözünürlüklü yer tutucu; asıl resim OPI sunucusunda'
        : 'resmin verisi PDF’in dışındaki bir dosyada';
  const sayfalar = sayfaListesiMetni(l.flatMap((g) => g.kullanimlar.map((k) => k.sayfa)));
  return `${tr(l.length)} resim PDF’e gömülü değil (sayfa ${sayfalar}): ${neden} — baskıda boş ya da bulanık çıkabilir`;
}

function dosyaListesi(l: GomulmemisResim[]): string {
  const adlar = [...new Set(l.map((g) => g.dosya).filter((d): d is string => !!d))];
  if (adlar.length === 0) return '';
  const ilk = adlar.slice(0, 3).join(', ');
  return adlar.length > 3 ? `${ilk} ve ${tr(adlar.length - 3)} dosya daha` : ilk;
}

export function gomulmemisResimUyarisi(rapor: ResimRaporu, secenek: { pdfx?: boolean } = {}): string {
  const opi = rapor.gomulmemis.filter((g) => g.neden === 'opi');
  const harici = rapor.gomulmemis.filter((g) => g.neden === 'harici');
  if (opi.length === 0 && harici.length === 0) return '';
  const sayfa = (l: GomulmemisResim[]) => sayfaListesiMetni(l.flatMap((g) => g.kullanimlar.map((k) => k.sayfa)));
  const p: string[] = [];
  if (opi.length > 0) {
    const refler = new Set(opi.map((g) => g.ref));
    const ppiler = rapor.olculen.filter((r) => refler.has(r.ref)).flatMap((r) => r.kullanimlar.map((k) => k.ppi));
    const ppi = ppiler.length > 0 ? `, ${ppiMetni(Math.min(...ppiler))} ppi` : '';
    const adlar = dosyaListesi(opi);
    p.push(
      `${opi.length === 1 ? 'Yer tutucu resim' : `${tr(opi.length)} yer tutucu resim`} (sayfa ${sayfa(opi)}${ppi}): asıl resim${adlar ? ` (${adlar})` : ''} OPI bağlantısıyla PDF’in dışında. Baskıda bu düşük çözünürlüklü yer tutucu basılır.` +
        (secenek.pdfx
          ? ' PDF/X-4 açık: OPI bağlantısı çıktıdan silinir (PDF/X’te OPI olmaz); yer tutucu yine aynen basılır. Bağlantı kalsın istersen PDF/X-4’ü kapat.'
          : ''),
    );
  }
  if (harici.length > 0) {
    const adlar = dosyaListesi(harici);
    p.push(
      `${tr(harici.length)} resmin verisi PDF’te yok (sayfa ${sayfa(harici)}${adlar ? `: ${adlar}` : ''}): PDF yalnız dosyanın adını taşıyor. Baskıda resmin yeri boş ya da kutu çıkar.`,
    );
  }
  return p.join(' ') + ' Müşteriden resimleri gömülü PDF istenmeli.';
}

