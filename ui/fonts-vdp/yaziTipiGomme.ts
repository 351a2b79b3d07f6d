// Embedding the fonts a customer PDF uses but does not carry. A font file is taken only when its
// names match the PDF font, its licence allows embedding, and every glyph the content shows is in
// the file with the width the PDF declares (within a thousandth of an em): then the whole file is
// embedded and the font dictionary rewritten around it with its widths untouched, so no letter
// moves. Files come from the program's library, from the fonts installed on this computer (the
// host's candidate list) and from files the user chose for the job.

import { PDFArray, PDFDict, PDFDocument, PDFName, PDFNumber, PDFRef, PDFStream, type PDFObject } from 'pdf-lib';
import { basitCffYaziTipi, type BasitCffYaziTipi } from './cff';
import { macRomanKodlamasi, winAnsiKodlamasi } from './kodlamalar';
import { harfCizimiEngeli, koleksiyondanYuzAl, koleksiyonYuzu, yaziTipiDosyasiniOku, type YaziTipiOzeti } from './sfntOzeti';
import {
  farklarDizisi,
  sikistir,
  standartYaziTipiEslesmesi,
  yaziTipiDosyasiniGetir,
  yedekliAdMi,
} from './standartYaziTipleri';
import { yerlesikYaziTipiDosyalari } from './vdpYaziKatalogu';
import { yaziOrtami } from './vdpYaziTipleri';
import { YaziTipiEnvanteri } from './yaziTipiEnvanteri';
import {
  aglKodu,
  altKumeOnekisiz,
  cozucu,
  genislikOkuyucu,
  glifAdiMetni,
  gomuluYaziTipiMi,
  kodAdlariniOku,
  simgeselMi,
  tabanAdi,
  yaziTipiTuru,
  type Cozucu,
  type YaziTuru,
} from './yaziTipiModeli';

export const GENISLIK_TOLERANSI = 1;
export const SECILEN_YAZI_TIPI_ONEKI = 'secilen:';

// ---- name keys ------------------------------------------------------------------------------------

function sonEkleriAt(t: string): string {
  while (t.endsWith('mt') || t.endsWith('ps')) t = t.slice(0, -2);
  return t;
}

function aileOlagan(s: string): string {
  return sonEkleriAt(s.toLowerCase().replace(/[^a-z0-9]/g, ''));
}

function stilOlagan(s: string): string {
  let t = s.toLowerCase().replace(/[^a-z0-9]/g, '').replace(/oblique/g, 'italic');
  for (const w of ['regular', 'roman', 'normal', 'plain']) t = t.split(w).join('');
  return sonEkleriAt(t);
}

/** The name key of a font name: Arial-BoldMT and Arial,Bold give "arialbold". */
export function yaziTipiAnahtari(ad: string): string {
  const temiz = ad.replace(/^[A-Z]{6}\+/, '').replace(/\s/g, '');
  const ayrac = temiz.search(/[-,]/);
  if (ayrac < 0) return aileOlagan(temiz);
  return aileOlagan(temiz.slice(0, ayrac)) + stilOlagan(temiz.slice(ayrac + 1));
}

/** The font candidate record of the host (and of chosen files). */
export interface YaziAdayi {
  dosya: string;
  psAdi: string;
  aile: string;
  stil: string;
  tipoAile: string;
  tipoStil: string;
  fsType: number | null;
  cizgi: 'glyf' | 'cff' | 'yok';
  koleksiyon: boolean;
}

type Adli = Pick<YaziAdayi, 'psAdi' | 'aile' | 'stil' | 'tipoAile' | 'tipoStil'>;

export function adayAnahtarlari(a: Adli): Set<string> {
  const s = new Set<string>();
  if (a.psAdi) s.add(yaziTipiAnahtari(a.psAdi));
  if (a.aile) s.add(aileOlagan(a.aile) + stilOlagan(a.stil));
  if (a.tipoAile) s.add(aileOlagan(a.tipoAile) + stilOlagan(a.tipoStil || a.stil));
  s.delete('');
  return s;
}

export function dosyaAdiAnahtari(yol: string): string {
  const son = yol.split('/').pop() ?? yol;
  return yaziTipiAnahtari(son.replace(/\.(ttf|otf)$/i, ''));
}

export function adayKaydiGecerliMi(a: unknown): a is YaziAdayi {
  if (typeof a !== 'object' || a === null) return false;
  const k = a as Record<string, unknown>;
  return (
    typeof k.dosya === 'string' &&
    k.dosya !== '' &&
    ['psAdi', 'aile', 'stil', 'tipoAile', 'tipoStil'].every((n) => typeof k[n] === 'string') &&
    (k.fsType === null || Number.isInteger(k.fsType)) &&
    (k.cizgi === 'glyf' || k.cizgi === 'cff' || k.cizgi === 'yok') &&
    typeof k.koleksiyon === 'boolean'
  );
}

// ---- licence ----------------------------------------------------------------------------------------

export const BIT_ESLEM_ENGELI = 'yazı tipinin lisansı yalnız bit eşlem gömmeye izin veriyor';
export const KISITLI_LISANS_ENGELI = 'yazı tipinin lisansı gömmeye izin vermiyor (kısıtlı lisans)';

export function gommeIzniEngeli(fsType: number | null): string | null {
  if (fsType === null) return null;
  if (fsType & 0x200) return BIT_ESLEM_ENGELI;
  if (fsType & 0xc) return null;
  if (fsType & 0x2) return KISITLI_LISANS_ENGELI;
  return null;
}

