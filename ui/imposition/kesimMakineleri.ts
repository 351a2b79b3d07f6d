// Cutting-machine profiles as the preferences keep them: the catalogue of machine types and the
// normaliser that every read of the preferences applies, so the rest of the program sees only
// clean lists. The cutting panels build on these.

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
