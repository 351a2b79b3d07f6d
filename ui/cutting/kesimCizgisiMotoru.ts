// The one engine that separates the cut lines of a customer PDF from everything else: "cikar"
// removes them (the print PDF), "yalniz" keeps only them (the cut PDF), "olc" rewrites nothing
// and measures their paths in page points (the DXF and HPGL cut files). Untouched operations are
// copied by their byte ranges. Customer content is bounded: streams inflate within a cap, and
// each page has a budget of operations and measured segments; a page or form beyond either is
// counted as unreadable, never a hang.

import { PDFArray, PDFBool, PDFDict, PDFDocument, PDFName, PDFRef, PDFStream, type PDFContext, type PDFObject, type PDFPageLeaf } from 'pdf-lib';

import {
  CIZEN_OPLAR,
  DOLDURAN_OPLAR,
  IcerikYuruyucusu,
  IsButcesiAsildi,
  cozucu,
  icerikOku,
  sayfaIceriginiCoz,
  taramaDurdurulduHatasi,
  grafikDurumu,
  yolParcalari,
  type Cerceve,
  type Icerik,
  type GrafikDurumu,
  type XObjeBilgisi,
  type YuruyusOlaylari,
} from '../pdf';
import { pdfAdiniCoz } from '../preflight/baytSiniflari';
import { type IcerikKomutu, type IcerikOgesi, adOgesiMi, sozlukOgesiMi } from '../preflight/icerikKomutlari';
import { BIRIM_MATRIS, noktaDonustur, type Matris } from '../preflight/matris';
import { GIZLI_KATMAN_ANAHTARI } from '../sources/katmanlar';
import { ICERIK_AKISI_SINIRI } from '../sources/sikistirma';
import { sikistirilmisAkis } from './bicakCizimi';
import { katmanAdi, katmanGruplari } from './kesimAdaylari';
import type { CozulmusKesimSecimi } from './kesimSecimi';
import type { OlculenYol, YolParcasi } from './kesimYollari';

export type KesimKipi = 'cikar' | 'yalniz' | 'olc';

export interface KesimAyiklamaSonucu {
  bytes: Uint8Array;
  /** Cut objects met. */
  kesim: number;
  /** Other objects met. */
  diger: number;
  /** Pages with cut objects, from 1. */
  sayfalar: number[];
  /** Content streams and forms that could not be read. */
  okunamayan: number;
}

export interface MotorSecenekleri {
  /** The cap on one decoded content stream or form, bytes. */
  sinir?: number;
  /** Operations and measured segments one page may cost. */
  butce?: number;
  signal?: AbortSignal;
}

/** Enough for a sheet of thousands of detailed labels; a form graph that fans out ends here. */
export const SAYFA_ISLEM_BUTCESI = 20_000_000;
const FORM_DERINLIGI = 12;

const ad = (s: string) => PDFName.of(s);
const AYGIT_UZAYLARI = new Set(['DeviceGray', 'DeviceRGB', 'DeviceCMYK', 'Pattern', 'G', 'RGB', 'CMYK', 'I']);
const METIN_DURUMU = new Set(['Tf', 'Tc', 'Tw', 'Tz', 'TL', 'Ts', 'Tr']);
const METIN_KONUMU = new Set(['Td', 'TD', 'Tm', 'T*']);

interface Durum extends GrafikDurumu {
  cizgi: string | null;
  dolgu: string | null;
  /** Text state operators met outside text objects (yalniz), the last of each kind. */
  metinDurumu: Map<string, Uint8Array>;
}

function durumKopyasi(d: Durum): Durum {
  return { ...d, metinDurumu: new Map(d.metinDurumu) };
}

interface FormSonucu {
  kesim: number;
  diger: number;
  /** cikar/yalniz: the form to draw instead (the same one when unchanged), or null to drop it. */
  yeni?: PDFRef | PDFStream | null;
  degisti: boolean;
  /** The preferred name of a new form. */
  yeniAd?: string;
  okunamayan: number;
  /** olc: the paths in the space of the form's caller. */
  yollar?: OlculenYol[];
}

/** One walk's own things: what it found and wrote, and the text object it holds back. */
interface Yuruyus {
  s: YuruyusSonucu;
  /** The selected layer of the form being walked, from its own /OC or its caller's. */
  mirasKatman: string | null;
  sayfa: number;
  metinIcinde: boolean;
  metinTamponu: Uint8Array[];
  metinYazildi: boolean;
}

interface YuruyusSonucu {
  cikti: Uint8Array[];
  kesim: number;
  diger: number;
  okunamayan: number;
  yollar: OlculenYol[];
  tutulanXObject: Set<string>;
  yeniFormlar: Map<string, PDFRef>;
  tutulanGolgeler: Set<string>;
  metinTutuldu: boolean;
}

