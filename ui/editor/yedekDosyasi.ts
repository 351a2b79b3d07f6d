// The settings backup file: writing it as text pieces, and reading it without ever holding the file
// as one text. An older backup can carry whole PDFs, so the reader walks the file in slices,
// remembers where each top-level member, each job of "isler" and each job's entry of "gorseller"
// lies, decodes long base64 strings piece by piece straight into their byte arrays, and decodes
// one job (and its images) at a time. The first readable job is decoded during the walk itself,
// so that a backup carrying one large job is read in one pass.

export const YEDEK_OKUNAMADI = 'Bu dosya okunamadı. VelmarQuin yedek dosyası (.json) seçtiğinden emin ol.';
export const YEDEK_DEGIL = 'Bu dosya bir VelmarQuin yedeği değil.';
export const DUZEN_DOSYASI_YEDEK_DEGIL =
  'Bu bir düzen dosyası, yedek değil. Düzen dosyası işin içinden "Düzen dosyası aç" ile açılır.';
export const YEDEK_YENI_SURUM = 'Bu yedek programın daha yeni bir sürümüyle alınmış. Önce programı güncelle.';

const MIB = 1024 * 1024;

export interface YedekSinirlari {
  /** The most bytes the scan walks per step (the file's stream may hand out fewer). */
  dilim: number;
  /** A string longer than this (opening to closing quote) is decoded on its own. */
  uzunDize: number;
  /** The most base64 characters decoded per step (any number: a quad cut at a step's end waits). */
  parca: number;
  /** The largest text parsed as one JSON value. */
  metinSiniri: number;
  /** The largest byte array a job may carry. */
  baytSiniri: number;
  /** First capacity of a long string's bytes decoded during the walk when its end was not found ahead. */
  ilkKapasite: number;
  /** The most of a long string's expected length that is taken at once (beyond it, grown as needed). */
  tahminSiniri: number;
}

export const YEDEK_SINIRLARI: Readonly<YedekSinirlari> = {
  dilim: 16 * MIB,
  uzunDize: MIB,
  parca: 4 * MIB,
  metinSiniri: 64 * MIB,
  baytSiniri: Math.floor(1.9 * 1024 * MIB),
  ilkKapasite: 64 * MIB,
  tahminSiniri: Math.floor(1.9 * 1024 * MIB),
};

export interface YedekIcerigi {
  tarih: string;
  uygulama?: string | null;
  tercihler: unknown;
  kagitlar: unknown[];
  sablonlar: unknown;
  gorseller: Record<string, unknown[]>;
  isler: unknown[];
}

// ---------------------------------------------------------------------------------------------
// Writing

// A multiple of 3 near 32 KiB: pieces of it encode to base64 that can simply be joined.
const KODLAMA_PARCASI = 32766;

export function base64Yaz(bytes: Uint8Array): string {
  const parcalar: string[] = [];
  for (let i = 0; i < bytes.length; i += KODLAMA_PARCASI) {
    const dilim = bytes.subarray(i, i + KODLAMA_PARCASI);
    let ikili = '';
    for (let j = 0; j < dilim.length; j += 4096) {
      ikili += String.fromCharCode(...dilim.subarray(j, j + 4096));
    }
    parcalar.push(btoa(ikili));
  }
  return parcalar.join('');
}

function baytlariSar(_anahtar: string, deger: unknown): unknown {
  return deger instanceof Uint8Array ? { $b64: base64Yaz(deger) } : deger;
}

const jsonYaz = (v: unknown): string => JSON.stringify(v, baytlariSar) ?? 'null';

/** The file as text pieces: a head, one piece per job and a tail. */
export function yedekYaz(y: YedekIcerigi): string[] {
  const bas = jsonYaz({
    app: 'VelmarQuin',
    tur: 'yedek',
    surum: 1,
    tarih: y.tarih,
    uygulama: y.uygulama ?? null,
    tercihler: y.tercihler,
    kagitlar: y.kagitlar,
    sablonlar: y.sablonlar,
    gorseller: y.gorseller,
  });
  const parcalar = [bas.slice(0, -1) + ',"isler":['];
  y.isler.forEach((is, i) => parcalar.push((i > 0 ? ',' : '') + jsonYaz(is)));
  parcalar.push(']}');
  return parcalar;
}

/** "VelmarQuin-ayarlar-YYYY-MM-DD.json" in local time. */
export function yedekDosyaAdi(an: Date): string {
  const iki = (n: number) => String(n).padStart(2, '0');
  return `VelmarQuin-ayarlar-${an.getFullYear()}-${iki(an.getMonth() + 1)}-${iki(an.getDate())}.json`;
}

// ---------------------------------------------------------------------------------------------
// Growing byte arrays and streamed base64

/**
 * A byte array whose final length is known only at its end, never longer than `sinir`. It starts
 * at the given capacity and, when that is passed, grows to twice its size or to `tahmin` (the
 * expected length), whichever is larger, at most `sinir`, copying what it holds. A good first
 * capacity makes the growth rare: touching fresh memory is a large part of reading a big backup,
 * and each growth touches it again.
 */
