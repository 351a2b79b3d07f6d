// Overprint in a customer's PDF: which painted objects are set to overprint, by class (a white
// one vanishes in print, a coloured one mixes with what lies under it, black is normal practice),
// and the export fix that switches overprint off for the white objects only, by wrapping them in
// an extended graphics state named with the prefix VQOp.
//
// A form inherits colour and overprint from whoever draws it, so its findings are cached per form
// and inherited state. The fix never changes what another use of a form draws: a form is rewritten
// in place only when it has its own resources and every use in the document asks for the same
// rewrite; any other use that needs a change gets a fixed copy under a new XObject name of its
// caller (a form without resources gets a copy of that caller's resources with it).

import { PDFArray, PDFBool, PDFDict, PDFDocument, PDFName, PDFRawStream, PDFRef, PDFStream, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import { kesimCizgisiTurunuBul } from '../cutting/kesimSecimi';
import { yaziTipiModeli, type YaziTipiModeli } from '../fonts-vdp/yaziTipiModeli';
import {
  CIZEN_OPLAR,
  DOLDURAN_OPLAR,
  IcerikYuruyucusu,
  icerikOku,
  metinOgeleri,
  metniOlc,
  sayfaIceriginiCoz,
  temelDurum,
  type Cerceve,
  type TemelDurum,
  type YuruyusOlaylari,
} from '../pdf';
import { flateSikistir } from '../sources/sikistirma';
import { araci, ilkKonumlar, kutuOku, sayfaKaynaklari, sayfalariGez, sayiOf, sozlukGirdisi, tr, type Ara, type TaramaSecenekleri } from './denetimOrtak';
import { adOgesiMi, sozlukOgesiMi, type IcerikKomutu, type IcerikOgesi } from './icerikKomutlari';
import { BIRIM_MATRIS, donusumuBirlestir, kutuDonustur, type Kutu, type Matris } from './matris';
import {
  CMYK,
  GRI,
  ilkRenk,
  overprintRenkSinifi,
  renkAnahtari,
  RenkUzaylari,
  RGB,
  type OverprintSinifi,
  type Renk,
  type RenkUzayi,
} from './renkUzayi';

export const NESNE_SINIRI = 400;
export const OP_FORM_DERINLIGI = 12;
/** Distinct inherited states whose findings are kept per form. */
export const FORM_DURUM_SINIRI = 64;
/** Operations one page may cost beyond reading its content and each form once per state. */
export const OP_IS_BUTCESI = 1_000_000;

export type NesneTuru = 'dolgu' | 'cizgi' | 'yazi' | 'gorsel' | 'gecis';

export interface OverprintNesnesi {
  sinif: 'beyaz' | 'renkli';
  tur: NesneTuru;
  kutu: Kutu | null;
}

export interface OverprintSayfasi {
  sayfa: number;
  beyaz: number;
  renkli: number;
  siyah: number;
  nesneler: OverprintNesnesi[];
  medya: Kutu;
}

export interface OverprintRaporu {
  sayfaSayisi: number;
  beyaz: number;
  renkli: number;
  siyah: number;
  sayfalar: OverprintSayfasi[];
  okunamayan: number;
}

export interface OverprintSecenekleri extends TaramaSecenekleri {
  kesimAdlari?: readonly string[];
  /** The work budget of one page; the default suits every caller. */
  isButcesi?: number;
}

interface Durum extends TemelDurum {
  kirp: Kutu | null;
  OP: boolean;
  op: boolean;
  opm: number;
  dolgu: Renk;
  kontur: Renk;
}

function ilkDurum(ctm: Matris = BIRIM_MATRIS, kirp: Kutu | null = null): Durum {
  return {
    ...temelDurum(ctm),
    kirp,
    OP: false,
    op: false,
    opm: 0,
    dolgu: { uzay: GRI, deger: [0] },
    kontur: { uzay: GRI, deger: [0] },
  };
}

/** The part of the state a form's findings depend on. */
function durumAnahtari(d: Durum): string {
  return `${+d.OP}${+d.op}${d.opm}|${renkAnahtari(d.dolgu)}|${renkAnahtari(d.kontur)}|${d.tr}`;
}

interface Birikim {
  beyaz: number;
  renkli: number;
  siyah: number;
  nesneler: OverprintNesnesi[];
}

const bosBirikim = (): Birikim => ({ beyaz: 0, renkli: 0, siyah: 0, nesneler: [] });

interface FormSonucu {
  b: Birikim;
  /** The rewritten content when the fix changed something. */
  cikti?: Uint8Array;
  /** Resources the rewrite named its states in (a copy of the caller's for a form without). */
  kaynak?: PDFDict;
}

/** What one walk (a page, an appearance or a form in one state) collects and writes. */
interface Yuruyus {
  y: Yazici | null;
  b: Birikim;
}

const LF = 10;
const metinBaytlari = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);

function kesis(a: Kutu | null, b: Kutu | null): Kutu | null {
  if (!a) return b;
  if (!b) return a;
  return [Math.max(a[0], b[0]), Math.max(a[1], b[1]), Math.min(a[2], b[2]), Math.min(a[3], b[3])];
}

const sayi = (o: IcerikOgesi | undefined): number => (typeof o === 'number' && Number.isFinite(o) ? o : 0);

