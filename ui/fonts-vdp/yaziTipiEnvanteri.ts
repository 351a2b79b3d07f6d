// The font inventory: walks pages, their forms and patterns, and records which fonts are declared,
// which the content selects, on which pages and with which character codes.

import { PDFArray, PDFDict, PDFName, PDFRef, PDFStream, type PDFContext, type PDFObject } from 'pdf-lib';
import {
  DESEN_SEC,
  DURUM_SEC,
  GERI_YUKLE,
  KAYDET,
  NESNE_CIZ,
  YAZI_GOSTER,
  YAZI_SEC,
  yaziIslemleriniTara,
  type YaziIslemi,
} from '../preflight/icerikKomutlari';
import { icerikAkislariniBirlestir } from '../preflight/baytSiniflari';
import { akisiCoz, iskeletAkisiMi } from '../skeleton/pdfNesneleri';
import type { AcmaOdasi } from '../sources/sikistirma';
import {
  altKumeOnekisiz,
  cozucu,
  dizgeleriGez,
  genislikOkuyucu,
  gomuluYaziTipiMi,
  kodlamaAciklamasi,
  tabanAdi,
  tekBaytKodlariniTopla,
  yaziTipiTuru,
  type Cozucu,
  type YaziTuru,
} from './yaziTipiModeli';

export interface EnvanterKaydi {
  sozluk: PDFDict;
  sayfalar: Set<number>;
  kodlar: Set<number>;
  kullaniliyor: boolean;
}

export interface EnvanterBilgisi {
  ad: string;
  tur: YaziTuru;
  durum: 'altKume' | 'gomulu' | 'gomuluDegil';
  kodlama: string;
  sayfalar: number[];
  kullaniliyor: boolean;
  kodlar: number[];
  genislikler: [number, number | null][];
  destek: string | null;
}

/** Forms and patterns nested deeper than this are not read. */
const EN_DERIN = 24;
const AD = {
  Font: PDFName.of('Font'),
  Resources: PDFName.of('Resources'),
  XObject: PDFName.of('XObject'),
  ExtGState: PDFName.of('ExtGState'),
  Pattern: PDFName.of('Pattern'),
  Subtype: PDFName.of('Subtype'),
  Form: PDFName.of('Form'),
  SMask: PDFName.of('SMask'),
  G: PDFName.of('G'),
  Encoding: PDFName.of('Encoding'),
  Contents: PDFName.of('Contents'),
  Parent: PDFName.of('Parent'),
};
const IDENTITY_H = PDFName.of('Identity-H');
const IDENTITY_V = PDFName.of('Identity-V');

type Bulunan = Set<PDFDict>;

/** A string's bytes as `dizgeleriGez` hands them: the first `n` bytes of `d`. */
type DizgeAlici = (d: Uint8Array, n: number) => void;

/**
 * What the content's operations need of a font once it is selected, made once per font: a text
 * operation then finds its record and its code reader without looking anything up, and a font
 * selected again on the same page or form does not go into the found set again.
 */
interface SeciliYazi {
  sozluk: PDFDict;
  kayit: EnvanterKaydi;
  /** How its strings split into codes (`kodBoyu`), found on its first string; -1 until then. */
  boy: number;
  /** A one-byte font's flag per code already recorded: cheaper than adding to the set again. */
  gorulen: Uint8Array | null;
  /** A two-byte font's reader of one string's codes. */
  alici: DizgeAlici | null;
  /** The found set the font went into last. */
  sonBulunan: Bulunan | null;
}

/** What the operations of the content being read need: see `YaziTipiEnvanteri.icerikIsle`. */
interface OkunanIcerik {
  veri: Uint8Array;
  kaynaklar: PDFDict;
  yazilar: PDFDict | undefined;
  nesneler: PDFDict | undefined;
  durumlar: PDFDict | undefined;
  desenler: PDFDict | undefined;
  bulunan: Bulunan;
  derinlik: number;
  /** How many saved fonts lay on the inventory's stack before this content. */
  taban: number;
  gecerli: SeciliYazi | null;
  yaziOnbellegi: Map<string, SeciliYazi | null>;
}

