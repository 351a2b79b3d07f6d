// The host's crash records of the web engine, fetched once per start of the shell. The host hands
// them over and deletes them.

import { masaustuMu } from './calismaKipi';
import { komutCagir } from './kopru/komutCagir';
import { sistemBellegiOku, type SistemBellegi } from './sistemBellegi';

export interface CokmeKaydi {
  zaman: number;
  tur: string;
  sebep: string;
  cikisKodu: number;
  bellek: SistemBellegi | null;
  neYapildi: string;
}

function kayitMi(x: unknown): x is CokmeKaydi {
  if (typeof x !== 'object' || x === null) return false;
  const k = x as Record<string, unknown>;
  return (
    typeof k.zaman === 'number' &&
    typeof k.tur === 'string' &&
    typeof k.sebep === 'string' &&
    typeof k.cikisKodu === 'number' &&
    typeof k.neYapildi === 'string' &&
    (k.bellek === null || typeof k.bellek === 'object')
  );
}

/**
 * Fetches and clears the records, oldest first. `herKayit` is called once per record in order
 * (the problem reports record a "cokme" event for each). Outside the host, and on any failure,
 * an empty list.
 */
export async function cokmeKayitlariniOku(herKayit?: (kayit: CokmeKaydi) => void): Promise<CokmeKaydi[]> {
  if (!masaustuMu()) return [];
  try {
    const y = await komutCagir('cokme_kayitlari');
    if (!Array.isArray(y)) return [];
    // Memory figures that are not three whole numbers count as none (the sentence then leaves them out).
    const kayitlar = y.filter(kayitMi).map((k) => ({ ...k, bellek: sistemBellegiOku(k.bellek) }));
    if (herKayit) for (const k of kayitlar) herKayit(k);
    return kayitlar;
  } catch {
    return [];
  }
}

/**
 * The sentence the shell shows about a crash of the web engine after which the page was reloaded
 * or the program restarted.
 */
export function cokmeBildirimMetni(kayit: CokmeKaydi): string {
  const eylem = kayit.neYapildi === 'yeniden-baslatildi' ? 'kapanıp yeniden başladı' : 'yeniden yüklendi';
  const bellek = kayit.bellek;
  if (kayit.sebep === 'bellek' || (bellek !== null && bellek.yuzde >= 90)) {
    const doluluk = bellek !== null ? ` (bellek %${bellek.yuzde} doluydu)` : '';
    return (
      `Program az önce bilgisayarın belleği yetmediği için ${eylem}${doluluk}. İşlerin kayıtlı. ` +
      'Büyük işlerde açık başka programları (tarayıcı, ChatGPT…) kapatmak iyi gelir; sık oluyorsa bilgisayarın belleğini artırmak çözer.'
    );
  }
  return `Program az önce beklenmedik biçimde ${eylem}. İşlerin kayıtlı. Sorun sürerse Geri bildirim ile bize yaz.`;
}

/** The last record of a page or program failure, the one the shell tells the user about. */
export function sonBildirilecekCokme(kayitlar: readonly CokmeKaydi[]): CokmeKaydi | null {
  for (let i = kayitlar.length - 1; i >= 0; i--) {
    if (kayitlar[i].tur === 'sayfa' || kayitlar[i].tur === 'ana') return kayitlar[i];
  }
  return null;
}
