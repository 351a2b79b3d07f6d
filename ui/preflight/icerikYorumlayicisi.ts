// What a page really draws, for the checks that need more than resource names: small text in a
// four-colour black (it blurs when plates are slightly out of register) and strokes too thin for
// the plate. One interpreter follows the graphics and text state, descends into forms and hands
// each text piece and painted path to the check that asked. A form's operations are read once;
// every page has a work budget, and a page over it counts as unreadable.

import { PDFArray, PDFDict, PDFName, PDFRef, PDFStream, type PDFDocument, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import { kesimCizgisiTurunuBul } from '../cutting/kesimSecimi';
import { yaziTipiModeli, type YaziTipiModeli } from '../fonts-vdp/yaziTipiModeli';
import {
  CIZEN_OPLAR,
  IcerikYuruyucusu,
  icerikOku,
  metinOgeleri,
  metniOlc,
  temelDurum,
  type Icerik,
  type TemelDurum,
  type YuruyusOlaylari,
} from '../pdf';
import {
  ad,
  araci,
  ilkKonumlar,
  sayfaIcerigi,
  sayfaKaynaklari,
  sayfalariGez,
  sayiOf,
  type Ara,
  type TaramaSecenekleri,
} from './denetimOrtak';
import { adOgesiMi, type IcerikKomutu, type IcerikOgesi } from './icerikKomutlari';
import { donusumuBirlestir, kutuDonustur, type Kutu, type Matris } from './matris';

export const YAZI_SINIRI = 12;
export const KIL_SINIRI = 0.25;
export const ADAY_SINIRI = 1;
export const SAYFA_YAZI_KAYDI = 200;
export const SAYFA_ADAY_SINIRI = 300;
export const YORUM_FORM_DERINLIGI = 12;
/** Operations one page may cost beyond reading its content and each of its forms once. */
export const YORUM_IS_BUTCESI = 1_000_000;

export interface Boya {
  uzay: string;
  deger: number[];
  kaynak?: PDFObject;
}

export interface YorumDurumu extends TemelDurum {
  dolgu: Boya;
  kontur: Boya;
}

export interface YaziParcasi {
  durum: YorumDurumu;
  tm: Matris;
  font: PDFDict | undefined;
  model: YaziTipiModeli | undefined;
  punto: number;
  metin: string;
  kutu: Kutu;
  renk: Boya;
}

export interface BoyananYol {
  cizgi: boolean;
  ctm: Matris;
  yari: number;
  kutu: Kutu;
  lw: number;
  boya: { kontur: Boya; konturKaynagi?: PDFObject };
}

export interface YorumGeriCagrilari {
  parca?: (p: YaziParcasi) => void;
  yol?: (y: BoyananYol) => void;
}

function ilkDurum(): YorumDurumu {
  return {
    ...temelDurum(),
    dolgu: { uzay: 'DeviceGray', deger: [0] },
    kontur: { uzay: 'DeviceGray', deger: [0] },
  };
}

const sayi = (o: IcerikOgesi | undefined): number => (typeof o === 'number' && Number.isFinite(o) ? o : 0);
const satirBoyu = (a: number, b: number) => Math.hypot(a, b);
const AYGIT_RENKLERI: Record<string, string> = { G: 'DeviceGray', g: 'DeviceGray', RG: 'DeviceRGB', rg: 'DeviceRGB', K: 'DeviceCMYK', k: 'DeviceCMYK' };

/** Walks content with its state, reporting text pieces and painted paths. */
export class IcerikYorumlayicisi {
  readonly ara: Ara;
  private readonly yuruyucu: IcerikYuruyucusu<YorumDurumu, undefined>;
  private readonly metinler = new WeakMap<YaziTipiModeli, Map<number, string>>();

  constructor(
    private readonly doc: PDFDocument,
    public geri: YorumGeriCagrilari,
    private readonly isButcesi = YORUM_IS_BUTCESI,
  ) {
    this.ara = araci(doc.context);
    // Forms nested as deep as the limit itself are still read.
    this.yuruyucu = new IcerikYuruyucusu(doc.context, this.olaylar(), { formDerinligi: YORUM_FORM_DERINLIGI + 1, formPayi: true });
  }

  /** Starts a page's budget: its own operations plus the fixed allowance. */
  butceyiBaslat(islem: number): void {
    this.yuruyucu.sayfaBasla(this.isButcesi + islem);
  }

  private fontModeli(kaynaklar: PDFDict | undefined, adi: string | null): { sozluk?: PDFDict; model?: YaziTipiModeli } {
    if (!adi || !kaynaklar) return {};
    const grup = this.ara(kaynaklar.get(ad('Font')));
    const f = grup instanceof PDFDict ? this.ara(grup.get(ad(adi))) : undefined;
    if (!(f instanceof PDFDict)) return {};
    try {
      return { sozluk: f, model: yaziTipiModeli(f, this.doc.context) };
    } catch {
      return { sozluk: f };
    }
  }

  private olaylar(): YuruyusOlaylari<YorumDurumu, undefined> {
    const renkKaynagi = (o: IcerikOgesi | undefined, kaynaklar: PDFDict | undefined): PDFObject | undefined => {
      if (!adOgesiMi(o) || !kaynaklar) return undefined;
      const grup = this.ara(kaynaklar.get(ad('ColorSpace')));
      return grup instanceof PDFDict ? grup.get(ad(o.ad)) : undefined;
    };
    return {
      renk: (c, k) => {
        const a = k.args;
        const d = c.d;
        switch (k.op) {
          case 'CS':
          case 'cs': {
            const n = a[a.length - 1];
            const b: Boya = { uzay: adOgesiMi(n) ? n.ad : '?', deger: [], kaynak: renkKaynagi(n, c.kaynaklar) };
            if (k.op === 'CS') d.kontur = b;
            else d.dolgu = b;
            break;
          }
          case 'SC':
          case 'SCN':
            d.kontur = { ...d.kontur, deger: a.filter((o): o is number => typeof o === 'number').map(sayi) };
            break;
          case 'sc':
          case 'scn':
            d.dolgu = { ...d.dolgu, deger: a.filter((o): o is number => typeof o === 'number').map(sayi) };
            break;
          default: {
            const b = { uzay: AYGIT_RENKLERI[k.op], deger: a.map(sayi) };
            if (k.op === 'G' || k.op === 'RG' || k.op === 'K') d.kontur = b;
            else d.dolgu = b;
          }
        }
      },
      boya: (c, k) => {
        const kutu = c.yolKutusu;
        if (k.op === 'n' || !kutu || !this.geri.yol) return;
        const cizgi = CIZEN_OPLAR.has(k.op);
        const d = c.d;
        const m = d.ctm;
        const yari = (d.lw / 2) * Math.max(satirBoyu(m[0], m[1]), satirBoyu(m[2], m[3]));
        const b = cizgi ? yari * Math.SQRT2 : 0;
        this.geri.yol({
          cizgi,
          ctm: m,
          yari,
          lw: d.lw,
          kutu: [kutu[0] - b, kutu[1] - b, kutu[2] + b, kutu[3] + b],
          boya: { kontur: d.kontur, konturKaynagi: d.kontur.kaynak },
        });
      },
      metin: (c, k) => this.parca(c.veri, k, c.d, c.tm, c.kaynaklar),
      xobje: (c, _k, x) => {
        if (!(x.giris instanceof PDFRef) || !x.akis || x.altTur !== ad('Form')) return;
        const y = this.yuruyucu;
        if (!y.girilebilir(x.akis, c.derinlik)) return;
        const f = y.formIcerigi(x.akis);
        if (!f) return;
        const kaynak = y.formKaynaklari(x.akis) ?? c.kaynaklar;
        y.formaGir(x.akis, f, kaynak, { ...c.d, ctm: donusumuBirlestir(y.formMatrisi(x.akis), c.d.ctm) }, c.derinlik + 1, undefined);
      },
    };
  }

  /** Walks a page's content from the initial state. */
  yorumla(icerik: Icerik, kaynaklar: PDFDict | undefined): void {
    this.yuruyucu.yuru(icerik, kaynaklar, ilkDurum(), 0, undefined);
  }

  /** Measures one text-showing operation, reports it and answers its advance. */
  private parca(veri: Uint8Array, k: IcerikKomutu, d: YorumDurumu, tm: Matris, kaynaklar: PDFDict | undefined): number {
    const { sozluk, model } = this.fontModeli(kaynaklar, d.font);
    const ogeler = metinOgeleri(veri, k);
    const iki = model?.ikiBayt ?? false;
    const adim = iki ? 2 : 1;
    const { ilerleme, gorunen, sonGlif } = metniOlc(ogeler, d, model);
    if (this.geri.parca) {
      const genislik = gorunen - (sonGlif ? d.tc * d.th : 0);
      const ust = model?.ust ?? 780;
      const alt = model?.alt ?? -220;
      const m = donusumuBirlestir(tm, d.ctm);
      const kutu = kutuDonustur(
        [Math.min(0, genislik), d.ts + (alt / 1000) * d.tfs, Math.max(0, genislik), d.ts + (ust / 1000) * d.tfs],
        m,
      );
      // The text is decoded only when a check reads it, each code of a font once.
      let metin: string | undefined;
      const metniCoz = () => {
        let harita = model ? this.metinler.get(model) : undefined;
        if (model && !harita) this.metinler.set(model, (harita = new Map()));
        let t = '';
        for (const o of ogeler) {
          if (typeof o === 'number') continue;
          for (let i = 0; i + adim <= o.length; i += adim) {
            const kod = iki ? (o[i] << 8) | o[i + 1] : o[i];
            let g = harita?.get(kod);
            if (g === undefined) {
              const u = model?.coz(kod);
              g = u !== undefined ? u.normalize('NFC') : '\uFFFD';
              harita?.set(kod, g);
            }
            t += g;
          }
        }
        return t;
      };
      this.geri.parca({
        durum: d,
        tm,
        font: sozluk,
        model,
        punto: Math.abs(d.tfs) * satirBoyu(m[2], m[3]),
        get metin() {
          metin ??= metniCoz();
          return metin;
        },
        kutu,
        renk: d.dolgu,
      });
    }
    return ilerleme;
  }
}

/** Walks one page (1-based) with its inherited resources; undecodable streams count as empty. */
export function sayfayiYorumla(
  doc: PDFDocument,
  sayfa: number,
  geri: YorumGeriCagrilari,
  yorumlayici: IcerikYorumlayicisi = new IcerikYorumlayicisi(doc, geri),
): void {
  const sayfalar = doc.getPages();
  if (!(sayfa >= 1 && sayfa <= sayfalar.length)) return;
  yapragiYorumla(sayfalar[sayfa - 1].node, geri, yorumlayici);
}

function yapragiYorumla(leaf: PDFPageLeaf, geri: YorumGeriCagrilari, y: IcerikYorumlayicisi): void {
  y.geri = geri;
  const icerik = icerikOku(sayfaIcerigi(leaf, y.ara, true) ?? new Uint8Array(0));
  y.butceyiBaslat(icerik.komutlar.length);
  y.yorumla(icerik, sayfaKaynaklari(leaf));
}

// ---- Colour ----

const CMYK_ADLARI = ['Cyan', 'Magenta', 'Yellow', 'Black'];

/** [C, M, Y, K] of a colour, or nothing when its space is no CMYK. */
export function cmykDegeri(doc: PDFDocument, uzay: string, deger: readonly number[], kaynak?: PDFObject): number[] | undefined {
  if (uzay === 'DeviceCMYK') return deger.length === 4 ? [...deger] : undefined;
  const ara = araci(doc.context);
  const k = ara(kaynak);
  if (k instanceof PDFName) return k.decodeText() === 'DeviceCMYK' && deger.length === 4 ? [...deger] : undefined;
  if (!(k instanceof PDFArray) || k.size() < 2) return undefined;
  const tur = ara(k.get(0));
  if (tur === ad('ICCBased')) {
    const s = ara(k.get(1));
    const n = s instanceof PDFStream ? sayiOf(ara(s.dict.get(ad('N')))) : undefined;
    return n === 4 && deger.length === 4 ? [...deger] : undefined;
  }
  if (tur === ad('DeviceN')) {
    const l = ara(k.get(1));
    if (!(l instanceof PDFArray) || l.size() !== deger.length) return undefined;
    const sonuc = [0, 0, 0, 0];
    for (let i = 0; i < l.size(); i++) {
      const a = ara(l.get(i));
      const yer = a instanceof PDFName ? CMYK_ADLARI.indexOf(a.decodeText()) : -1;
      if (yer < 0) return undefined;
      sonuc[yer] = deger[i];
    }
    return sonuc;
  }
  return undefined;
}

export function zenginSiyahMi(c: readonly number[] | undefined): boolean {
  if (!c || c.length !== 4 || !c.every(Number.isFinite)) return false;
  return c[3] >= 0.8 - 1e-9 && Math.max(c[0], c[1], c[2]) >= 0.05 - 1e-9;
}

/** The colourant of a Separation (or one-colourant DeviceN) space, or nothing. */
export function ayrimRengiAdi(doc: PDFDocument, kaynak?: PDFObject): string | undefined {
  const ara = araci(doc.context);
  const k = ara(kaynak);
  if (!(k instanceof PDFArray) || k.size() < 2) return undefined;
  const tur = ara(k.get(0));
  if (tur === ad('Separation')) {
    const a = ara(k.get(1));
    return a instanceof PDFName ? a.decodeText() : undefined;
  }
  if (tur === ad('DeviceN')) {
    const l = ara(k.get(1));
    const a = l instanceof PDFArray && l.size() === 1 ? ara(l.get(0)) : undefined;
    return a instanceof PDFName ? a.decodeText() : undefined;
  }
  return undefined;
}

/** The effective width of a stroke in points: the line width times the smaller singular value. */
export function cizgiKalinligi(y: BoyananYol): number | undefined {
  if (!y.cizgi) return undefined;
  const [a, b, c, d] = y.ctm;
  if (satirBoyu(a, b) === 0 && satirBoyu(c, d) === 0) return undefined;
  const r = a * a + b * b + c * c + d * d;
  const s = a * d - b * c;
  const ic = Math.max(0, r * r - 4 * s * s);
  return Math.max(0, y.lw) * Math.sqrt(Math.max(0, (r - Math.sqrt(ic)) / 2));
}

/** True for a cut line, the registration colour "All" or 100 % of all four inks. */
export function kesimYaDaKayitRengiMi(doc: PDFDocument, y: BoyananYol): boolean {
  const adi = ayrimRengiAdi(doc, y.boya.konturKaynagi);
  if (adi !== undefined) return adi === 'All' || kesimCizgisiTurunuBul(adi) !== null;
  const c = cmykDegeri(doc, y.boya.kontur.uzay, y.boya.kontur.deger, y.boya.konturKaynagi);
  return !!c && c.every((v) => v >= 1 - 1e-6);
}

// ---- The two scans ----

export interface ZenginSiyahYazi {
  sayfa: number;
  punto: number;
  metin: string;
  kutu: Kutu;
  cmyk: number[];
}

export interface ZenginSiyahRaporu {
  sayfaSayisi: number;
  yazilar: ZenginSiyahYazi[];
  sayfaAdetleri: { sayfa: number; adet: number }[];
  adet: number;
  okunamayan: number;
}

export interface KilCizgiAdayi {
  sayfa: number;
  kalinlik: number;
  kutu: Kutu;
}

export interface KilCizgiRaporu {
  sayfaSayisi: number;
  adaylar: KilCizgiAdayi[];
  sinirli: number[];
  haric: number;
  okunamayan: number;
}

export interface YorumTaramaSecenekleri extends TaramaSecenekleri {
  isButcesi?: number;
}

const GORUNMEZ = new Set([1, 3, 5, 7]);


export async function zenginSiyahTara(doc: PDFDocument, s: YorumTaramaSecenekleri = {}): Promise<ZenginSiyahRaporu> {
  const n = doc.getPageCount();
  const r: ZenginSiyahRaporu = { sayfaSayisi: n, yazilar: [], sayfaAdetleri: [], adet: 0, okunamayan: 0 };
  const yorumlayici = new IcerikYorumlayicisi(doc, {}, s.isButcesi);
  const yapraklar = doc.getPages().map((p) => p.node);
  await sayfalariGez(n, s, (no) => {
    let adet = 0;
    const kayit: ZenginSiyahYazi[] = [];
    try {
      yapragiYorumla(
        yapraklar[no - 1],
        {
          parca: (p) => {
            if (GORUNMEZ.has(p.durum.tr)) return;
            if (!(p.punto > 0 && p.punto < YAZI_SINIRI - 1e-6)) return;
            const c = cmykDegeri(doc, p.renk.uzay, p.renk.deger, p.renk.kaynak);
            if (!zenginSiyahMi(c) || p.metin.trim() === '') return;
            adet++;
            if (kayit.length < SAYFA_YAZI_KAYDI) kayit.push({ sayfa: no, punto: p.punto, metin: p.metin, kutu: p.kutu, cmyk: c! });
          },
        },
        yorumlayici,
      );
    } catch {
      r.okunamayan++;
      return;
    }
    if (adet > 0) {
      r.adet += adet;
      r.sayfaAdetleri.push({ sayfa: no, adet });
      r.yazilar.push(...kayit);
    }
  });
  return r;
}

export async function kilCizgiTara(doc: PDFDocument, s: YorumTaramaSecenekleri = {}): Promise<KilCizgiRaporu> {
  const n = doc.getPageCount();
  const r: KilCizgiRaporu = { sayfaSayisi: n, adaylar: [], sinirli: [], haric: 0, okunamayan: 0 };
  const yorumlayici = new IcerikYorumlayicisi(doc, {}, s.isButcesi);
  const yapraklar = doc.getPages().map((p) => p.node);
  await sayfalariGez(n, s, (no) => {
    const adaylar: KilCizgiAdayi[] = [];
    let haric = 0;
    let sinirli = false;
    try {
      yapragiYorumla(
        yapraklar[no - 1],
        {
          yol: (y) => {
            const k = cizgiKalinligi(y);
            if (k === undefined || !(k < ADAY_SINIRI - 1e-9)) return;
            if (kesimYaDaKayitRengiMi(doc, y)) {
              if (k < KIL_SINIRI - 1e-9) haric++;
              return;
            }
            if (adaylar.length >= SAYFA_ADAY_SINIRI) {
              sinirli = true;
              return;
            }
            adaylar.push({ sayfa: no, kalinlik: k, kutu: y.kutu });
          },
        },
        yorumlayici,
      );
    } catch {
      r.okunamayan++;
      return;
    }
    r.adaylar.push(...adaylar);
    r.haric += haric;
    if (sinirli) r.sinirli.push(no);
  });
  return r;
}

export function zenginSiyahRaporunuSirayaUyarla(r: ZenginSiyahRaporu, sira: readonly (number | null | undefined)[]): ZenginSiyahRaporu {
  const ilk = ilkKonumlar(sira);
  const sayfaAdetleri = r.sayfaAdetleri
    .filter((s) => ilk.has(s.sayfa))
    .map((s) => ({ ...s, sayfa: ilk.get(s.sayfa) as number }))
    .sort((a, b) => a.sayfa - b.sayfa);
  return {
    ...r,
    yazilar: r.yazilar
      .filter((y) => ilk.has(y.sayfa))
      .map((y) => ({ ...y, sayfa: ilk.get(y.sayfa) as number }))
      .sort((a, b) => a.sayfa - b.sayfa),
    sayfaAdetleri,
    adet: sayfaAdetleri.reduce((t, s) => t + s.adet, 0),
  };
}

export function kilCizgiRaporunuSirayaUyarla(r: KilCizgiRaporu, sira: readonly (number | null | undefined)[], olcek = 1): KilCizgiRaporu {
  const s = olcek > 0 && Number.isFinite(olcek) ? olcek : 1;
  const ilk = ilkKonumlar(sira);
  return {
    ...r,
    adaylar: r.adaylar
      .filter((a) => ilk.has(a.sayfa))
      .map((a) => ({ ...a, sayfa: ilk.get(a.sayfa) as number, kalinlik: a.kalinlik * s }))
      .filter((a) => a.kalinlik < KIL_SINIRI - 1e-9)
      .sort((a, b) => a.sayfa - b.sayfa),
    sinirli: r.sinirli
      .filter((p) => ilk.has(p))
      .map((p) => ilk.get(p) as number)
      .sort((a, b) => a - b),
  };
}