/**
 * A scan of content bytes reporting the operations the inventory reads, as `yaziIslemleriniTara`,
 * which also records shown codes into the table it is given (see `YaziIslemi.kodTablosu`); a scan
 * that does not leaves `kodlarOkundu` false and the inventory reads the strings itself.
 */
export type YaziIslemTarayicisi = (
  veri: Uint8Array,
  geri: (islem: YaziIslemi) => void,
  kodTablosu?: Uint8Array | null,
  kodlar?: Set<number> | null,
) => void;

export class YaziTipiEnvanteri {
  /** The inventory whose content the scan is reading (reading is synchronous: one at a time). */
  private static okuyan: YaziTipiEnvanteri | null = null;

  /**
   * The scan's callback for every inventory: one function, so that the scan compiled while the
   * first document of a session was read calls the same target for every later one.
   */
  private static islemOku(k: YaziIslemi): void {
    YaziTipiEnvanteri.okuyan!.islem(k);
  }

  readonly kayitlar = new Map<PDFDict, EnvanterKaydi>();
  okunamayan = 0;
  /** The resolver the font model's helpers take. */
  private readonly cozucu: Cozucu;
  private readonly seciliYazilar = new Map<PDFDict, SeciliYazi>();
  /**
   * One inflate output room per depth of content (a page's content 0, a form it draws 1, …): the
   * content of each depth is read whole before its room is used again, and the content that drew
   * a form lies in the room of a lower depth, so nothing is inflated into a room still being read.
   * Each keeps at most 1 MiB, and they go with the inventory.
   */
  private readonly odalar: AcmaOdasi[] = [];
  /** Fonts found in a stream, per stream, resources and current font. */
  private readonly hatirlanan = new Map<PDFStream, Map<PDFDict, Map<PDFDict | null, Bulunan>>>();
  /** The content being read (null between pages). */
  private okunan: OkunanIcerik | null = null;
  /** Fonts saved by "q", for every content being read; each content pops only its own. */
  private readonly yigin: (SeciliYazi | null)[] = [];

  /** `tarayici` is the scan of content bytes; the tests hold the lean scan against the full tokenizer. */
  constructor(
    readonly context: PDFContext,
    private readonly tarayici: YaziIslemTarayicisi = yaziIslemleriniTara,
  ) {
    this.cozucu = cozucu(context);
  }

  /**
   * A reference followed, any failure nothing (as `cozucu`). A method, not a resolver made per
   * inventory: the code compiled for the first inventory of a session calls the same function for
   * every later one instead of being thrown away on a call target it has not seen.
   */
  private coz(o: PDFObject | undefined): PDFObject | undefined {
    try {
      return o instanceof PDFRef ? this.context.lookup(o) : o;
    } catch {
      return undefined;
    }
  }

  private kayit(sozluk: PDFDict): EnvanterKaydi {
    let k = this.kayitlar.get(sozluk);
    if (!k) {
      k = { sozluk, sayfalar: new Set(), kodlar: new Set(), kullaniliyor: false };
      this.kayitlar.set(sozluk, k);
    }
    return k;
  }

  private alt(d: PDFDict | undefined, a: PDFName): PDFDict | undefined {
    const v = d ? this.coz(d.get(a)) : undefined;
    return v instanceof PDFDict ? v : undefined;
  }

  private yaziTipleri(kaynaklar: PDFDict): PDFDict[] {
    const f = this.alt(kaynaklar, AD.Font);
    const l: PDFDict[] = [];
    if (!f) return l;
    // Plain loops: this runs for every page and form read.
    const degerler = f.values();
    for (let i = 0; i < degerler.length; i++) {
      const y = this.coz(degerler[i]);
      if (y instanceof PDFDict) l.push(y);
    }
    return l;
  }

