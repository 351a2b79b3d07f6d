import { describe, expect, it } from 'vitest';
import type { DuzenAyarlari, EyeMark } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/miktar';
import { duzen, geometriler } from '../imposition/tabakaSinama';
import {
  cakismaIletisi,
  cakismaUyarisi,
  eyeMarkCakismalari,
  eyeMarkCozumleri,
  isaretAdlariniGrupla,
  type IsaretCakismasiKaydi,
} from './eyeMarkCakismalari';
import { tekSayfaPdfUri } from '../imposition/tekSayfaPdf';
import { makineIsaretiOnAyari, makineIsaretleri, mmMetni } from './makineIsareti';

/** One 100 × 60 mm label centred on a 120 × 80 mm sheet: trim 10..110 × 10..70, crop lines outside it. */
function tekEtiket(ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(1, 100, 60, { mode: 'multi', sw: 120, sh: 80, margin: 5, marks: true, cols: 1, rows: 1, gx: 0, gy: 0, bleed: 0, ...ek });
}
const PDF = tekSayfaPdfUri(5.67, 5.67, '0 0 0 1 k 0 0 5.67 5.67 re f');
const isaret = (x: number, y: number, ek: Partial<EyeMark> = {}): EyeMark => ({ name: 'İşaret 1', pdf: PDF, x, y, width: 2, height: 2, ...ek });
const turler = (c: DuzenAyarlari, m: EyeMark[]) => eyeMarkCakismalari(buildSheetFaces(c)[0], c, m).map((k) => k.tur);

describe('conflicts on a face', () => {
  it.each([
    ['overlapping a label by 0.005 mm', isaret(8.005, 30), []],
    ['overlapping a label by 0.02 mm', isaret(8.02, 30), ['etiket']],
    ['clear area 0 next to a label', isaret(5, 30, { bosluk: 0 }), []],
    ['a label inside the clear area', isaret(5, 30, { bosluk: 3.5 }), ['bosluk']],
    ['a crop line across the mark', isaret(6.5, 9), ['kros']],
    ['a crop line ending 0.005 mm inside the box', isaret(4.005, 9), []],
    ['a print-only mark', isaret(50, 30, { yalnizBaski: true }), []],
    ['a back-only mark on a front', isaret(50, 30, { faces: 'back' }), []],
    ['a mark over the label', isaret(50, 30, { name: '' }), ['etiket']],
  ])('%s', (_, m, beklenen) => {
    expect(turler(tekEtiket(), [m])).toEqual(beklenen);
  });

  it('names a nameless mark and reports its box and clear area', () => {
    const c = tekEtiket();
    expect(eyeMarkCakismalari(buildSheetFaces(c)[0], c, [isaret(50, 30, { name: undefined, bosluk: -2 })])).toEqual([
      { ad: 'Eye mark', tur: 'etiket', kutu: { x: 50, y: 30, w: 2, h: 2 }, bosluk: 0 },
    ]);
  });

  it('a face without placed cells has none', () => {
    const c = tekEtiket();
    const yuz = { ...buildSheetFaces(c)[0] };
    yuz.cells = yuz.cells.map((g) => ({ ...g, page: null }));
    expect(eyeMarkCakismalari(yuz, c, [isaret(50, 30)])).toEqual([]);
  });
});

describe('messages', () => {
  const k = (ad: string, tur: IsaretCakismasiKaydi['tur'], bosluk = 9): IsaretCakismasiKaydi => ({ ad, tur, kutu: { x: 0, y: 0, w: 3, h: 3 }, bosluk });

  it('groups eleven names by their base', () => {
    const adlar = Array.from({ length: 11 }, (_, i) => `Summa OPOS ${i + 1}`);
    expect(isaretAdlariniGrupla([...adlar, 'Logo', 'Duplo DC 1'])).toBe('Summa OPOS 1, 2, 3, 4, 5, 6 ve 5 işaret daha; Logo; Duplo DC 1');
  });

  it('words every kind, the largest clear area and the closing line', () => {
    const c = [k('Summa OPOS 1', 'etiket'), k('Summa OPOS 2', 'bosluk', 4), k('Summa OPOS 3', 'bosluk', 9), k('Logo', 'kros')];
    expect(cakismaIletisi(c, mmMetni)).toEqual({
      baslik: 'Eye mark etiketin üstüne düşüyor (4 işaret).',
      satirlar: [
        'Etiketin üstünde: Summa OPOS 1.',
        'Çevresindeki 9 mm boş alanda etiket var: Summa OPOS 2, 3.',
        'Çevresindeki boş alanda kros çizgisi var: Logo.',
        'Kesim makinesi işareti okuyamaz ya da yanlış okur; işaret de etiketin üstüne basılır.',
      ],
    });
    expect(cakismaUyarisi([k('Logo', 'kros')], mmMetni)).toBe(
      "Eye mark'ın çevresi boş değil (1 işaret). Çevresindeki boş alanda kros çizgisi var: Logo. Kesim makinesi işareti yanlış okuyabilir. Önizlemedeki \"Tek tıkla düzelt\" ile kenar payını büyüt.",
    );
  });
});

describe('one-click fixes', () => {
  it('a wider margin pulls the labels inside the marks, and the fix really clears them', () => {
    const tabaka = { w: 320, h: 450 };
    const marks = makineIsaretleri(makineIsaretiOnAyari('summa'), tabaka);
    const c = duzen(1, 100, 60, { mode: 'multi', sw: 320, sh: 450, margin: 5, marks: false, cols: 3, rows: 7, gx: 2, gy: 2, bleed: 0, eyeMarks: marks });
    expect(turler(c, marks).length).toBeGreaterThan(0);
    const cozumler = eyeMarkCozumleri(c);
    expect(cozumler).toHaveLength(1);
    const [f] = cozumler;
    expect(f.krosKapali).toBe(false);
    expect(f.kenar).toBeGreaterThan(5);
    const duzeltilmis = { ...c, ...f.patch };
    expect(turler(duzeltilmis, marks)).toEqual([]);
    expect(f.etiket).toBe(duzeltilmis.rows * duzeltilmis.cols);
    expect(f.etiket).toBeLessThan(21);
  });

  it('when only switching crop marks off helps, that is the one fix', () => {
    const m = [isaret(6.5, 9)];
    const c = tekEtiket({ eyeMarks: m });
    expect(eyeMarkCozumleri(c)).toEqual([{ patch: { margin: 5, marks: false }, kenar: 5, etiket: 1, krosKapali: true }]);
  });

  it.each([
    ['a single-page layout', { mode: 'single' as const }],
    ['mixed page sizes', { pageGeometries: geometriler([100, 60], [90, 50]) }],
    ['print-only marks', { eyeMarks: [isaret(50, 30, { yalnizBaski: true })] }],
    ['no marks', { eyeMarks: [] }],
  ])('none for %s', (_, ek) => {
    const c = duzen(2, 100, 60, { mode: 'multi', sw: 120, sh: 80, margin: 5, cols: 1, rows: 1, eyeMarks: [isaret(50, 30)], ...ek });
    expect(eyeMarkCozumleri(c)).toEqual([]);
  });
});
