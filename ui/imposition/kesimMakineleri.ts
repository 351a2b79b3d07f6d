// Cutting-machine profiles as the preferences keep them: the catalogue of machine types and the
// normaliser that every read of the preferences applies, so the rest of the program sees only
// clean lists. The cutting panels build on these.

import type { IsBarkodu } from './duzenAyarlari';
import { isNoGecerliMi } from './isNo';
import { metniTemizle, nesneMi, sayiKurali } from './metinKurallari';

export type KesimDosyasiBicimi = 'pdf' | 'dxf' | 'plt';

export type MakineTuruKimligi = 'summa' | 'vulcan' | 'saga' | 'zund' | 'graphtec' | 'mimaki' | 'duplo' | 'diger';

export interface MakineTuru {
  id: MakineTuruKimligi;
  ad: string;
  bicim: KesimDosyasiBicimi;
  ipucu: string;
}

/** One cutting-machine profile of the preference `kesimMakineleri`. */
export interface KesimMakinesi {
  id: string;
  ad: string;
  tur: MakineTuruKimligi;
  bicim: KesimDosyasiBicimi;
  barkod: boolean;
  /** Barcode offset from the sheet's left edge, mm, 0..2000. */
  barkodX: number;
  /** Barcode offset from the sheet's bottom edge, mm, 0..2000. */
  barkodY: number;
  /** The short edge that enters the machine first; absent means the top. */
  girenKenar?: 'alt';
}

/** The machine types in the order of the type menu. */
export const kesimMakinesiTurleri: readonly MakineTuru[] = [
  {
    id: 'summa',
    ad: 'Summa (GoSign / GoProduce)',
    bicim: 'pdf',
    ipucu: 'GoSign PDF’teki CutContour spot rengini ya da Thru-cut / Kiss-cut katmanını okur. Sıcak klasör ve barkodlu iş GoSign Pro Pack’te.',
  },
  {
    id: 'vulcan',
    ad: 'Vulcan (SignCut Pro 2)',
    bicim: 'plt',
    ipucu: 'SignCut Pro 2 sıcak klasörü PLT (HPGL) okur; kalem 1 kesim, 2 yarım kesim.',
  },
  {
    id: 'saga',
    ad: 'Saga (ICARO)',
    bicim: 'dxf',
    ipucu: 'ICARO DXF / AI / PDF okur; DXF R12, milimetre, her kesim türü ayrı katmanda.',
  },
  { id: 'zund', ad: 'Zünd (Cut Center)', bicim: 'pdf', ipucu: 'Zünd Cut Center sıcak klasörü PDF ve DXF okur.' },
  { id: 'graphtec', ad: 'Graphtec', bicim: 'pdf', ipucu: 'Graphtec Pro Studio / Cutting Master PDF’teki kesim çizgisini okur.' },
  { id: 'mimaki', ad: 'Mimaki', bicim: 'pdf', ipucu: 'FineCut / RasterLink PDF’teki kesim çizgisini okur.' },
  {
    id: 'duplo',
    ad: 'Duplo DC (kesici / yarıcı)',
    bicim: 'pdf',
    ipucu: 'Duplo DC’nin okuyucusu tabakadaki kayıt işaretini ve Code 39 program barkodunu okur; barkod makinede o numarayla kayıtlı programı çağırır. İşaret ve barkod etiket işinde: İşaretler → Etiket kesimi → Makineye göre işaret: Duplo DC.',
  },
  { id: 'diger', ad: 'Diğer', bicim: 'pdf', ipucu: 'Bir klasörü izleyen herhangi bir kesim yazılımı.' },
];

export const KESIM_MAKINESI_SINIRI = 20;
export const BARKOD_KONUM_ARALIGI = { min: 0, max: 2000 } as const;

const KIMLIK_DESENI = /^[a-z][a-z0-9-]{0,39}$/;
const AD_SINIRI = 60;

export function makineTuruBul(tur: string): MakineTuru | undefined {
  return kesimMakinesiTurleri.find((t) => t.id === tur);
}