const SATIR = new Uint8Array([10]);
const metin = (s: string) => Uint8Array.from(s, (c) => c.charCodeAt(0) & 0xff);

function sayi5(v: number): string {
  const r = Math.round(v * 100000) / 100000;
  return r === 0 || !Number.isFinite(r) ? '0' : String(r);
}

function sayiArg(o: IcerikOgesi | undefined): number {
  return typeof o === 'number' ? o : 0;
}

/** The engine of one document and one selection. */
export class KesimCizgisiMotoru {
  okunamayan = 0;
  private sayac = 0;
  private readonly spotlar: Set<string>;
  private readonly katmanlar: Set<string>;
  private readonly csOnbellek = new WeakMap<PDFDict, Map<string, string | null>>();
  private readonly katmanOnbellek = new Map<PDFObject, string | null>();
  private readonly formOnbellek = new Map<string, FormSonucu>();
  private readonly kimlikler = new WeakMap<object, number>();
  private readonly maskesizGs = new Map<PDFDict, PDFRef>();
  private readonly butce: number;
  private readonly ctx: PDFContext;
  private readonly yuruyucu: IcerikYuruyucusu<Durum, Yuruyus>;

  constructor(
    private readonly doc: PDFDocument,
    secim: CozulmusKesimSecimi,
    private readonly kip: KesimKipi,
    secenek: MotorSecenekleri = {},
  ) {
    this.spotlar = new Set(secim.spot);
    this.katmanlar = new Set(secim.katman);
    this.butce = secenek.butce ?? SAYFA_ISLEM_BUTCESI;
    this.ctx = doc.context;
    this.yuruyucu = new IcerikYuruyucusu(doc.context, this.olaylar(), {
      sinir: secenek.sinir ?? ICERIK_AKISI_SINIRI,
      formDerinligi: FORM_DERINLIGI,
      yolAraKomuttaBiter: true,
      iskeletAtla: true,
      butceOnden: true,
      kutusuz: true,
      metinsiz: true,
    });
  }

  private coz(d: PDFObject | undefined): PDFObject | undefined {
    try {
      return d instanceof PDFRef ? this.ctx.lookup(d) : d;
    } catch {
      return undefined;
    }
  }

  private sozluk(d: PDFObject | undefined): PDFDict | undefined {
    const c = this.coz(d);
    return c instanceof PDFDict ? c : c instanceof PDFStream ? c.dict : undefined;
  }

  private kimlik(o: object | undefined): number {
    if (!o) return 0;
    let k = this.kimlikler.get(o);
    if (k === undefined) {
      k = ++this.sayac;
      this.kimlikler.set(o, k);
    }
    return k;
  }

  private harca(n: number): void {
    this.yuruyucu.butce.harca(n);
  }

  /** The cut name of a colour-space object: a selected spot of a Separation or an all-selected DeviceN. */
  private uzayKesimAdi(uzay: PDFObject | undefined): string | null {
    const a = this.coz(uzay);
    if (!(a instanceof PDFArray) || a.size() < 2) return null;
    const tur = this.coz(a.get(0));
    if (tur === ad('Separation')) {
      const n = this.coz(a.get(1));
      const s = n instanceof PDFName ? pdfAdiniCoz(n.asString()) : undefined;
      return s !== undefined && this.spotlar.has(s) ? s : null;
    }
    if (tur === ad('DeviceN')) {
      const adlar = this.coz(a.get(1));
      if (!(adlar instanceof PDFArray)) return null;
      let ilk: string | null = null;
      for (let i = 0; i < adlar.size(); i++) {
        const n = this.coz(adlar.get(i));
        const s = n instanceof PDFName ? pdfAdiniCoz(n.asString()) : undefined;
        if (s === 'None') continue;
        if (s === undefined || !this.spotlar.has(s)) return null;
        ilk ??= s;
      }
      return ilk;
    }
    return null;
  }

  /** The cut name of a colour space named in content, looked up in the resources. */
  private renkKesimAdi(adi: string, kaynaklar: PDFDict | undefined): string | null {
    if (AYGIT_UZAYLARI.has(adi) || !kaynaklar || this.spotlar.size === 0) return null;
    let harita = this.csOnbellek.get(kaynaklar);
    if (!harita) this.csOnbellek.set(kaynaklar, (harita = new Map()));
    const bilinen = harita.get(adi);
    if (bilinen !== undefined) return bilinen;
    const cs = this.sozluk(kaynaklar.get(ad('ColorSpace')));
    const sonuc = cs ? this.uzayKesimAdi(cs.get(ad(adi))) : null;
    harita.set(adi, sonuc);
    return sonuc;
  }