class Yazici {
  readonly parcalar: Uint8Array[] = [];
  ekleme = 0;
  constructor(private readonly veri: Uint8Array) {}
  komut(k: IcerikKomutu): void {
    this.parcalar.push(this.veri.subarray(k.bas, k.son), LF_BAYT);
  }
  metin(s: string): void {
    this.parcalar.push(metinBaytlari(s), LF_BAYT);
    this.ekleme++;
  }
  sonuc(): Uint8Array {
    let n = 0;
    for (const p of this.parcalar) n += p.length;
    const c = new Uint8Array(n);
    let k = 0;
    for (const p of this.parcalar) {
      c.set(p, k);
      k += p.length;
    }
    return c;
  }
}
const LF_BAYT = Uint8Array.of(LF);

/** The ExtGState key of a state: S1/S0 for stroke overprint when given, then D1/D0 for fill. */
function gsAnahtari(OP: boolean | undefined, op: boolean): string {
  return (OP === undefined ? '' : OP ? 'S1' : 'S0') + (op ? 'D1' : 'D0');
}

/** Reads and fixes overprint over one document. */
export class OverprintOkuyucu {
  readonly ara: Ara;
  readonly uzaylar: RenkUzaylari;
  okunamayan = 0;
  private readonly kesimAdiMi: (a: string) => boolean;
  private readonly yuruyucu: IcerikYuruyucusu<Durum, Yuruyus>;
  private readonly formSonuclari = new Map<PDFStream, Map<string, FormSonucu>>();
  private readonly fontlar = new Map<string, YaziTipiModeli | null>();
  /** Fix mode: the states each form was drawn with (filled by a scan pass). */
  formDurumlari: Map<PDFStream, Map<string, Durum>> | null = null;
  /** States recorded by a scan pass (the fix reads them as `formDurumlari`). */
  formDurumlariKayit: Map<PDFStream, Map<string, Durum>> | undefined;
  private duzeltme = false;
  duzeltilen = 0;
  private readonly gsNesneleri = new Map<string, PDFRef>();
  private readonly gsAdlari = new WeakMap<PDFDict, Map<string, string>>();
  private readonly yerindeKarar = new Map<PDFStream, Uint8Array | null>();
  private readonly yerindeYazilan = new Set<PDFStream>();
  private readonly kopyalar = new Map<string, string>();
  private readonly kaynakKopyalari = new WeakMap<PDFDict, WeakMap<PDFStream, PDFDict>>();
  private kimlikSayaci = 0;
  private readonly kimlikler = new WeakMap<object, number>();

  constructor(
    private readonly doc: PDFDocument,
    kesimAdlari: readonly string[] = [],
    private readonly isButcesi = OP_IS_BUTCESI,
  ) {
    this.ara = araci(doc.context);
    this.uzaylar = new RenkUzaylari(this.ara);
    // A cut line's spot never prints: the caller's selected spots and any name of a cut line.
    const liste = new Set(kesimAdlari);
    this.kesimAdiMi = (a) => liste.has(a) || kesimCizgisiTurunuBul(a) !== null;
    this.yuruyucu = new IcerikYuruyucusu(doc.context, this.olaylar(), { formDerinligi: OP_FORM_DERINLIGI, yolAraKomuttaBiter: true });
  }

  private kimlik(o: object): number {
    let k = this.kimlikler.get(o);
    if (k === undefined) this.kimlikler.set(o, (k = ++this.kimlikSayaci));
    return k;
  }

  private sinif(r: Renk, opm: number): OverprintSinifi | null {
    return overprintRenkSinifi(r, opm, this.kesimAdiMi);
  }

  private font(kaynaklar: PDFDict | undefined, adi: string | null): YaziTipiModeli | null {
    if (!adi || !kaynaklar) return null;
    const o = this.ara(sozlukGirdisi(kaynaklar, 'Font', adi, this.ara));
    if (!(o instanceof PDFDict)) return null;
    const k = `${this.kimlik(o)}`;
    let m = this.fontlar.get(k);
    if (m === undefined) {
      try {
        m = yaziTipiModeli(o, this.doc.context);
      } catch {
        m = null;
      }
      this.fontlar.set(k, m);
    }
    return m;
  }

  /** One page in scan mode (or fix mode when a writer is wanted). */
  sayfa(leaf: PDFPageLeaf, veri: Uint8Array, duzelt: boolean): { b: Birikim; cikti?: Uint8Array } {
    const icerik = icerikOku(veri);
    this.yuruyucu.sayfaBasla(this.isButcesi + icerik.komutlar.length);
    this.duzeltme = duzelt;
    let kaynaklar = sayfaKaynaklari(leaf);
    if (duzelt && !kaynaklar) {
      kaynaklar = this.doc.context.obj({}) as PDFDict;
      leaf.set(PDFName.of('Resources'), kaynaklar);
    }
    const b = bosBirikim();
    const y = duzelt ? new Yazici(veri) : null;
    this.yuruyucu.yuru(icerik, kaynaklar, ilkDurum(), 0, { y, b });
    return { b, cikti: y && y.ekleme > 0 ? y.sonuc() : undefined };
  }

