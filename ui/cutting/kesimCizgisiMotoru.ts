// The one engine that separates the cut lines of a customer PDF from everything else: "cikar"
// removes them (the print PDF), "yalniz" keeps only them (the cut PDF), "olc" rewrites nothing
// and measures their paths in page points (the DXF and HPGL cut files). Untouched operations are
// copied by their byte ranges. Customer content is bounded: streams inflate within a cap, and
// each page has a budget of operations and measured segments; a page or form beyond either is
// counted as unreadable, never a hang.

import {
  PDFArray,
  PDFBool,
  PDFDict,
  PDFDocument,
  PDFName,
  PDFNumber,
  PDFRef,
  PDFStream,
  type PDFContext,
  type PDFObject,
} from 'pdf-lib';

import { icerikAkislariniBirlestir, pdfAdiniCoz } from '../preflight/baytSiniflari';
import { type IcerikKomutu, type IcerikOgesi, adOgesiMi, icerikKomutlari, sozlukOgesiMi } from '../preflight/icerikKomutlari';
import { BIRIM_MATRIS, donusumuBirlestir, noktaDonustur, type Matris } from '../preflight/matris';
import { taramaDurdurulduHatasi } from '../preflight/saydamlikTaramasi';
import { akisiCoz } from '../skeleton/pdfNesneleri';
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
const YOL_KURMA = new Set(['m', 'l', 'c', 'v', 'y', 'h', 're']);
const BOYAMA = new Set(['S', 's', 'f', 'F', 'f*', 'B', 'B*', 'b', 'b*', 'n']);
const CIZEN = new Set(['S', 's', 'B', 'B*', 'b', 'b*']);
const DOLDURAN = new Set(['f', 'F', 'f*', 'B', 'B*', 'b', 'b*']);
const METIN_GOSTEREN = new Set(['Tj', 'TJ', "'", '"']);

const BUTCE_ASILDI = Symbol('butce-asildi');

interface Durum {
  m: Matris;
  cizgi: string | null;
  dolgu: string | null;
  tr: number;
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
  private readonly yolda = new Set<PDFStream>();
  private readonly maskesizGs = new Map<PDFDict, PDFRef>();
  private readonly sinir: number;
  private readonly butce: number;
  private harcanan = 0;
  private readonly ctx: PDFContext;

  constructor(
    private readonly doc: PDFDocument,
    secim: CozulmusKesimSecimi,
    private readonly kip: KesimKipi,
    secenek: MotorSecenekleri = {},
  ) {
    this.spotlar = new Set(secim.spot);
    this.katmanlar = new Set(secim.katman);
    this.sinir = secenek.sinir ?? ICERIK_AKISI_SINIRI;
    this.butce = secenek.butce ?? SAYFA_ISLEM_BUTCESI;
    this.ctx = doc.context;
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
    this.harcanan += n;
    if (this.harcanan > this.butce) throw BUTCE_ASILDI;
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
    this.harcanan = 0;
  }

