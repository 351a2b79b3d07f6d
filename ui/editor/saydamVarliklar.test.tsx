import { renderToStaticMarkup } from 'react-dom/server';
import { describe, expect, it } from 'vitest';

import type { SaydamlikRaporu } from '../preflight/saydamlikTaramasi';
import { DisaAktarimSaydamlikSatiri, SAYDAM_UYUM_ACIK, SAYDAM_UYUM_KAPALI } from './DisaAktarimSaydamlikSatiri';
import { ayniSaydamVarliklar, saydamVarlikGirdisi, saydamVarliklariniBul, type SaydamVarlikHizmetleri } from './saydamVarliklar';

const varlik = (name: string, kind: 'png' | 'jpeg' | 'pdf' | 'font' = 'png') => ({ name, kind, bytes: new Uint8Array([name.length]) });
const gorselAlan = { enabled: true, data: undefined as never, fields: [{ kind: 'image', name: 'foto', x: 0, y: 0, w: 10, h: 10 }], copies: 1, order: 'sheet' };
const isaret = (name?: string, png = 'data:image/png;base64,AA==') => ({ ...(name ? { name } : {}), png, x: 0, y: 0, width: 5, height: 5 });

/** Services answering transparency by name ("s…" is transparent), counting calls and yields. */
function hizmetler(): SaydamVarlikHizmetleri & { sorulan: string[]; birakma: number } {
  const h = {
    sorulan: [] as string[],
    birakma: 0,
    varlikSaydamMi: async (tur: string, b: Uint8Array) => {
      h.sorulan.push(`${tur}:${b[0]}`);
      return b[0] % 2 === 1;
    },
    eyeMarkSaydamMi: async (m: { png?: string; pdf?: string }) => {
      h.sorulan.push(`isaret:${m.pdf ?? m.png}`);
      return (m.pdf ?? m.png ?? '').includes('saydam');
    },
    birak: async () => {
      h.birakma++;
    },
  };
  return h;
}

describe('asset and eye-mark transparency', () => {
  it('tests PNG and PDF assets only with an image field, eye marks only while they print', () => {
    const liste = [varlik('a.png'), varlik('b.jpg', 'jpeg'), varlik('c.pdf', 'pdf'), varlik('d.ttf', 'font')];
    const m = [isaret('göz'), { name: 'boş', x: 0, y: 0, width: 5, height: 5 }];
    const tam = saydamVarlikGirdisi({ vdp: gorselAlan, eyeMarks: m, mode: 'multi' }, liste);
    expect(tam.varliklar.map((v) => v.name)).toEqual(['a.png', 'c.pdf']);
    expect(tam.isaretler.map((v) => v.name)).toEqual(['göz']);
    const yaziAlani = { ...gorselAlan, fields: [{ kind: 'text', name: 'ad', x: 0, y: 0, w: 10, h: 10 }] };
    expect(saydamVarlikGirdisi({ vdp: yaziAlani, eyeMarks: m, mode: 'none' }, liste)).toEqual({ varliklar: [], isaretler: [] });
    expect(saydamVarlikGirdisi({ vdp: undefined as never, eyeMarks: m, mode: 'none', isTipi: 'sticker' }, liste).isaretler).toHaveLength(1);
  });

  it('stops after four transparent items of a kind, yields after each asset, names an unnamed mark "Eye mark"', async () => {
    const h = hizmetler();
    // Odd byte = transparent: names of length 1, 3, 5, 7, 9 are, 2 and 4 are not.
    const varliklar = ['a', 'bb', 'ccc', 'dddd', 'eeeee', 'fffffff', 'ggggggggg'].map((n) => varlik(n));
    const isaretler = [isaret(undefined, 'saydam1'), isaret('ikinci', 'opak'), isaret('  ', 'saydam2')];
    const r = await saydamVarliklariniBul({ varliklar, isaretler }, h, () => true);
    expect(r).toEqual({ vdp: ['a', 'ccc', 'eeeee', 'fffffff'], isaret: ['Eye mark', 'Eye mark'] });
    expect(h.sorulan.filter((s) => s.startsWith('png'))).toHaveLength(6);
    expect(h.birakma).toBe(6);
  });

  it('answers null when nothing is transparent and "iptal" when the inputs changed between items', async () => {
    const h = hizmetler();
    expect(await saydamVarliklariniBul({ varliklar: [varlik('bb')], isaretler: [isaret('x', 'opak')] }, h, () => true)).toBeNull();
    let sor = 0;
    const h2 = hizmetler();
    const r = await saydamVarliklariniBul({ varliklar: [varlik('a'), varlik('ccc')], isaretler: [] }, h2, () => ++sor < 2);
    expect(r).toBe('iptal');
    expect(h2.sorulan).toHaveLength(1);
  });

  it('counts a failing test as not transparent', async () => {
    const h = { ...hizmetler(), varlikSaydamMi: () => Promise.reject(new Error('bozuk')) };
    expect(await saydamVarliklariniBul({ varliklar: [varlik('a')], isaretler: [] }, h, () => true)).toBeNull();
  });

  it('keeps the previous result when the names are the same', () => {
    expect(ayniSaydamVarliklar({ vdp: ['a'], isaret: [] }, { vdp: ['a'], isaret: [] })).toBe(true);
    expect(ayniSaydamVarliklar({ vdp: ['a'], isaret: [] }, { vdp: [], isaret: ['a'] })).toBe(false);
    expect(ayniSaydamVarliklar(null, null)).toBe(true);
    expect(ayniSaydamVarliklar(null, { vdp: ['a'], isaret: [] })).toBe(false);
  });
});

describe('the digital-press row with transparent assets', () => {
  const rapor = (resim: number[], efekt: number[] = []): SaydamlikRaporu =>
    ({ sayfalar: [...new Set([...resim, ...efekt])].map((s) => ({ sayfa: s, resim: resim.includes(s) ? 1 : 0, efekt: efekt.includes(s) ? 1 : 0, nesneler: [] })) }) as never;
  const satir = (o: Partial<Parameters<typeof DisaAktarimSaydamlikSatiri>[0]>) =>
    renderToStaticMarkup(<DisaAktarimSaydamlikSatiri rapor={null} acik={false} onAcik={() => {}} {...o} />);

  it('shows the switch for transparent assets alone, before the PDF is scanned and without transparent pages', () => {
    const varliklar = { vdp: ['a.png', 'b.png', 'c.png', 'd.png'], isaret: ['goz.pdf'] };
    for (const r of [null, rapor([])]) {
      const html = satir({ rapor: r, varliklar });
      expect(html).toContain('type="checkbox"');
      expect(html).toContain(
        'Değişken veri görsellerinde saydam arka plan var (a.png, b.png, c.png, …). Eye mark görselinde saydam arka plan var (goz.pdf). ' + SAYDAM_UYUM_KAPALI,
      );
    }
    expect(satir({ rapor: null, varliklar: null })).toBe('');
  });

  it('joins the page sentence and the asset sentence, counting pictures in a sticker job', () => {
    const varliklar = { vdp: [], isaret: ['Eye mark'] };
    expect(satir({ rapor: rapor([2]), varliklar, acik: true })).toContain(
      '1 sayfada saydam arka planlı resim var (sayfa 2). Eye mark görselinde saydam arka plan var (Eye mark). ' + SAYDAM_UYUM_ACIK,
    );
    expect(satir({ rapor: rapor([2]), sticker: true })).toContain('1 resimde saydam arka plan var (resim 2).');
  });
});