export class BuyuyenBaytlar {
  private dizi: Uint8Array;
  uzunluk = 0;

  constructor(
    kapasite: number,
    readonly sinir: number,
    private readonly tahmin = 0,
  ) {
    this.dizi = new Uint8Array(Math.max(0, Math.min(Math.floor(kapasite), sinir)));
  }

  get kapasite(): number {
    return this.dizi.length;
  }

  /** The array to write `n` more bytes into at `uzunluk`; null when that would pass the limit. */
  yerAc(n: number): Uint8Array | null {
    const gerek = this.uzunluk + n;
    if (gerek > this.sinir) return null;
    if (gerek > this.dizi.length) {
      const yeni = new Uint8Array(Math.min(this.sinir, Math.max(gerek, this.dizi.length * 2, this.tahmin, 256)));
      yeni.set(this.dizi.subarray(0, this.uzunluk));
      this.dizi = yeni;
    }
    return this.dizi;
  }

  ekle(baytlar: Uint8Array): boolean {
    const d = this.yerAc(baytlar.length);
    if (!d) return false;
    d.set(baytlar, this.uzunluk);
    this.uzunluk += baytlar.length;
    return true;
  }

  /** The bytes held, a view of the held array. */
  gorunum(): Uint8Array {
    return this.dizi.subarray(0, this.uzunluk);
  }

  /**
   * The bytes as an array of their own. When the capacity was (nearly) right the array is kept and
   * a view of its length is answered: copying it would touch the same amount of fresh memory again.
   * When much of it is unused, the bytes are copied so that the spare room is freed.
   */
  bitir(): Uint8Array {
    const n = this.uzunluk;
    const bos = this.dizi.length - n;
    const sonuc = bos === 0 ? this.dizi : bos <= Math.max(4096, n >>> 6) ? this.dizi.subarray(0, n) : this.dizi.slice(0, n);
    this.dizi = new Uint8Array(0);
    this.uzunluk = 0;
    return sonuc;
  }
}

// Base64 digit values by character code; 255 for anything else.
const B64_DEGER = (() => {
  const t = new Uint8Array(256).fill(255);
  const harfler = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  for (let i = 0; i < harfler.length; i++) t[harfler.charCodeAt(i)] = i;
  return t;
})();
const ESIT = 0x3d;
// Two base64 characters read as one little-endian 16-bit number (first | second << 8) → their 12
// bits; 0xffff for a pair holding anything else ("=" included), so a bad pair shows in the top bits.
const B64_CIFT = (() => {
  const t = new Uint16Array(65536).fill(0xffff);
  for (let a = 0; a < 256; a++) {
    if (B64_DEGER[a] === 255) continue;
    for (let b = 0; b < 256; b++) if (B64_DEGER[b] !== 255) t[a | (b << 8)] = (B64_DEGER[a] << 6) | B64_DEGER[b];
  }
  return t;
})();

/**
 * Decodes the whole quads of `k` from `bas` on, up to `son` (a multiple of 4 after `bas`), into
 * `hedef` at `yer`, and stops before the first quad holding a character that is no base64 digit
 * ("=" included); answers where it stopped (`son` when every quad was whole digits). Nothing is
 * written for the quad it stops at. The text is read four characters at a time and the bytes
 * written twelve at a time through data views, which take any alignment and byte order.
 */
function dortluleriCoz(k: Uint8Array, bas: number, son: number, hedef: Uint8Array, yer: number): number {
  const t = B64_CIFT;
  const kv = new DataView(k.buffer, k.byteOffset, k.byteLength);
  let i = bas;
  let o = yer;
  const gruplarSonu = bas + ((son - bas) & ~15);
  if (gruplarSonu > bas) {
    const hv = new DataView(hedef.buffer, hedef.byteOffset, hedef.byteLength);
    for (; i < gruplarSonu; i += 16, o += 12) {
      const u0 = kv.getUint32(i, true);
      const u1 = kv.getUint32(i + 4, true);
      const u2 = kv.getUint32(i + 8, true);
      const u3 = kv.getUint32(i + 12, true);
      const a = t[u0 & 0xffff];
      const b = t[u0 >>> 16];
      const c = t[u1 & 0xffff];
      const d = t[u1 >>> 16];
      const e = t[u2 & 0xffff];
      const f = t[u2 >>> 16];
      const x = t[u3 & 0xffff];
      const y = t[u3 >>> 16];
      if ((a | b | c | d | e | f | x | y) > 0xfff) break;
      // Four 24-bit groups back to back, as three big-endian words.
      hv.setUint32(o, (a << 20) | (b << 8) | (c >>> 4));
      hv.setUint32(o + 4, (c << 28) | (d << 16) | (e << 4) | (f >>> 8));
      hv.setUint32(o + 8, (f << 24) | (x << 12) | y);
    }
  }
  for (; i + 4 <= son; i += 4, o += 3) {
    const u = kv.getUint32(i, true);
    const a = t[u & 0xffff];
    const b = t[u >>> 16];
    if ((a | b) > 0xfff) break;
    hedef[o] = a >>> 4;
    hedef[o + 1] = ((a & 15) << 4) | (b >>> 8);
    hedef[o + 2] = b & 255;
  }
  return i;
}