  /** A widget appearance in fix mode: a form at depth 0 with the initial state. */
  gorunumuDuzelt(ref: PDFRef): void {
    const akis = this.ara(ref);
    if (!(akis instanceof PDFStream)) return;
    const kaynak = this.ara(akis.dict.get(PDFName.of('Resources')));
    if (!(kaynak instanceof PDFDict)) return;
    const k = this.yuruyucu.formIcerigi(akis);
    if (!k) {
      this.okunamayan++;
      return;
    }
    this.yuruyucu.sayfaBasla(this.isButcesi + k.komutlar.length);
    this.duzeltme = true;
    const y = new Yazici(k.veri);
    const durum = ilkDurum(this.yuruyucu.formMatrisi(akis), null);
    this.yuruyucu.acikken(akis, () => this.yuruyucu.yuru(k, kaynak, durum, 0, { y, b: bosBirikim() }));
    if (y.ekleme > 0) this.akisiDegistir(ref, akis, y.sonuc(), kaynak);
  }

  private akisiDegistir(ref: PDFRef, eski: PDFStream, veri: Uint8Array, kaynak?: PDFDict): void {
    this.doc.context.assign(ref, this.yeniAkis(eski, veri, kaynak));
  }

  private yeniAkis(eski: PDFStream, veri: Uint8Array, kaynak?: PDFDict): PDFRawStream {
    const sozluk = PDFDict.withContext(this.doc.context);
    for (const [k, v] of eski.dict.entries()) {
      const a = k.decodeText();
      if (a === 'Length' || a === 'Filter' || a === 'DecodeParms' || a === 'DL') continue;
      sozluk.set(k, v);
    }
    if (kaynak) sozluk.set(PDFName.of('Resources'), kaynak);
    sozluk.set(PDFName.of('Filter'), PDFName.of('FlateDecode'));
    return PDFRawStream.of(sozluk, flateSikistir(veri));
  }

  /** The name of the ExtGState of a state key in these resources (created when needed). */
  gsAdi(kaynaklar: PDFDict, anahtar: string): string {
    let m = this.gsAdlari.get(kaynaklar);
    if (!m) this.gsAdlari.set(kaynaklar, (m = new Map()));
    const bilinen = m.get(anahtar);
    if (bilinen) return bilinen;
    let ref = this.gsNesneleri.get(anahtar);
    if (!ref) {
      const d: Record<string, unknown> = { Type: 'ExtGState' };
      if (anahtar.startsWith('S')) d.OP = anahtar[1] === '1';
      d.op = anahtar.endsWith('D1');
      ref = this.doc.context.register(this.doc.context.obj(d as never));
      this.gsNesneleri.set(anahtar, ref);
    }
    let grup = this.ara(kaynaklar.get(PDFName.of('ExtGState')));
    if (!(grup instanceof PDFDict)) {
      grup = this.doc.context.obj({}) as PDFDict;
      kaynaklar.set(PDFName.of('ExtGState'), grup);
    }
    const g = grup as PDFDict;
    let adi = 'VQOp' + anahtar;
    for (let n = 2; g.has(PDFName.of(adi)) && g.get(PDFName.of(adi)) !== ref; n++) adi = `VQOp${anahtar}_${n}`;
    g.set(PDFName.of(adi), ref);
    m.set(anahtar, adi);
    return adi;
  }

  /** The first XObject name not used in these resources. */
  private bosXObjectAdi(kaynaklar: PDFDict): string {
    let grup = this.ara(kaynaklar.get(PDFName.of('XObject')));
    if (!(grup instanceof PDFDict)) {
      grup = this.doc.context.obj({}) as PDFDict;
      kaynaklar.set(PDFName.of('XObject'), grup);
    }
    let n = 1;
    while ((grup as PDFDict).has(PDFName.of(`VQOpX${n}`))) n++;
    return `VQOpX${n}`;
  }

  /** A copy of the caller's resources (and of its ExtGState and XObject groups) for one form. */
  private kaynakKopyasi(kaynaklar: PDFDict | undefined, form: PDFStream): PDFDict {
    const anahtar = kaynaklar ?? (this.doc.context.obj({}) as PDFDict);
    let m = this.kaynakKopyalari.get(anahtar);
    if (!m) this.kaynakKopyalari.set(anahtar, (m = new WeakMap()));
    let k = m.get(form);
    if (!k) {
      k = PDFDict.withContext(this.doc.context);
      for (const [a, v] of anahtar.entries()) {
        const d = this.ara(v);
        k.set(a, (a.decodeText() === 'ExtGState' || a.decodeText() === 'XObject') && d instanceof PDFDict ? d.clone() : v);
      }
      m.set(form, k);
    }
    return k;
  }

  private nesneEkle(b: Birikim, sinif: OverprintSinifi, tur: NesneTuru, kutu: Kutu | null): void {
    b[sinif]++;
    if (sinif !== 'siyah' && b.nesneler.length < NESNE_SINIRI) b.nesneler.push({ sinif, tur, kutu });
  }

