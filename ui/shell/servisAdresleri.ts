// The program's version and the maker's web addresses as the host hands them to the page. The
// addresses are build settings of the host: when the build names none the page makes no request
// at all, and outside the host there are none either.

import { kopruNesnesi } from './kopru/kopruNesnesi';

/** The running program's version; equal to package.json's and to the host's compiled-in one. */
export const PROGRAM_SURUMU = '1.0.32';

/** The longest answer body of the maker's service or feed the page reads (64 KiB). */
export const YANIT_SINIRI = 64 * 1024;

function adres(ad: 'servis' | 'surum' | 'indirme'): string {
  const k = kopruNesnesi();
  const a = k?.[ad];
  return typeof a === 'string' ? a.replace(/\/+$/, '') : '';
}

/** The service of feedback and problem reports, or the empty text. */
export const servisAdresi = (): string => adres('servis');
/** The base of the version feed "/surum.json", or the empty text. */
export const surumAdresi = (): string => adres('surum');
/** The download page the update notice opens (the host opens only this one), or the empty text. */
export const indirmeSayfasi = (): string => adres('indirme');

/** Requests to the maker carry no cookies and no referrer, and are never answered from a cache. */
export const DIS_ISTEK: RequestInit = { credentials: 'omit', referrerPolicy: 'no-referrer', cache: 'no-store' };

/**
 * The answer body as text when it holds at most `sinir` bytes, else null; a larger body is not
 * read further.
 */
export async function sinirliMetinOku(yanit: Response, sinir: number = YANIT_SINIRI): Promise<string | null> {
  const uzunluk = Number(yanit.headers.get('content-length') ?? NaN);
  if (Number.isFinite(uzunluk) && uzunluk > sinir) {
    await yanit.body?.cancel().catch(() => undefined);
    return null;
  }
  if (!yanit.body) return '';
  const okuyucu = yanit.body.getReader();
  const parcalar: Uint8Array[] = [];
  let toplam = 0;
  for (;;) {
    const { done, value } = await okuyucu.read();
    if (done) break;
    toplam += value.byteLength;
    if (toplam > sinir) {
      await okuyucu.cancel().catch(() => undefined);
      return null;
    }
    parcalar.push(value);
  }
  const hepsi = new Uint8Array(toplam);
  let konum = 0;
  for (const p of parcalar) {
    hepsi.set(p, konum);
    konum += p.byteLength;
  }
  return new TextDecoder().decode(hepsi);
}