/** A file refused for its licence (the refusal's kind is "lisans"). */
export class LisansHatasi extends Error {}

// ---- glyphs and the acceptance decision -----------------------------------------------------------

/** The glyph of a glyph name in a TrueType file: -1 for two different drawings, 0 for none. */
export function glifBul(o: YaziTipiOzeti, ad: string): number {
  const p = o.adla(ad);
  let metin: string | undefined;
  if (!ad.includes('.')) {
    const k = aglKodu(ad);
    metin = k !== undefined ? String.fromCodePoint(k) : glifAdiMetni(ad);
  }
  let c = 0;
  if (o.cmapler.unicode) {
    const kodlar = metin === undefined ? [] : [...metin];
    c = kodlar.length === 1 ? o.unicode(kodlar[0].codePointAt(0)!) : 0;
  } else if (o.cmapler.mac) {
    const i = macRomanKodlamasi.indexOf(ad);
    c = i > 0 ? o.mac(i) : 0;
  }
  if (c !== 0 && p >= 0 && p !== c) return -1;
  return c || (p > 0 ? p : 0);
}

export function harfGosterimi(ad: string): string {
  const m = ad.includes('.') ? undefined : glifAdiMetni(ad);
  return m !== undefined && m.trim() !== '' ? m : ad;
}

export interface PdfYaziBilgisi {
  ad: string;
  tur: YaziTuru;
  kodAdlari: (string | null)[];
  kodlar: number[];
  genislik: (kod: number) => number | null;
}

export type RetKodu = 'lisans' | 'genislik' | 'diger';
export interface Ret {
  dosya: string;
  sebep: string;
  kod: RetKodu;
}

type Kabul = { tamam: true } | { tamam: false; sebep: string; kod: RetKodu };

const bir = (x: number) => (Math.round(x * 10) / 10).toLocaleString('tr-TR', { maximumFractionDigits: 1, useGrouping: false });

const cffOnbellegi = new WeakMap<YaziTipiOzeti, BasitCffYaziTipi>();

function ortakAdimlar(f: PdfYaziBilgisi, o: YaziTipiOzeti): Kabul | null {
  if (!adayAnahtarlari(o).has(yaziTipiAnahtari(f.ad)))
    return { tamam: false, kod: 'diger', sebep: `adı tutmuyor (PDF'te "${f.ad}", dosyada "${o.psAdi || o.aile}")` };
  const engel = gommeIzniEngeli(o.fsType);
  if (engel) return { tamam: false, kod: 'lisans', sebep: engel };
  if (f.kodlar.length === 0) return { tamam: false, kod: 'diger', sebep: 'içerikte kullanılan harf yok' };
  return null;
}

function harfleriDenetle(f: PdfYaziBilgisi, o: YaziTipiOzeti, glif: (ad: string) => number): Kabul {
  for (const kod of f.kodlar) {
    const ad = f.kodAdlari[kod];
    if (!ad || ad === '.notdef') return { tamam: false, kod: 'diger', sebep: `${kod} numaralı harf kodunun karşılığı PDF'te tanımsız` };
    const g = glif(ad);
    const gosterim = harfGosterimi(ad);
    if (g === -1) return { tamam: false, kod: 'diger', sebep: `'${gosterim}' harfi için yazı tipinde iki farklı çizim var` };
    if (g <= 0) return { tamam: false, kod: 'diger', sebep: `'${gosterim}' harfi bulunan yazı tipinde yok` };
    const pdf = f.genislik(kod);
    if (pdf === null) return { tamam: false, kod: 'diger', sebep: "PDF'te harf genişlikleri (/Widths) yok; doğrulanamıyor" };
    const dosya = (o.genislik(g) * 1000) / o.birim;
    if (Math.abs(dosya - pdf) > GENISLIK_TOLERANSI)
      return {
        tamam: false,
        kod: 'genislik',
        sebep: `'${gosterim}' harfinin genişliği PDF'te ${bir(pdf)}, bulunan yazı tipinde ${bir(dosya)} — başka sürüm ya da başka yazı tipi`,
      };
  }
  return { tamam: true };
}

export function cffDosyaKabulu(f: PdfYaziBilgisi, o: YaziTipiOzeti): Kabul {
  if (f.tur === 'TrueType')
    return { tamam: false, kod: 'diger', sebep: 'OpenType (CFF) yazı tipi TrueType yazı tipinin yerine bu sürümde gömülmüyor' };
  const ortak = ortakAdimlar(f, o);
  if (ortak) return ortak;
  let cff = cffOnbellegi.get(o);
  if (!cff) {
    cff = o.cffTablosu ? basitCffYaziTipi(o.cffTablosu) : { hata: "yazı tipinde 'CFF ' tablosu yok" };
    cffOnbellegi.set(o, cff);
  }
  if ('hata' in cff) return { tamam: false, kod: 'diger', sebep: cff.hata };
  const program = cff;
  return harfleriDenetle(f, o, (ad) => program.adla(ad));
}

export function dosyaKabulu(f: PdfYaziBilgisi, o: YaziTipiOzeti): Kabul {
  if (o.tur === 'cff') return cffDosyaKabulu(f, o);
  if (o.cmapler.simge) return { tamam: false, kod: 'diger', sebep: 'simge yazı tipi ((3,0) harf tablosu) bu sürümde gömülmüyor' };
  if (!o.cmapler.unicode && !o.cmapler.mac) return { tamam: false, kod: 'diger', sebep: 'yazı tipinde Unicode harf tablosu (cmap) yok' };
  return ortakAdimlar(f, o) ?? harfleriDenetle(f, o, (ad) => glifBul(o, ad));
}

