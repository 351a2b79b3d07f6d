import { describe, expect, it } from 'vitest';

import { defaultLayoutConfig, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import { buildSheetFaces, vdpCardConfig } from '../imposition/miktar';
import { varsayilanVdpAyari } from './vdpAyari';
import { kartGezinmesi } from './VdpSayfaGorunumu';

const vdp = { ...varsayilanVdpAyari(), enabled: true, copies: 5 };
const is = (sayfa: number, ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({ ...defaultLayoutConfig(sayfa, 85, 55), vdp, ...ek });

describe('what the card view steps through', () => {
  it('a one-page job: the records, each on a face of its own', () => {
    const c = is(1);
    const g = kartGezinmesi(c);
    expect(g).toEqual({ tur: 'kayit', config: c });
    expect(buildSheetFaces(vdpCardConfig(c, vdp, 0, c.slug)).map((y) => y.cells[0].copy)).toEqual([0, 1, 2, 3, 4]);
  });

  it('a job of several pages: its pages', () => {
    expect(kartGezinmesi(is(3))).toEqual({ tur: 'sayfa', sayfaSayisi: 3 });
  });

  it('a front-and-back card: the records, each shown by its front', () => {
    const c = is(2, { mode: 'multi', duplex: true, order: [1, 2] });
    const g = kartGezinmesi(c);
    if (g.tur !== 'kayit') throw new Error('expected records');
    expect(g.config.order).toEqual([1]);
    const yuzler = buildSheetFaces(vdpCardConfig(g.config, vdp, 0, c.slug));
    expect(yuzler.map((y) => [y.cells[0].page, y.cells[0].copy])).toEqual([0, 1, 2, 3, 4].map((k) => [1, k]));
  });
});