  /** Inventories one page (its number counted from 1). */
  sayfa(sayfa: PDFDict, no: number): void {
    const kaynaklar = this.kaynaklariBul(sayfa) ?? PDFDict.withContext(this.context);
    const icerik = this.coz(sayfa.get(AD.Contents));
    const akislar: (PDFObject | undefined)[] =
      icerik instanceof PDFArray ? icerik.asArray().map((e) => this.coz(e)) : icerik === undefined ? [] : [icerik];
    const parcalar: Uint8Array[] = [];
    let okunamadi = false;
    // A page of one stream reads it in place; the streams of a page of several are joined.
    const oda = akislar.length === 1 ? this.oda(0) : undefined;
    for (let i = 0; i < akislar.length; i++) {
      const a = akislar[i];
      const v = a instanceof PDFStream && !iskeletAkisiMi(a) ? akisiCoz(a, undefined, oda) : undefined;
      if (v) parcalar.push(v);
      else okunamadi = true;
    }
    const bulunan: Bulunan = new Set();
    if (okunamadi) this.hepsiKullaniliyor(kaynaklar, bulunan);
    // Streams are joined with a line feed after each; a page of one stream is read as it is, since
    // a final line feed changes no operation the scan reports.
    const veri = parcalar.length === 1 ? parcalar[0] : icerikAkislariniBirlestir(parcalar);
    this.icerikIsle(veri, kaynaklar, null, bulunan, 0);
    for (const y of bulunan) this.kayit(y).sayfalar.add(no);
  }

  /** Content that cannot be read: one more unreadable stream, and every font of its resources counted as used. */
  private hepsiKullaniliyor(kaynaklar: PDFDict, bulunan: Bulunan): void {
    this.okunamayan++;
    for (const y of this.yaziTipleri(kaynaklar)) {
      this.kayit(y).kullaniliyor = true;
      bulunan.add(y);
    }
  }

  private oda(derinlik: number): AcmaOdasi {
    return (this.odalar[derinlik] ??= { tampon: new Uint8Array(0) });
  }

  /** The page's resources, inherited from the page tree when the page has none. */
  private kaynaklariBul(sayfa: PDFDict): PDFDict | undefined {
    const kendi = this.alt(sayfa, AD.Resources);
    if (kendi) return kendi;
    // Up the page tree, each node once.
    const gorulen = new Set<PDFDict>([sayfa]);
    let d = this.coz(sayfa.get(AD.Parent));
    while (d instanceof PDFDict && !gorulen.has(d)) {
      gorulen.add(d);
      const r = this.alt(d, AD.Resources);
      if (r) return r;
      d = this.coz(d.get(AD.Parent));
    }
    return undefined;
  }

  /** The font's selection state, made on its first selection. */
  private secili(sozluk: PDFDict): SeciliYazi {
    let s = this.seciliYazilar.get(sozluk);
    if (!s) {
      s = { sozluk, kayit: this.kayit(sozluk), boy: -1, gorulen: null, alici: null, sonBulunan: null };
      this.seciliYazilar.set(sozluk, s);
    }
    return s;
  }

  /**
   * Reads one content: the page's, or a form's or pattern's it draws. What its operations need
   * (its bytes, resources, found set and current font) is one record the scan's callback reads,
   * instead of closures made for every content; a form read from within puts the record of the
   * content that draws it back when it is done, and pops only the saved fonts it pushed.
   */
  private icerikIsle(veri: Uint8Array, kaynaklar: PDFDict, yazi: PDFDict | null, bulunan: Bulunan, derinlik: number): void {
    const bildirilen = this.yaziTipleri(kaynaklar);
    for (let i = 0; i < bildirilen.length; i++) this.kayit(bildirilen[i]);
    const onceki = this.okunan;
    const yigin = this.yigin;
    const taban = yigin.length;
    this.okunan = {
      veri,
      kaynaklar,
      yazilar: this.alt(kaynaklar, AD.Font),
      nesneler: this.alt(kaynaklar, AD.XObject),
      durumlar: this.alt(kaynaklar, AD.ExtGState),
      desenler: this.alt(kaynaklar, AD.Pattern),
      bulunan,
      derinlik,
      taban,
      gecerli: yazi ? this.secili(yazi) : null,
      // Names repeat on every line of text: each is looked up once per content.
      yaziOnbellegi: new Map(),
    };
    const okuyan = YaziTipiEnvanteri.okuyan;
    YaziTipiEnvanteri.okuyan = this;
    const g = this.okunan.gecerli;
    const tek = g !== null && this.kodBoyuBul(g) === 1;
    this.tarayici(veri, YaziTipiEnvanteri.islemOku, tek ? g.gorulen : null, tek ? g.kayit.kodlar : null);
    YaziTipiEnvanteri.okuyan = okuyan;
    yigin.length = taban;
    this.okunan = onceki;
  }

