// What the editor hands the sticker pipeline: the image pages of the job's order, the repaired
// settings and per-image items, the image records, the sheet, and the keep-out areas (eye marks
// grown by their clear area, the slug box, the job barcode) that stickers must not cover.

import type { DikdortgenAlan, YonOkuOnizlemesi } from '../cutting/dizimGeometri';
import { stickerAyariniNormallestir, stickerOgeleriniOku, type StickerAyarlari, type StickerOgeleri } from '../cutting/stickerAyarlari';
import type { StickerGirdisi, StickerKaynagiKaydi } from '../cutting/stickerHatti';
import { isBarkoduKutusu } from '../cutting/isBarkodu';
import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { yonOkuAyari, yonOkuCizimi, yonOkuMu, yonOkuSvgYollari } from '../imposition/girisOku';
import { ciktiProfiliAdi, kunyeKutusu, kunyeMetni } from '../imposition/kunye';

export interface YasakAlan extends DikdortgenAlan {
  ad: string;
  /** The feed arrow's clear area. */
  yonOku?: boolean;
  /** The feed arrow's own drawing inside its clear area, for the preview. */
  cizim?: YonOkuOnizlemesi;
}

export const KUNYE_ALANI = 'Künye';
export const IS_BARKODU_ALANI = 'İş barkodu';

const sayiMi = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/**
 * The arrow as the job's feed-direction settings draw it, placed where its mark is; nothing when
 * the mark was made with other settings (its size does not match), and the clear area alone shows.
 */
function yonOkuOnizlemesi(c: DuzenAyarlari, m: { x: number; y: number; width: number; height: number }): { cizim?: YonOkuOnizlemesi } {
  const ayar = yonOkuAyari(c.girisYonu);
  const cizim = yonOkuCizimi(m.height, ayar.yazi, ayar.kenar);
  if (Math.abs(cizim.w - m.width) > 0.01 || Math.abs(cizim.h - m.height) > 0.01) return {};
  return { cizim: { x: m.x, y: m.y, ...yonOkuSvgYollari(cizim) } };
}

/** The keep-out areas of a sticker sheet. */
export function stickerYasakAlanlari(c: DuzenAyarlari, metinGenisligi: (metin: string, punto: number) => number, zaman: number): YasakAlan[] {
  const alanlar: YasakAlan[] = [];
  for (const m of Array.isArray(c.eyeMarks) ? c.eyeMarks : []) {
    if (!m || ![m.x, m.y, m.width, m.height].every(sayiMi)) continue;
    const b = sayiMi(m.bosluk) && m.bosluk > 0 ? m.bosluk : 0;
    alanlar.push({
      x: m.x - b,
      y: m.y - b,
      w: m.width + 2 * b,
      h: m.height + 2 * b,
      ad: typeof m.name === 'string' && m.name ? m.name : 'Eye mark',
      ...(yonOkuMu(m) ? { yonOku: true, ...yonOkuOnizlemesi(c, m) } : {}),
    });
  }
  const slug = c.slug;
  if (slug?.enabled) {
    const metin = kunyeMetni(slug, { sheet: 1, sheets: 99, back: false, copies: c.copies, at: zaman, renkProfili: ciktiProfiliAdi(c.ciktiProfili) });
    const k = kunyeKutusu(slug, metinGenisligi(metin, slug.size));
    alanlar.push({ x: k.x - 1, y: k.y - 1, w: k.w + 4, h: k.h + 2, ad: KUNYE_ALANI });
  }
  if (c.isBarkodu) {
    const k = isBarkoduKutusu(c.isBarkodu, { w: c.sw, h: c.sh });
    alanlar.push({ ...k, ad: IS_BARKODU_ALANI });
  }
  return alanlar;
}

/** The distinct page numbers of the order that exist in the source, in order. */
export function stickerSayfalari(c: Pick<DuzenAyarlari, 'order'>, sayfaSayisi: number): number[] {
  const gorulen = new Set<number>();
  for (const p of Array.isArray(c.order) ? c.order : []) if (typeof p === 'number' && Number.isInteger(p) && p >= 1 && p <= sayfaSayisi) gorulen.add(p);
  return [...gorulen];
}

export function stickerKaynaklariniOku(v: unknown): Record<string, StickerKaynagiKaydi> {
  const s: Record<string, StickerKaynagiKaydi> = {};
  if (!v || typeof v !== 'object') return s;
  for (const [k, d] of Object.entries(v as Record<string, unknown>)) {
    if (!d || typeof d !== 'object') continue;
    const r = d as { ad?: unknown; px?: unknown };
    const kayit: StickerKaynagiKaydi = {};
    if (typeof r.ad === 'string') kayit.ad = r.ad;
    if (Array.isArray(r.px) && r.px.length >= 2 && r.px.slice(0, 2).every((n) => sayiMi(n) && n > 0)) kayit.px = [r.px[0], r.px[1]];
    s[k] = kayit;
  }
  return s;
}

export interface StickerEditorGirdisi {
  c: DuzenAyarlari;
  isId: string;
  kaynak: Uint8Array;
  sayfaSayisi: number;
  etkin: boolean;
  yasakAlanlar: YasakAlan[];
}

/** The pipeline input of the open job. */
export function stickerGirdisiKur(e: StickerEditorGirdisi): StickerGirdisi & { ayar: StickerAyarlari; ogeler: StickerOgeleri; yasakAlanlar: YasakAlan[] } {
  return {
    etkin: e.etkin && e.c.isTipi === 'sticker',
    isId: e.isId,
    kaynak: e.kaynak,
    sayfalar: stickerSayfalari(e.c, e.sayfaSayisi),
    ayar: stickerAyariniNormallestir(e.c.sticker),
    ogeler: stickerOgeleriniOku(e.c.stickerOgeler),
    kaynaklar: stickerKaynaklariniOku(e.c.stickerKaynaklar),
    tabaka: { w: e.c.sw, h: e.c.sh },
    yasakAlanlar: e.yasakAlanlar,
  };
}