  /** The selected layer name of an optional-content entry, or null. */
  private katmanSecimi(giris: PDFObject | undefined): string | null {
    if (giris === undefined || this.katmanlar.size === 0) return null;
    const bilinen = this.katmanOnbellek.get(giris);
    if (bilinen !== undefined) return bilinen;
    let sonuc: string | null = null;
    for (const g of katmanGruplari(this.doc, giris)) {
      const n = katmanAdi(this.doc, g);
      if (this.katmanlar.has(n)) {
        sonuc = n;
        break;
      }
    }
    this.katmanOnbellek.set(giris, sonuc);
    return sonuc;
  }

  /** Starts a page: its budget begins anew. */
  sayfaBasla(): void {
    this.yuruyucu.sayfaBasla(this.butce);
  }

  private olaylar(): YuruyusOlaylari<Durum, Yuruyus> {
    type C = Cerceve<Durum, Yuruyus>;
    const kip = this.kip;
    const olc = kip === 'olc';
    const yalniz = kip === 'yalniz';
    const yaz = (c: C, k: IcerikKomutu) => {
      if (!olc) c.ek.s.cikti.push(c.veri.subarray(k.bas, k.son), SATIR);
    };
    const yazMetin = (c: C, t: string) => {
      if (!olc) c.ek.s.cikti.push(metin(t), SATIR);
    };
    const simdikiKatman = (c: C): string | null => {
      if (c.ek.mirasKatman !== null) return c.ek.mirasKatman;
      for (let i = c.isaretler.length - 1; i >= 0; i--) if (c.isaretler[i] !== null) return c.isaretler[i] as string;
      return null;
    };
    // A text object is held back in yalniz until something in it is kept.
    const metinTamponuYaz = (c: C) => {
      const e = c.ek;
      if (e.metinYazildi || !yalniz) return;
      for (const v of c.d.metinDurumu.values()) e.s.cikti.push(v, SATIR);
      for (const b of e.metinTamponu) e.s.cikti.push(b);
      e.metinTamponu = [];
      e.metinYazildi = true;
    };
    const metneEkle = (c: C, b: Uint8Array) => {
      if (c.ek.metinYazildi) c.ek.s.cikti.push(b, SATIR);
      else c.ek.metinTamponu.push(b, SATIR);
    };
    return {
      kopyala: durumKopyasi,
      yolBirakildi: (c, sonunda) => {
        // A path left without painting goes out before the next operation (not at the end).
        if (!sonunda && !olc) for (const k of c.yol) yaz(c, k);
      },
      boya: (c, k) => {
        const op = k.op;
        const d = c.d;
        const s = c.ek.s;
        const katman = simdikiKatman(c);
        const ciziyor = CIZEN_OPLAR.has(op);
        const dolduruyor = DOLDURAN_OPLAR.has(op);
        const cizgiKesim = ciziyor && (katman !== null || d.cizgi !== null);
        const dolguKesim = dolduruyor && (katman !== null || d.dolgu !== null);
        if (cizgiKesim || dolguKesim) s.kesim++;
        if ((ciziyor && !cizgiKesim) || (dolduruyor && !dolguKesim)) s.diger++;
        if (olc) {
          if (cizgiKesim || dolguKesim) {
            const parcalar = yolParcalari(c.yol, d.ctm);
            if (op === 's' || op === 'b' || op === 'b*') parcalar.push({ tur: 'Z' });
            const adi = (cizgiKesim ? d.cizgi : null) ?? (dolguKesim ? d.dolgu : null) ?? katman ?? '';
            this.yolKaydet(s, c.ek.sayfa, adi, parcalar);
          }
          return;
        }
        const yoluBosalt = () => {
          for (const y of c.yol) yaz(c, y);
        };
        const cizgiTut = ciziyor && (yalniz ? cizgiKesim : !cizgiKesim);
        const dolguTut = dolduruyor && (yalniz ? dolguKesim : !dolguKesim);
        if (op === 'n' || (cizgiTut === ciziyor && dolguTut === dolduruyor)) {
          yoluBosalt();
          yaz(c, k);
        } else if (dolguTut) {
          yoluBosalt();
          yazMetin(c, op === 'f*' || op === 'B*' || op === 'b*' ? 'f*' : 'f');
        } else if (cizgiTut) {
          yoluBosalt();
          yazMetin(c, op === 's' || op === 'b' || op === 'b*' ? 's' : 'S');
        } else if (c.kirpma) {
          yoluBosalt();
          yazMetin(c, 'n');
        }
      },
      renk: (c, k) => {
        const a = k.args;
        switch (k.op) {
          case 'CS':
          case 'cs': {
            const n = adOgesiMi(a[0]) ? this.renkKesimAdi(a[0].ad, c.kaynaklar) : null;
            if (k.op === 'CS') c.d.cizgi = n;
            else c.d.dolgu = n;
            break;
          }
          case 'G':
          case 'RG':
          case 'K':
            c.d.cizgi = null;
            break;
          case 'g':
          case 'rg':
          case 'k':
            c.d.dolgu = null;
            break;
        }
      },
      isaretliIcerik: (c, k) => {
        const a = k.args;
        if (k.op === 'BDC' && adOgesiMi(a[0]) && a[0].ad === 'OC' && adOgesiMi(a[1])) {
          const p = this.sozluk(c.kaynaklar?.get(ad('Properties')));
          return p ? this.katmanSecimi(p.get(ad(a[1].ad))) : null;
        }
        return null;
      },
      xobje: (c, k, x) => {
        c.yazildi = true;
        this.cizimYap(c, k, x, simdikiKatman(c), (kk) => yaz(c, kk));
      },
      satirIciResim: (c, k) => {
        c.yazildi = true;
        this.satirIciResim(k, k.args, c.kaynaklar, c.d, simdikiKatman(c), c.ek.s, (kk) => yaz(c, kk));
      },
      golge: (c, k) => {
        c.yazildi = true;
        const a = k.args;
        const s = c.ek.s;
        const katman = simdikiKatman(c);
        const adi = adOgesiMi(a[0]) ? a[0].ad : '';
        const golge = this.sozluk(this.sozluk(c.kaynaklar?.get(ad('Shading')))?.get(ad(adi)));
        const kesim = katman !== null || (golge !== undefined && this.uzayKesimAdi(this.uzayCoz(golge.get(ad('ColorSpace')), c.kaynaklar)) !== null);
        if (kesim) s.kesim++;
        else s.diger++;
        if (kesim === yalniz) {
          yaz(c, k);
          if (adi) s.tutulanGolgeler.add(adi);
        }
      },
      metin: (c, k) => {
        c.yazildi = true;
        const op = k.op;
        const a = k.args;
        const d = c.d;
        const s = c.ek.s;
        const kesim = simdikiKatman(c) !== null || d.dolgu !== null;
        if (kesim) s.kesim++;
        else s.diger++;
        if (olc) return undefined;
        if (kesim === yalniz) {
          if (yalniz) metinTamponuYaz(c);
          yaz(c, k);
          s.metinTutuldu = true;
        } else if (!yalniz) {
          yazMetin(c, `${d.tr >= 4 ? 7 : 3} Tr`);
          yaz(c, k);
          yazMetin(c, `${sayi5(d.tr)} Tr`);
        } else if (op === "'") metneEkle(c, metin('T*'));
        else if (op === '"') metneEkle(c, metin(`${sayi5(sayiArg(a[0]))} Tw\n${sayi5(sayiArg(a[1]))} Tc\nT*`));
        return undefined;
      },
      aynen: (c, k) => {
        const op = k.op;
        const e = c.ek;
        if (op === 'BT') {
          e.metinIcinde = true;
          e.metinYazildi = false;
          e.metinTamponu = [];
          if (yalniz) e.metinTamponu.push(c.veri.subarray(k.bas, k.son), SATIR);
          else yaz(c, k);
          return;
        }
        if (op === 'ET') {
          if (!yalniz || e.metinYazildi) yaz(c, k);
          e.metinIcinde = false;
          e.metinYazildi = false;
          e.metinTamponu = [];
          return;
        }
        if (yalniz && (METIN_DURUMU.has(op) || METIN_KONUMU.has(op))) {
          const b = c.veri.subarray(k.bas, k.son);
          if (e.metinIcinde) metneEkle(c, b);
          else if (METIN_DURUMU.has(op)) c.d.metinDurumu.set(op, b);
          return;
        }
        yaz(c, k);
      },
    };
  }

