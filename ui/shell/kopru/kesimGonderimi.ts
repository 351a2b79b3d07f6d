// The page's side of the cutting machines' hot folders: choosing and forgetting a machine's
// folder, the folder map, and sending cut files into the folder (or, outside the desktop host,
// offering them as downloads through the caller's save callback).

import { kesimKomutuCagir } from './komutlar';

/** Fired on the window whenever the folder map may have changed. */
export const KESIM_KLASORU_OLAYI = 'velmarquin-kesim-klasoru';

export interface GonderilecekKesimDosyasi {
  readonly ek: string;
  readonly uzanti: string;
  readonly bytes: Uint8Array;
}

export interface KesimProfili {
  readonly id: string;
}

function olayiBildir(): void {
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(KESIM_KLASORU_OLAYI));
}

/** Opens the host's folder picker for the machine; the stored path, or null when cancelled. */
export async function kesimKlasoruSec(profileId: string): Promise<string | null> {
  const yol = await kesimKomutuCagir<string | null>('kesim_klasoru_sec', { profil: profileId });
  if (yol !== null) olayiBildir();
  return yol;
}

/** The map of machine ids to folders; {} on any failure. */
export async function kesimKlasorleriniGetir(): Promise<Record<string, string>> {
  try {
    return (await kesimKomutuCagir<Record<string, string> | null>('kesim_klasorleri')) ?? {};
  } catch {
    return {};
  }
}

/** Forgets the machine's folder; failures are ignored. */
export async function kesimKlasorunuUnut(profileId: string): Promise<void> {
  try {
    await kesimKomutuCagir('kesim_klasorunu_unut', { profil: profileId });
  } catch {
    // A folder that cannot be forgotten only stays listed for a machine that no longer exists.
  }
  olayiBildir();
}

/** Writes one cut file into the machine's folder; the host answers the name it took. */
export function kesimeGonder(
  profileId: string,
  bytes: Uint8Array,
  baseName: string,
  ek: string,
  uzanti: string,
): Promise<{ saved: boolean; ad: string }> {
  return kesimKomutuCagir('kesime_gonder', bytes, {
    headers: { 'x-profil': profileId, 'x-ad': encodeURIComponent(baseName), 'x-ek': ek, 'x-uzanti': uzanti },
  });
}

/** The base name of a job's files: no ".pdf", no characters a file name cannot hold, at most 120 characters. */
export function dosyaAdiTabani(jobName: string): string {
  let ad = jobName
    .replace(/\.pdf$/i, '')
    .replace(/[\\/:*?"<>|\u0000-\u001f\u007f]/g, '-')
    .replace(/\.{2,}/g, '.')
    .replace(/\s+/g, ' ')
    .trim()
    .replace(/^\.+|\.+$/g, '');
  ad = Array.from(ad).slice(0, 120).join('').trim();
  return ad === '' ? 'VelmarQuin' : ad;
}

/** Sends the files one after another; the names written. The first failure ends the loop. */
export async function kesimDosyalariniGonder(
  profile: KesimProfili,
  files: readonly GonderilecekKesimDosyasi[],
  jobName: string,
  save?: (bytes: Uint8Array, name: string, uzanti: string) => Promise<boolean>,
): Promise<string[]> {
  const taban = dosyaAdiTabani(jobName);
  const adlar: string[] = [];
  for (const f of files) {
    if (save) {
      const ad = `${taban}_${f.ek}.${f.uzanti}`;
      if (await save(f.bytes, ad, f.uzanti)) adlar.push(ad);
    } else {
      const sonuc = await kesimeGonder(profile.id, f.bytes, taban, f.ek, f.uzanti);
      if (sonuc.saved) adlar.push(sonuc.ad);
    }
  }
  return adlar;
}

/** The status line after sending. */
export function kesimeGonderildiIletisi(machineName: string, names: readonly string[]): string {
  if (names.length === 0) return '';
  if (names.length === 1) return `Kesim dosyası ${machineName} klasörüne gönderildi: ${names[0]}`;
  return `${names.length} kesim dosyası ${machineName} klasörüne gönderildi: ${names.join(', ')}`;
}
