// Eye marks that collide with the work on a sheet face: a mark printed over a label, labels inside
// the clear area the cutter needs around a mark, or a crop-mark line there. The fixes pull the
// labels in by widening the sheet margin (and, where that alone cannot help, by switching the crop
// marks off, which a machine that cuts by its marks does not need).

import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { cropMarks, trimBoxes } from '../imposition/kesimIsaretleri';
import { buildSheetFaces } from '../imposition/miktar';
import { hasMixedPageSizes } from '../imposition/sayfaGeometrisi';
import { layoutFitsSheet, sheetCapacity } from '../imposition/sigdirma';
import type { TabakaYuzu } from '../imposition/tabakaTurleri';

export type CakismaTuru = 'etiket' | 'bosluk' | 'kros';

export interface IsaretCakismasiKaydi {
  ad: string;
  tur: CakismaTuru;
  kutu: { x: number; y: number; w: number; h: number };
  bosluk: number;
}

export interface CakismaCozumu {
  patch: Partial<Pick<DuzenAyarlari, 'margin' | 'rows' | 'cols' | 'rotation' | 'marks'>>;
  kenar: number;
  etiket: number;
  krosKapali: boolean;
}

const TOLERANS = 0.01;

interface Kutu {
  x: number;
  y: number;
  w: number;
  h: number;
}

function ortusur(a: Kutu, b: Kutu): boolean {
  return (
    a.x < b.x + b.w - TOLERANS && b.x < a.x + a.w - TOLERANS && a.y < b.y + b.h - TOLERANS && b.y < a.y + a.h - TOLERANS
  );
}

const sayiMi = (v: unknown): v is number => typeof v === 'number' && Number.isFinite(v);

/** The conflicts of the marks on one face; none when nothing is placed on it. */
export function eyeMarkCakismalari(
  yuz: TabakaYuzu,
  c: DuzenAyarlari,
  isaretler: readonly EyeMark[] = Array.isArray(c.eyeMarks) ? c.eyeMarks : [],
): IsaretCakismasiKaydi[] {
  const gozler = yuz.cells.filter((g) => g.page !== null);
  if (gozler.length === 0) return [];
  const engeller: Kutu[] = [...gozler, ...trimBoxes(yuz, c)];
  let cizgiler: Kutu[] = [];
  try {
    cizgiler = cropMarks(yuz, c, true).map((l) => ({
      x: Math.min(l.x1, l.x2),
      y: Math.min(l.y1, l.y2),
      w: Math.abs(l.x2 - l.x1),
      h: Math.abs(l.y2 - l.y1),
    }));
  } catch {
    cizgiler = [];
  }
  const sonuc: IsaretCakismasiKaydi[] = [];
  for (const m of isaretler) {
    if (!m || m.yalnizBaski === true) continue;
    if ((m.faces === 'front' && yuz.back) || (m.faces === 'back' && !yuz.back)) continue;
    if (![m.x, m.y, m.width, m.height].every(sayiMi)) continue;
    const kutu = { x: m.x, y: m.y, w: m.width, h: m.height };
    const b = sayiMi(m.bosluk) ? Math.max(0, m.bosluk) : 0;
    const bolge = { x: kutu.x - b, y: kutu.y - b, w: kutu.w + 2 * b, h: kutu.h + 2 * b };
    let tur: CakismaTuru | null = null;
    if (engeller.some((e) => ortusur(kutu, e))) tur = 'etiket';
    else if (b > 0 && engeller.some((e) => ortusur(bolge, e))) tur = 'bosluk';
    else if (cizgiler.some((l) => ortusur(bolge, l))) tur = 'kros';
    if (tur) sonuc.push({ ad: typeof m.name === 'string' && m.name ? m.name : 'Eye mark', tur, kutu, bosluk: b });
  }
  return sonuc;
}

/** The trial layout of the fixes: the first placed page alone, repeated, one-sided, no variable data. */
function denemeAyari(c: DuzenAyarlari): DuzenAyarlari {
  const ilk = (Array.isArray(c.order) ? c.order : []).find((p): p is number => typeof p === 'number') ?? 1;
  const d: DuzenAyarlari = { ...c, order: [ilk], quantities: {}, pattern: 'repeat', duplex: false };
  if (c.vdp) d.vdp = { ...c.vdp, enabled: false };
  return d;
}