  /**
   * Walks one content stream. Throws the budget symbol when the page's budget runs out.
   */
  yuru(
    veri: Uint8Array,
    kaynaklar: PDFDict | undefined,
    baslangic: Durum,
    mirasKatman: string | null,
    sayfa: number,
    derinlik: number,
  ): YuruyusSonucu {
    const kip = this.kip;
    const olc = kip === 'olc';
    const yalniz = kip === 'yalniz';
    const komutlar = icerikKomutlari(veri);
    this.harca(komutlar.length + 1);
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
    const yaz = (k: IcerikKomutu) => {
      if (!olc) s.cikti.push(veri.subarray(k.bas, k.son), SATIR);
    };
    const yazMetin = (t: string) => {
      if (!olc) s.cikti.push(metin(t), SATIR);
    };
    let d = durumKopyasi(baslangic);
    const yigin: Durum[] = [];
    const icerikYigini: (string | null)[] = [];
    // Held path construction and clip, and the measured segments of the path.
    let bekleyenYol: IcerikKomutu[] = [];
    let kirpVar = false;
    let parcalar: YolParcasi[] = [];
    let cx = 0;
    let cy = 0;
    let bx = 0;
    let by = 0;
    // Text object held back in yalniz until something in it is kept.
    let metinIcinde = false;
    let metinTamponu: Uint8Array[] = [];
    let metinYazildi = false;

    const simdikiKatman = (): string | null => {
      if (mirasKatman !== null) return mirasKatman;
      for (let i = icerikYigini.length - 1; i >= 0; i--) if (icerikYigini[i] !== null) return icerikYigini[i];
      return null;
    };
    const yoluBosalt = () => {
      for (const k of bekleyenYol) yaz(k);
      bekleyenYol = [];
      kirpVar = false;
      parcalar = [];
    };
    const yoluAt = () => {
      bekleyenYol = [];
      kirpVar = false;
      parcalar = [];
    };
    const sayfaNoktasi = (x: number, y: number): [number, number] => noktaDonustur(d.m, x, y);
    const parcaEkle = (p: YolParcasi) => {
      if (olc) parcalar.push(p);
    };
    const metinTamponuYaz = () => {
      if (metinYazildi || !yalniz) return;
      for (const v of d.metinDurumu.values()) s.cikti.push(v, SATIR);
      for (const b of metinTamponu) s.cikti.push(b);
      metinTamponu = [];
      metinYazildi = true;
    };
    const metneEkle = (b: Uint8Array) => {
      if (metinYazildi) s.cikti.push(b, SATIR);
      else metinTamponu.push(b, SATIR);
    };

    for (const k of komutlar) {
      const op = k.op;
      const a = k.args;
      if (YOL_KURMA.has(op)) {
        bekleyenYol.push(k);
        if (olc) {
          if (op === 'm' && a.length >= 2) {
            cx = sayiArg(a[0]);
            cy = sayiArg(a[1]);
            bx = cx;
            by = cy;
            const [x, y] = sayfaNoktasi(cx, cy);
            parcaEkle({ tur: 'M', x, y });
          } else if (op === 'l' && a.length >= 2) {
            cx = sayiArg(a[0]);
            cy = sayiArg(a[1]);
            const [x, y] = sayfaNoktasi(cx, cy);
            parcaEkle({ tur: 'L', x, y });
          } else if ((op === 'c' && a.length >= 6) || ((op === 'v' || op === 'y') && a.length >= 4)) {
            let p: number[];
            if (op === 'c') p = a.slice(0, 6).map(sayiArg);
            else if (op === 'v') p = [cx, cy, ...a.slice(0, 4).map(sayiArg)];
            else p = [...a.slice(0, 4).map(sayiArg), sayiArg(a[2]), sayiArg(a[3])];
            const [x1, y1] = sayfaNoktasi(p[0], p[1]);
            const [x2, y2] = sayfaNoktasi(p[2], p[3]);
            const [x, y] = sayfaNoktasi(p[4], p[5]);
            cx = p[4];
            cy = p[5];
            parcaEkle({ tur: 'C', x1, y1, x2, y2, x, y });
          } else if (op === 'h') {
            parcaEkle({ tur: 'Z' });
            cx = bx;
            cy = by;
          } else if (op === 're' && a.length >= 4) {
            const [x0, y0, w, h] = a.slice(0, 4).map(sayiArg);
            const koseler: [number, number][] = [
              [x0, y0],
              [x0 + w, y0],
              [x0 + w, y0 + h],
              [x0, y0 + h],
            ];
            koseler.forEach(([px, py], i) => {
              const [x, y] = sayfaNoktasi(px, py);
              parcaEkle({ tur: i === 0 ? 'M' : 'L', x, y });
            });
            parcaEkle({ tur: 'Z' });
            cx = bx = x0;
            cy = by = y0;
          }
        }
        continue;
      }
      if (op === 'W' || op === 'W*') {
        bekleyenYol.push(k);
        kirpVar = true;
        continue;
      }
      if (BOYAMA.has(op)) {
        const katman = simdikiKatman();
        const ciziyor = CIZEN.has(op);
        const dolduruyor = DOLDURAN.has(op);
        const cizgiKesim = ciziyor && (katman !== null || d.cizgi !== null);
        const dolguKesim = dolduruyor && (katman !== null || d.dolgu !== null);
        if (cizgiKesim || dolguKesim) s.kesim++;
        if ((ciziyor && !cizgiKesim) || (dolduruyor && !dolguKesim)) s.diger++;
        if (olc) {
          if (cizgiKesim || dolguKesim) {
            if (op === 's' || op === 'b' || op === 'b*') parcalar.push({ tur: 'Z' });
            const adi = (cizgiKesim ? d.cizgi : null) ?? (dolguKesim ? d.dolgu : null) ?? katman ?? '';
            this.yolKaydet(s, sayfa, adi, parcalar);
          }
          yoluAt();
          continue;
        }
        const cizgiTut = ciziyor && (yalniz ? cizgiKesim : !cizgiKesim);
        const dolguTut = dolduruyor && (yalniz ? dolguKesim : !dolguKesim);
        if (op === 'n' || (cizgiTut === ciziyor && dolguTut === dolduruyor)) {
          yoluBosalt();
          yaz(k);
        } else if (dolguTut) {
          yoluBosalt();
          yazMetin(op === 'f*' || op === 'B*' || op === 'b*' ? 'f*' : 'f');
        } else if (cizgiTut) {
          yoluBosalt();
          yazMetin(op === 's' || op === 'b' || op === 'b*' ? 's' : 'S');
        } else if (kirpVar) {
          yoluBosalt();
          yazMetin('n');
        } else yoluAt();
        continue;
      }
      // Any other operator: a path left without painting goes out first.
      if (bekleyenYol.length > 0) {
        if (olc) yoluAt();
        else yoluBosalt();
      }
      switch (op) {
        case 'q':
          yigin.push(durumKopyasi(d));
          yaz(k);
          break;
        case 'Q':
          if (yigin.length > 0) d = yigin.pop() as Durum;
          yaz(k);
          break;
        case 'cm':
          if (a.length >= 6) d.m = donusumuBirlestir(a.slice(0, 6).map(sayiArg) as unknown as Matris, d.m);
          yaz(k);
          break;
        case 'CS':
        case 'cs': {
          const n = adOgesiMi(a[0]) ? this.renkKesimAdi(a[0].ad, kaynaklar) : null;
          if (op === 'CS') d.cizgi = n;
          else d.dolgu = n;
          yaz(k);
          break;
        }
        case 'G':
        case 'RG':
        case 'K':
          d.cizgi = null;
          yaz(k);
          break;
        case 'g':
        case 'rg':
        case 'k':
          d.dolgu = null;
          yaz(k);
          break;
        case 'BDC':
        case 'BMC': {
          let katman: string | null = null;
          if (op === 'BDC' && adOgesiMi(a[0]) && a[0].ad === 'OC' && adOgesiMi(a[1])) {
            const p = this.sozluk(kaynaklar?.get(ad('Properties')));
            katman = p ? this.katmanSecimi(p.get(ad(a[1].ad))) : null;
          }
          icerikYigini.push(katman);
          yaz(k);
          break;
        }
        case 'EMC':
          icerikYigini.pop();
          yaz(k);
          break;
        case 'BT':
          metinIcinde = true;
          metinYazildi = false;
          metinTamponu = [];
          if (yalniz) metinTamponu.push(veri.subarray(k.bas, k.son), SATIR);
          else yaz(k);
          break;
        case 'ET':
          if (!yalniz || metinYazildi) yaz(k);
          metinIcinde = false;
          metinYazildi = false;
          metinTamponu = [];
          break;
        case 'Do':
          this.cizimYap(k, a, kaynaklar, d, simdikiKatman(), sayfa, derinlik, s, yaz);
          break;
        case 'BI':
          this.satirIciResim(k, a, kaynaklar, d, simdikiKatman(), s, yaz);
          break;
        case 'sh': {
          const katman = simdikiKatman();
          const adi = adOgesiMi(a[0]) ? a[0].ad : '';
          const golge = this.sozluk(this.sozluk(kaynaklar?.get(ad('Shading')))?.get(ad(adi)));
          const kesim = katman !== null || (golge !== undefined && this.uzayKesimAdi(this.uzayCoz(golge.get(ad('ColorSpace')), kaynaklar)) !== null);
          if (kesim) s.kesim++;
          else s.diger++;
          if (kesim === yalniz) {
            yaz(k);
            if (adi) s.tutulanGolgeler.add(adi);
          }
          break;
        }
        default:
          if (op === 'Tr') d.tr = sayiArg(a[0]);
          if (METIN_GOSTEREN.has(op)) {
            const kesim = simdikiKatman() !== null || d.dolgu !== null;
            if (kesim) s.kesim++;
            else s.diger++;
            if (olc) break;
            if (kesim === yalniz) {
              if (yalniz) metinTamponuYaz();
              yaz(k);
              s.metinTutuldu = true;
            } else if (!yalniz) {
              yazMetin(`${d.tr >= 4 ? 7 : 3} Tr`);
              yaz(k);
              yazMetin(`${sayi5(d.tr)} Tr`);
            } else if (op === "'") metneEkle(metin('T*'));
            else if (op === '"') metneEkle(metin(`${sayi5(sayiArg(a[0]))} Tw\n${sayi5(sayiArg(a[1]))} Tc\nT*`));
            break;
          }
          if (yalniz && (METIN_DURUMU.has(op) || METIN_KONUMU.has(op))) {
            const b = veri.subarray(k.bas, k.son);
            if (metinIcinde) metneEkle(b);
            else if (METIN_DURUMU.has(op)) d.metinDurumu.set(op, b);
            break;
          }
          yaz(k);
      }
    }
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

  private cizimYap(
    k: IcerikKomutu,
    a: IcerikOgesi[],
    kaynaklar: PDFDict | undefined,
    d: Durum,
    katman: string | null,
    sayfa: number,
    derinlik: number,
    s: YuruyusSonucu,
    yaz: (k: IcerikKomutu) => void,
  ): void {
    const yalniz = this.kip === 'yalniz';
    const olc = this.kip === 'olc';
    const adi = adOgesiMi(a[0]) ? a[0].ad : '';
    const xobjeler = this.sozluk(kaynaklar?.get(ad('XObject')));
    const giris = xobjeler?.get(ad(adi));
    const nesne = this.coz(giris);
    if (!(nesne instanceof PDFStream)) {
      if (!yalniz) yaz(k);
      return;
    }
    const tur = this.coz(nesne.dict.get(ad('Subtype')));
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
    if (derinlik >= FORM_DERINLIGI || this.yolda.has(nesne)) {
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
        for (const y of sonuc.yollar) s.yollar.push(yolDonustur(y, d.m, sayfa));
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
    const veri = iskeletsizCoz(form, this.sinir);
    if (!veri) {
      this.okunamayan++;
      const sonuc: FormSonucu = { kesim: 0, diger: 0, okunamayan: 1, degisti: this.kip === 'yalniz', yeni: this.kip === 'yalniz' ? null : (ref ?? form) };
      this.formOnbellek.set(anahtar, { ...sonuc });
      return sonuc;
    }
    const matris = this.formMatrisi(form);
    const baslangic: Durum = { ...durumKopyasi(d), m: this.kip === 'olc' ? matris : BIRIM_MATRIS };
    this.yolda.add(form);
    let y: YuruyusSonucu;
    try {
      y = this.yuru(veri, kaynaklar, baslangic, katman, sayfa, derinlik + 1);
    } finally {
      this.yolda.delete(form);
    }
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

  private formMatrisi(form: PDFStream): Matris {
    const m = this.coz(form.dict.get(ad('Matrix')));
    if (m instanceof PDFArray && m.size() === 6) {
      const v: number[] = [];
      for (let i = 0; i < 6; i++) {
        const n = this.coz(m.get(i));
        v.push(n instanceof PDFNumber ? n.asNumber() : i === 0 || i === 3 ? 1 : 0);
      }
      return v as unknown as Matris;
    }
    return BIRIM_MATRIS;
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

/** The decoded data of a customer stream within the cap; a skeleton placeholder is no content. */
function iskeletsizCoz(akis: PDFStream, sinir: number): Uint8Array | undefined {
  if (akis.dict.has(ad('VQIskelet'))) return undefined;
  return akisiCoz(akis, sinir);
}

const BOS_DURUM: Durum = { m: BIRIM_MATRIS, cizgi: null, dolgu: null, tr: 0, metinDurumu: new Map() };

interface SayfaIcerigi {
  veri: Uint8Array | undefined;
}

function sayfaIcerigi(doc: PDFDocument, sayfa: PDFDict, sinir: number): SayfaIcerigi {
  const c = sayfa.get(ad('Contents'));
  if (c === undefined) return { veri: new Uint8Array(0) };
  const cozulen = c instanceof PDFRef ? doc.context.lookup(c) : c;
  const akislar: PDFObject[] = [];
  if (cozulen instanceof PDFArray) for (let i = 0; i < cozulen.size(); i++) akislar.push(cozulen.get(i));
  else akislar.push(c);
  const parcalar: Uint8Array[] = [];
  let toplam = 0;
  for (const r of akislar) {
    const a = r instanceof PDFRef ? doc.context.lookup(r) : r;
    if (!(a instanceof PDFStream)) return { veri: undefined };
    const v = iskeletsizCoz(a, Math.max(0, sinir - toplam));
    if (!v) return { veri: undefined };
    toplam += v.length;
    parcalar.push(v);
  }
  return { veri: icerikAkislariniBirlestir(parcalar) };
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
    let icerik: SayfaIcerigi;
    try {
      icerik = sayfaIcerigi(doc, dugum, sinir);
    } catch {
      icerik = { veri: undefined };
    }
    if (!icerik.veri) {
      motor.okunamayan++;
      if (yalniz) bosYaz();
      return;
    }
    const kaynaklar = dugum.Resources();
    motor.sayfaBasla();
    let y: YuruyusSonucu;
    try {
      y = motor.yuru(icerik.veri, kaynaklar, durumKopyasi(BOS_DURUM), null, i + 1, 0);
    } catch (e) {
      if (e !== BUTCE_ASILDI) throw e;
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
    let icerik: SayfaIcerigi;
    try {
      icerik = sayfaIcerigi(doc, sayfa.node, sinir);
    } catch {
      icerik = { veri: undefined };
    }
    if (!icerik.veri) {
      motor.okunamayan++;
      return;
    }
    motor.sayfaBasla();
    try {
      const y = motor.yuru(icerik.veri, sayfa.node.Resources(), durumKopyasi(BOS_DURUM), null, i + 1, 0);
      for (const yol of y.yollar) sonuc.push(yol);
    } catch (e) {
      if (e !== BUTCE_ASILDI) throw e;
      motor.okunamayan++;
    }
  });
  sonuc.okunamayan = motor.okunamayan;
  return sonuc;
}