// ---- font sources ---------------------------------------------------------------------------------

export type YaziKokeni = 'kitaplik' | 'bilgisayar' | 'secilen';

export interface YaziTipiKaynagiListesi {
  dosyalar: string[];
  anahtarlar?(id: string): Iterable<string>;
  yukle(id: string): Promise<Uint8Array>;
  koken?(id: string): YaziKokeni | undefined;
  bilgisayarArandi: boolean;
  /** Set by the library source: its files keep their compressed form across calls. */
  kitaplikMi?: boolean;
}

export function kitaplikYaziTipiKaynagi(yukle: (yol: string) => Promise<Uint8Array> = yaziTipiDosyasiniGetir): YaziTipiKaynagiListesi {
  return {
    dosyalar: [...yerlesikYaziTipiDosyalari].filter((d) => d.endsWith('.ttf')),
    yukle,
    koken: () => 'kitaplik',
    bilgisayarArandi: false,
    kitaplikMi: true,
  };
}

export function adayYaziTipiKaynagi(adaylar: readonly YaziAdayi[], yukleyici: (id: string) => Promise<Uint8Array>): YaziTipiKaynagiListesi {
  const harita = new Map(adaylar.map((a) => [a.dosya, a]));
  return {
    dosyalar: adaylar.map((a) => a.dosya),
    anahtarlar: (id) => (harita.has(id) ? adayAnahtarlari(harita.get(id)!) : []),
    koken: (id) => (id.startsWith(SECILEN_YAZI_TIPI_ONEKI) ? 'secilen' : 'bilgisayar'),
    bilgisayarArandi: true,
    async yukle(id) {
      const a = harita.get(id);
      if (!a) throw new Error('yazı tipi bu bilgisayarda bulunamadı');
      if (a.cizgi !== 'glyf' && a.cizgi !== 'cff') throw new Error('yazı tipinde çizgi yok (yalnız bit eşlem)');
      const engel = gommeIzniEngeli(a.fsType);
      if (engel) throw new LisansHatasi(engel);
      const b = await yukleyici(id);
      const yuz = a.koleksiyon ? koleksiyonYuzu(id) : null;
      if (yuz && b.length >= 4 && String.fromCharCode(b[0], b[1], b[2], b[3]) === 'ttcf') return koleksiyondanYuzAl(b, yuz.yuz);
      return b;
    },
  };
}

export function secilenYaziTipiKaynagi(dosyalar: readonly { aday: YaziAdayi; bayt?: Uint8Array }[]): YaziTipiKaynagiListesi {
  const baytlar = new Map(dosyalar.map((d) => [d.aday.dosya, d.bayt]));
  const k = adayYaziTipiKaynagi(
    dosyalar.map((d) => d.aday),
    async (id) => {
      const b = baytlar.get(id);
      if (!b) throw new Error('seçilen yazı tipi dosyası bulunamadı');
      return b;
    },
  );
  return { ...k, bilgisayarArandi: false };
}

export function yaziTipiKaynaklariniBirlestir(...kaynaklar: YaziTipiKaynagiListesi[]): YaziTipiKaynagiListesi {
  const sahip = new Map<string, YaziTipiKaynagiListesi>();
  for (const k of kaynaklar) for (const d of k.dosyalar) if (!sahip.has(d)) sahip.set(d, k);
  return {
    dosyalar: [...sahip.keys()],
    anahtarlar: (id) => {
      const s = sahip.get(id);
      return s?.anahtarlar ? s.anahtarlar(id) : [dosyaAdiAnahtari(id)];
    },
    yukle: (id) => {
      const s = sahip.get(id);
      return s ? s.yukle(id) : Promise.reject(new Error('yazı tipi bulunamadı'));
    },
    koken: (id) => sahip.get(id)?.koken?.(id) ?? 'kitaplik',
    bilgisayarArandi: kaynaklar.some((k) => k.bilgisayarArandi),
    kitaplikMi: false,
  };
}

// ---- the matcher ----------------------------------------------------------------------------------

export type Karar =
  | { tur: 'desteksiz'; yaziTuru: YaziTuru }
  | { tur: 'yok' }
  | { tur: 'kabul'; dosya: string; sfnt: YaziTipiOzeti; reddedilen: Ret[] }
  | { tur: 'ret'; reddedilen: Ret[] };

type OkunanDosya = { ozet: YaziTipiOzeti; bayt: Uint8Array } | { hata: string; lisans: boolean };

const hataMetni = (e: unknown) => (e instanceof Error ? e.message : String(e));

export class YaziTipiEslestirici {
  private readonly dizin = new Map<string, string[]>();
  private readonly okunan = new Map<string, Promise<OkunanDosya>>();

  constructor(readonly kaynak: YaziTipiKaynagiListesi) {
    for (const id of kaynak.dosyalar) {
      const anahtarlar = kaynak.anahtarlar ? [...kaynak.anahtarlar(id)] : [dosyaAdiAnahtari(id)];
      for (const a of new Set(anahtarlar)) {
        const l = this.dizin.get(a);
        if (l) l.push(id);
        else this.dizin.set(a, [id]);
      }
    }
  }

  adVarMi(ad: string): boolean {
    return this.anahtarVarMi(yaziTipiAnahtari(altKumeOnekisiz(ad)));
  }