  private formSonucu(
    ref: PDFRef,
    form: PDFStream,
    durum: Durum,
    kaynaklar: PDFDict | undefined,
    derinlik: number,
  ): FormSonucu | null {
    const k = this.yuruyucu.formIcerigi(form);
    if (!k) {
      if (this.yuruyucu.ilkKezOkunamayan(form)) this.okunamayan++;
      return null;
    }
    const kendi = this.ara(form.dict.get(PDFName.of('Resources')));
    const kendiKaynak = kendi instanceof PDFDict ? kendi : undefined;
    // A form without resources reads its names in the caller's: its findings depend on them.
    const anahtar = durumAnahtari(durum) + '#' + (kendiKaynak ? 'k' : this.kimlik(kaynaklar ?? this.doc.context));
    let m = this.formSonuclari.get(form);
    if (!m) this.formSonuclari.set(form, (m = new Map()));
    const bilinen = m.get(anahtar);
    if (bilinen) return bilinen;
    if (!this.duzeltme) {
      // The scan pass remembers every state a form is drawn with, for the fix to come.
      const d = (this.formDurumlariKayit ??= new Map());
      let s = d.get(form);
      if (!s) d.set(form, (s = new Map()));
      if (s.size < FORM_DURUM_SINIRI) s.set(durumAnahtari(durum), durum);
    }
    const mx = this.yuruyucu.formMatrisi(form);
    const bbox = this.yuruyucu.formKutusu(form);
    // Findings are kept in the form's space; each use maps them through its own matrix.
    const ic: Durum = { ...durum, ctm: mx, kirp: bbox ? kutuDonustur(bbox, mx) : null };
    const b = bosBirikim();
    const kaynak = kendiKaynak ?? (this.duzeltme ? this.kaynakKopyasi(kaynaklar, form) : kaynaklar);
    const y = this.duzeltme ? new Yazici(k.veri) : null;
    this.yuruyucu.formaGir(form, k, kaynak, ic, derinlik + 1, { y, b });
    const sonuc: FormSonucu = { b, cikti: y && y.ekleme > 0 ? y.sonuc() : undefined, kaynak };
    if (m.size < FORM_DURUM_SINIRI) m.set(anahtar, sonuc);
    return sonuc;
  }

  /**
   * The rewrite every use of a form shares, or null when uses differ (or the form has no own
   * resources): then each changed use gets a copy.
   */
  private ortakCikti(ref: PDFRef, form: PDFStream, kaynaklar: PDFDict | undefined, derinlik: number): Uint8Array | null {
    if (this.yerindeKarar.has(form)) return this.yerindeKarar.get(form) ?? null;
    this.yerindeKarar.set(form, null);
    const kendi = this.ara(form.dict.get(PDFName.of('Resources')));
    const durumlar = this.formDurumlari?.get(form);
    if (!(kendi instanceof PDFDict) || !durumlar || durumlar.size >= FORM_DURUM_SINIRI) return null;
    let ortak: Uint8Array | undefined;
    for (const d of durumlar.values()) {
      const s = this.formSonucu(ref, form, d, kaynaklar, derinlik);
      if (!s?.cikti) return null;
      if (ortak === undefined) ortak = s.cikti;
      else if (ortak.length !== s.cikti.length || ortak.some((v, i) => v !== s.cikti![i])) return null;
    }
    const sonuc = ortak ?? null;
    this.yerindeKarar.set(form, sonuc);
    return sonuc;
  }

