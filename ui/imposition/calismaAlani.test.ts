import { describe, expect, it, vi } from 'vitest';
import {
  okTusuGenisligi,
  onizlemeAyrintisi,
  PANEL_GENISLIK_ANAHTARI,
  panelGenisligiSinirla,
  panelGenislikleriniOku,
  panelGenislikleriniYaz,
  SAYFA_SUTUN_ANAHTARI,
  sayfaSutunuOku,
  sayfaSutunuYaz,
  seciliSablonMetni,
  sourceMediaSize,
  suruklenenGenislik,
  sutunDegistir,
  yakinlikSinirla,
} from './calismaAlani';
import { BellekDeposu } from './depolama';

describe('panel widths', () => {
  it('reads only positive numbers', () => {
    expect(panelGenislikleriniOku(new BellekDeposu({ [PANEL_GENISLIK_ANAHTARI]: '{"sol": 0, "sag": "300"}' }))).toEqual({});
    expect(panelGenislikleriniOku(new BellekDeposu({ [PANEL_GENISLIK_ANAHTARI]: '{"sol": 140}' }))).toEqual({ sol: 140 });
    expect(panelGenislikleriniOku(new BellekDeposu({ [PANEL_GENISLIK_ANAHTARI]: 'bozuk' }))).toEqual({});
  });

  it('clamps drags and keys, and removes the key when both widths are gone', () => {
    expect(suruklenenGenislik('sol', 300, 200, 1440)).toBe(360);
    expect(suruklenenGenislik('sag', 300, -400, 1000)).toBe(450);
    expect(panelGenisligiSinirla('sag', 100, 400)).toBe(250);
    expect(okTusuGenisligi('sol', 200, 'ArrowRight', 1440)).toBe(220);
    expect(okTusuGenisligi('sag', 300, 'ArrowRight', 1440)).toBe(280);
    const depo = new BellekDeposu({ [PANEL_GENISLIK_ANAHTARI]: '{"sol":140}' });
    const yay = vi.fn();
    panelGenislikleriniYaz({}, depo, yay);
    expect(depo.kayitlar.has(PANEL_GENISLIK_ANAHTARI)).toBe(false);
    expect(yay).toHaveBeenCalledWith('velmarquin-panel-genislik');
  });
});

describe('page-list columns', () => {
  it('reads 2 columns only for sutun 2', () => {
    expect(sayfaSutunuOku(new BellekDeposu({ [SAYFA_SUTUN_ANAHTARI]: '{"sutun":3}' }))).toEqual({ sutun: 1 });
    expect(sayfaSutunuOku(new BellekDeposu({ [SAYFA_SUTUN_ANAHTARI]: '{"sutun":2,"oncekiSol":200}' }))).toEqual({ sutun: 2, oncekiSol: 200 });
    const depo = new BellekDeposu({ [SAYFA_SUTUN_ANAHTARI]: '{"sutun":2}' });
    sayfaSutunuYaz({ sutun: 1 }, depo);
    expect(depo.kayitlar.size).toBe(0);
  });

  it('widens to 250 px for two columns and restores the earlier width only while still 250', () => {
    const iki = sutunDegistir({ sutun: 1 }, { sol: 200 }, 200);
    expect(iki).toEqual({ ayar: { sutun: 2, oncekiSol: 200 }, genislikler: { sol: 250 } });
    expect(sutunDegistir(iki.ayar, iki.genislikler, 250).genislikler).toEqual({ sol: 200 });
    expect(sutunDegistir(iki.ayar, { sol: 280 }, 280).genislikler).toEqual({ sol: 280 });
    const bosken = sutunDegistir({ sutun: 1 }, {}, 132);
    expect(sutunDegistir(bosken.ayar, bosken.genislikler, 250).genislikler).toEqual({});
  });
});

describe('stage and sources', () => {
  it('clamps the zoom and sizes the preview detail', () => {
    expect([yakinlikSinirla(10), yakinlikSinirla(90.4), yakinlikSinirla(999)]).toEqual([20, 90, 350]);
    expect(onizlemeAyrintisi(330, 480, 90, 1)).toBe(1400);
    expect(onizlemeAyrintisi(700, 1000, 200, 2)).toBe(7700);
  });

  it('sizes a new job by the first page\'s media box, else its measured size', () => {
    expect(sourceMediaSize({ boxesMm: { media: { width: 96, height: 56 } }, firstPageMm: { width: 90, height: 50 } })).toEqual({ width: 96, height: 56 });
    expect(sourceMediaSize({ firstPageMm: { width: 90, height: 50 } })).toEqual({ width: 90, height: 50 });
  });

  it('writes the applied template with its state', () => {
    expect(seciliSablonMetni({ ad: 'Kartvizit', durum: 'degisti' })).toBe('Kartvizit · değiştirildi');
    expect(seciliSablonMetni({ ad: 'K', durum: 'ayni' })).toBe('K');
  });
});