  /**
   * Walks one content stream. Throws `IsButcesiAsildi` when the page's budget runs out.
   */
  yuru(icerik: Icerik, kaynaklar: PDFDict | undefined, baslangic: Durum, mirasKatman: string | null, sayfa: number, derinlik: number): YuruyusSonucu {
    const s: YuruyusSonucu = {
      cikti: [],
      kesim: 0,
      diger: 0,
      okunamayan: 0,
      yollar: [],
      tutulanXObject: new Set(),
      yeniFormlar: new Map(),
      tutulanGolgeler: new Set(),
      metinTutuldu: false,
    };
    this.yuruyucu.yuru(icerik, kaynaklar, baslangic, derinlik, { s, mirasKatman, sayfa, metinIcinde: false, metinTamponu: [], metinYazildi: false });
    return s;
  }

  /** A colour space operand as an object: a resource name resolved, a device name kept. */
  private uzayCoz(o: PDFObject | undefined, kaynaklar: PDFDict | undefined): PDFObject | undefined {
    const c = this.coz(o);
    if (c instanceof PDFName) {
      const n = c.decodeText();
      if (AYGIT_UZAYLARI.has(n)) return c;
      return this.sozluk(kaynaklar?.get(ad('ColorSpace')))?.get(c);
    }
    return c;
  }

