import { describe, expect, it } from 'vitest';

import {
  okunamayanMaskeUyarisi,
  saydamResimMetni,
  saydamVarlikMetni,
  saydamlikEfektiMetni,
  saydamlikRaporunuSirayaUyarla,
} from './saydamlikMetinleri';
import type { SaydamlikRaporu, SaydamlikSayfasi } from './saydamlikTaramasi';

const sayfa = (no: number, resim: number, nedenler: SaydamlikSayfasi['nesneler'][number]['neden'][] = []): SaydamlikSayfasi => ({
  sayfa: no,
  resim,
  efekt: nedenler.length,
  nesneler: [
    ...Array.from({ length: resim }, () => ({ tur: 'resim' as const, kutu: null })),
    ...nedenler.map((neden) => ({ tur: 'efekt' as const, neden, kutu: null })),
  ],
  medya: [0, 0, 100, 100],
});

const rapor = (sayfalar: SaydamlikSayfasi[]): SaydamlikRaporu => ({
  sayfaSayisi: 2000,
  resim: sayfalar.reduce((t, s) => t + s.resim, 0),
  efekt: sayfalar.reduce((t, s) => t + s.efekt, 0),
  sayfalar,
  okunamayan: 0,
});

describe('transparency sentences', () => {
  it('words images, effects, assets and unreadable masks in Turkish numbers', () => {
    const r = rapor([
      sayfa(1, 2),
      sayfa(3, 1, ['karisim']),
      ...[5, 7, 9, 11, 1234].map((n) => sayfa(n, 1)),
      sayfa(1500, 0, ['yumusak-maske', 'opaklik']),
    ]);
    expect(saydamResimMetni(r, 'sayfa')).toBe('7 sayfada saydam arka planlı resim var (sayfa 1, 3, 5, 7, 9, 11…).');
    expect(saydamResimMetni(rapor([sayfa(2, 1)]), 'resim')).toBe('1 resimde saydam arka plan var (resim 2).');
    expect(saydamResimMetni(rapor([]), 'sayfa')).toBe('');
    expect(saydamlikEfektiMetni(r)).toBe(
      '2 sayfada saydamlık efekti var (opaklık, geçişli saydamlık / gölge, karışım kipi (Çarp vb.)): sayfa 3, 1.500.',
    );
    expect(saydamlikEfektiMetni(rapor([sayfa(1, 1)]))).toBe('');
    expect(saydamVarlikMetni({ vdp: ['a.png', 'b.png', 'c.png', 'd.png'], isaret: ['goz.pdf'] })).toBe(
      'Değişken veri görsellerinde saydam arka plan var (a.png, b.png, c.png, …). Eye mark görselinde saydam arka plan var (goz.pdf).',
    );
    expect(saydamVarlikMetni({ vdp: [], isaret: [] })).toBe('');
    expect(okunamayanMaskeUyarisi(0)).toBe('');
    expect(okunamayanMaskeUyarisi(1200)).toBe(
      "1.200 saydam resmin maskesi okunamadı (çok büyük ya da desteklenmeyen sıkıştırma); bu resimlere dijital baskı uyumu uygulanamadı. Saydamlığı tanımayan RIP'te arkaları kutu çıkabilir: baskıdan önce RIP'in önizlemesinde ya da bir provada kontrol et.",
    );
  });

  it('renumbers by the first position in the page order and drops pages not in it', () => {
    const r = saydamlikRaporunuSirayaUyarla(rapor([sayfa(1, 1), sayfa(2, 0, ['opaklik']), sayfa(3, 2)]), [3, null, 1, 3]);
    expect(r.sayfalar.map((s) => [s.sayfa, s.resim, s.efekt])).toEqual([
      [1, 2, 0],
      [3, 1, 0],
    ]);
    expect([r.resim, r.efekt]).toEqual([3, 0]);
  });
});
