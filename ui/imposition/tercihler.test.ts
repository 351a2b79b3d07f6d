import { describe, expect, it } from 'vitest';
import { BellekDeposu } from './depolama';
import { defaultLayoutConfig } from './duzenAyarlari';
import { VARSAYILAN_KUNYE_KALIBI } from './kunye';
import {
  duzenTercihleriniSifirla,
  firmaProfilleriAyniMi,
  firmaProfiliniDuzelt,
  PREFERENCES_CHANGED_EVENT,
  tercihDeposu,
  TERCIHLER_ANAHTARI,
  tercihleriDuzelt,
  VARSAYILAN_TERCIHLER,
  yeniDuzenVarsayilanlari,
} from './tercihler';

function ortam(baslangic: Record<string, string> = {}) {
  const depo = new BellekDeposu(baslangic);
  const olaylar: string[] = [];
  const tercihler = tercihDeposu(depo, (ad) => olaylar.push(ad));
  return { depo, olaylar, tercihler };
}

describe('defaults', () => {
  it('holds every key in the normaliser’s order', () => {
    expect(Object.keys(VARSAYILAN_TERCIHLER)).toEqual([
      'cokTabaka', 'isaretAcik', 'isaretBoy', 'isaretUzaklik', 'bicakBoslugu', 'kenarPayi', 'kunyeAcik',
      'kunyeKalibi', 'surumDuyurusu', 'profil', 'birim', 'hataRaporu', 'arayuzBoyutu', 'kesimMakineleri',
      'boyutKucult', 'pdfx4', 'saydamUyum', 'karisimCmyk', 'yaziTipiGom',
    ]);
    expect(VARSAYILAN_TERCIHLER).toMatchObject({
      cokTabaka: { w: 320, h: 450 },
      isaretAcik: true,
      isaretBoy: 3,
      isaretUzaklik: 1,
      bicakBoslugu: 0,
      kenarPayi: 0,
      kunyeAcik: false,
      kunyeKalibi: VARSAYILAN_KUNYE_KALIBI,
      surumDuyurusu: true,
      profil: { firma: '', telefon: '', adres: '', web: '', eposta: '' },
      birim: 'mm',
      hataRaporu: 'sorulmadi',
      arayuzBoyutu: 100,
      kesimMakineleri: [],
      boyutKucult: true,
      pdfx4: true,
      saydamUyum: true,
      karisimCmyk: false,
      yaziTipiGom: true,
    });
    expect(Object.isFrozen(VARSAYILAN_TERCIHLER.cokTabaka)).toBe(true);
  });
});

