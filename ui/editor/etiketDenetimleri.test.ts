// The label checks the preview feeds: printed mark sets against the program's marks, conflicts of
// the first face, and the warnings the export dialog and notes repeat.

import { describe, expect, it } from 'vitest';

import type { HazirIsaretTaramasi, HazirTakim } from '../cutting/hazirIsaretler';
import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { duzen } from '../imposition/tabakaSinama';
import { tekSayfaPdfUri } from '../imposition/tekSayfaPdf';
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { makineIsaretiniNormallestir, makineIsaretleri } from '../cutting/makineIsareti';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import {
  barkodYeriniDegistir,
  EtiketDenetimPanelleri,
  etiketDenetimi,
  etiketSatirlari,
  etiketUyarilari,
  hazirIsaretMetni,
  isBarkoduDenetimi,
  programIsaretSayisi,
  type OnizlemeYerlesimi,
} from './etiketDenetimleri';

const PDF = tekSayfaPdfUri(5.67, 5.67, '0 0 0 1 k 0 0 5.67 5.67 re f');
const isaret = (x: number, y: number, ek: Partial<EyeMark> = {}): EyeMark => ({ name: 'İşaret 1', pdf: PDF, x, y, width: 2, height: 2, ...ek });

/** One 100 × 60 mm label centred on a 120 × 80 mm sheet. */
function tekEtiket(ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(1, 100, 60, { mode: 'multi', sw: 120, sh: 80, margin: 5, marks: false, cols: 1, rows: 1, gx: 0, gy: 0, bleed: 0, etiketIsi: true, ...ek });
}

/** A printed set of four 3 mm squares inside the page, and the identity placement of page 1. */
const TAKIM: HazirTakim = {
  sayfa: 1,
  sekil: 'kare',
  olcu: 3,
  kalinlik: 0,
  renk: '%100 siyah (K)',
  kose: 4,
  ara: 0,
  cerceveler: [],
  isaretler: [10, 60].flatMap((x) => [10, 40].map((y) => ({ kutu: [x, y, x + 8.5, y + 8.5] as [number, number, number, number] }))),
} as unknown as HazirTakim;
const TARAMA: HazirIsaretTaramasi = { takimlar: [TAKIM], taranan: 1, okunamayan: 0, buyuk: 0 };
const MM = 72 / 25.4;
const ONIZLEME: OnizlemeYerlesimi = { yuz: { sheet: 0, back: false }, yerlesimler: [{ sayfa: 1, m: [1, 0, 0, 1, 10 * MM, 10 * MM], kirp: [10 * MM, 10 * MM, 110 * MM, 70 * MM], yukseklik: 80 }] };

