// What a page really draws, for the checks that need more than resource names: small text in a
// four-colour black (it blurs when plates are slightly out of register) and strokes too thin for
// the plate. One interpreter follows the graphics and text state, descends into forms and hands
// each text piece and painted path to the check that asked. A form's operations are read once;
// every page has a work budget, and a page over it counts as unreadable.

import { PDFArray, PDFDict, PDFName, PDFRef, PDFStream, type PDFDocument, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import { kesimCizgisiTurunuBul } from '../cutting/kesimSecimi';
import { yaziTipiModeli, dizgeBaytlari, type YaziTipiModeli } from '../fonts-vdp/yaziTipiModeli';
import { akisiCoz } from '../skeleton/pdfNesneleri';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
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
import { adOgesiMi, icerikKomutlari, type IcerikKomutu, type IcerikOgesi } from './icerikKomutlari';
import { BIRIM_MATRIS, donusumuBirlestir, kutuDonustur, noktaDonustur, type Kutu, type Matris } from './matris';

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

export interface YorumDurumu {
  ctm: Matris;
  font: string | null;
  tfs: number;
  tc: number;
  tw: number;
  th: number;
  tl: number;
  ts: number;
  tr: number;
  dolgu: Boya;
  kontur: Boya;
  lw: number;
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

const BUTCE_ASILDI = Symbol('butce-asildi');
const CIZGI_OPLARI = new Set(['S', 's', 'B', 'B*', 'b', 'b*']);

function ilkDurum(): YorumDurumu {
  return {
    ctm: BIRIM_MATRIS,
    font: null,
    tfs: 0,
    tc: 0,
    tw: 0,
    th: 1,
    tl: 0,
    ts: 0,
    tr: 0,
    dolgu: { uzay: 'DeviceGray', deger: [0] },
    kontur: { uzay: 'DeviceGray', deger: [0] },
    lw: 1,
  };
}

const sayi = (o: IcerikOgesi | undefined): number => (typeof o === 'number' && Number.isFinite(o) ? o : 0);
const satirBoyu = (a: number, b: number) => Math.hypot(a, b);

/** Walks content with its state, reporting text pieces and painted paths. */
export class IcerikYorumlayicisi {
  readonly ara: Ara;
  private readonly formlar = new Map<PDFStream, { veri: Uint8Array; komutlar: IcerikKomutu[] } | null>();
  private is = 0;
  private butce = YORUM_IS_BUTCESI;
  private sayfaFormlari = new Set<PDFStream>();
  private readonly metinler = new WeakMap<YaziTipiModeli, Map<number, string>>();

  constructor(
    private readonly doc: PDFDocument,
    public geri: YorumGeriCagrilari,
    private readonly isButcesi = YORUM_IS_BUTCESI,
  ) {
    this.ara = araci(doc.context);
  }

  /** Starts a page's budget: its own operations plus the fixed allowance. */
  butceyiBaslat(islem: number): void {
    this.is = 0;
    this.butce = this.isButcesi + islem;
    this.sayfaFormlari = new Set();
  }

  private form(akis: PDFStream) {
    let k = this.formlar.get(akis);
    if (k === undefined) {
      const veri = akisiCoz(akis, ICERIK_AKISI_SINIRI);
      k = veri ? { veri, komutlar: icerikKomutlari(veri) } : null;
      this.formlar.set(akis, k);
    }
    // Reading a form once per page is the page's own work; repeating it is what the budget counts.
    if (k && !this.sayfaFormlari.has(akis)) {
      this.sayfaFormlari.add(akis);
      this.butce += k.komutlar.length;
    }
    return k;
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

  akis(
    veri: Uint8Array,
    komutlar: IcerikKomutu[],
    kaynaklar: PDFDict | undefined,
    baslangic: YorumDurumu,
    derinlik: number,
    acik: Set<PDFStream> = new Set(),
  ): void {
    let d: YorumDurumu = { ...baslangic };
    const yigin: YorumDurumu[] = [];
    let tm: Matris = BIRIM_MATRIS;
    let tlm: Matris = BIRIM_MATRIS;
    let yolKutusu: Kutu | null = null;
    const nokta = (x: number, y: number) => {
      const [px, py] = noktaDonustur(d.ctm, x, y);
      if (!yolKutusu) yolKutusu = [px, py, px, py];
      else {
        yolKutusu[0] = Math.min(yolKutusu[0], px);
        yolKutusu[1] = Math.min(yolKutusu[1], py);
        yolKutusu[2] = Math.max(yolKutusu[2], px);
        yolKutusu[3] = Math.max(yolKutusu[3], py);
      }
    };
    const renkKaynagi = (o: IcerikOgesi | undefined): PDFObject | undefined => {
      if (!adOgesiMi(o) || !kaynaklar) return undefined;
      const grup = this.ara(kaynaklar.get(ad('ColorSpace')));
      return grup instanceof PDFDict ? grup.get(ad(o.ad)) : undefined;
    };
    const sonrakiSatir = () => {
      tlm = donusumuBirlestir([1, 0, 0, 1, 0, -d.tl], tlm);
      tm = tlm;
    };
    for (const k of komutlar) {
      if (++this.is > this.butce) throw BUTCE_ASILDI;
      const a = k.args;
      switch (k.op) {
        case 'q':
          yigin.push(d);
          d = { ...d };
          break;
        case 'Q':
          d = yigin.pop() ?? d;
          break;
        case 'cm':
          if (a.length >= 6) d.ctm = donusumuBirlestir([sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3]), sayi(a[4]), sayi(a[5])], d.ctm);
          break;
        case 'w':
          d.lw = sayi(a[0]);
          break;
        case 'G':
        case 'RG':
        case 'K':
          d.kontur = { uzay: k.op === 'G' ? 'DeviceGray' : k.op === 'RG' ? 'DeviceRGB' : 'DeviceCMYK', deger: a.map(sayi) };
          break;
        case 'g':
        case 'rg':
        case 'k':
          d.dolgu = { uzay: k.op === 'g' ? 'DeviceGray' : k.op === 'rg' ? 'DeviceRGB' : 'DeviceCMYK', deger: a.map(sayi) };
          break;
        case 'CS':
        case 'cs': {
          const n = a[a.length - 1];
          const b: Boya = { uzay: adOgesiMi(n) ? n.ad : '?', deger: [], kaynak: renkKaynagi(n) };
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
        case 'Tf':
          d.font = adOgesiMi(a[a.length - 2]) ? (a[a.length - 2] as { ad: string }).ad : null;
          d.tfs = sayi(a[a.length - 1]);
          break;
        case 'Tc':
          d.tc = sayi(a[0]);
          break;
        case 'Tw':
          d.tw = sayi(a[0]);
          break;
        case 'Tz':
          d.th = sayi(a[0]) / 100;
          break;
        case 'TL':
          d.tl = sayi(a[0]);
          break;
        case 'Ts':
          d.ts = sayi(a[0]);
          break;
        case 'Tr':
          d.tr = sayi(a[0]);
          break;
        case 'BT':
          tm = tlm = BIRIM_MATRIS;
          break;
        case 'Td':
        case 'TD':
          if (k.op === 'TD') d.tl = -sayi(a[1]);
          tlm = donusumuBirlestir([1, 0, 0, 1, sayi(a[0]), sayi(a[1])], tlm);
          tm = tlm;
          break;
        case 'Tm':
          if (a.length >= 6) tm = tlm = [sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3]), sayi(a[4]), sayi(a[5])];
          break;
        case 'T*':
          sonrakiSatir();
          break;
        case 'Tj':
        case 'TJ':
        case "'":
        case '"': {
          if (k.op === '"') {
            d.tw = sayi(a[0]);
            d.tc = sayi(a[1]);
          }
          if (k.op === "'" || k.op === '"') sonrakiSatir();
          const ilerleme = this.parca(veri, k, d, tm, kaynaklar);
          tm = donusumuBirlestir([1, 0, 0, 1, ilerleme, 0], tm);
          break;
        }
        case 'm':
        case 'l':
        case 'c':
        case 'v':
        case 'y':
          for (let i = 0; i + 1 < a.length; i += 2) nokta(sayi(a[i]), sayi(a[i + 1]));
          break;
        case 're': {
          const [x, y, w, h] = [sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3])];
          nokta(x, y);
          nokta(x + w, y);
          nokta(x, y + h);
          nokta(x + w, y + h);
          break;
        }
        case 'S':
        case 's':
        case 'f':
        case 'F':
        case 'f*':
        case 'B':
        case 'B*':
        case 'b':
        case 'b*':
        case 'n': {
          const kutu = yolKutusu as Kutu | null;
          if (k.op !== 'n' && kutu && this.geri.yol) {
            const cizgi = CIZGI_OPLARI.has(k.op);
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
          }
          yolKutusu = null;
          break;
        }
        case 'Do': {
          const n = a[a.length - 1];
          if (!adOgesiMi(n) || !kaynaklar) break;
          const grup = this.ara(kaynaklar.get(ad('XObject')));
          const ref = grup instanceof PDFDict ? grup.get(ad(n.ad)) : undefined;
          if (!(ref instanceof PDFRef)) break;
          const x = this.ara(ref);
          if (!(x instanceof PDFStream) || this.ara(x.dict.get(ad('Subtype'))) !== ad('Form')) break;
          if (derinlik > YORUM_FORM_DERINLIGI || acik.has(x)) break;
          const f = this.form(x);
          if (!f) break;
          const mx = this.ara(x.dict.get(ad('Matrix')));
          let fm: Matris = BIRIM_MATRIS;
          if (mx instanceof PDFArray && mx.size() >= 6) {
            const e = [0, 1, 2, 3, 4, 5].map((i) => sayiOf(this.ara(mx.get(i))) ?? 0);
            fm = [e[0], e[1], e[2], e[3], e[4], e[5]];
          }
          const r = this.ara(x.dict.get(ad('Resources')));
          acik.add(x);
          try {
            this.akis(f.veri, f.komutlar, r instanceof PDFDict ? r : kaynaklar, { ...d, ctm: donusumuBirlestir(fm, d.ctm) }, derinlik + 1, acik);
          } finally {
            acik.delete(x);
          }
          break;
        }
        default:
          break;
      }
    }
  }

  /** Measures one text-showing operation, reports it and answers its advance. */
  private parca(veri: Uint8Array, k: IcerikKomutu, d: YorumDurumu, tm: Matris, kaynaklar: PDFDict | undefined): number {
    const { sozluk, model } = this.fontModeli(kaynaklar, d.font);
    const dizgeler = dizgeBaytlari(veri, k.bas, k.son);
    const ogeler: (Uint8Array | number)[] = [];
    if (k.op === 'TJ' && Array.isArray(k.args[0])) {
      let i = 0;
      for (const o of k.args[0] as IcerikOgesi[]) {
        if (typeof o === 'number') ogeler.push(o);
        else if (typeof o === 'object' && o !== null && 'yazi' in o && i < dizgeler.length) ogeler.push(dizgeler[i++]);
      }
    } else if (dizgeler.length > 0) ogeler.push(dizgeler[dizgeler.length - 1]);
    const iki = model?.ikiBayt ?? false;
    const adim = iki ? 2 : 1;
    let ilerleme = 0;
    let gorunen = 0;
    let sonGlif = false;
    for (const o of ogeler) {
      if (typeof o === 'number') {
        const v = (o / 1000) * d.tfs * d.th;
        ilerleme -= v;
        gorunen -= v;
        sonGlif = false;
        continue;
      }
      for (let i = 0; i < o.length; i += adim) {
        const tam = i + adim <= o.length;
        const kod = iki ? (tam ? (o[i] << 8) | o[i + 1] : -1) : o[i];
        const w = model && tam ? model.genislik(kod) : 500;
        const v = ((w / 1000) * d.tfs + d.tc + (!iki && kod === 32 ? d.tw : 0)) * d.th;
        ilerleme += v;
        if (!tam) continue;
        gorunen += v;
        sonGlif = true;
      }
    }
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
  const veri = sayfaIcerigi(leaf, y.ara, true) ?? new Uint8Array(0);
  const komutlar = icerikKomutlari(veri);
  y.butceyiBaslat(komutlar.length);
  y.akis(veri, komutlar, sayfaKaynaklari(leaf), ilkDurum(), 0);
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