  anahtarVarMi(anahtar: string): boolean {
    return this.dizin.has(anahtar);
  }

  koken(id: string): YaziKokeni {
    return this.kaynak.koken?.(id) ?? 'kitaplik';
  }

  /**
   * The file read and summarised once per matcher; a failure is remembered as the file's error. A
   * file whose glyph outlines cannot be read is refused here: its widths may all be right, and it
   * would still print blank or wrong.
   */
  dosya(id: string): Promise<OkunanDosya> {
    let s = this.okunan.get(id);
    if (!s) {
      s = (async (): Promise<OkunanDosya> => {
        try {
          const bayt = await this.kaynak.yukle(id);
          const ozet = yaziTipiDosyasiniOku(bayt);
          const engel = harfCizimiEngeli(bayt);
          if (engel) return { hata: engel, lisans: false };
          return { ozet, bayt };
        } catch (e) {
          return { hata: hataMetni(e), lisans: e instanceof LisansHatasi };
        }
      })();
      this.okunan.set(id, s);
    }
    return s;
  }

  async karar(sozluk: PDFDict, kodlar: readonly number[], coz: Cozucu = cozucu(sozluk.context)): Promise<Karar> {
    const ad = altKumeOnekisiz(tabanAdi(sozluk, coz));
    const tur = yaziTipiTuru(sozluk, coz);
    if (tur !== 'Type1' && tur !== 'MMType1' && tur !== 'TrueType') return { tur: 'desteksiz', yaziTuru: tur };
    if (tur === 'TrueType' && simgeselMi(sozluk, coz) && coz(sozluk.get(PDFName.of('Encoding'))) === undefined)
      return { tur: 'ret', reddedilen: [{ dosya: '', sebep: 'simgesel TrueType yazı tipi bu sürümde gömülmüyor', kod: 'diger' }] };
    const dosyalar = this.dizin.get(yaziTipiAnahtari(ad));
    if (!dosyalar) return { tur: 'yok' };
    const bilgi: PdfYaziBilgisi = {
      ad,
      tur,
      kodAdlari: kodAdlariniOku(sozluk, coz),
      kodlar: [...kodlar].sort((a, b) => a - b),
      genislik: genislikOkuyucu(sozluk, coz),
    };
    const reddedilen: Ret[] = [];
    for (const id of dosyalar) {
      const d = await this.dosya(id);
      if ('hata' in d) {
        reddedilen.push({ dosya: id, sebep: d.hata, kod: d.lisans ? 'lisans' : 'diger' });
        continue;
      }
      const k = dosyaKabulu(bilgi, d.ozet);
      if (k.tamam) return { tur: 'kabul', dosya: id, sfnt: d.ozet, reddedilen };
      reddedilen.push({ dosya: id, sebep: k.sebep, kod: k.kod });
    }
    return { tur: 'ret', reddedilen };
  }
}

// ---- host candidates ------------------------------------------------------------------------------

let bekleyenAdaylar: { surum: number; soz: Promise<YaziAdayi[] | null> } | null = null;

/** The host's valid candidates; null outside the host or on any failure (asked again next time). */
export function yaziTipiAdaylari(): Promise<YaziAdayi[] | null> {
  const { ortam, surum } = yaziOrtami();
  if (!ortam.masaustu()) return Promise.resolve(null);
  if (bekleyenAdaylar && bekleyenAdaylar.surum === surum) return bekleyenAdaylar.soz;
  const soz = ortam
    .komut<unknown>('yazi_tipi_adaylari')
    .then((d) => {
      const l = (d as { adaylar?: unknown } | null)?.adaylar;
      return Array.isArray(l) ? l.filter(adayKaydiGecerliMi) : null;
    })
    .catch(() => null);
  const kayit = { surum, soz };
  bekleyenAdaylar = kayit;
  void soz.then((l) => {
    if (l === null && bekleyenAdaylar === kayit) bekleyenAdaylar = null;
  });
  return soz;
}

/** The bytes of a host font file; a collection face is extracted as a standalone font. */
export async function adayYaziTipiBaytlari(id: string): Promise<Uint8Array> {
  const { ortam } = yaziOrtami();
  const yuz = koleksiyonYuzu(id);
  const al = async (dosya: string) => {
    const b = await ortam.komut<unknown>('sistem_yazi_tipi', { dosya });
    if (b instanceof Uint8Array) return b;
    if (b instanceof ArrayBuffer) return new Uint8Array(b);
    throw new Error('Yazı tipi okunamadı.');
  };
  if (yuz) return koleksiyondanYuzAl(await al(yuz.dosya), yuz.yuz);
  return al(id);
}

export interface BulunanYazi {
  ad: string;
  dosya: string;
  sayfalar: number[];
  bilgisayar: boolean;
  secilen?: true;
}