describe('label checks', () => {
  it('a mark over the label: the conflict, its fixes, the note and the dialog row', () => {
    const c = tekEtiket({ eyeMarks: [isaret(50, 30)] });
    const d = etiketDenetimi(c, buildSheetFaces(c), null, null);
    expect(d.cakismalar.map((k) => [k.ad, k.tur])).toEqual([['İşaret 1', 'etiket']]);
    // A mark in the middle of the sheet: no margin frees it.
    expect(d.cozumler).toEqual([]);
    const [uyari] = etiketUyarilari(d);
    expect(uyari).toBe(
      'Eye mark etiketin üstüne düşüyor (1 işaret). Etiketin üstünde: İşaret 1. Kesim makinesi işareti okuyamaz ya da yanlış okur; işaret de etiketin üstüne basılır. Önizlemedeki "Tek tıkla düzelt" ile kenar payını büyüt.',
    );
    expect(etiketSatirlari(d).cakisma).toBe('Eye mark etiketin üstüne düşüyor (1 işaret). Kesim makinesi işareti okuyamaz ya da yanlış okur; işaret de etiketin üstüne basılır.');
  });

  it.each<[string, Partial<DuzenAyarlari>]>([
    ['not a label job', { etiketIsi: false }],
    ['a sticker job', { isTipi: 'sticker' }],
    ['mode "single"', { mode: 'single' }],
  ])('%s: no conflicts looked for', (_ad, ek) => {
    const c = tekEtiket({ eyeMarks: [isaret(50, 30)], ...ek });
    expect(etiketDenetimi(c, buildSheetFaces(c), null, null).cakismalar).toEqual([]);
  });

  it('a layout error (no faces) gives no conflicts', () => {
    expect(etiketDenetimi(tekEtiket({ eyeMarks: [isaret(50, 30)] }), null, null, null).cakismalar).toEqual([]);
  });

  it('printed marks plus the program\'s: "cift" with its warning; the conflicts are then ignored', () => {
    const c = tekEtiket({ eyeMarks: [isaret(50, 30), isaret(1, 1, { yalnizBaski: true })] });
    const d = etiketDenetimi(c, buildSheetFaces(c), TARAMA, ONIZLEME);
    expect(d.hazir.tur).toBe('cift');
    expect(d.cakismalar).toEqual([]);
    const uyarilar = etiketUyarilari(d);
    expect(uyarilar).toHaveLength(1);
    expect(uyarilar[0].startsWith('Tabakada iki takım eye mark olacak.')).toBe(true);
    expect(etiketSatirlari(d)).toEqual({ hazir: { metin: 'Tabakada iki takım eye mark olacak. Programın 1 işareti de basılırsa kesim makinesi yanlış işareti okuyabilir.', cift: true } });
    expect(hazirIsaretMetni(d)).toMatch(/^Tabakada iki takım eye mark olacak\. PDF'te hazır işaret var: /);
  });

  it('"İkisi de kalsın" turns the doubled set into a single note without warning', () => {
    const c = tekEtiket({ eyeMarks: [isaret(100, 2)], hazirIsaretIkisi: true });
    const d = etiketDenetimi(c, buildSheetFaces(c), TARAMA, ONIZLEME);
    expect(d.hazir.tur).toBe('tek');
    expect(etiketUyarilari(d)).toEqual([]);
    expect(etiketSatirlari(d)).toEqual({});
  });

  it('the program count leaves out print-only marks, the feed arrow and marks of the other face', () => {
    const c = tekEtiket({ eyeMarks: [isaret(1, 1), isaret(2, 2, { yalnizBaski: true }), isaret(3, 3, { id: 'yon-oku' }), isaret(4, 4, { faces: 'back' })] });
    expect(programIsaretSayisi(c, { sheet: 0, back: false })).toBe(1);
    expect(programIsaretSayisi(c, { sheet: 0, back: true })).toBe(2);
  });
});

/** The panels under the paper as the canvas draws them, for a Graphtec machine. */
function paneller(d: ReturnType<typeof etiketDenetimi>, c: DuzenAyarlari): string {
  return renderToStaticMarkup(
    createElement(EtiketDenetimPanelleri, { d, c, taban: c, yuz: buildSheetFaces(c)[0], degistir: () => undefined, barkodMakinesi: 'Graphtec', onBarkodYeri: () => undefined }),
  );
}

describe('the job barcode over the cutter\'s marks', () => {
  // Graphtec ARMS on a 320 × 450 mm sheet: 10 mm L marks 10 mm from the edges, 5 mm clear around
  // them; labels kept inside a 30 mm margin. The barcode at the profile's defaults (10 mm from the
  // left, 5 mm from the bottom) crosses the bottom-left L.
  const graphtec = makineIsaretleri(makineIsaretiniNormallestir({ tur: 'graphtec' })!, { w: 320, h: 450 });
  const graphtecIsi = (ek: Partial<DuzenAyarlari> = {}) =>
    duzen(1, 90, 50, {
      mode: 'multi',
      sw: 320,
      sh: 450,
      margin: 30,
      marks: false,
      cols: 2,
      rows: 6,
      gx: 4,
      gy: 4,
      bleed: 2,
      etiketIsi: true,
      pattern: 'repeat',
      eyeMarks: graphtec,
      isBarkodu: { isNo: '2026-0007', x: 10, y: 5 },
      ...ek,
    });

  it('the conflict with the move along the bottom edge, the dialog row and the panel', () => {
    const c = graphtecIsi();
    const d = etiketDenetimi(c, buildSheetFaces(c), null, null);
    expect(d.cakismalar).toEqual([]);
    expect(d.barkod?.cakismalar.map((k) => [k.ad, k.tur])).toEqual([['Graphtec ARMS 3', 'isaret']]);
    expect(d.barkod?.yeniYer).toEqual({ x: 25, y: 5 });
    // The assembly's note says it at export; the start notes do not repeat it.
    expect(etiketUyarilari(d)).toEqual([]);
    expect(etiketSatirlari(d)).toEqual({
      barkod: 'İş barkodu kesim makinesinin işaretinin üstüne geliyor (1 işaret). Kesim makinesi işareti bulamayabilir ya da yanlış okur; barkod çizgileri işaretin üstüne basılır.',
    });
    const html = paneller(d, c);
    expect(html).toContain('<div class="is-barkodu-cakismasi uyari" role="alert"><strong>İş barkodu kesim makinesinin işaretinin üstüne geliyor (1 işaret).</strong>');
    expect(html).toContain('<p>İşaretin üstünde: Graphtec ARMS 3.</p>');
    expect(html).toContain('<span>Barkodu soldan 25 mm, alttan 5 mm koy</span>');
    expect(html).toContain('Graphtec makinesinin ayarı değişir; bu makineye giden bütün işlerde geçerli.');
  });

  it.each<[string, Partial<DuzenAyarlari>]>([
    ['no job barcode', { isBarkodu: undefined }],
    ['the barcode clear of the marks', { isBarkodu: { isNo: '2026-0007', x: 25, y: 5 } }],
    ['not a label job', { etiketIsi: false }],
    ['no layout', { mode: 'none' }],
  ])('%s: nothing', (_, ek) => {
    const c = graphtecIsi(ek);
    expect(isBarkoduDenetimi(c, buildSheetFaces(c))).toBeNull();
  });

  it('a sticker job: the stickers make way for the barcode, so only the marks bound its place', () => {
    // The whole sheet is one cell in a sticker job's faces: it must not block the move.
    const c = graphtecIsi({ isTipi: 'sticker', etiketIsi: true });
    const d = etiketDenetimi(c, buildSheetFaces(graphtecIsi({ cols: 1, rows: 1, w: 320, h: 450, margin: 0 })), null, null);
    expect(d.barkod?.yeniYer).toEqual({ x: 25, y: 5 });
  });

  it('labels down to the bottom row and across it: no clear place short of the sheet edge, and the panel says so', () => {
    // Three columns of labels span x 19..301 with their bleed and reach 16 mm from the bottom
    // edge: the bottom row is blocked, below it lies the last 5 mm of paper, above them the top.
    const c = graphtecIsi({ margin: 15, cols: 3, rows: 8, gy: 2 });
    const d = etiketDenetimi(c, buildSheetFaces(c), null, null);
    expect(d.barkod?.cakismalar.length).toBe(1);
    expect(d.barkod?.yeniYer).toBeNull();
    const html = paneller(d, c);
    expect(html).toContain('<p>Otomatik çözüm bulunamadı: Ayarlar → Kesim makineleri’nden barkodun yerini değiştir ya da işaretlerin kenar uzaklığını değiştir.</p>');
    expect(html).not.toContain('Barkodu soldan');
  });

  it('the fix writes the new place into the machine of the job only', () => {
    const m = (id: string): KesimMakinesi => ({ id, ad: id, tur: 'graphtec', bicim: 'pdf', barkod: true, barkodX: 10, barkodY: 5 });
    expect(barkodYeriniDegistir([m('km-a'), m('km-b')], 'km-b', { x: 25, y: 5 }).map((k) => [k.id, k.barkodX, k.barkodY])).toEqual([
      ['km-a', 10, 5],
      ['km-b', 25, 5],
    ]);
  });
});