  /** One operation of the content being read. */
  private islem(k: YaziIslemi): void {
    const o = this.okunan!;
    switch (k.tur) {
      case YAZI_GOSTER: {
        // A one-byte font's codes the scan has recorded as it read the strings.
        if (k.kodlarOkundu) return;
        const g = o.gecerli;
        if (g) {
          const boy = this.kodBoyuBul(g);
          if (boy === 1) tekBaytKodlariniTopla(o.veri, k.bas, k.son, g.gorulen!, g.kayit.kodlar);
          else if (boy === 2) dizgeleriGez(o.veri, k.bas, k.son, g.alici!);
        }
        return;
      }
      case KAYDET:
        this.yigin.push(o.gecerli);
        return;
      case GERI_YUKLE:
        if (this.yigin.length > o.taban) {
          o.gecerli = this.yigin.pop()!;
          this.tabloBildir(k, o.gecerli);
        }
        return;
      case YAZI_SEC:
        this.sec(o, k.ilkAd !== undefined ? this.yaziBul(o, k.ilkAd) : null);
        this.tabloBildir(k, o.gecerli);
        return;
      case DURUM_SEC: {
        const gs = k.sonAd !== undefined && o.durumlar ? this.coz(o.durumlar.get(PDFName.of(k.sonAd))) : undefined;
        if (!(gs instanceof PDFDict)) return;
        const f = this.coz(gs.get(AD.Font));
        if (f instanceof PDFArray && f.size() > 0) {
          const y = this.coz(f.get(0));
          if (y instanceof PDFDict) {
            this.sec(o, this.secili(y));
            this.tabloBildir(k, o.gecerli);
          }
        }
        const maske = this.coz(gs.get(AD.SMask));
        const grup = maske instanceof PDFDict ? this.coz(maske.get(AD.G)) : undefined;
        if (grup instanceof PDFStream) this.akisIsle(grup, o.kaynaklar, null, o.bulunan, o.derinlik);
        return;
      }
      case NESNE_CIZ: {
        const x = k.sonAd !== undefined && o.nesneler ? this.coz(o.nesneler.get(PDFName.of(k.sonAd))) : undefined;
        if (x instanceof PDFStream && this.coz(x.dict.get(AD.Subtype)) === AD.Form)
          this.akisIsle(x, o.kaynaklar, o.gecerli?.sozluk ?? null, o.bulunan, o.derinlik);
        return;
      }
      case DESEN_SEC: {
        const p = k.sonAd !== undefined && o.desenler ? this.coz(o.desenler.get(PDFName.of(k.sonAd))) : undefined;
        if (p instanceof PDFStream) this.akisIsle(p, o.kaynaklar, null, o.bulunan, o.derinlik);
      }
    }
  }

  /** How the font's strings split into codes (`kodBoyu`), found once per font. */
  private kodBoyuBul(g: SeciliYazi): number {
    return g.boy < 0 ? this.okuyucuKur(g) : g.boy;
  }

  /**
   * The table the scan records shown codes into, given when the current font changes: a one-byte
   * font's, else none (the inventory then reads a two-byte font's strings itself).
   */
  private tabloBildir(k: YaziIslemi, g: SeciliYazi | null): void {
    if (g !== null && this.kodBoyuBul(g) === 1) {
      k.kodTablosu = g.gorulen;
      k.kodlar = g.kayit.kodlar;
    } else {
      k.kodTablosu = null;
      k.kodlar = null;
    }
  }

  /** The font selected in the content being read. */
  private sec(o: OkunanIcerik, y: SeciliYazi | null): void {
    o.gecerli = y;
    if (y) {
      y.kayit.kullaniliyor = true;
      // Sets here only grow: the font is in the set it went into last.
      if (y.sonBulunan !== o.bulunan) {
        o.bulunan.add(y.sozluk);
        y.sonBulunan = o.bulunan;
      }
    }
  }

