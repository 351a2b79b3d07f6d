// The variable-data settings of a job as the rest of the program reads them. Stored jobs,
// templates and layout files carry whatever an older version or a hand-edited file wrote; every
// reader passes the stored value through `vdpAyariniNormallestir` once and then sees only sound
// fields of the three kinds with symbologies the renderer knows.

import { emptyVdpData, veriTablosunuDuzelt, type VeriTablosu } from '../imposition/duzenAyarlari';
import { gecerliBarkodTuru } from './barkodTurleri';
import type { OzelAlanlar } from './ozelAlanlar';
import { alanTuruAdlari, cmyk, kareSembolMu, type AlanTuru, type VeriAlani } from './vdpAlan';

/** The layout record's `vdp` with its fields typed (other stored members are kept as they are). */
export interface DegiskenVeriAyarlari {
  enabled: boolean;
  data: VeriTablosu;
  fields: VeriAlani[];
  /** Number of records to print, 1 … 100,000. */
  copies: number;
  order: string;
  ozel?: OzelAlanlar;
  imagesRev?: unknown;
  [alan: string]: unknown;
}

export function varsayilanVdpAyari(): DegiskenVeriAyarlari {
  return { enabled: false, data: emptyVdpData(), fields: [], copies: 1, order: 'sheet' };
}

type Ham = Record<string, unknown>;
const nesneMi = (v: unknown): v is Ham => typeof v === 'object' && v !== null && !Array.isArray(v);
const sayi = (v: unknown, varsayilan: number) => (typeof v === 'number' && Number.isFinite(v) ? v : varsayilan);
const metin = (v: unknown, varsayilan: string) => (typeof v === 'string' ? v : varsayilan);
const secim = <T extends string>(v: unknown, izinli: readonly T[], varsayilan: T): T => (izinli.includes(v as T) ? (v as T) : varsayilan);

let sayac = 0;

/**
 * One stored field in the current shape: the three kinds stay (an unknown symbology becomes Code
 * 128), an old "qr" field becomes a QR barcode and any other kind a Code 128 barcode. Members of
 * the wrong type take the value a new field of that kind starts with, so a broken file cannot
 * make the drawing fail; sound members stay as they are.
 */
export function alaniNormallestir(ham: unknown): VeriAlani | null {
  if (!nesneMi(ham)) return null;
  const eski = ham.kind;
  const kind: AlanTuru = eski === 'text' || eski === 'code' || eski === 'image' ? eski : 'code';
  const symbology = kind === 'code' && eski !== 'code' ? (eski === 'qr' ? 'qrcode' : 'code128') : gecerliBarkodTuru(ham.symbology);
  const kod = kind === 'code';
  const alan: VeriAlani = {
    ...(ham as Partial<VeriAlani>),
    id: metin(ham.id, '') || 'f' + Date.now().toString(36) + 'n' + (sayac++).toString(36),
    kind,
    name: metin(ham.name, alanTuruAdlari[kind]),
    template: metin(ham.template, ''),
    x: sayi(ham.x, 0),
    y: sayi(ham.y, 0),
    w: Math.max(0, sayi(ham.w, 10)),
    h: Math.max(0, sayi(ham.h, 10)),
    size: sayi(ham.size, 10) > 0 ? sayi(ham.size, 10) : 10,
    bold: ham.bold === true,
    align: secim(ham.align, ['left', 'center', 'right'] as const, 'center'),
    rotation: ham.rotation === 90 || ham.rotation === 180 || ham.rotation === 270 ? ham.rotation : 0,
    gray: Math.min(1, Math.max(0, sayi(ham.gray, 0))),
    autoShrink: typeof ham.autoShrink === 'boolean' ? ham.autoShrink : true,
    showValue: typeof ham.showValue === 'boolean' ? ham.showValue : kod && !kareSembolMu(symbology),
    symbology,
    quiet: Math.min(30, Math.max(0, sayi(ham.quiet, kod ? 2 : 0))),
    background: typeof ham.background === 'boolean' ? ham.background : kod,
    fit: secim(ham.fit, ['contain', 'cover', 'stretch'] as const, 'contain'),
  };
  if (ham.color !== undefined) {
    if (nesneMi(ham.color)) alan.color = cmyk(ham.color.c, ham.color.m, ham.color.y, ham.color.k);
    else delete alan.color;
  }
  for (const b of ['italic', 'underline', 'cokSatir'] as const) if (alan[b] !== undefined && typeof alan[b] !== 'boolean') delete alan[b];
  if (alan.satirAraligi !== undefined && !(typeof alan.satirAraligi === 'number' && Number.isFinite(alan.satirAraligi))) delete alan.satirAraligi;
  if (alan.harf !== undefined && !['', 'buyuk', 'kucuk', 'bas'].includes(alan.harf)) delete alan.harf;
  if (alan.font !== undefined && typeof alan.font !== 'string') delete alan.font;
  if (alan.yuz !== undefined && !['ikisi', 'on', 'arka'].includes(alan.yuz)) delete alan.yuz;
  return alan;
}

function ozelAlanlariDuzelt(v: unknown): OzelAlanlar | undefined {
  if (!nesneMi(v)) return undefined;
  const sonuc: OzelAlanlar = {};
  for (const tur of ['tarih', 'saat', 'sira', 'toplam', 'sayfa'] as const) {
    const g = v[tur];
    if (nesneMi(g) && typeof g.ad === 'string' && g.ad.trim() !== '') (sonuc as Ham)[tur] = g;
  }
  const s = sonuc.sayfa;
  if (s) {
    sonuc.sayfa = {
      ...s,
      bicim: metin(s.bicim, 'sayi'),
      hane: Math.min(6, Math.max(1, Math.floor(sayi(s.hane, 2)))),
      baslangic: sayi(s.baslangic, 1),
      atla: Math.max(0, sayi(s.atla, 0)),
      sabitAtla: typeof s.sabitAtla === 'boolean' ? s.sabitAtla : true,
    };
  }
  if (sonuc.tarih) sonuc.tarih = { ...sonuc.tarih, bicim: metin(sonuc.tarih.bicim, 'gg.aa.yyyy') };
  if (sonuc.saat) sonuc.saat = { ...sonuc.saat, bicim: metin(sonuc.saat.bicim, 'ss:dd') };
  return sonuc;
}

/** A stored value (or nothing) as sound variable-data settings. */
export function vdpAyariniNormallestir(v: unknown): DegiskenVeriAyarlari {
  if (!nesneMi(v)) return varsayilanVdpAyari();
  const sonuc: DegiskenVeriAyarlari = {
    ...(v as Ham),
    enabled: v.enabled === true,
    data: veriTablosunuDuzelt(v.data),
    fields: (Array.isArray(v.fields) ? v.fields : []).map(alaniNormallestir).filter((a): a is VeriAlani => a !== null),
    copies: Number.isInteger(v.copies) && (v.copies as number) >= 1 && (v.copies as number) <= 100000 ? (v.copies as number) : 1,
    order: metin(v.order, 'sheet'),
  };
  const ozel = ozelAlanlariDuzelt(v.ozel);
  if (ozel) sonuc.ozel = ozel;
  else delete sonuc.ozel;
  return sonuc;
}
