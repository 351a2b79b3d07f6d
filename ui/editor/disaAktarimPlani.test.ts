import { describe, expect, test } from 'vitest';

import type { DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces } from '../imposition/tabaka';
import { duzen } from '../imposition/tabakaSinama';
import {
  baslangicBolmesi,
  birincilDugmeMetni,
  bolumDosyaAdi,
  disaAktarimBolumleri,
  duzenDosyaAdi,
  isTabanAdi,
  profilSecenekleri,
  provaDosyaAdi,
  provaSayisiniSinirla,
  rgbOzeti,
  tabakaSayisi,
  tasmaDuzeltmeYeri,
} from './disaAktarimPlani';

/** Ten pages two-up on a sheet: five sheets of one face each. */
function besTabaka(yama: Partial<DuzenAyarlari> = {}): DuzenAyarlari {
  return duzen(10, 85, 55, { mode: 'multi', pattern: 'unique', cols: 2, rows: 1, sw: 320, sh: 450, margin: 10, ...yama });
}

describe('disaAktarimBolumleri', () => {
  const c = besTabaka();
  const yuzler = buildSheetFaces(c);

  test.each<[string, number, number[][] | null]>([
    ['every 2 of 5 sheets', 2, [[0, 1], [2, 3], [4]]],
    ['every sheet', 1, [[0], [1], [2], [3], [4]]],
    ['every 4', 4, [[0, 1, 2, 3], [4]]],
    ['at the sheet count', 5, null],
    ['above the sheet count', 9, null],
    ['0 never splits', 0, null],
    ['negative', -2, null],
    ['not a number', Number.NaN, null],
    ['a fraction rounds down', 2.7, [[0, 1], [2, 3], [4]]],
  ])('%s → %j', (_ad, her, gruplar) => {
    const b = disaAktarimBolumleri(c, yuzler, her);
    expect(b?.groups ?? null).toEqual(gruplar);
    if (b) expect([b.label, b.slug]).toEqual(['Bölüm', 'bolum']);
  });

  test('front and back of a sheet stay in one part', () => {
    // Six pages two-up, both sides: sheet 0 front and back, sheet 1 front and back.
    const cift = duzen(6, 85, 55, { mode: 'multi', pattern: 'unique', duplex: true, cols: 2, rows: 1, sw: 320, sh: 450, margin: 10 });
    const y = buildSheetFaces(cift);
    expect(y.map((f) => [f.sheet, f.back])).toEqual([[0, false], [0, true], [1, false], [1, true]]);
    expect(disaAktarimBolumleri(cift, y, 1)?.groups).toEqual([[0, 1], [2, 3]]);
    expect(disaAktarimBolumleri(cift, y, 2)).toBeNull();
  });

  test('signature groups win when the job asks for one file per signature', () => {
    const k = duzen(16, 148, 210, { mode: 'booklet', sw: 640, sh: 450, signature: 8 });
    const y = buildSheetFaces(k);
    expect(disaAktarimBolumleri({ ...k, splitSignatures: true }, y, 0)).toEqual({
      groups: [[0, 1, 2, 3], [4, 5, 6, 7]],
      label: 'Forma',
      slug: 'forma',
    });
    // Without the switch, sheets: 4 sheets every 3.
    expect(disaAktarimBolumleri(k, y, 3)).toMatchObject({ groups: [[0, 1, 2, 3, 4, 5], [6, 7]], label: 'Bölüm' });
    // One signature only: by sheets.
    const tek = { ...k, signature: 16, splitSignatures: true } as DuzenAyarlari;
    expect(disaAktarimBolumleri(tek, buildSheetFaces(tek), 0)).toBeNull();
  });

  test('the sheet count counts distinct sheet numbers', () => {
    expect(tabakaSayisi([{ sheet: 0 }, { sheet: 0 }, { sheet: 1 }, { sheet: 3 }])).toBe(3);
    expect(tabakaSayisi(yuzler)).toBe(5);
  });
});