  private yolKaydet(s: YuruyusSonucu, sayfa: number, adi: string, parcalar: YolParcasi[]): void {
    if (parcalar.length === 0) return;
    this.harca(parcalar.length);
    let x0 = Infinity;
    let y0 = Infinity;
    let x1 = -Infinity;
    let y1 = -Infinity;
    const nokta = (x: number, y: number) => {
      if (x < x0) x0 = x;
      if (y < y0) y0 = y;
      if (x > x1) x1 = x;
      if (y > y1) y1 = y;
    };
    for (const p of parcalar) {
      if (p.tur === 'Z') continue;
      nokta(p.x, p.y);
      if (p.tur === 'C') {
        nokta(p.x1, p.y1);
        nokta(p.x2, p.y2);
      }
    }
    s.yollar.push({ sayfa, ad: adi, parcalar, kutu: [x0, y0, x1, y1] });
  }

  private satirIciResim(
    k: IcerikKomutu,
    a: IcerikOgesi[],
    kaynaklar: PDFDict | undefined,
    d: Durum,
    katman: string | null,
    s: YuruyusSonucu,
    yaz: (k: IcerikKomutu) => void,
  ): void {
    const sozluk = sozlukOgesiMi(a[0]) ? a[0].sozluk : new Map<string, IcerikOgesi>();
    const maske = sozluk.get('IM') ?? sozluk.get('ImageMask');
    const uzay = sozluk.get('CS') ?? sozluk.get('ColorSpace');
    let kesim = katman !== null;
    if (!kesim && maske === true) kesim = d.dolgu !== null;
    else if (!kesim && adOgesiMi(uzay)) kesim = this.renkKesimAdi(uzay.ad, kaynaklar) !== null;
    if (kesim) s.kesim++;
    else s.diger++;
    if (this.kip !== 'olc' && kesim === (this.kip === 'yalniz')) yaz(k);
  }

  private cizimYap(c: Cerceve<Durum, Yuruyus>, k: IcerikKomutu, x: XObjeBilgisi, katman: string | null, yaz: (k: IcerikKomutu) => void): void {
    const { kaynaklar, d, derinlik } = c;
    const { s, sayfa } = c.ek;
    const yalniz = this.kip === 'yalniz';
    const olc = this.kip === 'olc';
    const adi = x.ad ?? '';
    const xobjeler = this.sozluk(kaynaklar?.get(ad('XObject')));
    const giris = x.giris;
    const nesne = x.akis;
    if (!nesne) {
      if (!yalniz) yaz(k);
      return;
    }
    const tur = x.altTur;
    if (tur === ad('Image')) {
      const kendi = this.katmanSecimi(nesne.dict.get(ad('OC')));
      let kesim = katman !== null || kendi !== null;
      if (!kesim) {
        if (this.coz(nesne.dict.get(ad('ImageMask'))) === PDFBool.True) kesim = d.dolgu !== null;
        else kesim = this.uzayKesimAdi(this.uzayCoz(nesne.dict.get(ad('ColorSpace')), kaynaklar)) !== null;
      }
      if (kesim) s.kesim++;
      else s.diger++;
      if (!olc && kesim === yalniz) {
        yaz(k);
        s.tutulanXObject.add(adi);
      }
      return;
    }
    if (tur !== ad('Form')) {
      if (!yalniz) yaz(k);
      return;
    }
    const formKatmani = katman ?? this.katmanSecimi(nesne.dict.get(ad('OC')));
    if (!this.yuruyucu.girilebilir(nesne, derinlik)) {
      if (!yalniz && !olc) {
        yaz(k);
        s.tutulanXObject.add(adi);
      }
      return;
    }
    const sonuc = this.formYuru(nesne, giris instanceof PDFRef ? giris : undefined, kaynaklar, d, formKatmani, sayfa, derinlik);
    s.kesim += sonuc.kesim;
    s.diger += sonuc.diger;
    s.okunamayan += sonuc.okunamayan;
    if (olc) {
      if (sonuc.yollar) {
        this.harca(sonuc.yollar.reduce((t, y) => t + y.parcalar.length, 0));
        for (const y of sonuc.yollar) s.yollar.push(yolDonustur(y, d.ctm, sayfa));
      }
      return;
    }
    if (sonuc.yeni === null) return;
    if (!sonuc.degisti) {
      yaz(k);
      s.tutulanXObject.add(adi);
      return;
    }
    // A new form under a name of its own in the caller's resources.
    let yeniAd = sonuc.yeniAd as string;
    const var_ = xobjeler?.get(ad(yeniAd));
    const mevcut = s.yeniFormlar.get(yeniAd);
    if ((var_ !== undefined && var_ !== sonuc.yeni) || (mevcut !== undefined && mevcut !== sonuc.yeni)) yeniAd = `VQKesim${++this.sayac}`;
    s.yeniFormlar.set(yeniAd, sonuc.yeni as PDFRef);
    s.cikti.push(metin(`/${yeniAd} Do`), SATIR);
  }

