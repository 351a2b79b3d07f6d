// Which of the job's own pictures have a transparent background: the variable-data images (PNG and
// PDF assets, when the job has image fields) and the eye-mark files (when they print: a layout is
// set or the job is a sticker job). The export dialog's digital-press row names them, since the
// same box behind a transparent picture can appear on a RIP that ignores transparency.

import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { vdpAyariniNormallestir } from '../fonts-vdp/vdpAyari';
import type { Varlik } from '../sources/varlikKitapligi';
import { stickerIsiMi } from './denetciKurallari';

export interface SaydamVarliklar {
  vdp: string[];
  isaret: string[];
}

/** What the test looks at. */
export interface SaydamVarlikGirdisi {
  /** The job's PNG and PDF assets, or none when the job has no image field. */
  varliklar: readonly Pick<Varlik, 'name' | 'kind' | 'bytes'>[];
  /** The eye marks with an image, or none while they do not print. */
  isaretler: readonly Pick<EyeMark, 'name' | 'png' | 'pdf'>[];
}

/** The inputs of the test for a job: empty lists when there is nothing to test. */
export function saydamVarlikGirdisi(
  c: Pick<DuzenAyarlari, 'vdp' | 'eyeMarks' | 'mode' | 'isTipi'>,
  varliklar: Iterable<Pick<Varlik, 'name' | 'kind' | 'bytes'>>,
): SaydamVarlikGirdisi {
  let gorselAlan = false;
  try {
    gorselAlan = vdpAyariniNormallestir(c.vdp).fields.some((a) => a.kind === 'image');
  } catch {
    gorselAlan = false;
  }
  const isaretlerBasilir = c.mode !== 'none' || stickerIsiMi(c);
  return {
    varliklar: gorselAlan ? [...varliklar].filter((v) => v.kind === 'png' || v.kind === 'pdf') : [],
    isaretler: isaretlerBasilir ? (c.eyeMarks ?? []).filter((m) => !!(m.png || m.pdf)) : [],
  };
}

export interface SaydamVarlikHizmetleri {
  varlikSaydamMi(tur: string, bytes: Uint8Array): Promise<boolean>;
  eyeMarkSaydamMi(isaret: { pdf?: string; png?: string }): Promise<boolean>;
  /** One turn of the event loop. */
  birak(): Promise<void>;
}

/** Past this many transparent items of a kind the test stops looking: the row names three and "…". */
const EN_COK = 3;

/**
 * The transparent assets and eye marks of the inputs, or null when there are none. The assets are
 * tested one by one with a turn of the event loop after each; `gecerli` is asked between items and
 * a test whose inputs changed ends with "iptal". An unnamed mark counts as "Eye mark"; a test
 * that fails counts as not transparent.
 */
export async function saydamVarliklariniBul(
  g: SaydamVarlikGirdisi,
  h: SaydamVarlikHizmetleri,
  gecerli: () => boolean,
): Promise<SaydamVarliklar | null | 'iptal'> {
  const vdp: string[] = [];
  for (const v of g.varliklar) {
    if (vdp.length > EN_COK) break;
    if (!gecerli()) return 'iptal';
    if (await h.varlikSaydamMi(v.kind, v.bytes).catch(() => false)) vdp.push(v.name);
    await h.birak();
  }
  if (!gecerli()) return 'iptal';
  const isaret: string[] = [];
  for (const m of g.isaretler) {
    if (isaret.length > EN_COK) break;
    if (await h.eyeMarkSaydamMi({ ...(m.pdf ? { pdf: m.pdf } : {}), ...(m.png ? { png: m.png } : {}) }).catch(() => false))
      isaret.push(m.name?.trim() || 'Eye mark');
  }
  if (!gecerli()) return 'iptal';
  return vdp.length === 0 && isaret.length === 0 ? null : { vdp, isaret };
}

/** True when two results name the same items. */
export function ayniSaydamVarliklar(a: SaydamVarliklar | null, b: SaydamVarliklar | null): boolean {
  if (!a || !b) return a === b;
  const esit = (x: readonly string[], y: readonly string[]) => x.length === y.length && x.every((v, i) => v === y[i]);
  return esit(a.vdp, b.vdp) && esit(a.isaret, b.isaret);
}
