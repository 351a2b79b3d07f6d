import { describe, expect, it } from 'vitest';
import { etkinAyar, tabanAyar, type EtkinBaglam } from '../editor/duzenCekirdegi';
import { komsuHizmetler } from '../editor/komsuHizmetler';
import { duzen } from '../imposition/tabakaSinama';
import type { KesimMakinesi } from '../imposition/kesimMakineleri';
import { DUPLO_BARKOD_KIMLIGI } from './makineIsareti';
import './isaretHizmetleri';

const makine: KesimMakinesi = { id: 'm1', ad: 'Summa', tur: 'summa', bicim: 'pdf', barkod: true, barkodX: 10, barkodY: 5 };
const baglam = (): EtkinBaglam => ({
  geometriler: undefined,
  makineler: [makine],
  isNo: '2025-0042',
  hizmetler: komsuHizmetler(),
  metinGenisligi: () => 10,
  zaman: 0,
});

describe('the editor builds with the generated marks', () => {
  it('replaces stored machine marks, keeps the user\'s and adds the program barcode', () => {
    const c = duzen(1, 100, 60, {
      mode: 'multi',
      sw: 320,
      sh: 450,
      etiketIsi: true,
      makineIsareti: { tur: 'duplo', barkodNo: 7 },
      eyeMarks: [
        { id: 'makine-9', x: 1, y: 1, width: 1, height: 1 },
        { id: 'kendi', x: 50, y: 50, width: 5, height: 5 },
      ],
    });
    const e = etkinAyar(tabanAyar(c, baglam()), baglam());
    expect(e.eyeMarks!.map((m) => [m.id, m.x, m.y])).toEqual([
      ['kendi', 50, 50],
      ['makine-1', 305, 5],
      [DUPLO_BARKOD_KIMLIGI, expect.any(Number), 5],
    ]);
  });

  it('the job barcode comes from the job\'s machine profile', () => {
    const c = duzen(1, 100, 60, { mode: 'multi', sw: 320, sh: 450, etiketIsi: true, kesim: { makine: 'm1' } });
    expect(tabanAyar(c, baglam()).isBarkodu).toEqual({ isNo: '2025-0042', x: 10, y: 5 });
    expect(tabanAyar({ ...c, kesim: {} }, baglam()).isBarkodu).toBeUndefined();
  });
});