  private formYuru(
    form: PDFStream,
    ref: PDFRef | undefined,
    cagiranKaynaklar: PDFDict | undefined,
    d: Durum,
    katman: string | null,
    sayfa: number,
    derinlik: number,
  ): FormSonucu {
    const kendiKaynaklari = this.sozluk(form.dict.get(ad('Resources')));
    const kaynaklar = kendiKaynaklari ?? cagiranKaynaklar;
    const anahtar = [
      ref ? `r${ref.objectNumber}.${ref.generationNumber}` : `dolaysiz${this.kimlik(form)}`,
      this.kimlik(kaynaklar),
      d.cizgi ?? '',
      d.dolgu ?? '',
      this.kip === 'olc' ? '' : d.tr,
      katman ?? '',
    ].join('\u0000');
    const bilinen = this.formOnbellek.get(anahtar);
    if (bilinen) return { ...bilinen, okunamayan: 0 };
    const icerik = this.yuruyucu.formIcerigi(form);
    if (!icerik) {
      this.okunamayan++;
      const sonuc: FormSonucu = { kesim: 0, diger: 0, okunamayan: 1, degisti: this.kip === 'yalniz', yeni: this.kip === 'yalniz' ? null : (ref ?? form) };
      this.formOnbellek.set(anahtar, { ...sonuc });
      return sonuc;
    }
    // Measured paths are kept in the caller's space less its matrix; rewritten content as it was.
    const baslangic: Durum = { ...durumKopyasi(d), ctm: this.kip === 'olc' ? this.yuruyucu.formMatrisi(form) : BIRIM_MATRIS };
    const y = this.yuruyucu.acikken(form, () => this.yuru(icerik, kaynaklar, baslangic, katman, sayfa, derinlik + 1));
    const sonuc: FormSonucu = { kesim: y.kesim, diger: y.diger, okunamayan: y.okunamayan, degisti: false };
    if (this.kip === 'olc') {
      sonuc.yollar = y.yollar;
    } else if (this.kip === 'yalniz' ? y.kesim === 0 : y.kesim > 0 && y.diger === 0) {
      sonuc.yeni = null;
      sonuc.degisti = true;
    } else if (this.kip === 'cikar' && y.kesim === 0) {
      sonuc.yeni = ref ?? form;
    } else {
      const yeniKaynak = this.yeniKaynaklar(kaynaklar, y) ?? kaynaklar;
      const sozluk = form.dict.clone(this.ctx);
      for (const k of ['Length', 'Filter', 'DecodeParms', 'Resources']) sozluk.delete(ad(k));
      const akis = sikistirilmisAkis(this.ctx, birlestir(y.cikti));
      for (const [k, v] of sozluk.entries()) akis.dict.set(k, v);
      if (yeniKaynak) akis.dict.set(ad('Resources'), yeniKaynak);
      sonuc.yeni = this.ctx.register(akis);
      sonuc.degisti = true;
      sonuc.yeniAd = `VQKesim${++this.sayac}`;
    }
    this.formOnbellek.set(anahtar, { ...sonuc, okunamayan: 0 });
    return sonuc;
  }

