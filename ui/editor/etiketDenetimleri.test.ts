// The label checks the preview feeds: printed mark sets against the program's marks, conflicts of
// the first face, and the warnings the export dialog and notes repeat.

import { describe, expect, it } from 'vitest';

import type { HazirIsaretTaramasi, HazirTakim } from '../cutting/hazirIsaretler';
import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { duzen } from '../imposition/tabakaSinama';
import { tekSayfaPdfUri } from '../imposition/tekSayfaPdf';
import { etiketDenetimi, etiketSatirlari, etiketUyarilari, hazirIsaretMetni, programIsaretSayisi, type OnizlemeYerlesimi } from './etiketDenetimleri';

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