/** The installed files the scan found, with their bytes; a file that cannot be read becomes a note. */
export async function yaziTipiAdayDosyalari(bulunan: readonly BulunanYazi[], notlar: string[]): Promise<{ aday: YaziAdayi; bayt: Uint8Array }[]> {
  const adlar = new Map<string, string[]>();
  for (const b of bulunan) {
    if (!b.bilgisayar) continue;
    const l = adlar.get(b.dosya);
    if (l) l.push(b.ad);
    else adlar.set(b.dosya, [b.ad]);
  }
  if (adlar.size === 0) return [];
  const adaylar = await yaziTipiAdaylari();
  if (!adaylar) return [];
  const harita = new Map(adaylar.map((a) => [a.dosya, a]));
  const sonuc: { aday: YaziAdayi; bayt: Uint8Array }[] = [];
  for (const id of [...adlar.keys()].sort()) {
    const aday = harita.get(id);
    if (!aday) continue;
    try {
      sonuc.push({ aday, bayt: await adayYaziTipiBaytlari(id) });
    } catch (e) {
      notlar.push(
        `Bu bilgisayardaki yazı tipi dosyası okunamadı (${adlar.get(id)!.join(', ')}): ${hataMetni(e).replace(/[.\s]+$/, '')}. Yazı tipi gömülmedi.`,
      );
    }
  }
  return sonuc;
}

// ---- the scan ---------------------------------------------------------------------------------------

export interface TaramaSecenekleri {
  dilim?: number;
  signal?: AbortSignal;
  ilerleme?(sayfa: number, toplam: number): void;
  birak?(): Promise<unknown>;
  /**
   * The pages of this document inventoried already (`sayfalariEnvantereAl`): the scan does not read
   * them again. An inventory of another document is not used.
   */
  envanter?: SayfaEnvanteri;
}

/** Every page of a document inventoried, with the number of pages whose reading threw. */
export interface SayfaEnvanteri {
  belge: PDFDocument;
  envanter: YaziTipiEnvanteri;
  okunamayanSayfa: number;
}

export interface BulunamayanYazi {
  ad: string;
  sebep: string;
  secilebilir: boolean;
  sayfalar: number[];
}

export interface YaziTaramasi {
  bulunan: BulunanYazi[];
  bulunamayan: BulunamayanYazi[];
  okunamayan: number;
  yedekli: { ad: string; sayfalar: number[] }[];
}

export const TARAMA_DURDURULDU = 'Tarama durduruldu.';

function durdurulduMu(signal: AbortSignal | undefined): void {
  if (signal?.aborted) throw new DOMException(TARAMA_DURDURULDU, 'AbortError');
}

export function bulunamamaSebebi(k: Karar, bilgisayarArandi: boolean): string {
  if (k.tur === 'yok') return bilgisayarArandi ? 'bu bilgisayarda yok' : 'kitaplıkta yok';
  if (k.tur === 'desteksiz') return k.yaziTuru === 'Type0' ? 'bileşik (CID) yazı tipi, bu sürümde gömülmüyor' : 'türü tanınmadı';
  if (k.tur === 'ret') {
    const r = k.reddedilen.find((x) => x.kod !== 'diger') ?? k.reddedilen[0];
    if (!r) return 'gömülemiyor';
    if (r.kod === 'genislik') return 'genişlikler tutmuyor — başka sürüm';
    if (r.kod === 'lisans') return 'lisansı gömmeye izin vermiyor';
    return r.sebep;
  }
  return '';
}

const adaGore = <T extends { ad: string }>(a: T, b: T) => a.ad.localeCompare(b.ad, 'tr');

function sayfaBirlestir(a: number[], b: Iterable<number>): number[] {
  return [...new Set([...a, ...b])].sort((x, y) => x - y);
}

/**
 * The first half of the scan: every page's content read once for the fonts it selects and the codes
 * it shows. A second scan of the same document over other font sources takes it back through
 * `TaramaSecenekleri.envanter` instead of inflating and reading all the content again.
 */
export async function sayfalariEnvantereAl(belge: PDFDocument, secenek: TaramaSecenekleri = {}): Promise<SayfaEnvanteri> {
  const dilim = secenek.dilim ?? 12;
  const envanter = new YaziTipiEnvanteri(belge.context);
  const sayfalar = belge.getPages();
  let okunamayanSayfa = 0;
  let son = Date.now();
  for (let i = 0; i < sayfalar.length; i++) {
    durdurulduMu(secenek.signal);
    try {
      envanter.sayfa(sayfalar[i].node, i + 1);
    } catch {
      okunamayanSayfa++;
    }
    secenek.ilerleme?.(i + 1, sayfalar.length);
    if (secenek.birak && Date.now() - son >= dilim) {
      await secenek.birak();
      son = Date.now();
    }
  }
  return { belge, envanter, okunamayanSayfa };
}