describe('file names', () => {
  test.each([
    ['Kartvizit.PDF', 'Kartvizit'],
    ['Kartvizit.pdf', 'Kartvizit'],
    ['Kartvizit.Pdf.pdf', 'Kartvizit.Pdf'],
    ['Broşür son', 'Broşür son'],
    ['a.pdf.txt', 'a.pdf.txt'],
  ])('%s has the base %s', (ad, taban) => {
    expect(isTabanAdi(ad)).toBe(taban);
  });

  test('a job named Kartvizit.PDF', () => {
    const t = isTabanAdi('Kartvizit.PDF');
    expect([duzenDosyaAdi(t), provaDosyaAdi(t), bolumDosyaAdi(t, 'bolum', 1)]).toEqual([
      'Kartvizit_duzen.pdf',
      'Kartvizit_prova.pdf',
      'Kartvizit_bolum-1.pdf',
    ]);
  });
});

describe("the primary button's labels", () => {
  test.each<[number, number, number | null, string]>([
    [0, 5, null, 'Aktar'],
    [0, 5, 3, '3 dosya olarak aktar'],
    [2, 5, 3, 'Prova aktar (2 tabaka)'],
    [9, 5, null, 'Prova aktar (5 tabaka)'],
    [1, 1200, null, 'Prova aktar (1 tabaka)'],
    [0, 20_000, 10_000, '10.000 dosya olarak aktar'],
  ])('proof %i of %i sheets, %s parts → %s', (prova, tabaka, bolum, metin) => {
    expect(birincilDugmeMetni(prova, tabaka, bolum)).toBe(metin);
  });
});

describe('dialog values', () => {
  test.each<[unknown, number]>([
    [undefined, 0],
    [3, 3],
    [2.9, 2],
    [-4, 0],
    ['5', 0],
    [Number.POSITIVE_INFINITY, 0],
  ])('initial split from %j is %i', (v, n) => expect(baslangicBolmesi(v)).toBe(n));

  test.each<[number | null, number, number]>([
    [null, 5, 1],
    [0, 5, 1],
    [2.4, 5, 2],
    [2.5, 5, 3],
    [12, 5, 5],
    [Number.NaN, 5, 1],
  ])('proof count %s of %i sheets → %i', (v, tabaka, n) => expect(provaSayisiniSinirla(v, tabaka)).toBe(n));

  test.each([
    ['back', 'arka yüz kaydırmasını'],
    ['offset', 'tabakadaki konumu'],
    ['artwork', 'ölçüleri ya da montajı'],
  ] as const)('overflow %s asks to fix %s', (kind, metin) => expect(tasmaDuzeltmeYeri(kind)).toBe(metin));

  test.each([
    [{ gorsel: 2, renkKomutu: 0, sayfalar: [1, 3], cihaz: 2, okunamayan: 0 }, '2 görsel · sayfa 1, 3'],
    [{ gorsel: 0, renkKomutu: 5, sayfalar: [2], cihaz: 0, okunamayan: 0 }, '5 renkli yazı / çizim · sayfa 2'],
    [{ gorsel: 1, renkKomutu: 1, sayfalar: [1, 2, 3, 4, 5, 6, 7], cihaz: 2, okunamayan: 0 }, '1 görsel, 1 renkli yazı / çizim · sayfa 1, 2, 3, 4, 5, 6…'],
    [{ gorsel: 0, renkKomutu: 0, sayfalar: [], cihaz: 0, okunamayan: 1 }, null],
    [null, null],
  ])('RGB row %#', (r, metin) => expect(rgbOzeti(r)).toBe(metin));

  test('profile options: none, each profile, a named one missing here', () => {
    const p = [{ id: 'Gazete|10', ad: 'Gazete' }];
    expect(profilSecenekleri(p, undefined)).toEqual([
      { deger: '', ad: 'Yok' },
      { deger: 'Gazete|10', ad: 'Gazete' },
    ]);
    expect(profilSecenekleri(p, 'Kuşe|99').at(-1)).toEqual({ deger: 'Kuşe|99', ad: 'Kuşe (bu bilgisayarda yok)' });
    expect(profilSecenekleri(p, 'Gazete|10')).toHaveLength(2);
  });
});
