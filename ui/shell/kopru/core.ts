// The page's one call into the host: `invoke` (name, arguments, options) → promise.
//
// A call is "POST <page origin>/ipc/<percent-encoded name>" with the JSON text of the arguments
// or the raw bytes of a Uint8Array (never a Blob or FormData: the desktop's web engine crashes on
// Blob bodies). The answer's content type says what came back: JSON → the value, octet-stream →
// an ArrayBuffer. A failure is a non-2xx answer whose body is the JSON string of the sentence; the
// promise rejects with that string, unchanged.

import { kopruNesnesi } from './kopruNesnesi';

export type KomutArgumanlari = Record<string, unknown> | Uint8Array;

export interface InvokeSecenekleri {
  /** The program's own headers: "x-" names, visible-ASCII values (percent-encode file names). */
  headers?: Record<string, string>;
}

/** What the host could not answer in its own words (no bridge, transport failure). */
const KOPRU_YOK = 'Masaüstü programına bağlanılamadı.';
const YANIT_OKUNAMADI = 'Programın yanıtı okunamadı.';

export type Getirici = (adres: string, istek: RequestInit) => Promise<Response>;

export async function invoke(
  ad: string,
  argumanlar?: KomutArgumanlari,
  secenekler: InvokeSecenekleri = {},
  getir: Getirici = (a, i) => fetch(a, i),
): Promise<unknown> {
  const kopru = kopruNesnesi();
  if (!kopru) throw KOPRU_YOK;
  const basliklar: Record<string, string> = { ...(kopru.basliklar ?? {}), ...(secenekler.headers ?? {}) };
  let govde: BodyInit;
  if (argumanlar instanceof Uint8Array) {
    basliklar['content-type'] = 'application/octet-stream';
    govde = argumanlar as Uint8Array<ArrayBuffer>;
  } else {
    basliklar['content-type'] = 'application/json';
    govde = JSON.stringify(argumanlar ?? {});
  }
  let yanit: Response;
  try {
    yanit = await getir(`${kopru.kanal}${encodeURIComponent(ad)}`, { method: 'POST', body: govde, headers: basliklar });
  } catch {
    throw KOPRU_YOK;
  }
  const tur = (yanit.headers.get('content-type') ?? '').split(';')[0].trim().toLowerCase();
  if (!yanit.ok) {
    // The body is the JSON string of the sentence; the promise rejects with it unchanged. Any other
    // JSON value is passed on as it is (the wrappers then use their fallback text).
    let metin = '';
    try {
      metin = await yanit.text();
    } catch {
      throw YANIT_OKUNAMADI;
    }
    let deger: unknown = YANIT_OKUNAMADI;
    try {
      deger = JSON.parse(metin);
    } catch {
      // not JSON: the fixed sentence stands
    }
    throw deger;
  }
  if (tur === 'application/octet-stream') return yanit.arrayBuffer();
  const metin = await yanit.text();
  if (metin === '') return null;
  try {
    return JSON.parse(metin) as unknown;
  } catch {
    throw YANIT_OKUNAMADI;
  }
}
