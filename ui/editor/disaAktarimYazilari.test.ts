import { describe, expect, test } from 'vitest';

import type { YaziAdayi, YaziTaramasi } from '../fonts-vdp/yaziTipiGomme';
import type { SecilenYaziTipi } from '../preflight/secilenYaziTipleri';
import { disaAktarimYaziTaramasi, yaziTipiAdaylariniTopla, type DisaAktarimYaziHizmetleri } from './disaAktarimYazilari';

const aday = (dosya: string): YaziAdayi => ({ dosya, psAdi: 'X', aile: 'X', stil: '', tipoAile: '', tipoStil: '', fsType: 0, cizgi: 'glyf', koleksiyon: false });
const dosya = (id: string): SecilenYaziTipi => ({ aday: aday(id), bayt: new Uint8Array([id.length]) });

/** Page 1: Frutiger found on this computer; page 2: Univers from a chosen file; page 3: Optima missing. */
const TARAMA: YaziTaramasi = {
  bulunan: [
    { ad: 'Frutiger-Bold', dosya: 'k:Frutiger-Bold.ttf', sayfalar: [1], bilgisayar: true },
    { ad: 'Univers', dosya: 'secilen:000001:univers.ttf', sayfalar: [2], bilgisayar: false, secilen: true },
  ],
  bulunamayan: [{ ad: 'Optima', sebep: 'bu bilgisayarda yok', secilebilir: true, sayfalar: [3] }],
  okunamayan: 0,
  yedekli: [],
};

function hizmetler(tarama: YaziTaramasi | null | Error) {
  const cagrilar: { ek: string[]; bulunan?: string[] }[] = [];
  const secilen = [dosya('secilen:000001:univers.ttf'), dosya('secilen:000002:kullanilmayan.ttf')];
  const h: DisaAktarimYaziHizmetleri = {
    secilenYaziTipleri: (id) => (id === 'is-1' ? secilen : []),
    kaynakYaziTipiTaramasi: async (_b, ek) => {
      cagrilar.push({ ek: ek.map((e) => e.aday.dosya) });
      if (tarama instanceof Error) throw tarama;
      return tarama;
    },
    yaziTipiAdayDosyalari: async (bulunan) => {
      cagrilar.at(-1)!.bulunan = bulunan.map((b) => b.ad);
      return bulunan.filter((b) => b.bilgisayar).map((b) => dosya(b.dosya));
    },
  };
  return { h, cagrilar };
}

describe('font files of an export', () => {
  test('this computer’s files of the fonts on the job’s pages, then the chosen files the scan used', async () => {
    const { h, cagrilar } = hizmetler(TARAMA);
    const l = await yaziTipiAdaylariniTopla('is-1', new Uint8Array(), [1, 2, 3], [], h);
    expect(l?.map((d) => d.aday.dosya)).toEqual(['k:Frutiger-Bold.ttf', 'secilen:000001:univers.ttf']);
    expect(cagrilar).toEqual([{ ek: ['secilen:000001:univers.ttf', 'secilen:000002:kullanilmayan.ttf'], bulunan: ['Frutiger-Bold', 'Univers'] }]);
  });

  test('narrowed to the page list: a font only on a page the layout does not use brings no file', async () => {
    const { h } = hizmetler(TARAMA);
    const l = await yaziTipiAdaylariniTopla('is-1', new Uint8Array(), [2, null, 2], [], h);
    expect(l?.map((d) => d.aday.dosya)).toEqual(['secilen:000001:univers.ttf']);
    expect(await disaAktarimYaziTaramasi('is-1', new Uint8Array(), [3, null, 1], h)).toEqual({
      bulunan: [{ ...TARAMA.bulunan[0], sayfalar: [3] }],
      bulunamayan: [{ ...TARAMA.bulunamayan[0], sayfalar: [1] }],
      okunamayan: 0,
      yedekli: [],
    });
  });

  test.each([
    ['no scan', null],
    ['a failed scan', new Error('PDF okunamadı.')],
  ])('%s gives nothing', async (_ad, tarama) => {
    const { h } = hizmetler(tarama);
    expect(await yaziTipiAdaylariniTopla('is-1', new Uint8Array(), [1], [], h)).toBeUndefined();
    expect(await disaAktarimYaziTaramasi('is-1', new Uint8Array(), [1], h)).toBeNull();
  });
});