  /**
   * The resources of rewritten content: in yalniz a new dictionary of what was kept; in cikar a
   * copy with the new forms added when there are any; otherwise nothing (left as it was).
   */
  yeniKaynaklar(kaynaklar: PDFDict | undefined, y: YuruyusSonucu): PDFDict | undefined {
    const ctx = this.ctx;
    if (this.kip === 'yalniz') {
      const yeni = ctx.obj({}) as PDFDict;
      const eski = kaynaklar;
      for (const k of ['ColorSpace', 'Properties']) {
        const v = eski?.get(ad(k));
        if (v !== undefined) yeni.set(ad(k), v);
      }
      const gs = this.sozluk(eski?.get(ad('ExtGState')));
      if (gs) {
        const kopya = ctx.obj({}) as PDFDict;
        for (const [n, v] of gs.entries()) {
          const g = this.sozluk(v);
          const maske = g?.get(ad('SMask'));
          if (g && maske !== undefined && this.coz(maske) !== ad('None')) {
            // One masked-off copy per graphics state, however many pages use it.
            let r = this.maskesizGs.get(g);
            if (!r) {
              const c = g.clone(ctx);
              c.set(ad('SMask'), ad('None'));
              r = ctx.register(c);
              this.maskesizGs.set(g, r);
            }
            kopya.set(n, r);
          } else kopya.set(n, v);
        }
        yeni.set(ad('ExtGState'), kopya);
      }
      const xobjeler = this.sozluk(eski?.get(ad('XObject')));
      const x = ctx.obj({}) as PDFDict;
      for (const n of y.tutulanXObject) {
        const v = xobjeler?.get(ad(n));
        if (v !== undefined) x.set(ad(n), v);
      }
      for (const [n, r] of y.yeniFormlar) x.set(ad(n), r);
      if (x.entries().length > 0) yeni.set(ad('XObject'), x);
      if (y.metinTutuldu) {
        const f = eski?.get(ad('Font'));
        if (f !== undefined) yeni.set(ad('Font'), f);
      }
      const golgeler = this.sozluk(eski?.get(ad('Shading')));
      if (golgeler && y.tutulanGolgeler.size > 0) {
        const g = ctx.obj({}) as PDFDict;
        for (const n of y.tutulanGolgeler) {
          const v = golgeler.get(ad(n));
          if (v !== undefined) g.set(ad(n), v);
        }
        yeni.set(ad('Shading'), g);
      }
      return yeni;
    }
    if (y.yeniFormlar.size === 0) return undefined;
    const kopya = kaynaklar ? kaynaklar.clone(ctx) : (ctx.obj({}) as PDFDict);
    const eskiX = this.sozluk(kaynaklar?.get(ad('XObject')));
    const x = eskiX ? eskiX.clone(ctx) : (ctx.obj({}) as PDFDict);
    for (const [n, r] of y.yeniFormlar) x.set(ad(n), r);
    kopya.set(ad('XObject'), x);
    return kopya;
  }
}

function yolDonustur(y: OlculenYol, m: Matris, sayfa: number): OlculenYol {
  const parcalar: YolParcasi[] = y.parcalar.map((p) => {
    if (p.tur === 'Z') return p;
    const [x, yy] = noktaDonustur(m, p.x, p.y);
    if (p.tur === 'C') {
      const [x1, y1] = noktaDonustur(m, p.x1, p.y1);
      const [x2, y2] = noktaDonustur(m, p.x2, p.y2);
      return { tur: 'C', x1, y1, x2, y2, x, y: yy };
    }
    return { tur: p.tur, x, y: yy };
  });
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  for (const p of parcalar) {
    if (p.tur === 'Z') continue;
    const nn = p.tur === 'C' ? [p.x1, p.y1, p.x2, p.y2, p.x, p.y] : [p.x, p.y];
    for (let i = 0; i < nn.length; i += 2) {
      x0 = Math.min(x0, nn[i]);
      y0 = Math.min(y0, nn[i + 1]);
      x1 = Math.max(x1, nn[i]);
      y1 = Math.max(y1, nn[i + 1]);
    }
  }
  return { sayfa, ad: y.ad, parcalar, kutu: [x0, y0, x1, y1] };
}

function birlestir(parcalar: readonly Uint8Array[]): Uint8Array {
  let n = 0;
  for (const p of parcalar) n += p.length;
  const sonuc = new Uint8Array(n);
  let k = 0;
  for (const p of parcalar) {
    sonuc.set(p, k);
    k += p.length;
  }
  return sonuc;
}

const BOS_DURUM: Durum = { ...grafikDurumu(), cizgi: null, dolgu: null, metinDurumu: new Map() };

/** A page's content within the cap; a skeleton placeholder is no content. */
function sayfaIcerigi(doc: PDFDocument, sayfa: PDFPageLeaf, sinir: number): Icerik | undefined {
  const veri = sayfaIceriginiCoz(sayfa, cozucu(doc.context), { sinir, iskeletAtla: true });
  return veri ? icerikOku(veri) : undefined;
}

/**
 * Clears what would hide a layer of the cut file: the OFF list, base state, AS, every group's
 * Usage, and the program's own hidden mark (the output assembly would turn a marked layer off).
 */