  private olaylar(): YuruyusOlaylari<Durum, Yuruyus> {
    type C = Cerceve<Durum, Yuruyus>;
    const kutuKirp = (d: Durum, k: Kutu | null): Kutu | null => (k ? kesis(k, d.kirp) : d.kirp ? ([...d.kirp] as Kutu) : null);
    const parcalar = (d: Durum, dolgu: boolean, cizgi: boolean) => {
      const f = dolgu && d.op ? this.sinif(d.dolgu, d.opm) : null;
      const s = cizgi && d.OP ? this.sinif(d.kontur, d.opm) : null;
      const sinif: OverprintSinifi | null =
        f === 'beyaz' || s === 'beyaz' ? 'beyaz' : f === 'renkli' || s === 'renkli' ? 'renkli' : f || s ? 'siyah' : null;
      return { f, s, sinif };
    };
    // A colour-space operand that is no name selects an unknown space.
    const uzayAdi = (c: C, o: IcerikOgesi | undefined): RenkUzayi => this.uzaylar.addan(adOgesiMi(o) ? o.ad : '?', adOgesiMi(o) ? c.kaynaklar : undefined);
    // The held path's construction, and its clip (the last W or W*) apart.
    const yolVeKirpma = (c: C): { yol: IcerikKomutu[]; kirpma: IcerikKomutu | null } => {
      const yol: IcerikKomutu[] = [];
      let kirpma: IcerikKomutu | null = null;
      for (const k of c.yol) {
        if (k.op === 'W' || k.op === 'W*') kirpma = k;
        else yol.push(k);
      }
      return { yol, kirpma };
    };
    return {
      yolBirakildi: (c) => {
        const y = c.ek.y;
        if (!y) return;
        const { yol, kirpma } = yolVeKirpma(c);
        for (const k of yol) y.komut(k);
        if (kirpma) y.komut(kirpma);
      },
      aynen: (c, k) => c.ek.y?.komut(k),
      boya: (c, k) => {
        const d = c.d;
        const { y, b } = c.ek;
        const dolgu = DOLDURAN_OPLAR.has(k.op);
        const cizgi = CIZEN_OPLAR.has(k.op);
        const p = parcalar(d, dolgu, cizgi);
        const kutu0 = c.yolKutusu;
        const kirpVar = c.kirpma;
        if (p.sinif) {
          let kutu = kutu0 ? ([...kutu0] as Kutu) : null;
          if (kutu && cizgi) {
            const gen = (d.lw * Math.sqrt(Math.abs(d.ctm[0] * d.ctm[3] - d.ctm[1] * d.ctm[2]))) / 2;
            kutu = [kutu[0] - gen, kutu[1] - gen, kutu[2] + gen, kutu[3] + gen];
          }
          this.nesneEkle(b, p.sinif, dolgu ? 'dolgu' : 'cizgi', kutuKirp(d, kutu));
        }
        if (y) {
          const { yol, kirpma } = yolVeKirpma(c);
          if ((p.f === 'beyaz' || p.s === 'beyaz') && c.kaynaklar) {
            const anahtar = p.s === 'beyaz' ? gsAnahtari(false, p.f === 'beyaz' ? false : d.op) : gsAnahtari(undefined, false);
            y.metin(`q /${this.gsAdi(c.kaynaklar, anahtar)} gs`);
            for (const yk of yol) y.komut(yk);
            y.komut(k);
            y.metin('Q');
            if (kirpma) {
              for (const yk of yol) y.komut(yk);
              y.komut(kirpma);
              y.metin('n');
            }
            this.duzeltilen++;
          } else {
            for (const yk of yol) y.komut(yk);
            if (kirpma) y.komut(kirpma);
            y.komut(k);
          }
        }
        if (kirpVar && kutu0) d.kirp = kesis(d.kirp, kutu0);
      },
      gs: (c, _k, gs) => {
        const d = c.d;
        const OP = this.ara(gs.get(PDFName.of('OP')));
        const op = this.ara(gs.get(PDFName.of('op')));
        if (OP instanceof PDFBool) {
          d.OP = OP.asBoolean();
          if (!(op instanceof PDFBool)) d.op = d.OP;
        }
        if (op instanceof PDFBool) d.op = op.asBoolean();
        const opm = sayiOf(this.ara(gs.get(PDFName.of('OPM'))));
        if (opm !== undefined) d.opm = opm;
        const lw = sayiOf(this.ara(gs.get(PDFName.of('LW'))));
        if (lw !== undefined) d.lw = lw;
      },
      renk: (c, k) => {
        const d = c.d;
        const a = k.args;
        switch (k.op) {
          case 'CS':
            d.kontur = ilkRenk(uzayAdi(c, a[a.length - 1]));
            break;
          case 'cs':
            d.dolgu = ilkRenk(uzayAdi(c, a[a.length - 1]));
            break;
          case 'SC':
          case 'SCN':
            d.kontur = { uzay: d.kontur.uzay, deger: a.filter((o) => typeof o === 'number') as number[] };
            break;
          case 'sc':
          case 'scn':
            d.dolgu = { uzay: d.dolgu.uzay, deger: a.filter((o) => typeof o === 'number') as number[] };
            break;
          case 'G':
            d.kontur = { uzay: GRI, deger: [sayi(a[0])] };
            break;
          case 'g':
            d.dolgu = { uzay: GRI, deger: [sayi(a[0])] };
            break;
          case 'RG':
            d.kontur = { uzay: RGB, deger: [sayi(a[0]), sayi(a[1]), sayi(a[2])] };
            break;
          case 'rg':
            d.dolgu = { uzay: RGB, deger: [sayi(a[0]), sayi(a[1]), sayi(a[2])] };
            break;
          case 'K':
            d.kontur = { uzay: CMYK, deger: [sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3])] };
            break;
          case 'k':
            d.dolgu = { uzay: CMYK, deger: [sayi(a[0]), sayi(a[1]), sayi(a[2]), sayi(a[3])] };
            break;
        }
      },
      metin: (c, k) => {
        const d = c.d;
        const { y, b } = c.ek;
        const ilerleme = metniOlc(metinOgeleri(c.veri, k), d, this.font(c.kaynaklar, d.font)).ilerleme;
        const dolgu = [0, 2, 4, 6].includes(d.tr);
        const cizgi = [1, 2, 5, 6].includes(d.tr);
        const p = parcalar(d, dolgu, cizgi);
        if (p.sinif) {
          const m = donusumuBirlestir(c.tm, d.ctm);
          const kutu = kutuDonustur([Math.min(0, ilerleme), d.ts - 0.22 * d.tfs, Math.max(0, ilerleme), d.ts + 0.78 * d.tfs], m);
          this.nesneEkle(b, p.sinif, 'yazi', kutuKirp(d, kutu));
        }
        if (y && (p.f === 'beyaz' || p.s === 'beyaz') && c.kaynaklar) {
          const strokeBeyaz = p.s === 'beyaz';
          const anahtar = strokeBeyaz ? gsAnahtari(false, p.f === 'beyaz' ? false : d.op) : gsAnahtari(undefined, false);
          const geri = strokeBeyaz ? gsAnahtari(d.OP, d.op) : gsAnahtari(undefined, d.op);
          y.metin(`/${this.gsAdi(c.kaynaklar, anahtar)} gs`);
          y.komut(k);
          y.metin(`/${this.gsAdi(c.kaynaklar, geri)} gs`);
          this.duzeltilen++;
          c.yazildi = true;
        }
        return ilerleme;
      },
      satirIciResim: (c, k) => {
        const a = k.args;
        const sozluk = sozlukOgesiMi(a[0]) ? a[0].sozluk : new Map<string, IcerikOgesi>();
        const im = sozluk.get('IM') ?? sozluk.get('ImageMask');
        const cs = sozluk.get('CS') ?? sozluk.get('ColorSpace');
        const uzay = adOgesiMi(cs) ? this.uzaylar.addan(cs.ad, c.kaynaklar) : undefined;
        c.yazildi = this.resim(c.ek.b, c.d, im === true, uzay, k, c.ek.y, c.kaynaklar);
      },
      golge: (c, k) => {
        const a = k.args;
        const d = c.d;
        const n = a[a.length - 1];
        if (!adOgesiMi(n)) return;
        const sh = this.ara(sozlukGirdisi(c.kaynaklar, 'Shading', n.ad, this.ara));
        const sd = sh instanceof PDFStream ? sh.dict : sh instanceof PDFDict ? sh : undefined;
        if (!sd) return;
        const uzay = this.uzaylar.nesneden(sd.get(PDFName.of('ColorSpace')), 0);
        const sinif = this.ayriResimSinifi(d, uzay);
        if (sinif) this.nesneEkle(c.ek.b, sinif, 'gecis', d.kirp ? ([...d.kirp] as Kutu) : null);
      },
      xobje: (c, k, x) => {
        const d = c.d;
        const { y, b } = c.ek;
        const kaynaklar = c.kaynaklar;
        const ref = x.giris;
        if (!x.akis) return;
        if (x.altTur === PDFName.of('Image')) {
          const im = this.ara(x.akis.dict.get(PDFName.of('ImageMask')));
          const uzay = this.uzaylar.nesneden(x.akis.dict.get(PDFName.of('ColorSpace')), 0);
          c.yazildi = this.resim(b, d, im instanceof PDFBool && im.asBoolean(), uzay, k, y, kaynaklar);
          return;
        }
        if (x.altTur !== PDFName.of('Form') || !(ref instanceof PDFRef) || !this.yuruyucu.girilebilir(x.akis, c.derinlik)) return;
        const form = x.akis;
        this.yuruyucu.butce.harca();
        const s = this.formSonucu(ref, form, d, kaynaklar, c.derinlik);
        if (!s) return;
        b.beyaz += s.b.beyaz;
        b.renkli += s.b.renkli;
        b.siyah += s.b.siyah;
        for (const nes of s.b.nesneler) {
          if (b.nesneler.length >= NESNE_SINIRI) break;
          b.nesneler.push({ ...nes, kutu: nes.kutu ? kesis(kutuDonustur(nes.kutu, d.ctm), d.kirp) : kutuKirp(d, null) });
        }
        if (y && s.cikti) {
          const ortak = this.ortakCikti(ref, form, kaynaklar, c.derinlik);
          if (ortak) {
            if (!this.yerindeYazilan.has(form)) {
              this.yerindeYazilan.add(form);
              this.akisiDegistir(ref, form, ortak);
            }
          } else if (kaynaklar) {
            const anahtar = `${this.kimlik(form)}|${durumAnahtari(d)}|${this.kimlik(kaynaklar)}`;
            let yeniAd = this.kopyalar.get(anahtar);
            if (!yeniAd) {
              const kopya = this.doc.context.register(this.yeniAkis(form, s.cikti, s.kaynak));
              yeniAd = this.bosXObjectAdi(kaynaklar);
              (this.ara(kaynaklar.get(PDFName.of('XObject'))) as PDFDict).set(PDFName.of(yeniAd), kopya);
              this.kopyalar.set(anahtar, yeniAd);
            }
            y.metin(`/${yeniAd} Do`);
            c.yazildi = true;
          }
        }
      },
    };
  }

  /** The class of an image that is not a mask: coloured only for a separation of real inks. */
  private ayriResimSinifi(d: Durum, uzay: RenkUzayi): OverprintSinifi | null {
    if (!d.op || uzay.aile !== 'ayri') return null;
    const adlar = (uzay.adlar ?? []).filter((a) => a !== 'None');
    return adlar.length > 0 && !adlar.every((a) => this.kesimAdiMi(a)) ? 'renkli' : null;
  }

  private resim(
    b: Birikim,
    d: Durum,
    maske: boolean,
    uzay: RenkUzayi | undefined,
    k: IcerikKomutu,
    y: Yazici | null,
    kaynaklar: PDFDict | undefined,
  ): boolean {
    const sinif = maske ? (d.op ? this.sinif(d.dolgu, d.opm) : null) : uzay ? this.ayriResimSinifi(d, uzay) : null;
    if (sinif) this.nesneEkle(b, sinif, 'gorsel', kesis(kutuDonustur([0, 0, 1, 1], d.ctm), d.kirp));
    if (y && maske && sinif === 'beyaz' && kaynaklar) {
      y.metin(`q /${this.gsAdi(kaynaklar, gsAnahtari(undefined, false))} gs`);
      y.komut(k);
      y.metin('Q');
      this.duzeltilen++;
      return true;
    }
    return false;
  }
}