  /** The font a name selects in the content being read, or null. */
  private yaziBul(o: OkunanIcerik, ad: string): SeciliYazi | null {
    let y = o.yaziOnbellegi.get(ad);
    if (y === undefined) {
      const v = o.yazilar ? this.coz(o.yazilar.get(PDFName.of(ad))) : undefined;
      y = v instanceof PDFDict ? this.secili(v) : null;
      o.yaziOnbellegi.set(ad, y);
    }
    return y;
  }

  /** How a font's strings split into codes: 1 or 2 bytes, or 0 for a Type0 font whose codes are not read. */
  private kodBoyu(yazi: PDFDict): number {
    if (yaziTipiTuru(yazi, this.cozucu) !== 'Type0') return 1;
    const k = this.coz(yazi.get(AD.Encoding));
    return k === IDENTITY_H || k === IDENTITY_V ? 2 : 0;
  }

  /** Makes the font's reader of shown strings on its first string; answers how its strings split into codes. */
  private okuyucuKur(s: SeciliYazi): number {
    const kodlar = s.kayit.kodlar;
    const boy = this.kodBoyu(s.sozluk);
    if (boy === 2) {
      s.alici = (d, n) => {
        for (let i = 0; i + 1 < n; i += 2) kodlar.add((d[i] << 8) | d[i + 1]);
      };
    } else if (boy === 1) s.gorulen = new Uint8Array(256);
    s.boy = boy;
    return boy;
  }

  private akisIsle(akis: PDFStream, devralinan: PDFDict, yazi: PDFDict | null, bulunan: Bulunan, derinlik: number): void {
    if (derinlik > EN_DERIN) return;
    const kaynaklar = this.alt(akis.dict, AD.Resources) ?? devralinan;
    let a = this.hatirlanan.get(akis);
    if (!a) this.hatirlanan.set(akis, (a = new Map()));
    let b = a.get(kaynaklar);
    if (!b) a.set(kaynaklar, (b = new Map()));
    const onceki = b.get(yazi);
    if (onceki) {
      for (const y of onceki) bulunan.add(y);
      return;
    }
    // Remembered before reading, so a form that draws itself finds its own (still empty) result.
    const kendi: Bulunan = new Set();
    b.set(yazi, kendi);
    const veri = iskeletAkisiMi(akis) ? undefined : akisiCoz(akis, undefined, this.oda(derinlik + 1));
    if (!veri) this.hepsiKullaniliyor(kaynaklar, kendi);
    else this.icerikIsle(veri, kaynaklar, yazi, kendi, derinlik + 1);
    for (const y of kendi) bulunan.add(y);
  }

  bilgi(kayit: EnvanterKaydi): EnvanterBilgisi {
    const s = kayit.sozluk;
    const coz = this.cozucu;
    const tur = yaziTipiTuru(s, coz);
    const taban = tabanAdi(s, coz);
    const gomulu = gomuluYaziTipiMi(s, coz);
    const kodlar = [...kayit.kodlar].sort((x, y) => x - y);
    const olcu = tur === 'Type0' || tur === 'bilinmez' ? () => null : genislikOkuyucu(s, coz);
    return {
      ad: altKumeOnekisiz(taban),
      tur,
      durum: gomulu ? (/^[A-Z]{6}\+/.test(taban) ? 'altKume' : 'gomulu') : 'gomuluDegil',
      kodlama: kodlamaAciklamasi(s, coz),
      sayfalar: [...kayit.sayfalar].sort((x, y) => x - y),
      kullaniliyor: kayit.kullaniliyor,
      kodlar,
      genislikler: kodlar.map((k) => [k, olcu(k)]),
      destek:
        tur === 'Type0'
          ? 'Bileşik (CID) yazı tipi bu sürümde gömülmüyor: ancak aynı yazı tipi dosyasıyla gömülebilir.'
          : tur === 'bilinmez'
            ? 'Yazı tipinin türü tanınmadı.'
            : null,
    };
  }
}
