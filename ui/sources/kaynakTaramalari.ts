// The check scans of a source, each run once per source version: the result is kept with the
// source's byte array (a new version is a new array and is scanned again) and shared by the
// editor's panels and the export dialog. A cancelled scan leaves nothing behind; a scan that fails
// for another reason is kept only where a missing result is itself the answer.

import type { PDFDocument } from 'pdf-lib';

import { rgbKullaniminiTara, type RgbTaramasi } from '../export/rgbTarama';
import { abortMu } from '../preflight/denetimOrtak';
import { kutulariTara, type KutuRaporu } from '../preflight/denetimListesi';
import { kilCizgiTara, zenginSiyahTara, type KilCizgiRaporu, type ZenginSiyahRaporu } from '../preflight/icerikYorumlayicisi';
import { karisimAlaniTara, type KarisimRaporu } from '../preflight/karisimAlani';
import { overprintTara, type OverprintRaporu } from '../preflight/overprint';
import { resimleriTara, type ResimRaporu } from '../preflight/resimTaramasi';
import { saydamlikTara, type SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import { simdikiHazirlayici } from '../export/hazirlayici';
import {
  adayYaziTipiBaytlari,
  adayYaziTipiKaynagi,
  gomulmemisYaziTipleriniTara,
  kitaplikYaziTipiKaynagi,
  sayfalariEnvantereAl,
  secilenYaziTipiKaynagi,
  TARAMA_DURDURULDU,
  yaziTipiAdaylari,
  yaziTipiKaynaklariniBirlestir,
  type TaramaSecenekleri,
  type YaziAdayi,
  type YaziTaramasi,
  type YaziTipiKaynagiListesi,
} from '../fonts-vdp/yaziTipiGomme';

export interface KaynakTaramaSecenekleri {
  signal?: AbortSignal;
  birak?: () => Promise<void>;
  ilerleme?: (biten: number, toplam: number) => void;
}

export interface DenetimTaramasi {
  resim: ResimRaporu | null;
  kutu: KutuRaporu | null;
  zenginSiyah: ZenginSiyahRaporu | null;
  kilCizgi: KilCizgiRaporu | null;
  rgb: RgbTaramasi | null;
}

export interface KarisimVeYazi {
  karisim: KarisimRaporu | null;
  /** The font scan; null when it failed. */
  yazi: YaziTaramasi | null;
}

/** A font file the user chose for the job, as the font scan takes it. */
export interface EkYaziAdayi {
  aday: YaziAdayi;
  bayt: Uint8Array;
}

// The scans read the page's one preparer: the output assembly and the other source scans share
// its prepared documents.
const simdiki = simdikiHazirlayici;

/**
 * The cached scan, shared by callers that ask while it runs. A caller whose own signal is not
 * aborted does not inherit another caller's cancellation: the cancelled run is not kept, so it
 * starts the scan again with its own options.
 */
async function paylasimli<T>(ad: string, bytes: Uint8Array, s: KaynakTaramaSecenekleri, tara: (doc: PDFDocument) => Promise<T>): Promise<T> {
  for (;;) {
    try {
      return await simdiki().taramaOnbellegi(ad, bytes, tara);
    } catch (e) {
      if (!abortMu(e) || s.signal?.aborted) throw e;
    }
  }
}

export function kaynakOverprintTaramasi(bytes: Uint8Array, s: KaynakTaramaSecenekleri = {}): Promise<OverprintRaporu> {
  return paylasimli('overprint', bytes, s, (doc) => overprintTara(doc, s));
}

export function kaynakSaydamlikTaramasi(bytes: Uint8Array, s: KaynakTaramaSecenekleri = {}): Promise<SaydamlikRaporu> {
  return paylasimli('saydamlik', bytes, s, (doc) => saydamlikTara(doc, s));
}

// The font part of a stored blend-and-font scan, for the font scan asked without chosen files.
const saklananYazi = new WeakMap<Uint8Array, YaziTaramasi | null>();

/**
 * The fonts the content uses without embedding them: first against the program's library; when
 * some are still missing or only substituted, again over the library, this computer's fonts and
 * the chosen files. A failure of the second pass keeps the first result; a failure of the first
 * gives null. A cancellation passes on.
 */
async function yaziTaramasi(doc: PDFDocument, ek: readonly EkYaziAdayi[], s: KaynakTaramaSecenekleri): Promise<YaziTaramasi | null> {
  const secenek: TaramaSecenekleri = { signal: s.signal, ...(s.birak ? { birak: s.birak } : {}) };
  let sonuc: YaziTaramasi;
  try {
    // The pages are read once: the second pass below only matches the same fonts against more files.
    secenek.envanter = await sayfalariEnvantereAl(doc, secenek);
    sonuc = await gomulmemisYaziTipleriniTara(doc, kitaplikYaziTipiKaynagi(), secenek);
  } catch (e) {
    if (abortMu(e)) throw e;
    return null;
  }
  if (sonuc.bulunamayan.length === 0 && sonuc.yedekli.length === 0) return sonuc;
  const adaylar = await yaziTipiAdaylari();
  if (s.signal?.aborted) throw new DOMException(TARAMA_DURDURULDU, 'AbortError');
  if (!adaylar?.length && ek.length === 0) return sonuc;
  const kaynaklar: YaziTipiKaynagiListesi[] = [kitaplikYaziTipiKaynagi()];
  if (adaylar?.length) kaynaklar.push(adayYaziTipiKaynagi(adaylar, adayYaziTipiBaytlari));
  if (ek.length > 0) kaynaklar.push(secilenYaziTipiKaynagi(ek));
  try {
    return await gomulmemisYaziTipleriniTara(doc, yaziTipiKaynaklariniBirlestir(...kaynaklar), secenek);
  } catch (e) {
    if (abortMu(e)) throw e;
    return sonuc;
  }
}

export function kaynakKarisimVeYaziTaramasi(
  bytes: Uint8Array,
  saydamlik?: SaydamlikRaporu | null,
  s: KaynakTaramaSecenekleri = {},
): Promise<KarisimVeYazi> {
  return paylasimli('karisimVeYazi', bytes, s, async (doc) => {
    let karisim: KarisimRaporu | null;
    try {
      karisim = await karisimAlaniTara(doc, saydamlik ?? undefined, s);
    } catch (e) {
      if (abortMu(e)) throw e;
      karisim = null;
    }
    const yazi = await yaziTaramasi(doc, [], s);
    saklananYazi.set(bytes, yazi);
    return { karisim, yazi };
  });
}

/**
 * The font scan of a source with the files the user chose. Without chosen files the font part of
 * a finished blend-and-font scan answers when there is one; otherwise the scan runs and is not kept.
 */
export async function kaynakYaziTipiTaramasi(
  bytes: Uint8Array,
  ek: readonly EkYaziAdayi[] = [],
  s: KaynakTaramaSecenekleri = {},
): Promise<YaziTaramasi | null> {
  if (ek.length === 0 && saklananYazi.has(bytes)) return saklananYazi.get(bytes)!;
  return yaziTaramasi(await simdiki().hazirlanmisBelge(bytes), ek, s);
}

/** One paged scan of the check: null in its place when it fails, a cancellation passes on. */
async function denetimAdimi<T>(tara: () => Promise<T>): Promise<T | null> {
  try {
    return await tara();
  } catch (e) {
    if (abortMu(e)) throw e;
    return null;
  }
}

export function kaynakDenetimTaramasi(bytes: Uint8Array, s: KaynakTaramaSecenekleri = {}): Promise<DenetimTaramasi> {
  return paylasimli('denetim', bytes, s, async (doc: PDFDocument) => {
    const n = doc.getPageCount();
    const adim = (k: number) => ({
      signal: s.signal,
      birak: s.birak,
      ilerleme: (biten: number) => s.ilerleme?.(k * n + biten, 3 * n),
    });
    const resim = await denetimAdimi(() => resimleriTara(doc, adim(0)));
    const kutu = await denetimAdimi(async () => kutulariTara(doc));
    const zenginSiyah = await denetimAdimi(() => zenginSiyahTara(doc, adim(1)));
    const kilCizgi = await denetimAdimi(() => kilCizgiTara(doc, adim(2)));
    if (s.signal?.aborted) throw new DOMException('Tarama durduruldu.', 'AbortError');
    const rgb = await denetimAdimi(async () => rgbKullaniminiTara(doc));
    return { resim, kutu, zenginSiyah, kilCizgi, rgb };
  });
}
