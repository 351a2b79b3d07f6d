import { describe, expect, it } from 'vitest';
import { alaniNormallestir, varsayilanVdpAyari, vdpAyariniNormallestir } from './vdpAyari';
import { yeniAlan } from './vdpAlan';

describe('vdpAyariniNormallestir', () => {
  it('gives the defaults for a missing or broken value', () => {
    const v = { enabled: false, data: { columns: [], rows: [], numbering: null }, fields: [], copies: 1, order: 'sheet' };
    expect(varsayilanVdpAyari()).toEqual(v);
    for (const ham of [undefined, null, 7, 'x', []]) expect(vdpAyariniNormallestir(ham)).toEqual(v);
  });

  it('keeps the three kinds, replaces unknown symbologies and turns old kinds into barcodes', () => {
    const v = vdpAyariniNormallestir({
      enabled: true,
      copies: 13,
      fields: [
        { id: 'a', kind: 'text', name: 'Ad', template: '$Ad' },
        { id: 'b', kind: 'code', symbology: 'azteccode', template: '{Kod}' },
        { id: 'c', kind: 'code', symbology: 'maxicode', template: '{Kod}' },
        { id: 'd', kind: 'qr', symbology: 'code39', template: '{Adres}' },
        { id: 'e', kind: 'barcode', template: '{Kod}' },
        { id: 'f', kind: 'image', template: '{Foto}' },
        'bozuk',
        null,
      ],
    });
    expect(v.enabled).toBe(true);
    expect(v.copies).toBe(13);
    expect(v.fields.map((a) => [a.id, a.kind, a.kind === 'code' ? a.symbology : '-'])).toEqual([
      ['a', 'text', '-'],
      ['b', 'code', 'azteccode'],
      ['c', 'code', 'code128'],
      ['d', 'code', 'qrcode'],
      ['e', 'code', 'code128'],
      ['f', 'image', '-'],
    ]);
  });

  it('leaves a sound field as it is and mends members of the wrong type', () => {
    const alan = { ...yeniAlan('code', { w: 85, h: 55 }, '$Kod', 'qrcode'), italic: true, yuz: 'arka' as const, font: 'roboto' };
    expect(alaniNormallestir(alan)).toEqual(alan);
    const onarilan = alaniNormallestir({
      kind: 'text',
      template: 5,
      x: 'sol',
      w: Infinity,
      size: -2,
      rotation: 45,
      align: 'justify',
      color: { c: 150, m: '7', y: 10.4, k: -1 },
      italic: 'evet',
      harf: 'ters',
      yuz: 'yan',
      fit: 'kapla',
    })!;
    expect(onarilan).toMatchObject({ kind: 'text', name: 'Metin', template: '', x: 0, w: 10, size: 10, rotation: 0, align: 'center', fit: 'contain' });
    expect(onarilan.color).toEqual({ c: 100, m: 0, y: 10, k: 0 });
    expect(onarilan.id).toMatch(/^f/);
    for (const k of ['italic', 'harf', 'yuz'] as const) expect(k in onarilan).toBe(false);
  });

  it('mends the record count, the order, the table and the special columns', () => {
    const v = vdpAyariniNormallestir({
      enabled: 'evet',
      copies: 0,
      order: 3,
      data: { columns: ['Ad', 'Ad', 7], rows: [{ Ad: 'Ali' }], numbering: { column: 'No' } },
      ozel: { tarih: { ad: 'Tarih' }, saat: { ad: '' }, sayfa: { ad: 'Sayfa', hane: 40, atla: -3 } },
    });
    expect(v.enabled).toBe(false);
    expect(v.copies).toBe(1);
    expect(v.order).toBe('sheet');
    expect(v.data).toEqual({ columns: ['Ad'], rows: [{ Ad: 'Ali' }], numbering: null });
    expect(v.ozel).toEqual({
      tarih: { ad: 'Tarih', bicim: 'gg.aa.yyyy' },
      sayfa: { ad: 'Sayfa', bicim: 'sayi', hane: 6, baslangic: 1, atla: 0, sabitAtla: true },
    });
  });
});
