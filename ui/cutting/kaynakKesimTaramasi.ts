// The cut-line scans of a job's source, run once per source byte array: its candidates, and a
// prepared copy of it without the selected cut lines (previews and the automatic bleed use it).

import type { PDFDocument } from 'pdf-lib';

import { dejavuGom } from '../export/dejavu';
import { simdikiHazirlayici } from '../export/hazirlayici';
import { hazirlayiciOlustur } from '../sources/kaynakHazirligi';
import { LruOnbellek } from '../sources/lruOnbellek';
import { hazirIsaretleriTara, type HazirIsaretTaramasi } from './hazirIsaretler';
import { kesimAdaylari } from './kesimAdaylari';
import { kesimCizgileriniAyikla } from './kesimCizgisiMotoru';
import { type KesimAdayi, type KesimSecimAyari, kesimSecimiBosMu, secilenKesimCizgileri } from './kesimSecimi';

function durdurmaMi(e: unknown): boolean {
  return e instanceof Error && e.name === 'AbortError';
}

/** The cut-line candidates of the source; an empty list when it cannot be read. */
export async function kaynakKesimAdaylari(bytes: Uint8Array): Promise<KesimAdayi[]> {
  try {
    return await simdikiHazirlayici().taramaOnbellegi('kesimAdaylari', bytes, async (belge) => kesimAdaylari(belge));
  } catch (e) {
    if (durdurmaMi(e)) throw e;
    return [];
  }
}

export interface KesimsizBelge {
  doc: PDFDocument;
  okunamayan: number;
}

/** Copies without cut lines are prepared apart, so they never push sources out of the shared cache. */
const kesimsizHazirlayici = hazirlayiciOlustur(new LruOnbellek(3), async (belge) => (await dejavuGom(belge)).regular);
const kesimsizler = new WeakMap<Uint8Array, Map<string, Promise<KesimsizBelge | null>>>();
/** Selections remembered per source: the last two (the print and a changed choice). */
const SECIM_SINIRI = 2;

/**
 * The prepared source without the cut lines its cut settings select, with the count of content
 * it could not read; null when nothing is selected or on failure. Cached per source and choice.
 */
export async function kesimCizgisizBelge(
  bytes: Uint8Array,
  _belge: PDFDocument | undefined,
  ayar: KesimSecimAyari | null | undefined,
): Promise<KesimsizBelge | null> {
  const secim = secilenKesimCizgileri(await kaynakKesimAdaylari(bytes), ayar);
  if (kesimSecimiBosMu(secim)) return null;
  const anahtar = JSON.stringify(secim);
  let harita = kesimsizler.get(bytes);
  if (!harita) kesimsizler.set(bytes, (harita = new Map()));
  const var_ = harita.get(anahtar);
  if (var_) return var_;
  const soz = (async () => {
    const sonuc = await kesimCizgileriniAyikla(bytes, secim, 'cikar');
    return { doc: await kesimsizHazirlayici.hazirlanmisBelge(sonuc.bytes), okunamayan: sonuc.okunamayan };
  })().catch((e: unknown) => {
    if (durdurmaMi(e)) throw e;
    return null;
  });
  harita.set(anahtar, soz);
  while (harita.size > SECIM_SINIRI) harita.delete(harita.keys().next().value as string);
  return soz;
}

/** The printed mark sets of the source, scanned once per source and giving way between slices. */
export async function kaynakEyeMarkTaramasi(bytes: Uint8Array): Promise<HazirIsaretTaramasi> {
  try {
    return await simdikiHazirlayici().taramaOnbellegi('eyeMark', bytes, (belge) =>
      hazirIsaretleriTara(belge, { birak: () => new Promise<void>((r) => setTimeout(r, 0)) }),
    );
  } catch (e) {
    if (durdurmaMi(e)) throw e;
    return { takimlar: [], taranan: 0, okunamayan: 1, buyuk: 0 };
  }
}