export async function gomulmemisYaziTipleriniTara(
  belge: PDFDocument,
  kaynak: YaziTipiKaynagiListesi = kitaplikYaziTipiKaynagi(),
  secenek: TaramaSecenekleri = {},
): Promise<YaziTaramasi> {
  const hazir = secenek.envanter?.belge === belge ? secenek.envanter : undefined;
  const { envanter, okunamayanSayfa: okunamayan } = hazir ?? (await sayfalariEnvantereAl(belge, secenek));
  const coz = cozucu(belge.context);
  const eslestirici = new YaziTipiEslestirici(kaynak);
  const bulunan = new Map<string, BulunanYazi>();
  const bulunamayan = new Map<string, BulunamayanYazi>();
  const yedekli = new Map<string, { ad: string; sayfalar: number[] }>();
  for (const kayit of envanter.kayitlar.values()) {
    durdurulduMu(secenek.signal);
    if (!kayit.kullaniliyor || gomuluYaziTipiMi(kayit.sozluk, coz)) continue;
    const ad = altKumeOnekisiz(tabanAdi(kayit.sozluk, coz));
    if (standartYaziTipiEslesmesi(ad) && !yedekliAdMi(ad)) continue;
    const k = await eslestirici.karar(kayit.sozluk, [...kayit.kodlar], coz);
    if (yedekliAdMi(ad) && k.tur !== 'kabul' && k.tur !== 'desteksiz') {
      const v = yedekli.get(ad);
      if (v) v.sayfalar = sayfaBirlestir(v.sayfalar, kayit.sayfalar);
      else yedekli.set(ad, { ad, sayfalar: sayfaBirlestir([], kayit.sayfalar) });
      continue;
    }
    if (k.tur === 'kabul') {
      const v = bulunan.get(ad);
      if (v) v.sayfalar = sayfaBirlestir(v.sayfalar, kayit.sayfalar);
      else {
        const koken = eslestirici.koken(k.dosya);
        const yeni: BulunanYazi = { ad, dosya: k.dosya, sayfalar: sayfaBirlestir([], kayit.sayfalar), bilgisayar: koken === 'bilgisayar' };
        if (koken === 'secilen') yeni.secilen = true;
        bulunan.set(ad, yeni);
      }
      continue;
    }
    const v = bulunamayan.get(ad);
    if (v) v.sayfalar = sayfaBirlestir(v.sayfalar, kayit.sayfalar);
    else
      bulunamayan.set(ad, {
        ad,
        sebep: bulunamamaSebebi(k, kaynak.bilgisayarArandi),
        secilebilir: k.tur === 'yok' || (k.tur === 'ret' && k.reddedilen.some((r) => r.dosya !== '')),
        sayfalar: sayfaBirlestir([], kayit.sayfalar),
      });
  }
  return {
    bulunan: [...bulunan.values()].sort(adaGore),
    bulunamayan: [...bulunamayan.values()].sort(adaGore),
    okunamayan: okunamayan + envanter.okunamayan,
    yedekli: [...yedekli.values()].sort(adaGore),
  };
}

/** The scan for the job's pages: pages renumbered by their first place in the page order. */
export function yaziTipiTaramasiniDaralt(tarama: YaziTaramasi, sira: readonly number[]): YaziTaramasi {
  const yer = new Map<number, number>();
  sira.forEach((s, i) => {
    if (!yer.has(s)) yer.set(s, i + 1);
  });
  const daralt = <T extends { sayfalar: number[] }>(l: readonly T[]): T[] =>
    l
      .map((e) => ({ ...e, sayfalar: sayfaBirlestir([], e.sayfalar.flatMap((s) => (yer.has(s) ? [yer.get(s)!] : []))) }))
      .filter((e) => e.sayfalar.length > 0);
  return {
    bulunan: daralt(tarama.bulunan),
    bulunamayan: daralt(tarama.bulunamayan),
    okunamayan: tarama.okunamayan,
    yedekli: tarama.yedekli ? daralt(tarama.yedekli) : tarama.yedekli,
  };
}

// ---- embedding ----------------------------------------------------------------------------------------

export interface YaziSecimi {
  uyar(ad: string): boolean;
  anahtarlar: readonly string[];
}

export const standartAdliYaziTipleri: YaziSecimi = {
  uyar: yedekliAdMi,
  anahtarlar: ['arial', 'timesnewroman', 'couriernew'].flatMap((a) => [a, a + 'bold', a + 'italic', a + 'bolditalic']),
};

export interface GommeSonucu {
  gomulen: Map<string, string>;
  reddedilen: { ad: string; dosya: string; sebep: string; bilgisayar: boolean; secilen?: true }[];
  kalan: string[];
  bilgisayardan: string[];
  secilenden: string[];
}

/** Compressed library files, kept for the page's or worker's life (a failure is forgotten). */
export const kitaplikYaziTipiOnbellegi = new Map<string, Promise<{ ham: number; veri: Uint8Array }>>();

const bosSonuc = (): GommeSonucu => ({ gomulen: new Map(), reddedilen: [], kalan: [], bilgisayardan: [], secilenden: [] });

function yaziSozluguMu(c: Cozucu, d: PDFObject | undefined): d is PDFDict {
  return d instanceof PDFDict && c(d.get(PDFName.of('Type'))) === PDFName.of('Font');
}