function medyaKutusu(leaf: PDFPageLeaf, ara: Ara): Kutu {
  let m: PDFObject | undefined;
  try {
    m = leaf.MediaBox();
  } catch {
    m = undefined;
  }
  return kutuOku(m, ara) ?? [0, 0, 612, 792];
}

/** The overprinting objects of every page by class, yielding between pages. */
export async function overprintTara(doc: PDFDocument, secenekler: OverprintSecenekleri = {}): Promise<OverprintRaporu> {
  const okuyucu = new OverprintOkuyucu(doc, secenekler.kesimAdlari, secenekler.isButcesi);
  const sayfalar = doc.getPages();
  const rapor: OverprintRaporu = { sayfaSayisi: sayfalar.length, beyaz: 0, renkli: 0, siyah: 0, sayfalar: [], okunamayan: 0 };
  await sayfalariGez(sayfalar.length, secenekler, (no) => {
    const leaf = sayfalar[no - 1].node;
    try {
      const veri = sayfaIcerigiOp(leaf, okuyucu.ara);
      if (!veri) {
        okuyucu.okunamayan++;
        return;
      }
      const { b } = okuyucu.sayfa(leaf, veri, false);
      if (b.beyaz + b.renkli + b.siyah === 0) return;
      const beyazlar = b.nesneler.filter((n) => n.sinif === 'beyaz');
      const renkliler = b.nesneler.filter((n) => n.sinif !== 'beyaz');
      rapor.beyaz += b.beyaz;
      rapor.renkli += b.renkli;
      rapor.siyah += b.siyah;
      rapor.sayfalar.push({
        sayfa: no,
        beyaz: b.beyaz,
        renkli: b.renkli,
        siyah: b.siyah,
        nesneler: [...beyazlar, ...renkliler],
        medya: medyaKutusu(leaf, okuyucu.ara),
      });
    } catch {
      okuyucu.okunamayan++;
    }
  });
  rapor.okunamayan = okuyucu.okunamayan;
  return rapor;
}