/**
 * Decodes one base64 string handed over in pieces cut anywhere. "=" may only end the string: a
 * quad ending in "=" is its last, and any character after it makes the string invalid. Any other
 * character than the 64 digits is invalid too. After a failure the rest is ignored.
 */
export class B64Cozucu {
  private readonly yarim = new Uint8Array(4);
  private yarimda = 0;
  private dolguGeldi = false;
  hata = false;

  constructor(private readonly cikti: BuyuyenBaytlar) {}

  private dortlu(k: Uint8Array, bas: number, son: number): void {
    if (this.dolguGeldi && son > bas) {
      this.hata = true;
      return;
    }
    let tam = son;
    if (son > bas && k[son - 1] === ESIT) tam = son - 4;
    if (tam > bas) {
      const n = ((tam - bas) >> 2) * 3;
      const d = this.cikti.yerAc(n);
      if (!d || dortluleriCoz(k, bas, tam, d, this.cikti.uzunluk) !== tam) {
        this.hata = true;
        return;
      }
      this.cikti.uzunluk += n;
    }
    if (tam < son) {
      // The quad with padding: "xx==" gives one byte, "xxx=" two.
      const a = B64_DEGER[k[tam]];
      const b = B64_DEGER[k[tam + 1]];
      const c = k[tam + 2] === ESIT ? -1 : B64_DEGER[k[tam + 2]];
      const n = c < 0 ? 1 : 2;
      const d = this.cikti.yerAc(n);
      if ((a | b) === 255 || c === 255 || !d) {
        this.hata = true;
        return;
      }
      d[this.cikti.uzunluk] = (a << 2) | (b >> 4);
      if (c >= 0) d[this.cikti.uzunluk + 1] = ((b & 15) << 4) | (c >> 2);
      this.cikti.uzunluk += n;
      this.dolguGeldi = true;
    }
  }

  /**
   * Takes in, from `bas` on, the longest run of whole quads of base64 digits ("=" not among them)
   * that lies before `son` and fits the room the output already has, and answers where that run
   * ends. It needs no search for the string's end first: it stops at the closing quote (or any
   * other character) by itself. A quad cut at the previous piece's end is finished first when
   * its rest is digits. Whatever it leaves goes through `yaz` as before; it takes nothing after
   * padding or after a failure.
   */
  onunuAl(metin: Uint8Array, bas: number, son: number): number {
    if (this.hata || this.dolguGeldi) return bas;
    if (this.yarimda !== 0) {
      const gerek = 4 - this.yarimda;
      if (son - bas < gerek) return bas;
      for (let i = bas; i < bas + gerek; i++) if (B64_DEGER[metin[i]] === 255) return bas;
      this.yaz(metin, bas, bas + gerek);
      if (this.hata) return bas + gerek;
      bas += gerek;
    }
    const cikti = this.cikti;
    const dortlu = Math.min((son - bas) >> 2, Math.floor((cikti.kapasite - cikti.uzunluk) / 3));
    if (dortlu <= 0) return bas;
    const d = cikti.yerAc(dortlu * 3);
    if (!d) return bas;
    const j = dortluleriCoz(metin, bas, bas + dortlu * 4, d, cikti.uzunluk);
    cikti.uzunluk += ((j - bas) >> 2) * 3;
    return j;
  }

  yaz(metin: Uint8Array, bas = 0, son = metin.length): void {
    if (this.hata || son <= bas) return;
    let j = bas;
    if (this.yarimda > 0) {
      const al = Math.min(4 - this.yarimda, son - j);
      this.yarim.set(metin.subarray(j, j + al), this.yarimda);
      this.yarimda += al;
      j += al;
      if (this.yarimda < 4) return;
      this.yarimda = 0;
      this.dortlu(this.yarim, 0, 4);
      if (this.hata) return;
    }
    const tam = j + ((son - j) & ~3);
    if (tam > j) this.dortlu(metin, j, tam);
    if (!this.hata && tam < son) {
      if (this.dolguGeldi) this.hata = true;
      this.yarim.set(metin.subarray(tam, son), 0);
      this.yarimda = son - tam;
    }
  }

  /** The decoded bytes at the string's end; null when it was invalid or no whole number of quads. */
  bitir(): Uint8Array | null {
    if (this.hata || this.yarimda !== 0) return null;
    return this.cikti.bitir();
  }
}

// ---------------------------------------------------------------------------------------------
// Scanning

export class YedekHatasi extends Error {}

