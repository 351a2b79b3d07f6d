// The DejaVu Sans pair that the slug, the job barcode's caption, variable data and the job ticket
// are set in: read once per page (or worker) from the page's assets, embedded as subsets into each
// document that needs it.

import fontkit from '@pdf-lib/fontkit';
import type { PDFDocument, PDFFont } from 'pdf-lib';
import { altKumeEtiketle } from '../fonts-vdp/altKumeEtiketi';

export interface DejavuCifti {
  regular: PDFFont;
  bold: PDFFont;
}

export const DEJAVU_YOLLARI = { regular: 'vdp/DejaVuSans.ttf', bold: 'vdp/DejaVuSans-Bold.ttf' } as const;

/** Reads one font file by its asset path. */
export type YaziTipiOkuyucu = (yol: string) => Promise<Uint8Array>;

function sayfaAdresi(): string | undefined {
  const g = globalThis as { __sayfaAdresi?: string; document?: { baseURI?: string }; location?: { href?: string } };
  return g.__sayfaAdresi ?? g.document?.baseURI ?? g.location?.href;
}

const varsayilanOkuyucu: YaziTipiOkuyucu = async (yol) => {
  const taban = sayfaAdresi();
  if (!taban) throw new Error('sayfa adresi yok');
  const yanit = await fetch(new URL(yol, taban).href);
  if (!yanit.ok) throw new Error(`${yol} alınamadı (${yanit.status})`);
  return new Uint8Array(await yanit.arrayBuffer());
};

let okuyucu: YaziTipiOkuyucu = varsayilanOkuyucu;
const onbellek = new Map<string, Promise<Uint8Array>>();

/** Replaces the reader (tests, or the font library once it owns the files). */
export function dejavuOkuyucusunuAyarla(yeni: YaziTipiOkuyucu | undefined): void {
  okuyucu = yeni ?? varsayilanOkuyucu;
  onbellek.clear();
}

function baytlar(yol: string): Promise<Uint8Array> {
  let s = onbellek.get(yol);
  if (!s) {
    s = okuyucu(yol);
    onbellek.set(yol, s);
    s.catch(() => {
      if (onbellek.get(yol) === s) onbellek.delete(yol);
    });
  }
  return s;
}

/** The bytes of DejaVu Sans (bold when `kalin`), fetched once per page or worker. */
export function dejavuBaytlari(kalin: boolean): Promise<Uint8Array> {
  return baytlar(kalin ? DEJAVU_YOLLARI.bold : DEJAVU_YOLLARI.regular);
}

/** Registers fontkit and embeds DejaVu Sans regular and bold as subsets, each with its subset tag. */
export async function dejavuGom(belge: PDFDocument): Promise<DejavuCifti> {
  belge.registerFontkit(fontkit);
  const [r, b] = await Promise.all([baytlar(DEJAVU_YOLLARI.regular), baytlar(DEJAVU_YOLLARI.bold)]);
  return {
    regular: altKumeEtiketle(await belge.embedFont(r, { subset: true })),
    bold: altKumeEtiketle(await belge.embedFont(b, { subset: true })),
  };
}