export async function yaziTipleriniGom(
  belge: PDFDocument,
  kaynak: YaziTipiKaynagiListesi = kitaplikYaziTipiKaynagi(),
  secim?: YaziSecimi,
): Promise<GommeSonucu> {
  const c = belge.context;
  const coz = cozucu(c);
  const eslestirici = new YaziTipiEslestirici(kaynak);
  if (secim && !secim.anahtarlar.some((a) => eslestirici.anahtarVarMi(a))) return bosSonuc();
  const adOf = (d: PDFDict) => altKumeOnekisiz(tabanAdi(d, coz));
  const isteniyor = (d: PDFDict) => !gomuluYaziTipiMi(d, coz) && (!secim || (secim.uyar(adOf(d)) && eslestirici.adVarMi(adOf(d))));

  // Cheap first look: is any wanted font there at all?
  let var_ = false;
  for (const [, nesne] of c.enumerateIndirectObjects()) {
    const sozluk = nesne instanceof PDFDict ? nesne : nesne instanceof PDFStream ? nesne.dict : undefined;
    if (!sozluk) continue;
    if (yaziSozluguMu(coz, sozluk) && isteniyor(sozluk)) var_ = true;
    const kaynaklar = coz(sozluk.get(PDFName.of('Resources')));
    const yazilar = kaynaklar instanceof PDFDict ? coz(kaynaklar.get(PDFName.of('Font'))) : undefined;
    if (yazilar instanceof PDFDict)
      for (const v of yazilar.values()) {
        const y = coz(v);
        if (y instanceof PDFDict && isteniyor(y)) var_ = true;
      }
    if (var_) break;
  }
  if (!var_) return bosSonuc();

  const envanter = new YaziTipiEnvanteri(c);
  belge.getPages().forEach((s, i) => {
    try {
      envanter.sayfa(s.node, i + 1);
    } catch {
      // an unreadable page is only not inventoried
    }
  });
  const sonuc = bosSonuc();
  const kalan = new Set<string>();
  const akislar = new Map<string, PDFRef | null>();
  const kokenler = new Map<string, YaziKokeni>();

  const akisAl = async (id: string, ozet: YaziTipiOzeti): Promise<PDFRef | null> => {
    if (akislar.has(id)) return akislar.get(id)!;
    let ref: PDFRef | null = null;
    try {
      if (ozet.tur === 'cff') {
        const veri = await sikistir(ozet.cffTablosu!);
        ref = c.register(c.stream(veri, { Filter: 'FlateDecode', Subtype: 'Type1C' }));
      } else {
        const yukle = async () => {
          const d = await eslestirici.dosya(id);
          if ('hata' in d) throw new Error(d.hata);
          return { ham: d.bayt.length, veri: await sikistir(d.bayt) };
        };
        let s: Promise<{ ham: number; veri: Uint8Array }>;
        if (kaynak.kitaplikMi || (eslestirici.koken(id) === 'kitaplik' && yerlesikYaziTipiDosyalari.has(id))) {
          s = kitaplikYaziTipiOnbellegi.get(id) ?? yukle();
          if (!kitaplikYaziTipiOnbellegi.has(id)) {
            kitaplikYaziTipiOnbellegi.set(id, s);
            s.catch(() => {
              if (kitaplikYaziTipiOnbellegi.get(id) === s) kitaplikYaziTipiOnbellegi.delete(id);
            });
          }
        } else s = yukle();
        const { ham, veri } = await s;
        ref = c.register(c.stream(veri, { Filter: 'FlateDecode', Length1: ham }));
      }
    } catch {
      ref = null;
    }
    akislar.set(id, ref);
    return ref;
  };

  for (const kayit of envanter.kayitlar.values()) {
    const s = kayit.sozluk;
    if (!kayit.kullaniliyor || gomuluYaziTipiMi(s, coz)) continue;
    const ad = adOf(s);
    if (secim && !secim.uyar(ad)) continue;
    const k = await eslestirici.karar(s, [...kayit.kodlar], coz);
    if (k.tur === 'kabul' || k.tur === 'ret') {
      for (const r of k.reddedilen) {
        const koken = r.dosya ? eslestirici.koken(r.dosya) : 'kitaplik';
        const kayitRet: GommeSonucu['reddedilen'][number] = { ad, dosya: r.dosya, sebep: r.sebep, bilgisayar: koken === 'bilgisayar' };
        if (koken === 'secilen') kayitRet.secilen = true;
        sonuc.reddedilen.push(kayitRet);
      }
    }
    if (k.tur !== 'kabul') {
      kalan.add(ad);
      continue;
    }
    const ref = await akisAl(k.dosya, k.sfnt);
    if (!ref) {
      kalan.add(ad);
      continue;
    }
    yaziTipiSozlugunuYenile(s, k.sfnt, ref);
    sonuc.gomulen.set(ad, k.dosya);
    kokenler.set(ad, eslestirici.koken(k.dosya));
  }
  sonuc.kalan = [...kalan].sort();
  const kokenden = (o: YaziKokeni) => [...kokenler].filter(([ad, k]) => k === o && !kalan.has(ad)).map(([ad]) => ad).sort();
  sonuc.bilgisayardan = kokenden('bilgisayar');
  sonuc.secilenden = kokenden('secilen');
  return sonuc;
}

const DOSYA_ANAHTARLARI = ['FontFile', 'FontFile2', 'FontFile3', 'CharSet'];