function gizlemeleriKaldir(doc: PDFDocument): void {
  for (const [, nesne] of doc.context.enumerateIndirectObjects()) {
    if (nesne instanceof PDFDict && nesne.get(ad('Type')) === ad('OCG')) nesne.delete(GIZLI_KATMAN_ANAHTARI);
  }
  const oc = doc.catalog.lookup(ad('OCProperties'));
  if (!(oc instanceof PDFDict)) return;
  const d = oc.lookup(ad('D'));
  if (d instanceof PDFDict) for (const k of ['OFF', 'BaseState', 'AS']) d.delete(ad(k));
  const gruplar = oc.lookup(ad('OCGs'));
  if (gruplar instanceof PDFArray) {
    for (let i = 0; i < gruplar.size(); i++) {
      const g = gruplar.lookup(i);
      if (g instanceof PDFDict) g.delete(ad('Usage'));
    }
  }
}

/**
 * Rewrites every page of the PDF: `cikar` takes the selected cut lines out, `yalniz` keeps only
 * them (and drops annotations, forms and the hiding of layers).
 */
export async function kesimCizgileriniAyikla(
  pdf: Uint8Array,
  secim: CozulmusKesimSecimi,
  kip: 'cikar' | 'yalniz',
  secenek: MotorSecenekleri = {},
): Promise<KesimAyiklamaSonucu> {
  const doc = await PDFDocument.load(pdf, { updateMetadata: false });
  const motor = new KesimCizgisiMotoru(doc, secim, kip, secenek);
  const sinir = secenek.sinir ?? ICERIK_AKISI_SINIRI;
  let kesim = 0;
  let diger = 0;
  const sayfalar: number[] = [];
  const yalniz = kip === 'yalniz';
  doc.getPages().forEach((sayfa, i) => {
    if (secenek.signal?.aborted) throw taramaDurdurulduHatasi();
    const dugum = sayfa.node;
    const bosYaz = () => dugum.set(ad('Contents'), doc.context.register(sikistirilmisAkis(doc.context, new Uint8Array(0))));
    if (yalniz) dugum.delete(ad('Annots'));
    let icerik: Icerik | undefined;
    try {
      icerik = sayfaIcerigi(doc, dugum, sinir);
    } catch {
      icerik = undefined;
    }
    if (!icerik) {
      motor.okunamayan++;
      if (yalniz) bosYaz();
      return;
    }
    const kaynaklar = dugum.Resources();
    motor.sayfaBasla();
    let y: YuruyusSonucu;
    try {
      y = motor.yuru(icerik, kaynaklar, durumKopyasi(BOS_DURUM), null, i + 1, 0);
    } catch (e) {
      if (!(e instanceof IsButcesiAsildi)) throw e;
      motor.okunamayan++;
      if (yalniz) bosYaz();
      return;
    }
    kesim += y.kesim;
    diger += y.diger;
    if (y.kesim > 0) sayfalar.push(i + 1);
    if (!yalniz && y.kesim === 0) return;
    dugum.set(ad('Contents'), doc.context.register(sikistirilmisAkis(doc.context, birlestir(y.cikti))));
    const yeni = motor.yeniKaynaklar(kaynaklar, y);
    if (yeni) dugum.set(ad('Resources'), yeni);
  });
  if (yalniz) {
    doc.catalog.delete(ad('AcroForm'));
    gizlemeleriKaldir(doc);
  }
  const bytes = await doc.save();
  return { bytes, kesim, diger, sayfalar, okunamayan: motor.okunamayan };
}

/**
 * The selected cut paths of the pages the filter accepts (0-based index), in page points. A page
 * beyond its budget or unreadable gives no paths; `okunamayan` of the returned engine counts it.
 */
export function kesimYollariniOlc(
  doc: PDFDocument,
  secim: CozulmusKesimSecimi,
  filtre?: (sayfa: number) => boolean,
  secenek: MotorSecenekleri = {},
): OlculenYol[] & { okunamayan?: number } {
  const motor = new KesimCizgisiMotoru(doc, secim, 'olc', secenek);
  const sinir = secenek.sinir ?? ICERIK_AKISI_SINIRI;
  const sonuc: OlculenYol[] & { okunamayan?: number } = [];
  doc.getPages().forEach((sayfa, i) => {
    if (filtre && !filtre(i)) return;
    let icerik: Icerik | undefined;
    try {
      icerik = sayfaIcerigi(doc, sayfa.node, sinir);
    } catch {
      icerik = undefined;
    }
    if (!icerik) {
      motor.okunamayan++;
      return;
    }
    motor.sayfaBasla();
    try {
      const y = motor.yuru(icerik, sayfa.node.Resources(), durumKopyasi(BOS_DURUM), null, i + 1, 0);
      for (const yol of y.yollar) sonuc.push(yol);
    } catch (e) {
      if (!(e instanceof IsButcesiAsildi)) throw e;
      motor.okunamayan++;
    }
  });
  sonuc.okunamayan = motor.okunamayan;
  return sonuc;
}