type Aralik = [number, number];

interface Tarama {
  uyeler: Map<string, Aralik>;
  isler: Aralik[];
  gorseller: Map<string, Aralik>;
  uzunlar: Aralik[];
  /** Jobs decoded during the walk itself, by their place in "isler" (null: unreadable). */
  cozulenIsler: Map<number, unknown>;
}

const TIRNAK = 0x22;
const TERS = 0x5c;

function bosluk(b: number): boolean {
  return b === 0x20 || b === 0x0a || b === 0x0d || b === 0x09;
}

async function dilimOku(dosya: Blob, bas: number, son: number): Promise<Uint8Array> {
  return new Uint8Array(await dosya.slice(bas, son).arrayBuffer());
}

/**
 * The bytes from `bas` to `son` in consecutive pieces of at most `boyut` bytes, in order. Read
 * through the file's stream: reading a large slice of a file whole is much slower in some engines
 * than streaming it. The pieces are views of the stream's own chunks, not copies: copying them into
 * a buffer of our own cost as much as the reading itself on a large file, most of it in touching
 * the buffer's fresh memory.
 */
async function* parcaParcaOku(dosya: Blob, bas: number, son: number, boyut: number): AsyncGenerator<Uint8Array> {
  if (son <= bas) return;
  const okuyucu = dosya.slice(bas, son).stream().getReader();
  // The next chunk is asked for before this one is handed out, so that reading the file goes on
  // while the chunk is worked on.
  let sonraki = okuyucu.read();
  try {
    for (;;) {
      const { done, value } = await sonraki;
      if (done) break;
      sonraki = okuyucu.read();
      if (value.length <= boyut) yield value;
      else for (let i = 0; i < value.length; i += boyut) yield value.subarray(i, i + boyut);
    }
  } finally {
    // A walk left early (a failure) still has a read under way: it is let go with the stream.
    sonraki.catch(() => undefined);
    void okuyucu.cancel().catch(() => undefined);
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });
const B64_ONEKI = new TextEncoder().encode('"$b64":');
const PROBE = 64;
const YER_TUTUCU = (n: number) => new TextEncoder().encode(JSON.stringify('\u0001' + n));

function b64KarakteriMi(b: number): boolean {
  return B64_DEGER[b] !== 255 || b === ESIT;
}

/**
 * Where a base64 string that is known to run at least up to `icinde` probably ends (the position
 * of its closing quote), found with small reads instead of the whole text: windows ahead of it are
 * read at doubling distances while they hold only base64 characters, then the border is halved
 * down. Only a first capacity comes of it: behind the string another one may be met, so the
 * answer can lie beyond the true end (the bytes are then copied to their length), never before it
 * (unless the string holds a character that makes it invalid anyway). -1 when nothing was found.
 */
async function b64SonuTahmini(dosya: Blob, icinde: number): Promise<number> {
  const boyut = dosya.size;
  const hepsiB64 = async (p: number): Promise<boolean> => {
    const d = await dilimOku(dosya, p, Math.min(boyut, p + PROBE));
    if (d.length < PROBE) return false;
    for (let i = 0; i < d.length; i++) if (!b64KarakteriMi(d[i])) return false;
    return true;
  };
  let alt = icinde;
  let adim = 1024 * 1024;
  let ust = alt + adim;
  while (ust < boyut && (await hepsiB64(ust))) {
    alt = ust;
    adim *= 2;
    ust = alt + adim;
  }
  ust = Math.min(ust, boyut);
  while (ust - alt > PROBE) {
    const orta = alt + Math.floor((ust - alt) / 2);
    if (await hepsiB64(orta)) alt = orta;
    else ust = orta;
  }
  const d = await dilimOku(dosya, alt, Math.min(boyut, ust + PROBE));
  for (let i = 0; i < d.length; i++) if (!b64KarakteriMi(d[i])) return d[i] === TIRNAK ? alt + i : -1;
  return -1;
}

/** One element of "isler" taken in while the file is walked: its text and its long base64 strings. */
interface Yakalama {
  bas: number;
  metin: BuyuyenBaytlar;
  cozulen: (Uint8Array | null)[];
  /** Bytes of the strings decoded on their own, quotes included. */
  ayri: number;
  bozuk: boolean;
  /** A string after `"$b64":` is being read: where its quote stands in `metin`. */
  adayYeri: number;
  cozucu: B64Cozucu | null;
}

function metniCoz(metin: string, cozulen: readonly (Uint8Array | null)[]): unknown {
  return JSON.parse(metin, (_anahtar, deger: unknown) => {
    if (typeof deger !== 'object' || deger === null || Array.isArray(deger)) return deger;
    const anahtarlar = Object.keys(deger);
    const b64 = (deger as { $b64?: unknown }).$b64;
    if (anahtarlar.length !== 1 || anahtarlar[0] !== '$b64' || typeof b64 !== 'string') return deger;
    if (b64.startsWith('\u0001')) {
      const b = cozulen[Number(b64.slice(1))];
      if (!b) throw new YedekHatasi(YEDEK_OKUNAMADI);
      return b;
    }
    return b64Oku(b64);
  });
}