/** The type's name without its parenthesised tail: "Summa", "Duplo DC", "Diğer". */
export function makineTuruKisaAdi(tur: string): string {
  const ad = makineTuruBul(tur)?.ad ?? makineTuruBul('diger')!.ad;
  return ad.replace(/\s+\(.*$/, '');
}

/**
 * Cleans a stored profile list: entries that are not objects, with an invalid or repeated id are
 * skipped; every field is brought into its set; at most 20 profiles. Never fails.
 */
export function kesimMakineleriniNormallestir(deger: unknown): KesimMakinesi[] {
  if (!Array.isArray(deger)) return [];
  const sonuc: KesimMakinesi[] = [];
  const gorulen = new Set<string>();
  for (const oge of deger) {
    if (sonuc.length >= KESIM_MAKINESI_SINIRI) break;
    if (!nesneMi(oge) || typeof oge.id !== 'string' || !KIMLIK_DESENI.test(oge.id) || gorulen.has(oge.id)) continue;
    gorulen.add(oge.id);
    const turu = makineTuruBul(typeof oge.tur === 'string' ? oge.tur : '') ?? makineTuruBul('diger')!;
    const ad = metniTemizle(oge.ad, AD_SINIRI);
    const bicim = oge.bicim === 'pdf' || oge.bicim === 'dxf' || oge.bicim === 'plt' ? oge.bicim : turu.bicim;
    const profil: KesimMakinesi = {
      id: oge.id,
      ad: ad === '' ? makineTuruKisaAdi(turu.id) : ad,
      tur: turu.id,
      bicim,
      barkod: oge.barkod === true,
      barkodX: sayiKurali(oge.barkodX, BARKOD_KONUM_ARALIGI.min, BARKOD_KONUM_ARALIGI.max, 10),
      barkodY: sayiKurali(oge.barkodY, BARKOD_KONUM_ARALIGI.min, BARKOD_KONUM_ARALIGI.max, 5),
    };
    if (oge.girenKenar === 'alt') profil.girenKenar = 'alt';
    sonuc.push(profil);
  }
  return sonuc;
}

/** The first of short name, "short name 2", "short name 3", … that no profile has as its name. */
function ilkBosAd(tur: string, profiller: readonly KesimMakinesi[]): string {
  const kisa = makineTuruKisaAdi(tur);
  const adlar = new Set(profiller.map((p) => p.ad));
  if (!adlar.has(kisa)) return kisa;
  for (let n = 2; ; n++) if (!adlar.has(`${kisa} ${n}`)) return `${kisa} ${n}`;
}

/**
 * A new profile of the type: a fresh id "km-" + six base-36 characters, the type's first free
 * name and format, no barcode.
 */
export function yeniKesimMakinesi(
  tur: MakineTuruKimligi,
  profiller: readonly KesimMakinesi[],
  rastgele: () => number = Math.random,
): KesimMakinesi {
  const kimlikler = new Set(profiller.map((p) => p.id));
  const ALAN = 36 ** 6;
  const kimlik = (n: number) => 'km-' + n.toString(36).padStart(6, '0');
  const cek = () => {
    const r = rastgele();
    return Math.min(ALAN - 1, Math.max(0, Math.floor((Number.isFinite(r) ? r : 0) * ALAN)));
  };
  let sayi = cek();
  for (let deneme = 0; kimlikler.has(kimlik(sayi)) && deneme < 1000; deneme++) sayi = cek();
  // A source that keeps giving taken ids (a fixed one in a test) steps on to the next free id.
  while (kimlikler.has(kimlik(sayi))) sayi = (sayi + 1) % ALAN;
  const id = kimlik(sayi);
  const turu = makineTuruBul(tur) ?? makineTuruBul('diger')!;
  return { id, ad: ilkBosAd(turu.id, profiller), tur: turu.id, bicim: turu.bicim, barkod: false, barkodX: 10, barkodY: 5 };
}

/**
 * The profile with another type and that type's format; a name that looks generated from the
 * old type's short name follows the new type, a name of the user's own stays.
 */
export function makineTurunuDegistir(
  profil: KesimMakinesi,
  yeniTur: MakineTuruKimligi,
  profiller: readonly KesimMakinesi[],
): KesimMakinesi {
  const turu = makineTuruBul(yeniTur) ?? makineTuruBul('diger')!;
  const eskiKisa = makineTuruKisaAdi(profil.tur);
  const uretilmis = profil.ad === eskiKisa || (profil.ad.startsWith(eskiKisa + ' ') && /^ \d+$/.test(profil.ad.slice(eskiKisa.length)));
  const ad =
    uretilmis && turu.id !== profil.tur ? ilkBosAd(turu.id, profiller.filter((p) => p.id !== profil.id)) : profil.ad;
  return { ...profil, tur: turu.id, bicim: turu.bicim, ad };
}

/** The short edge the machine takes the sheet in with. */
export function makineGirenKenari(profil: Pick<KesimMakinesi, 'girenKenar'> | null | undefined): 'alt' | 'ust' {
  return profil?.girenKenar === 'alt' ? 'alt' : 'ust';
}

/**
 * The job barcode for the machine: only when its profile exists, prints the barcode, is not a
 * Duplo (which reads its own program barcode) and the job number is valid.
 */
export function isBarkoduAyari(
  makine: string | null | undefined,
  profiller: readonly KesimMakinesi[],
  isNo: unknown,
): IsBarkodu | undefined {
  if (!makine) return undefined;
  const p = profiller.find((k) => k.id === makine);
  if (!p || p.barkod !== true || p.tur === 'duplo' || !isNoGecerliMi(isNo)) return undefined;
  return { isNo, x: p.barkodX, y: p.barkodY };
}
