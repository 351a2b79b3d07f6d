// The settings backup file: writing it as text pieces, and reading it without ever holding the file
// as one text. An older backup can carry whole PDFs, so the reader walks the file in slices,
// remembers where each top-level member, each job of "isler" and each job's entry of "gorseller"
// lies, decodes long base64 strings piece by piece straight into their byte arrays, and decodes
// one job (and its images) at a time.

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
}

export const YEDEK_SINIRLARI: Readonly<YedekSinirlari> = {
  dilim: 16 * MIB,
  uzunDize: MIB,
  parca: 4 * MIB,
  metinSiniri: 64 * MIB,
  baytSiniri: Math.floor(1.9 * 1024 * MIB),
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
// Scanning

export class YedekHatasi extends Error {}

type Aralik = [number, number];

interface Tarama {
  uyeler: Map<string, Aralik>;
  isler: Aralik[];
  gorseller: Map<string, Aralik>;
  uzunlar: Aralik[];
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
 * the buffer's fresh memory. A piece is valid only until the next one is asked for.
 */
async function* parcaParcaOku(dosya: Blob, bas: number, son: number, boyut: number): AsyncGenerator<Uint8Array> {
  if (son <= bas) return;
  const okuyucu = dosya.slice(bas, son).stream().getReader();
  try {
    for (;;) {
      const { done, value } = await okuyucu.read();
      if (done) break;
      if (value.length <= boyut) yield value;
      else for (let i = 0; i < value.length; i += boyut) yield value.subarray(i, i + boyut);
    }
  } finally {
    okuyucu.releaseLock();
  }
}

const utf8 = new TextDecoder('utf-8', { fatal: true });

/** Walks the file once and records where its members, jobs, job images and long strings lie. */
async function tara(dosya: Blob, s: YedekSinirlari): Promise<Tarama> {
  const t: Tarama = { uyeler: new Map(), isler: [], gorseller: new Map(), uzunlar: [] };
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

  const uyeKapat = () => {
    if (uye !== null && uyeBas >= 0) t.uyeler.set(uye, [uyeBas, sonDolu + 1]);
    uye = null;
    uyeBas = -1;
    islerde = false;
    gorsellerde = false;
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
          continue;
        }
        if (b === TERS) {
          kacis = true;
          if (adDizesi) adBaytlari.push(b);
          continue;
        }
        if (b !== TIRNAK) {
          if (adDizesi) {
            if (adBaytlari.length > 4096) throw new YedekHatasi(YEDEK_OKUNAMADI);
            adBaytlari.push(b);
            continue;
          }
          // Jump to the next quote or backslash of this slice (the next backslash is remembered,
          // so a string without any is searched once, not once per quote).
          if (sonrakiTers <= i) {
            sonrakiTers = d.indexOf(TERS, i);
            if (sonrakiTers < 0) sonrakiTers = d.length;
          }
          let j = d.indexOf(TIRNAK, i);
          if (j < 0) j = d.length;
          i = Math.min(j, sonrakiTers) - 1;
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
        continue;
      }
      if (bosluk(b)) continue;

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
      }

      if (b === TIRNAK) {
        dizede = true;
        dizeBas = mutlak;
        adDizesi = adBekleniyor;
        adBekleniyor = false;
        if (adDizesi) adBaytlari = [];
        continue;
      }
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
// Decoding one value

const B64_ONEKI = new TextEncoder().encode('"$b64":');
const latin1 = new TextDecoder('latin1');

// Base64 digit values by character code; 255 for anything else.
const B64_DEGER = (() => {
  const t = new Uint8Array(256).fill(255);
  const harfler = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
  for (let i = 0; i < harfler.length; i++) t[harfler.charCodeAt(i)] = i;
  return t;
})();
const ESIT = 0x3d;
// Two base64 characters (first << 8 | second) → their 12 bits; 0xffff for an invalid pair.
const B64_CIFT = (() => {
  const t = new Uint16Array(65536).fill(0xffff);
  for (let a = 0; a < 256; a++) {
    if (B64_DEGER[a] === 255) continue;
    for (let b = 0; b < 256; b++) if (B64_DEGER[b] !== 255) t[(a << 8) | b] = (B64_DEGER[a] << 6) | B64_DEGER[b];
  }
  return t;
})();

/**
 * Decodes base64 characters (a whole number of quads; "=" only at the very end of the string)
 * straight into `hedef` at `yer`; answers the new position. Throws on any other character.
 */
function b64ParcasiCoz(kaynak: Uint8Array, hedef: Uint8Array, yer: number, sonParca: boolean): number {
  const n = kaynak.length;
  let tam = n;
  if (sonParca && n >= 4) tam = kaynak[n - 1] === ESIT ? n - 4 : n;
  let o = yer;
  for (let i = 0; i < tam; i += 4) {
    const x = B64_CIFT[(kaynak[i] << 8) | kaynak[i + 1]];
    const y = B64_CIFT[(kaynak[i + 2] << 8) | kaynak[i + 3]];
    if ((x | y) === 0xffff) throw new YedekHatasi(YEDEK_OKUNAMADI);
    const w = (x << 12) | y;
    hedef[o] = w >>> 16;
    hedef[o + 1] = (w >>> 8) & 255;
    hedef[o + 2] = w & 255;
    o += 3;
  }
  if (tam < n) {
    const a = B64_DEGER[kaynak[tam]];
    const b = B64_DEGER[kaynak[tam + 1]];
    if ((a | b) === 255) throw new YedekHatasi(YEDEK_OKUNAMADI);
    hedef[o++] = (a << 2) | (b >> 4);
    if (kaynak[tam + 2] !== ESIT) {
      const c = B64_DEGER[kaynak[tam + 2]];
      if (c === 255) throw new YedekHatasi(YEDEK_OKUNAMADI);
      hedef[o++] = ((b & 15) << 4) | (c >> 2);
    }
  }
  return o;
}

async function uzunB64Coz(dosya: Blob, [bas, son]: Aralik, s: YedekSinirlari): Promise<Uint8Array> {
  const ilk = bas + 1;
  const uzunluk = son - 1 - ilk;
  if (uzunluk % 4 !== 0) throw new YedekHatasi(YEDEK_OKUNAMADI);
  const kuyruk = latin1.decode(await dilimOku(dosya, Math.max(ilk, son - 3), son - 1));
  const dolgu = kuyruk.endsWith('==') ? 2 : kuyruk.endsWith('=') ? 1 : 0;
  const boyut = (uzunluk / 4) * 3 - dolgu;
  if (boyut > s.baytSiniri) throw new YedekHatasi(YEDEK_OKUNAMADI);
  const sonuc = new Uint8Array(boyut);
  // The stream's pieces end anywhere: the 1 to 3 characters of a quad cut at a piece's end wait
  // in `yarim` for the rest.
  const yarim = new Uint8Array(4);
  let yarimda = 0;
  let yer = 0;
  let k = ilk;
  for await (const metin of parcaParcaOku(dosya, ilk, son - 1, Math.max(4, s.parca))) {
    k += metin.length;
    const sonParca = k === son - 1;
    let j = 0;
    if (yarimda > 0) {
      j = Math.min(4 - yarimda, metin.length);
      yarim.set(metin.subarray(0, j), yarimda);
      yarimda += j;
      if (yarimda < 4) continue;
      yarimda = 0;
      yer = b64ParcasiCoz(yarim, sonuc, yer, sonParca && j === metin.length);
    }
    const tam = j + ((metin.length - j) & ~3);
    if (tam > j) yer = b64ParcasiCoz(metin.subarray(j, tam), sonuc, yer, sonParca && tam === metin.length);
    if (tam < metin.length) {
      yarim.set(metin.subarray(tam), 0);
      yarimda = metin.length - tam;
    }
    if (yer > boyut) throw new YedekHatasi(YEDEK_OKUNAMADI);
  }
  if (yarimda !== 0 || yer !== boyut) throw new YedekHatasi(YEDEK_OKUNAMADI);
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
    return JSON.parse(parcalar.join(''), (_anahtar, deger: unknown) => {
      if (typeof deger !== 'object' || deger === null || Array.isArray(deger)) return deger;
      const anahtarlar = Object.keys(deger);
      const b64 = (deger as { $b64?: unknown }).$b64;
      if (anahtarlar.length !== 1 || anahtarlar[0] !== '$b64' || typeof b64 !== 'string') return deger;
      if (b64.startsWith('\u0001')) return cozulen[Number(b64.slice(1))];
      return b64Oku(b64);
    });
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
    t = await tara(dosya, s);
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
      for (const a of t.isler) {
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