/**
 * Walks the file once and records where its members, jobs, job images and long strings lie. The
 * jobs of "isler" are taken in and decoded as they are walked, long base64 strings straight into
 * their byte arrays, until one readable job is held: a backup with one large job is so read in
 * one pass, and never more than one job is in memory. The jobs after it are decoded later from
 * their recorded places, one at a time.
 */
async function tara(dosya: Blob, s: YedekSinirlari, okunabilir: (v: unknown) => boolean): Promise<Tarama> {
  const t: Tarama = { uyeler: new Map(), isler: [], gorseller: new Map(), uzunlar: [], cozulenIsler: new Map() };
  let derinlik = 0;
  let dizede = false;
  let kacis = false;
  let dizeBas = 0;
  let adDizesi = false;
  let adBaytlari: number[] = [];
  let adBekleniyor = false; // next string at depth 1 (or 2 inside "gorseller") is a member name
  let sonAd: string | null = null;
  let uye: string | null = null; // current top-level member
  let degerBekleniyor = false; // a colon was seen, the value starts at the next non-blank byte
  let uyeBas = -1;
  let icAd: string | null = null; // member of "gorseller" being walked
  let icBas = -1;
  let icDegerBekleniyor = false;
  let islerde = false;
  let gorsellerde = false;
  let elemanBas = -1;
  let sonDolu = -1;
  let yakala: Yakalama | null = null;
  let isTutuluyor = false;
  const metinTavani = s.metinSiniri + s.uzunDize + 64;

  const uyeKapat = () => {
    if (uye !== null && uyeBas >= 0) t.uyeler.set(uye, [uyeBas, sonDolu + 1]);
    uye = null;
    uyeBas = -1;
    islerde = false;
    gorsellerde = false;
  };

  const yakalamayiBirak = (y: Yakalama) => {
    y.bozuk = true;
    y.metin = new BuyuyenBaytlar(0, 0);
    y.cozulen = [];
    y.cozucu = null;
  };
  const metneEkle = (y: Yakalama, d: Uint8Array, a: number, b: number) => {
    if (y.bozuk) return;
    if (y.cozucu) y.cozucu.yaz(d, a, b);
    else if (!y.metin.ekle(d.subarray(a, b)) || y.metin.uzunluk > metinTavani) yakalamayiBirak(y);
  };
  // The string after `"$b64":` that began at `adayYeri` is long: what was taken in of it goes to
  // a decoder writing into a growing array, a placeholder stands in the text. The expected length
  // (negative: not found) is taken at once: growing the array later would copy what it holds and
  // touch fresh memory twice, which costs more than the decoding itself. An expectation that ran
  // into a later job's string leaves room unused (which V8, Chromium's allocator and
  // JavaScriptCore reserve without touching), and the bytes are then copied to their length at the
  // end; should so large an array not be had, the array starts small and grows as before.
  const uzunDizeyeGec = (y: Yakalama, tahmin: number) => {
    const ilk = y.metin.gorunum().slice(y.adayYeri + 1);
    const kapasite = tahmin < 0 ? s.ilkKapasite : Math.min(tahmin, s.tahminSiniri);
    const beklenen = Math.max(0, tahmin);
    let cikti: BuyuyenBaytlar;
    try {
      cikti = new BuyuyenBaytlar(kapasite, s.baytSiniri, beklenen);
    } catch {
      cikti = new BuyuyenBaytlar(Math.min(kapasite, s.ilkKapasite), s.baytSiniri, beklenen);
    }
    y.cozucu = new B64Cozucu(cikti);
    y.cozucu.yaz(ilk);
    y.metin.uzunluk = y.adayYeri;
    y.metin.ekle(YER_TUTUCU(y.cozulen.length));
    y.cozulen.push(null);
  };
  // The element has just closed: its text is what was taken in but the closing comma or bracket
  // (blanks before it are harmless to the parser); the limit counts from its first to its last
  // non-blank byte, as for an element decoded from its place.
  const elemaniBitir = (y: Yakalama) => {
    let deger: unknown = null;
    const metinBoyu = sonDolu + 1 - y.bas - y.ayri;
    if (!y.bozuk && metinBoyu <= s.metinSiniri) {
      try {
        deger = metniCoz(utf8.decode(y.metin.gorunum().subarray(0, y.metin.uzunluk - 1)), y.cozulen);
      } catch {
        deger = null;
      }
    }
    const tut = okunabilir(deger);
    t.cozulenIsler.set(t.isler.length - 1, tut ? deger : null);
    if (tut) isTutuluyor = true;
  };

  let konum = 0;
  for await (const d of parcaParcaOku(dosya, 0, dosya.size, s.dilim)) {
    let sonrakiTers = -1;
    for (let i = 0; i < d.length; i++) {
      const b = d[i];
      const mutlak = konum + i;
      if (dizede) {
        if (kacis) {
          kacis = false;
          if (adDizesi) adBaytlari.push(b);
          if (yakala) metneEkle(yakala, d, i, i + 1);
          continue;
        }
        if (b === TERS) {
          kacis = true;
          if (adDizesi) adBaytlari.push(b);
          if (yakala) metneEkle(yakala, d, i, i + 1);
          continue;
        }
        if (b !== TIRNAK) {
          if (adDizesi) {
            if (adBaytlari.length > 4096) throw new YedekHatasi(YEDEK_OKUNAMADI);
            adBaytlari.push(b);
            continue;
          }
          // A long "$b64" string being decoded: its digits are decoded straight away, and the
          // decoding stops at the closing quote by itself, so the slice is not searched first.
          if (yakala && yakala.cozucu && !yakala.bozuk) {
            const j = yakala.cozucu.onunuAl(d, i, d.length);
            if (j > i) {
              i = j - 1;
              continue;
            }
          }
          // Jump to the next quote or backslash of this slice (the next backslash is remembered,
          // so a string without any is searched once, not once per quote).
          if (sonrakiTers <= i) {
            sonrakiTers = d.indexOf(TERS, i);
            if (sonrakiTers < 0) sonrakiTers = d.length;
          }
          let j = d.indexOf(TIRNAK, i);
          if (j < 0) j = d.length;
          j = Math.min(j, sonrakiTers);
          if (yakala && !yakala.bozuk) {
            const y: Yakalama = yakala;
            metneEkle(y, d, i, j);
            // A string after "$b64": that turns out long is decoded on its own from here on.
            if (y.adayYeri >= 0 && !y.cozucu && !y.bozuk && konum + j - dizeBas > s.uzunDize) {
              const tahmin = await b64SonuTahmini(dosya, konum + j);
              uzunDizeyeGec(y, tahmin > dizeBas ? Math.floor((tahmin - dizeBas - 1) / 4) * 3 : -1);
            }
          }
          i = j - 1;
          continue;
        }
        dizede = false;
        sonDolu = mutlak;
        if (adDizesi) {
          try {
            sonAd = JSON.parse('"' + utf8.decode(new Uint8Array(adBaytlari)) + '"') as string;
          } catch {
            throw new YedekHatasi(YEDEK_OKUNAMADI);
          }
        } else if (mutlak - dizeBas > s.uzunDize) {
          t.uzunlar.push([dizeBas, mutlak + 1]);
        }
        if (yakala) {
          const y: Yakalama = yakala;
          if (y.adayYeri >= 0 && !y.cozucu && !y.bozuk && mutlak - dizeBas > s.uzunDize) {
            // Long, though no plain run of it reached the length (a string of escapes, say).
            uzunDizeyeGec(y, Math.floor((mutlak - dizeBas - 1) / 4) * 3);
          }
          if (y.cozucu) {
            const baytlar = y.cozucu.bitir();
            y.cozulen[y.cozulen.length - 1] = baytlar;
            if (!baytlar) yakalamayiBirak(y);
            y.cozucu = null;
            y.ayri += mutlak - dizeBas + 1;
          } else metneEkle(y, d, i, i + 1);
          y.adayYeri = -1;
        }
        continue;
      }
      if (bosluk(b)) {
        if (yakala) metneEkle(yakala, d, i, i + 1);
        continue;
      }

      // A value begins here.
      if (degerBekleniyor) {
        degerBekleniyor = false;
        uyeBas = mutlak;
        if (uye === 'isler' && b === 0x5b) islerde = true;
        if (uye === 'gorseller' && b === 0x7b) gorsellerde = true;
      } else if (icDegerBekleniyor) {
        icDegerBekleniyor = false;
        icBas = mutlak;
      } else if (islerde && derinlik === 2 && elemanBas < 0 && b !== 0x5d && b !== 0x2c) {
        elemanBas = mutlak;
        if (!isTutuluyor) {
          // The text starts empty: a list of many tiny elements must not cost a buffer each.
          yakala = { bas: mutlak, metin: new BuyuyenBaytlar(0, metinTavani + 1), cozulen: [], ayri: 0, bozuk: false, adayYeri: -1, cozucu: null };
        }
      }

      if (b === TIRNAK) {
        dizede = true;
        dizeBas = mutlak;
        adDizesi = adBekleniyor;
        adBekleniyor = false;
        if (adDizesi) adBaytlari = [];
        if (yakala) {
          const y: Yakalama = yakala;
          const m = y.metin.gorunum();
          const n = m.length;
          if (!y.bozuk && n >= B64_ONEKI.length && B64_ONEKI.every((v, k) => m[n - B64_ONEKI.length + k] === v)) y.adayYeri = n;
          metneEkle(y, d, i, i + 1);
        }
        continue;
      }
      if (yakala) metneEkle(yakala, d, i, i + 1);
      const adSonrasi = sonAd !== null;
      if (b === 0x3a) {
        // A colon after a member name.
        if (adSonrasi && derinlik === 1) {
          uye = sonAd;
          degerBekleniyor = true;
        } else if (adSonrasi && derinlik === 2 && gorsellerde) {
          icAd = sonAd;
          icDegerBekleniyor = true;
        }
        sonAd = null;
        continue;
      }
      sonAd = null;
      adBekleniyor = false;
      if (b === 0x7b || b === 0x5b) {
        derinlik++;
        if (b === 0x7b && (derinlik === 1 || (derinlik === 2 && gorsellerde))) adBekleniyor = true;
        sonDolu = mutlak;
        continue;
      }
      if (b === 0x7d || b === 0x5d) {
        if (derinlik === 2 && islerde && elemanBas >= 0) {
          t.isler.push([elemanBas, sonDolu + 1]);
          elemanBas = -1;
          if (yakala) elemaniBitir(yakala);
          yakala = null;
        }
        if (derinlik === 2 && gorsellerde && icAd !== null && icBas >= 0) {
          t.gorseller.set(icAd, [icBas, sonDolu + 1]);
          icAd = null;
          icBas = -1;
        }
        derinlik--;
        if (derinlik < 0) throw new YedekHatasi(YEDEK_OKUNAMADI);
        if (derinlik === 0) uyeKapat();
        sonDolu = mutlak;
        continue;
      }
      if (b === 0x2c) {
        if (derinlik === 1) {
          uyeKapat();
          adBekleniyor = true;
        } else if (derinlik === 2 && islerde && elemanBas >= 0) {
          t.isler.push([elemanBas, sonDolu + 1]);
          elemanBas = -1;
          if (yakala) elemaniBitir(yakala);
          yakala = null;
        } else if (derinlik === 2 && gorsellerde) {
          if (icAd !== null && icBas >= 0) t.gorseller.set(icAd, [icBas, sonDolu + 1]);
          icAd = null;
          icBas = -1;
          adBekleniyor = true;
        }
        continue;
      }
      sonDolu = mutlak;
    }
    konum += d.length;
  }
  if (dizede || derinlik !== 0) throw new YedekHatasi(YEDEK_OKUNAMADI);
  return t;
}