function sayfaIcerigiOp(leaf: PDFPageLeaf, ara: Ara): Uint8Array | undefined {
  return sayfaIceriginiCoz(leaf, ara);
}

function widgetGorunumleri(leaf: PDFPageLeaf, ara: Ara): PDFRef[] {
  const sonuc: PDFRef[] = [];
  const ekler = ara(leaf.get(PDFName.of('Annots')));
  if (!(ekler instanceof PDFArray)) return sonuc;
  for (let i = 0; i < ekler.size(); i++) {
    const e = ara(ekler.get(i));
    if (!(e instanceof PDFDict) || ara(e.get(PDFName.of('Subtype'))) !== PDFName.of('Widget')) continue;
    const ap = ara(e.get(PDFName.of('AP')));
    if (!(ap instanceof PDFDict)) continue;
    const n = ap.get(PDFName.of('N'));
    const nd = ara(n);
    if (n instanceof PDFRef && nd instanceof PDFStream) sonuc.push(n);
    else if (nd instanceof PDFDict && !(nd instanceof PDFStream)) {
      for (const [, v] of nd.entries()) if (v instanceof PDFRef && ara(v) instanceof PDFStream) sonuc.push(v);
    }
  }
  return sonuc;
}

export interface BeyazOverprintSonucu {
  bytes: Uint8Array;
  duzeltilen: number;
  okunamayan: number;
}

/**
 * Switches overprint off for the white objects of every page and widget appearance. The input
 * bytes come back unchanged when nothing needed fixing.
 */
export async function beyazOverprintiKapat(
  bytes: Uint8Array,
  secenekler: { kesimAdlari?: readonly string[]; isButcesi?: number } = {},
): Promise<BeyazOverprintSonucu> {
  const doc = await PDFDocument.load(bytes, { updateMetadata: false });
  const sayfalar = doc.getPages();
  // The scan pass learns every state each form is drawn with; the fix decides from it whether a
  // form may be rewritten in place.
  const tarayici = new OverprintOkuyucu(doc, secenekler.kesimAdlari, secenekler.isButcesi);
  for (const s of sayfalar) {
    try {
      const veri = sayfaIcerigiOp(s.node, tarayici.ara);
      if (veri) tarayici.sayfa(s.node, veri, false);
    } catch {
      /* counted by the fix pass */
    }
  }
  const okuyucu = new OverprintOkuyucu(doc, secenekler.kesimAdlari, secenekler.isButcesi);
  okuyucu.formDurumlari = tarayici.formDurumlariKayit ?? new Map();
  for (const s of sayfalar) {
    const leaf = s.node;
    try {
      const veri = sayfaIcerigiOp(leaf, okuyucu.ara);
      if (!veri) {
        okuyucu.okunamayan++;
      } else {
        const { cikti } = okuyucu.sayfa(leaf, veri, true);
        if (cikti) leaf.set(PDFName.of('Contents'), doc.context.register(PDFRawStream.of(doc.context.obj({ Filter: 'FlateDecode' }) as PDFDict, flateSikistir(cikti))));
      }
    } catch {
      okuyucu.okunamayan++;
    }
    for (const g of widgetGorunumleri(leaf, okuyucu.ara)) {
      try {
        okuyucu.gorunumuDuzelt(g);
      } catch {
        okuyucu.okunamayan++;
      }
    }
  }
  if (okuyucu.duzeltilen === 0) return { bytes, duzeltilen: 0, okunamayan: okuyucu.okunamayan };
  const cikti = await doc.save({ useObjectStreams: false, updateFieldAppearances: false });
  return { bytes: cikti, duzeltilen: okuyucu.duzeltilen, okunamayan: okuyucu.okunamayan };
}

// ---- Reports over the job's page order, texts ----

function sayfalariTopla(rapor: OverprintRaporu, sayfalar: OverprintSayfasi[]): OverprintRaporu {
  return {
    ...rapor,
    sayfalar,
    beyaz: sayfalar.reduce((t, s) => t + s.beyaz, 0),
    renkli: sayfalar.reduce((t, s) => t + s.renkli, 0),
    siyah: sayfalar.reduce((t, s) => t + s.siyah, 0),
  };
}