/** Rewrites a font dictionary around an embedded file, its widths and name untouched. */
export function yaziTipiSozlugunuYenile(sozluk: PDFDict, o: YaziTipiOzeti, akis: PDFRef): void {
  const c = sozluk.context;
  const coz = cozucu(c);
  const olcek = 1000 / o.birim;
  const cff = o.tur === 'cff';
  const kod = coz(sozluk.get(PDFName.of('Encoding')));
  const winMac = (v: PDFObject | undefined) => v === PDFName.of('WinAnsiEncoding') || v === PDFName.of('MacRomanEncoding');
  const kodlamaTamam = winMac(kod) || (kod instanceof PDFDict && winMac(coz(kod.get(PDFName.of('BaseEncoding')))));
  if (!kodlamaTamam) {
    const adlar = kodAdlariniOku(sozluk, coz).map((a) => a ?? '');
    const farklar = c.obj([]);
    for (const f of farklarDizisi(adlar, winAnsiKodlamasi)) farklar.push(typeof f === 'number' ? PDFNumber.of(f) : PDFName.of(f));
    sozluk.set(PDFName.of('Encoding'), c.obj({ Type: 'Encoding', BaseEncoding: 'WinAnsiEncoding', Differences: farklar }));
  }
  sozluk.set(PDFName.of('Subtype'), PDFName.of(cff ? 'Type1' : 'TrueType'));

  const eski = coz(sozluk.get(PDFName.of('FontDescriptor')));
  const tanim = c.obj({}) as PDFDict;
  if (eski instanceof PDFDict) for (const [a, v] of eski.entries()) if (!DOSYA_ANAHTARLARI.includes(a.decodeText())) tanim.set(a, v);
  const sayi = (a: string) => {
    const v = coz(tanim.get(PDFName.of(a)));
    return v instanceof PDFNumber ? v.asNumber() : undefined;
  };
  const ayarla = (a: string, v: PDFObject) => tanim.set(PDFName.of(a), v);
  const eksikse = (a: string, v: number) => {
    if (!tanim.has(PDFName.of(a))) ayarla(a, PDFNumber.of(v));
  };
  ayarla('Type', PDFName.of('FontDescriptor'));
  const taban = coz(sozluk.get(PDFName.of('BaseFont')));
  ayarla('FontName', taban instanceof PDFName ? taban : PDFName.of(o.psAdi || 'Bilinmeyen'));
  const bayrak = sayi('Flags');
  ayarla('Flags', PDFNumber.of(bayrak !== undefined ? (bayrak & ~4) | 32 : (o.esitAralik ? 1 : 0) + 32 + (o.italik ? 64 : 0)));
  const kutu = coz(tanim.get(PDFName.of('FontBBox')));
  const kutuTamam = kutu instanceof PDFArray && kutu.size() === 4 && kutu.asArray().every((v) => coz(v) instanceof PDFNumber);
  if (!kutuTamam) ayarla('FontBBox', c.obj(o.kutu.map((v) => Math.round(v * olcek))));
  eksikse('ItalicAngle', Math.round(o.italikAci * 10) / 10);
  eksikse('Ascent', Math.round(o.yukselis * olcek));
  eksikse('Descent', Math.round(o.inis * olcek));
  eksikse('CapHeight', Math.round((o.buyukHarf ?? o.yukselis) * olcek));
  eksikse('StemV', Math.round(50 + Math.max(0, o.agirlik - 400) / 4));
  ayarla(cff ? 'FontFile3' : 'FontFile2', akis);
  sozluk.set(PDFName.of('FontDescriptor'), c.register(tanim));
}

// ---- texts ------------------------------------------------------------------------------------------

const sayiMetni = (n: number) => n.toLocaleString('tr-TR');

function kisaListe(adlar: readonly string[], ilk: number): string {
  const bas = adlar.slice(0, ilk).join(', ');
  return adlar.length > ilk ? `${bas} ve ${sayiMetni(adlar.length - ilk)} tane daha` : bas;
}

export function bulunanYaziTipleriOzeti(t: YaziTaramasi): string {
  const kitaplik = t.bulunan.filter((b) => !b.bilgisayar && !b.secilen).map((b) => b.ad);
  const bilgisayar = t.bulunan.filter((b) => b.bilgisayar).map((b) => b.ad);
  const secilen = t.bulunan.filter((b) => b.secilen).map((b) => b.ad);
  const parcalar: string[] = [];
  if (kitaplik.length) parcalar.push(`${sayiMetni(kitaplik.length)} yazı tipi bulundu: ${kisaListe(kitaplik, 3)}`);
  if (bilgisayar.length) parcalar.push(`bilgisayarda bulundu: ${kisaListe(bilgisayar, 3)}`);
  if (secilen.length) parcalar.push(`seçilen dosyadan: ${kisaListe(secilen, 3)}`);
  return parcalar.join('; ');
}

export function yaziTipiGommeAciklamasi(t: YaziTaramasi): string {
  const kitaplik = t.bulunan.some((b) => !b.bilgisayar && !b.secilen);
  const bilgisayar = t.bulunan.some((b) => b.bilgisayar);
  const secilen = t.bulunan.some((b) => b.secilen);
  const kaynaklar: string[] = [];
  if (kitaplik) kaynaklar.push('programın kitaplığından');
  if (bilgisayar) kaynaklar.push(kitaplik ? 'bu bilgisayarda kurulu dosyalarından' : 'bu bilgisayarda kurulu dosyasından');
  if (secilen) kaynaklar.push('seçtiğin dosyadan');
  if (kaynaklar.length === 0) return '';
  const ozne = kaynaklar.length > 1 ? 'Yazı tipleri' : 'Yazı tipi';
  const birlesik = kaynaklar.length > 1 ? `${kaynaklar.slice(0, -1).join(', ')} ve ${kaynaklar[kaynaklar.length - 1]}` : kaynaklar[0];
  return `${ozne} ${birlesik} gömülür; harf genişlikleri PDF’tekiyle aynı olduğu doğrulandı, yazılar kaymaz.`;
}

const BILGISAYAR_ACILISI = 'Bu bilgisayarda kurulu yazı tipinden gömüldü: ';
const SECILEN_ACILISI = 'Seçtiğin yazı tipi dosyasından gömüldü: ';

export function bilgisayardanGomulduIletisi(adlar: readonly string[]): string {
  return `${BILGISAYAR_ACILISI}${kisaListe(adlar, 5)}.`;
}

export function secilendenGomulduIletisi(adlar: readonly string[]): string {
  return `${SECILEN_ACILISI}${kisaListe(adlar, 5)}.`;
}

export function gommeIletisiMi(not: string): boolean {
  return not.startsWith(BILGISAYAR_ACILISI) || not.startsWith(SECILEN_ACILISI);
}

export function gommeIletileriniBirlestir(notlar: readonly string[]): string {
  return [...new Set(notlar.filter(gommeIletisiMi))].join(' ');
}