// ---------------------------------------------------------------------------------------------
// Decoding one value from its place

const latin1 = new TextDecoder('latin1');

async function uzunB64Coz(dosya: Blob, [bas, son]: Aralik, s: YedekSinirlari): Promise<Uint8Array> {
  const ilk = bas + 1;
  const uzunluk = son - 1 - ilk;
  if (uzunluk % 4 !== 0) throw new YedekHatasi(YEDEK_OKUNAMADI);
  const kuyruk = latin1.decode(await dilimOku(dosya, Math.max(ilk, son - 3), son - 1));
  const dolgu = kuyruk.endsWith('==') ? 2 : kuyruk.endsWith('=') ? 1 : 0;
  const boyut = (uzunluk / 4) * 3 - dolgu;
  if (boyut > s.baytSiniri) throw new YedekHatasi(YEDEK_OKUNAMADI);
  // Its length is known here: the array is made once at its final size.
  const cozucu = new B64Cozucu(new BuyuyenBaytlar(boyut, boyut));
  for await (const metin of parcaParcaOku(dosya, ilk, son - 1, Math.max(4, s.parca))) {
    cozucu.yaz(metin);
    if (cozucu.hata) break;
  }
  const sonuc = cozucu.bitir();
  if (!sonuc || sonuc.length !== boyut) throw new YedekHatasi(YEDEK_OKUNAMADI);
  return sonuc;
}