describe('tercihleriDuzelt', () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['isaretBoy 25', { isaretBoy: 25 }, { isaretBoy: 20 }],
    ['isaretBoy "25"', { isaretBoy: '25' }, { isaretBoy: 20 }],
    ['isaretBoy ""', { isaretBoy: '' }, { isaretBoy: 0.1 }],
    ['isaretBoy true', { isaretBoy: true }, { isaretBoy: 3 }],
    ['isaretBoy "2,5"', { isaretBoy: '2,5' }, { isaretBoy: 2.5 }],
    ['isaretBoy "1,000,5"', { isaretBoy: '1,000,5' }, { isaretBoy: 3 }],
    ['isaretBoy 2.345', { isaretBoy: 2.345 }, { isaretBoy: 2.35 }],
    ['isaretBoy NaN', { isaretBoy: Number.NaN }, { isaretBoy: 3 }],
    ['isaretUzaklik -4', { isaretUzaklik: -4 }, { isaretUzaklik: 0 }],
    ['bicakBoslugu 150', { bicakBoslugu: 150 }, { bicakBoslugu: 100 }],
    ['kenarPayi " 12,5 "', { kenarPayi: ' 12,5 ' }, { kenarPayi: 12.5 }],
    ['cokTabaka {w: "600,4"}', { cokTabaka: { w: '600,4' } }, { cokTabaka: { w: 600.4, h: 450 } }],
    ['cokTabaka {w: 10, h: 5000}', { cokTabaka: { w: 10, h: 5000 } }, { cokTabaka: { w: 50, h: 2000 } }],
    ['cokTabaka "A4"', { cokTabaka: 'A4' }, { cokTabaka: { w: 320, h: 450 } }],
    ['arayuzBoyutu "115"', { arayuzBoyutu: '115' }, { arayuzBoyutu: 115 }],
    ['arayuzBoyutu 120', { arayuzBoyutu: 120 }, { arayuzBoyutu: 100 }],
    ['birim "MM"', { birim: 'MM' }, { birim: 'mm' }],
    ['birim "in"', { birim: 'in' }, { birim: 'in' }],
    ['hataRaporu "sorulmadi"', { hataRaporu: 'sorulmadi' }, { hataRaporu: 'sorulmadi' }],
    ['hataRaporu "hayir"', { hataRaporu: 'hayir' }, { hataRaporu: 'hayir' }],
    ['hataRaporu true', { hataRaporu: true }, { hataRaporu: 'sorulmadi' }],
    ['isaretAcik "false"', { isaretAcik: 'false' }, { isaretAcik: true }],
    ['karisimCmyk true', { karisimCmyk: true }, { karisimCmyk: true }],
    ['kunyeKalibi of blanks', { kunyeKalibi: '   \t' }, { kunyeKalibi: VARSAYILAN_KUNYE_KALIBI }],
    ['kunyeKalibi with blanks kept', { kunyeKalibi: ' {Dosya} ' }, { kunyeKalibi: ' {Dosya} ' }],
    ['kunyeKalibi of 400 characters', { kunyeKalibi: 'x'.repeat(400) }, { kunyeKalibi: 'x'.repeat(300) }],
    ['kunyeKalibi 42', { kunyeKalibi: 42 }, { kunyeKalibi: VARSAYILAN_KUNYE_KALIBI }],
  ])('%s', (_ad, ham, beklenen) => {
    expect(tercihleriDuzelt(ham)).toMatchObject(beklenen);
  });

  it.each([null, undefined, 5, 'x', [], {}])('gives the defaults for %j', (ham) => {
    expect(tercihleriDuzelt(ham)).toEqual(VARSAYILAN_TERCIHLER);
  });

  it('keeps the rest of a record when one key is wrong, and drops unknown keys', () => {
    const t = tercihleriDuzelt({ birim: 'cm', isaretBoy: 'x', eski: 1 });
    expect(t.birim).toBe('cm');
    expect(t.isaretBoy).toBe(3);
    expect(t).not.toHaveProperty('eski');
  });

  it('cleans the cutting-machine profiles', () => {
    const t = tercihleriDuzelt({ kesimMakineleri: [{ id: 'km-1', tur: 'summa' }, { id: 'Bad' }] });
    expect(t.kesimMakineleri).toEqual([
      { id: 'km-1', ad: 'Summa', tur: 'summa', bicim: 'pdf', barkod: false, barkodX: 10, barkodY: 5 },
    ]);
  });
});

describe('company profile', () => {
  it('turns control and bidirectional characters into single blanks, trims and cuts', () => {
    expect(firmaProfiliniDuzelt({ firma: ' Ak\tBaskı\n\u202eMatbaa\u00a0 ' }).firma).toBe('Ak Baskı Matbaa');
    expect(firmaProfiliniDuzelt({ firma: 'a'.repeat(130) }).firma).toBe('a'.repeat(120));
    expect(firmaProfiliniDuzelt({ telefon: 5551234, web: null })).toEqual({ firma: '', telefon: '', adres: '', web: '', eposta: '' });
    expect(firmaProfiliniDuzelt('profil')).toEqual(VARSAYILAN_TERCIHLER.profil);
  });

  it('cuts after trimming, so a cut text may end with a blank', () => {
    const p = firmaProfiliniDuzelt({ telefon: '0'.repeat(39) + ' 12' });
    expect(p.telefon).toBe('0'.repeat(39) + ' ');
    expect(firmaProfiliniDuzelt(p).telefon).toBe('0'.repeat(39));
  });

  it.each([
    ['adres', 240],
    ['web', 120],
    ['eposta', 160],
    ['telefon', 40],
  ] as const)('cuts %s to %d characters', (alan, sinir) => {
    expect(firmaProfiliniDuzelt({ [alan]: 'y'.repeat(sinir + 5) })[alan]).toHaveLength(sinir);
  });

  it('compares the five fields', () => {
    const a = firmaProfiliniDuzelt({ firma: 'Ak' });
    expect(firmaProfilleriAyniMi(a, { ...a })).toBe(true);
    expect(firmaProfilleriAyniMi(a, { ...a, eposta: 'a@b' })).toBe(false);
  });
});