/** Keeps the pages that occur in the page order (numbers unchanged) and recounts. */
export function overprintRaporunuSuz(rapor: OverprintRaporu, sira: readonly (number | null | undefined)[]): OverprintRaporu {
  const ilk = ilkKonumlar(sira);
  return sayfalariTopla(rapor, rapor.sayfalar.filter((s) => ilk.has(s.sayfa)));
}

/** Keeps and renumbers the pages by their first position in the page order. */
export function overprintRaporunuSirayaUyarla(rapor: OverprintRaporu, sira: readonly (number | null | undefined)[]): OverprintRaporu {
  const ilk = ilkKonumlar(sira);
  const sayfalar = rapor.sayfalar
    .filter((s) => ilk.has(s.sayfa))
    .map((s) => ({ ...s, sayfa: ilk.get(s.sayfa) as number }))
    .sort((a, b) => a.sayfa - b.sayfa);
  return sayfalariTopla(rapor, sayfalar);
}

export function beyazOverprintMetni(rapor: OverprintRaporu): string {
  const n = rapor.sayfalar.filter((s) => s.beyaz > 0).length;
  return n > 0 ? `${tr(n)} sayfada üst üste baskı ayarlı BEYAZ nesne var: baskıda kaybolur.` : '';
}

export function renkliOverprintMetni(rapor: OverprintRaporu): string {
  return rapor.renkli > 0 ? `${tr(rapor.renkli)} nesnede renkli üst üste baskı var (tasarımcı bilerek yapmış olabilir)` : '';
}

export function overprintRozeti(rapor: OverprintRaporu, beyazKapali: boolean): { metin: string; uyari: boolean } | null {
  if (rapor.beyaz > 0 && !beyazKapali) return { metin: `overprint ⚠ ${tr(rapor.beyaz)} beyaz`, uyari: true };
  if (beyazKapali) return { metin: 'overprint · beyaz kapalı', uyari: false };
  if (rapor.renkli > 0) return { metin: `overprint ${tr(rapor.renkli)}`, uyari: false };
  return null;
}

const MM = 25.4 / 72;

/** An object's box in millimetres from the media box's top-left corner. */
export function nesneKutusuMm(kutu: Kutu, medya: Kutu): { x: number; y: number; w: number; h: number } {
  return {
    x: (kutu[0] - medya[0]) * MM,
    y: (medya[3] - kutu[3]) * MM,
    w: (kutu[2] - kutu[0]) * MM,
    h: (kutu[3] - kutu[1]) * MM,
  };
}

export interface YerlesimGirdisi {
  x: number;
  y: number;
  aci: number;
  sx: number;
  sy: number;
  sol: number;
  alt: number;
  aynaX?: number | null;
  aynaY?: number | null;
}

/**
 * The matrix that places a source page on a sheet: move its corner to the origin, scale, turn
 * counter-clockwise, move into place, then mirror about y = aynaY and about x = aynaX when given.
 */
export function yerlesimMatrisi(p: YerlesimGirdisi): Matris {
  const r = (p.aci * Math.PI) / 180;
  const c = Math.cos(r);
  const s = Math.sin(r);
  let m: Matris = [1, 0, 0, 1, -p.sol, -p.alt];
  m = donusumuBirlestir(m, [p.sx, 0, 0, p.sy, 0, 0]);
  m = donusumuBirlestir(m, [c, s, -s, c, 0, 0]);
  m = donusumuBirlestir(m, [1, 0, 0, 1, p.x, p.y]);
  if (typeof p.aynaY === 'number' && Number.isFinite(p.aynaY)) m = donusumuBirlestir(m, [1, 0, 0, -1, 0, 2 * p.aynaY]);
  if (typeof p.aynaX === 'number' && Number.isFinite(p.aynaX)) m = donusumuBirlestir(m, [-1, 0, 0, 1, 2 * p.aynaX, 0]);
  return m;
}

export interface SayfaYerlesimiGirdisi {
  sayfa: number;
  m: readonly number[];
  kirp: readonly number[];
  yukseklik: number;
}

export interface OverprintCercevesi {
  sinif: 'beyaz' | 'renkli';
  sayfa: number;
  x: number;
  y: number;
  w: number;
  h: number;
}

/** Frames of the chosen classes on the sheet (mm from its top-left corner), at most `sinir`. */
export function overprintCerceveleriniHesapla(
  rapor: OverprintRaporu,
  yerlesimler: readonly SayfaYerlesimiGirdisi[],
  siniflar: { beyaz: boolean; renkli: boolean },
  sinir = 1500,
): OverprintCercevesi[] {
  const sayfalar = new Map(rapor.sayfalar.map((s) => [s.sayfa, s]));
  const sonuc: OverprintCercevesi[] = [];
  for (const y of yerlesimler) {
    const s = sayfalar.get(y.sayfa);
    if (!s) continue;
    const m = y.m as unknown as Matris;
    for (const n of s.nesneler) {
      if (!n.kutu || !siniflar[n.sinif]) continue;
      if (sonuc.length >= sinir) return sonuc;
      const k = kesis(kutuDonustur(n.kutu, m), [y.kirp[0], y.kirp[1], y.kirp[2], y.kirp[3]]) as Kutu;
      const w = k[2] - k[0];
      const h = k[3] - k[1];
      if (w < 0 || h < 0 || (w < 0.01 && h < 0.01)) continue;
      sonuc.push({ sinif: n.sinif, sayfa: y.sayfa, x: k[0] * MM, y: y.yukseklik - k[3] * MM, w: w * MM, h: h * MM });
    }
  }
  return sonuc;
}
