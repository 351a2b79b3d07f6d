// The face preview as a view binding: one face of the job assembled by the real output code, filled
// by the host when the source is a skeleton, rasterised and decoded before it is shown.

import { useEffect, useState, useSyncExternalStore } from 'react';

import type { SayfaYerlesimi } from '../export/kancalar';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { cizimSirasiAl } from '../onizleme/cizimSirasi';
import { previewBytes } from '../onizleme/onizlemeKopyasi';
import { iskeletDoldur } from '../shell/hizmetler';
import { iskeletBilgisi, iskeletMi } from '../sources/iskeletBilgisi';
import type { VarlikKitapligi } from '../sources/varlikKitapligi';
import { YuzOnizleyici, type UretilenKare, type YuzOnizlemeGirdisi, type YuzOnizlemeSonucu } from './yuzOnizleyici';

async function resmiCoz(url: string): Promise<void> {
  const r = new Image();
  r.src = url;
  await r.decode();
}

/** Assembles, fills and rasterises one face. */
export async function yuzuUret(g: YuzOnizlemeGirdisi, sinyal: AbortSignal): Promise<UretilenKare> {
  const kaynak = await previewBytes(g.bytes);
  const [{ tabakaPdfiOlustur }, { renderPdfFaceWithSize }] = await Promise.all([import('../export/tabakaPdfi'), import('../onizleme/onizlemeModulu')]);
  const warnings: string[] = [];
  const yerlesimler: SayfaYerlesimi[] = [];
  let pdf = await tabakaPdfiOlustur(kaynak, g.config, g.index, warnings, g.kitaplik ?? null, null, null, { yerlesimler });
  const iskelet = iskeletBilgisi(kaynak);
  if (iskelet && iskeletMi(pdf)) pdf = await iskeletDoldur(pdf, [iskelet.kimlik]);
  const r = await renderPdfFaceWithSize(pdf, 1, g.detail, true, sinyal);
  try {
    await resmiCoz(r.image);
  } catch (e) {
    URL.revokeObjectURL(r.image);
    throw e;
  }
  let face;
  try {
    face = buildSheetFaces(g.config)[g.index];
  } catch {
    face = undefined;
  }
  return { image: r.image, width: r.width, height: r.height, pixels: r.pixels, warnings, yerlesimler, face };
}

export function useYuzOnizlemesi(
  bytes: Uint8Array,
  config: DuzenAyarlari,
  index: number,
  enabled: boolean,
  detail = 1400,
  kitaplik?: VarlikKitapligi | null,
  oncelik?: () => number,
): YuzOnizlemeSonucu {
  const [o] = useState(() => new YuzOnizleyici({ uret: yuzuUret, sira: cizimSirasiAl }));
  useSyncExternalStore(o.abone, o.anlikSurum);
  const g: YuzOnizlemeGirdisi = { bytes, config, index, enabled, detail, kitaplik, oncelik };
  useEffect(() => {
    o.girdi(g);
  });
  useEffect(() => () => o.kapat(), [o]);
  return o.sonuc(o.sonucGirdisi(g));
}
