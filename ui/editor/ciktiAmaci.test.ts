import { describe, expect, test, vi } from 'vitest';

import type { RgbTaramasi } from '../export/rgbTarama';
import { PROFIL_YOK_DUZ, YERLESIK_PROFIL_OKUNAMADI, ciktiAmaciSecenekleri, profilYokPdfxNotu, rgbPdfxNotu } from './ciktiAmaci';

const SECILI = { ad: 'Gazete Profili', bytes: new Uint8Array([1]) };
const YERLESIK = { ad: 'FOGRA39L (Argyll colprof)', bytes: new Uint8Array([2]) };
const rgb = (cihaz: number): RgbTaramasi => ({ gorsel: cihaz, renkKomutu: 0, sayfalar: cihaz ? [1] : [], cihaz, okunamayan: 0 });

type Satir = [
  string,
  {
    pdfx4: boolean;
    secim?: 'var' | 'yok' | 'hata';
    yerlesik?: boolean;
    rgb?: RgbTaramasi | null;
  },
  { amac: typeof SECILI | null; pdfx: boolean; notlar: string[] },
];

describe('ciktiAmaciSecenekleri', () => {
  test.each<Satir>([
    ['PDF/X-4 with the built-in profile', { pdfx4: true }, { amac: YERLESIK, pdfx: true, notlar: [] }],
    ['PDF/X-4 with a chosen profile', { pdfx4: true, secim: 'var' }, { amac: SECILI, pdfx: true, notlar: [] }],
    ['plain PDF with a chosen profile keeps the intent', { pdfx4: false, secim: 'var' }, { amac: SECILI, pdfx: false, notlar: [] }],
    ['plain PDF without a profile has no intent', { pdfx4: false }, { amac: null, pdfx: false, notlar: [] }],
    [
      'chosen profile missing, PDF/X-4 on: the built-in one by its own name',
      { pdfx4: true, secim: 'yok' },
      { amac: YERLESIK, pdfx: true, notlar: [profilYokPdfxNotu('FOGRA39L (Argyll colprof)')] },
    ],
    ['a failing read counts as missing', { pdfx4: true, secim: 'hata' }, { amac: YERLESIK, pdfx: true, notlar: [profilYokPdfxNotu(YERLESIK.ad)] }],
    ['chosen profile missing, plain PDF', { pdfx4: false, secim: 'yok' }, { amac: null, pdfx: false, notlar: [PROFIL_YOK_DUZ] }],
    ['built-in profile unreadable', { pdfx4: true, yerlesik: false }, { amac: null, pdfx: false, notlar: [YERLESIK_PROFIL_OKUNAMADI] }],
    [
      // Nothing claims that the program's profile went in when it could not be read.
      'both missing',
      { pdfx4: true, secim: 'yok', yerlesik: false },
      { amac: null, pdfx: false, notlar: [PROFIL_YOK_DUZ, YERLESIK_PROFIL_OKUNAMADI] },
    ],
    ['device RGB in a PDF/X-4 file', { pdfx4: true, rgb: rgb(3) }, { amac: YERLESIK, pdfx: true, notlar: [rgbPdfxNotu(3)] }],
    ['device RGB in a plain file says nothing', { pdfx4: false, secim: 'var', rgb: rgb(3) }, { amac: SECILI, pdfx: false, notlar: [] }],
    ['no RGB, or a failed measurement', { pdfx4: true, rgb: null }, { amac: YERLESIK, pdfx: true, notlar: [] }],
  ])('%s', async (_ad, g, beklenen) => {
    const notlar: string[] = [];
    const renkProfiliniAl = vi.fn(async () => {
      if (g.secim === 'hata') throw new Error('IndexedDB kapalı');
      return g.secim === 'var' ? SECILI : null;
    });
    const sonuc = await ciktiAmaciSecenekleri(notlar, 'Kartvizit', {
      pdfx4: g.pdfx4,
      ciktiProfili: g.secim ? 'Gazete Profili|1234' : undefined,
      renkProfiliniAl,
      yerlesikRenkProfili: async () => (g.yerlesik === false ? null : YERLESIK),
      rgb: Promise.resolve(g.rgb ?? null),
    });
    expect(sonuc.ciktiAmaci ?? null).toEqual(beklenen.amac);
    expect(sonuc.pdfx).toEqual(beklenen.pdfx ? { baslik: 'Kartvizit' } : undefined);
    expect(notlar).toEqual(beklenen.notlar);
    if (g.secim) expect(renkProfiliniAl).toHaveBeenCalledWith('Gazete Profili|1234');
  });

  test('waits for a measurement still running when the button is pressed', async () => {
    let bitir!: (r: RgbTaramasi) => void;
    const olcum = new Promise<RgbTaramasi>((coz) => (bitir = coz));
    const notlar: string[] = [];
    const soz = ciktiAmaciSecenekleri(notlar, 'İş', {
      pdfx4: true,
      renkProfiliniAl: async () => null,
      yerlesikRenkProfili: async () => YERLESIK,
      rgb: olcum,
    });
    await new Promise((r) => setTimeout(r, 5));
    bitir(rgb(2));
    await soz;
    expect(notlar).toEqual([rgbPdfxNotu(2)]);
  });
});