describe('reading and writing', () => {
  it('reads the defaults from empty storage, JSON null and text that is not JSON', () => {
    expect(ortam().tercihler.tercihleriOku()).toEqual(VARSAYILAN_TERCIHLER);
    expect(ortam({ [TERCIHLER_ANAHTARI]: 'null' }).tercihler.tercihleriOku()).toEqual(VARSAYILAN_TERCIHLER);
    expect(ortam({ [TERCIHLER_ANAHTARI]: '{bozuk' }).tercihler.tercihleriOku()).toEqual(VARSAYILAN_TERCIHLER);
    const { depo, tercihler } = ortam();
    depo.okumaHatasi = new Error('kapalı');
    expect(tercihler.tercihleriOku()).toEqual(VARSAYILAN_TERCIHLER);
  });

  it('answers a fresh record each time', () => {
    const { tercihler } = ortam();
    const a = tercihler.tercihleriOku();
    a.cokTabaka.w = 700;
    expect(tercihler.tercihleriOku().cokTabaka.w).toBe(320);
  });

  it('writes the normalised record, announces it and caches the unit', () => {
    const { depo, olaylar, tercihler } = ortam({ [TERCIHLER_ANAHTARI]: JSON.stringify({ birim: 'cm' }) });
    expect(tercihler.birimTercihi()).toBe('cm');
    depo.kayitlar.set(TERCIHLER_ANAHTARI, JSON.stringify({ birim: 'in' }));
    expect(tercihler.birimTercihi()).toBe('cm'); // read once for the page's life
    expect(tercihler.tercihleriYaz({ ...tercihler.tercihleriOku(), birim: 'mm', eski: true })).toBe(true);
    expect(olaylar).toEqual([PREFERENCES_CHANGED_EVENT]);
    expect(JSON.parse(depo.kayitlar.get(TERCIHLER_ANAHTARI)!)).toEqual({ ...VARSAYILAN_TERCIHLER, birim: 'mm' });
    expect(tercihler.birimTercihi()).toBe('mm');
  });

  it('answers false on a full storage, sends no event, keeps the stored record but caches the unit', () => {
    const { depo, olaylar, tercihler } = ortam({ [TERCIHLER_ANAHTARI]: '{"birim":"cm"}' });
    depo.yazmaHatasi = new Error('QuotaExceededError');
    expect(tercihler.tercihleriYaz({ birim: 'in' })).toBe(false);
    expect(olaylar).toEqual([]);
    expect(depo.kayitlar.get(TERCIHLER_ANAHTARI)).toBe('{"birim":"cm"}');
    expect(tercihler.birimTercihi()).toBe('in');
  });
});

describe('layout defaults', () => {
  const prefs = tercihleriDuzelt({
    isaretAcik: false,
    isaretBoy: 4,
    isaretUzaklik: 2,
    bicakBoslugu: 3,
    kenarPayi: 7,
    kunyeAcik: true,
    kunyeKalibi: '{Dosya}',
    birim: 'in',
    pdfx4: false,
    profil: { firma: 'Ak' },
    kesimMakineleri: [{ id: 'km-1', tur: 'mimaki' }],
  });

  it('resets only the layout defaults', () => {
    const s = duzenTercihleriniSifirla(prefs);
    expect(s).toEqual({
      ...VARSAYILAN_TERCIHLER,
      birim: 'in',
      pdfx4: false,
      profil: prefs.profil,
      kesimMakineleri: prefs.kesimMakineleri,
    });
  });

  it('gives nothing for mode none', () => {
    expect(yeniDuzenVarsayilanlari(prefs, defaultLayoutConfig(1, 90, 50), 'none')).toEqual({});
  });

  it('sets marks, margin and slug, and gaps only for several-up', () => {
    const config = defaultLayoutConfig(1, 90, 50);
    const tek = yeniDuzenVarsayilanlari(prefs, config, 'single');
    expect(tek).toMatchObject({ marks: false, markLength: 4, markOffset: 2, margin: 7 });
    expect(tek).not.toHaveProperty('gx');
    expect(tek.slug).toMatchObject({ enabled: true, template: '{Dosya}' });
    expect(yeniDuzenVarsayilanlari(prefs, config, 'multi')).toMatchObject({ gx: 3, gy: 3 });
  });

  it('keeps a slug template the user changed', () => {
    const config = { ...defaultLayoutConfig(1, 90, 50) };
    config.slug = { ...config.slug, template: '{Müşteri}', size: 10 };
    expect(yeniDuzenVarsayilanlari(prefs, config, 'booklet').slug).toMatchObject({
      enabled: true,
      template: '{Müşteri}',
      size: 10,
    });
  });
});