function ara(c: DuzenAyarlari, isaretler: readonly EyeMark[], krosKapat: boolean): CakismaCozumu | null {
  const sinir = Math.min(c.sw, c.sh) / 2;
  const bas = krosKapat ? Math.ceil(c.margin) : Math.floor(c.margin) + 1;
  for (let kenar = bas; kenar < sinir; kenar++) {
    let t: DuzenAyarlari = { ...c, margin: kenar };
    if (krosKapat) t.marks = false;
    if (!layoutFitsSheet(t)) {
      const simdi = sheetCapacity(t, t.rotation);
      const donmus = (t.rotation + 90) % 360;
      const diger = sheetCapacity(t, donmus);
      const secilen = diger.cells > simdi.cells ? { ...diger, rotation: donmus } : { ...simdi, rotation: t.rotation };
      if (secilen.cells === 0) return null;
      t = { ...t, rows: secilen.rows, cols: secilen.cols, rotation: secilen.rotation };
    }
    let yuz: TabakaYuzu | undefined;
    try {
      yuz = buildSheetFaces(t)[0];
    } catch {
      continue;
    }
    if (!yuz || eyeMarkCakismalari(yuz, t, isaretler).length > 0) continue;
    const patch: CakismaCozumu['patch'] = { margin: kenar };
    if (t.rows !== c.rows || t.cols !== c.cols) {
      patch.rows = t.rows;
      patch.cols = t.cols;
    }
    if (t.rotation !== c.rotation) patch.rotation = t.rotation;
    if (krosKapat) patch.marks = false;
    return { patch, kenar, etiket: t.rows * t.cols, krosKapali: krosKapat };
  }
  return null;
}

/** One-click fixes: a wider margin with crop marks as they are, and one with crop marks off when that holds more labels. */
export function eyeMarkCozumleri(
  c: DuzenAyarlari,
  isaretler: readonly EyeMark[] = Array.isArray(c.eyeMarks) ? c.eyeMarks : [],
): CakismaCozumu[] {
  if (c.mode !== 'multi' || hasMixedPageSizes(c)) return [];
  if (!isaretler.some((m) => m && m.yalnizBaski !== true)) return [];
  const d = denemeAyari(c);
  const sonuc: CakismaCozumu[] = [];
  const ilk = ara(d, isaretler, false);
  if (ilk) sonuc.push(ilk);
  if (c.marks) {
    const ikinci = ara(d, isaretler, true);
    if (ikinci && (!ilk || ikinci.etiket > ilk.etiket)) sonuc.push(ikinci);
  }
  return sonuc;
}

/** "Summa OPOS 1, 2, 3, 4, 5, 6 ve 5 işaret daha; Eye mark": names grouped by base, numbers listed. */
export function isaretAdlariniGrupla(adlar: readonly string[]): string {
  const gruplar = new Map<string, string[]>();
  for (const ad of adlar) {
    const m = /^(.*?)\s+(\d+)$/.exec(ad);
    const taban = m ? m[1] : ad;
    let g = gruplar.get(taban);
    if (!g) gruplar.set(taban, (g = []));
    if (m) g.push(m[2]);
  }
  return [...gruplar]
    .map(([taban, no]) => {
      if (no.length === 0) return taban;
      const fazla = no.length - 6;
      return taban + ' ' + no.slice(0, 6).join(', ') + (fazla > 0 ? ' ve ' + fazla + ' işaret daha' : '');
    })
    .join('; ');
}

export function cakismaIletisi(
  cakismalar: readonly IsaretCakismasiKaydi[],
  mm: (v: number) => string,
): { baslik: string; satirlar: string[] } {
  const tur = (t: CakismaTuru) => cakismalar.filter((k) => k.tur === t);
  const etiket = tur('etiket');
  const bosluk = tur('bosluk');
  const kros = tur('kros');
  const baslik =
    etiket.length > 0
      ? `Eye mark etiketin üstüne düşüyor (${cakismalar.length} işaret).`
      : `Eye mark'ın çevresi boş değil (${cakismalar.length} işaret).`;
  const satirlar: string[] = [];
  if (etiket.length) satirlar.push('Etiketin üstünde: ' + isaretAdlariniGrupla(etiket.map((k) => k.ad)) + '.');
  if (bosluk.length) {
    const enBuyuk = Math.max(...bosluk.map((k) => k.bosluk));
    satirlar.push('Çevresindeki ' + mm(enBuyuk) + ' boş alanda etiket var: ' + isaretAdlariniGrupla(bosluk.map((k) => k.ad)) + '.');
  }
  if (kros.length) satirlar.push('Çevresindeki boş alanda kros çizgisi var: ' + isaretAdlariniGrupla(kros.map((k) => k.ad)) + '.');
  satirlar.push(
    etiket.length > 0
      ? 'Kesim makinesi işareti okuyamaz ya da yanlış okur; işaret de etiketin üstüne basılır.'
      : 'Kesim makinesi işareti yanlış okuyabilir.',
  );
  return { baslik, satirlar };
}

export function cakismaUyarisi(cakismalar: readonly IsaretCakismasiKaydi[], mm: (v: number) => string): string {
  const { baslik, satirlar } = cakismaIletisi(cakismalar, mm);
  return baslik + ' ' + satirlar.join(' ') + ' Önizlemedeki "Tek tıkla düzelt" ile kenar payını büyüt.';
}
