import { describe, expect, it } from 'vitest';

import { STANDARD_PAPERS } from '../imposition/kagitEbatlari';
import { birimOrnegi, cokTabakaSecimi, eskiIsleriBul, firmaAltBilgisi, temizlikOnayMetni } from './ayarlarMantigi';

const GUN = 86_400_000;
const simdi = Date.UTC(2026, 11, 17);

describe('eskiIsleriBul', () => {
  const is = (id: string, gunOnce: number, ek: Record<string, unknown> = {}) => ({
    id,
    created: simdi - gunOnce * GUN,
    updated: simdi - gunOnce * GUN,
    ...ek,
  });
  const isler = [
    is('eski', 100),
    is('yeni', 10),
    is('sabit', 400, { pinned: true }),
    is('acik', 200),
    // An edit time older than the creation (a clock set back): the creation counts.
    is('geri-saat', 20, { updated: simdi - 300 * GUN }),
    is('sinirda', 90),
  ];
  it.each([
    [90, ['eski']],
    [30, ['eski', 'sinirda']],
    [365, []],
  ])('older than %d days (open "acik"; exactly 90 days is not older) → %j', (gun, beklenen) => {
    expect(eskiIsleriBul(isler, gun, ['acik'], simdi).map((j) => j.id)).toEqual(beklenen);
  });

  it('counts a job open in another window as open', () => {
    expect(eskiIsleriBul(isler, 60, new Set(['acik', 'eski']), simdi).map((j) => j.id)).toEqual(['sinirda']);
  });
});

describe('clean-up confirmation', () => {
  it('names ten jobs and counts the rest', () => {
    const adlar = Array.from({ length: 11 }, (_, i) => `İş ${i + 1}`);
    expect(temizlikOnayMetni(adlar, 90)).toBe(
      'Son düzenlemesi 90 günden eski, sabitlenmemiş işler: İş 1, İş 2, İş 3, İş 4, İş 5, İş 6, İş 7, İş 8, İş 9, İş 10 ve 1 iş daha. ' +
        "Bu işlem geri alınamaz; işlerin PDF'i ve ayarları bu bilgisayardan silinir. Emin değilsen önce yedek al.",
    );
    expect(temizlikOnayMetni(['A'], 30)).toMatch(/^Son düzenlemesi 30 günden eski, sabitlenmemiş işler: A\. /);
  });
});

describe('layout defaults and samples', () => {
  it.each([
    [320, 450, 'SRA3'],
    [450, 320, 'SRA3 yatay'],
    [321, 450, null],
  ])('a several-up sheet of %d × %d selects %s', (w, h, ad) => {
    const i = cokTabakaSecimi(STANDARD_PAPERS, w, h);
    expect(i < 0 ? null : STANDARD_PAPERS[i].name).toBe(ad);
  });

  it.each([
    ['mm', 'Örnek: SRA3 tabaka 320 × 450 mm.'],
    ['cm', 'Örnek: SRA3 tabaka 32 × 45 cm.'],
  ] as const)('unit %s: %s', (birim, metin) => expect(birimOrnegi(birim)).toBe(metin));

  it.each([
    ['Örnek Matbaa', '{IsNo} · {Tarih}', { tur: 'ekle' }],
    ['Örnek Matbaa', '{Firma} · {IsNo}', { tur: 'metin', metin: 'Firma adı künye kalıbında. Künyeyi Ayarlar’dan ya da işin içinden açabilirsin.' }],
    ['  ', '{IsNo}', { tur: 'metin', metin: 'Künyede kullanmak için Ayarlar → Künye kalıbına {Firma} {Telefon} {Web} yaz.' }],
  ])('company %j with slug %j', (firma, kalip, beklenen) => expect(firmaAltBilgisi(firma, kalip)).toEqual(beklenen));
});