function b64Oku(metin: string): Uint8Array {
  const ikili = atob(metin);
  const sonuc = new Uint8Array(ikili.length);
  for (let i = 0; i < ikili.length; i++) sonuc[i] = ikili.charCodeAt(i);
  return sonuc;
}

/** Decodes the JSON value in `aralik`; any failure throws the generic sentence. */
async function degerCoz(dosya: Blob, t: Tarama, aralik: Aralik, s: YedekSinirlari): Promise<unknown> {
  const [bas, son] = aralik;
  const icerdekiler = t.uzunlar.filter(([a, b]) => a >= bas && b <= son);
  // Long base64 strings are cut out; what stays must fit the text limit.
  const ayri: Aralik[] = [];
  for (const u of icerdekiler) {
    if (u[0] - bas < B64_ONEKI.length) continue;
    const once = await dilimOku(dosya, u[0] - B64_ONEKI.length, u[0]);
    if (once.every((v, i) => v === B64_ONEKI[i])) ayri.push(u);
  }
  const metinBoyu = son - bas - ayri.reduce((n, [a, b]) => n + (b - a), 0);
  if (metinBoyu > s.metinSiniri) throw new YedekHatasi(YEDEK_OKUNAMADI);

  const cozulen: Uint8Array[] = [];
  const parcalar: string[] = [];
  let yer = bas;
  const metinEkle = async (a: number, b: number) => {
    if (b > a) parcalar.push(utf8.decode(await dilimOku(dosya, a, b)));
  };
  try {
    for (const u of ayri) {
      await metinEkle(yer, u[0]);
      parcalar.push(JSON.stringify('\u0001' + cozulen.length));
      cozulen.push(await uzunB64Coz(dosya, u, s));
      yer = u[1];
    }
    await metinEkle(yer, son);
    return metniCoz(parcalar.join(''), cozulen);
  } catch (hata) {
    if (hata instanceof YedekHatasi) throw hata;
    throw new YedekHatasi(YEDEK_OKUNAMADI);
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

export interface OkunanYedek {
  /** Absent when the file holds no preferences. */
  tercihler?: unknown;
  kagitlar: unknown[];
  sablonlar: Record<string, unknown>;
  /** The ids under which the file holds images. */
  gorselKimlikleri: string[];
  /** The images of one job, decoded when asked for; throws a `YedekHatasi` when they cannot be read. */
  gorseller(kimlik: string): Promise<unknown[]>;
  /** Each job of the file in turn; null for a job that cannot be read. */
  isler(): AsyncGenerator<Record<string, unknown> | null>;
}

function nesneMi(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

function basliklariDenetle(app: unknown, tur: unknown, surum: unknown): void {
  if (app !== 'VelmarQuin') throw new YedekHatasi(YEDEK_DEGIL);
  if (tur !== 'yedek') throw new YedekHatasi(DUZEN_DOSYASI_YEDEK_DEGIL);
  if (typeof surum !== 'number' || !Number.isFinite(surum) || surum > 1) throw new YedekHatasi(YEDEK_YENI_SURUM);
}

function okunabilirIs(v: unknown): v is Record<string, unknown> {
  if (!nesneMi(v) || typeof v.id !== 'string' || typeof v.name !== 'string') return false;
  return nesneMi(v.source) && v.source.bytes instanceof Uint8Array;
}

/** Reads a backup file; fails with a `YedekHatasi` whose message is the sentence to show. */
export async function yedekOku(dosya: Blob, sinirlar: Partial<YedekSinirlari> = {}): Promise<OkunanYedek> {
  const s: YedekSinirlari = { ...YEDEK_SINIRLARI, ...sinirlar };
  let t: Tarama;
  try {
    t = await tara(dosya, s, okunabilirIs);
  } catch {
    throw new YedekHatasi(YEDEK_OKUNAMADI);
  }
  if (t.uyeler.size === 0) {
    if (dosya.size >= s.metinSiniri) throw new YedekHatasi(YEDEK_OKUNAMADI);
    let butun: unknown;
    try {
      butun = JSON.parse(new TextDecoder().decode(await dilimOku(dosya, 0, dosya.size)));
    } catch {
      throw new YedekHatasi(YEDEK_OKUNAMADI);
    }
    if (!nesneMi(butun)) throw new YedekHatasi(YEDEK_DEGIL);
    basliklariDenetle(butun.app, butun.tur, butun.surum);
    throw new YedekHatasi(YEDEK_OKUNAMADI);
  }
  const uye = async (ad: string): Promise<unknown> => {
    const a = t.uyeler.get(ad);
    if (!a) return undefined;
    // Settings are small: a member this large is no settings member.
    if (a[1] - a[0] > s.metinSiniri) throw new YedekHatasi(YEDEK_OKUNAMADI);
    return degerCoz(dosya, t, a, s);
  };
  basliklariDenetle(await uye('app'), await uye('tur'), await uye('surum'));
  const kagitlar = await uye('kagitlar');
  const sablonlar = await uye('sablonlar');
  const sonuc: OkunanYedek = {
    kagitlar: Array.isArray(kagitlar) ? kagitlar : [],
    sablonlar: nesneMi(sablonlar) ? sablonlar : {},
    gorselKimlikleri: [...t.gorseller.keys()],
    async gorseller(kimlik) {
      const a = t.gorseller.get(kimlik);
      if (!a) return [];
      const v = await degerCoz(dosya, t, a, s);
      return Array.isArray(v) ? v : [];
    },
    async *isler() {
      for (const [k, a] of t.isler.entries()) {
        if (t.cozulenIsler.has(k)) {
          // Decoded during the walk; handed over once and then let go.
          const v = t.cozulenIsler.get(k);
          t.cozulenIsler.delete(k);
          yield okunabilirIs(v) ? v : null;
          continue;
        }
        let v: unknown = null;
        try {
          v = await degerCoz(dosya, t, a, s);
        } catch {
          v = null;
        }
        yield okunabilirIs(v) ? v : null;
      }
    },
  };
  if (t.uyeler.has('tercihler')) sonuc.tercihler = await uye('tercihler');
  return sonuc;
}
