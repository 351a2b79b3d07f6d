import { describe, expect, it, vi } from 'vitest';
import { defaultLayoutConfig, HUCRE_DONUSLERI_SIFIRLANDI, type DuzenAyarlari } from '../imposition/duzenAyarlari';
import {
  adimEkle,
  adimTabani,
  ayariDegistirAdimi,
  BildirimSatiri,
  etkinAyar,
  geriAl,
  kunyeBilgileri,
  kunyeEsitle,
  tabanAyar,
  VERI_MONTAJI_BENZERSIZ,
  veriDegisikligi,
  yeniGecmis,
  yinele,
  type DegisimOrtami,
  type EtkinBaglam,
  type GecmisDurumu,
  type YazmaDurumu,
  yonOkuYerlesimiOf,
} from './duzenCekirdegi';
import { yonOkuDurumu } from '../imposition/girisOku';
import { YEDEK_HIZMETLER } from './komsuHizmetler';

const kartvizit = (ek: Partial<DuzenAyarlari> = {}): DuzenAyarlari => ({
  ...defaultLayoutConfig(2, 90, 50),
  mode: 'multi',
  sw: 320,
  sh: 450,
  cols: 3,
  rows: 8,
  gx: 2,
  gy: 2,
  sourceSize: false,
  ...ek,
});

function ortam(d: GecmisDurumu, ek: Partial<DegisimOrtami> = {}): DegisimOrtami {
  const c = d.history[d.cursor];
  return { taban: c, etkin: c, yazma: null, simdi: 0, birim: 'mm', hizmetler: YEDEK_HIZMETLER, ...ek };
}

describe('the change function: coupled fields and refusals', () => {
  it.each<[string, Partial<DuzenAyarlari>, Partial<DuzenAyarlari>, Partial<DuzenAyarlari>]>([
    ['w with scale "fit" follows into artW', { scale: 'fit', artW: 80, artH: 45 }, { w: 100 }, { w: 100, artW: 100, artH: 50 }],
    ['w with scale "off" keeps the old artW', { scale: 'off', artW: 80, artH: 45 }, { w: 100 }, { w: 100, artW: 80, artH: 45 }],
    ['w with scale "off" and no artW takes the old w', { scale: 'off', artW: 0, artH: 0 }, { w: 100 }, { artW: 90, artH: 50 }],
    ['w with artW in the patch takes the patch', { scale: 'fit', artW: 80, artH: 45 }, { w: 100, artW: 70 }, { artW: 70, artH: 45 }],
    ['sw turns sourceSize off', { sourceSize: true }, { sw: 700 }, { sw: 700, sourceSize: false }],
    ['sw turns sourceSize off even when the patch sets it', { sourceSize: false }, { sh: 500, sourceSize: true }, { sourceSize: false }],
    ['bleed without autoBleed sets autoBleed false', { autoBleed: true }, { bleed: 3 }, { bleed: 3, autoBleed: false }],
    ['bleed with autoBleed keeps the patch', { autoBleed: false }, { bleed: 3, autoBleed: true }, { autoBleed: true }],
  ])('%s', (_ad, baslangic, yama, beklenen) => {
    const d = yeniGecmis(kartvizit(baslangic));
    const r = ayariDegistirAdimi(d, yama, ortam(d));
    expect(r.kabul).toBe(true);
    expect(r.durum.history).toHaveLength(2);
    expect(r.durum.cursor).toBe(1);
    expect(r.durum.history[1]).toMatchObject(beklenen);
    expect(r.durum.history[0]).toBe(d.history[0]);
  });

  it.each<[string, Partial<DuzenAyarlari>, boolean]>([
    ['cols drops a "cell:" rotation with the notice', { cols: 2 }, true],
    ['gx keeps it', { gx: 4 }, false],
    ['a patch that sets rotations itself keeps them', { cols: 2, rotations: { 'cell:1:0:2': 90, 'page:0': 180 } }, false],
  ])('%s', (_ad, yama, sifirlandi) => {
    const d = yeniGecmis(kartvizit({ rotations: { 'cell:1:0:2': 90, 'page:0': 180 } }));
    const r = ayariDegistirAdimi(d, yama, ortam(d));
    expect(r.kabul).toBe(true);
    const rot = r.durum.history[1].rotations;
    expect(rot['page:0']).toBe(180);
    expect('cell:1:0:2' in rot).toBe(!sifirlandi);
    expect(r.bildirimler).toEqual(sifirlandi ? [HUCRE_DONUSLERI_SIFIRLANDI] : []);
  });

  it('an invalid patch leaves the history, the cursor and the remembered data base alone', () => {
    const olcekle = vi.fn(() => ({ fields: [{ x: 1 }], taban: 'yeni taban' }));
    const c = kartvizit({ vdp: { ...kartvizit().vdp, fields: [{ x: 2 }] } });
    const d: GecmisDurumu = { ...yeniGecmis(c), vdpTabani: 'eski taban' };
    const r = ayariDegistirAdimi(d, { w: 100, cols: -4 }, ortam(d, { hizmetler: { alanlariYenidenOlcekle: olcekle } }));
    expect(r.kabul).toBe(false);
    expect(r.durum).toBe(d);
    expect(r.bildirimler.length).toBeGreaterThan(0);
    expect(olcekle).toHaveBeenCalled();
  });

  it('a valid size change keeps the rescaling base and puts the scaled fields in', () => {
    const olcekle = vi.fn(() => ({ fields: [{ x: 1 }], taban: 'yeni taban' }));
    const c = kartvizit({ vdp: { ...kartvizit().vdp, fields: [{ x: 2 }] } });
    const d: GecmisDurumu = { ...yeniGecmis(c), vdpTabani: 'eski taban' };
    const r = ayariDegistirAdimi(d, { w: 100 }, ortam(d, { hizmetler: { alanlariYenidenOlcekle: olcekle } }));
    expect(olcekle).toHaveBeenCalledWith('eski taban', { w: 90, h: 50, fields: [{ x: 2 }] }, expect.objectContaining({ w: 100 }));
    expect(r.durum.vdpTabani).toBe('yeni taban');
    expect(r.durum.history[1].vdp.fields).toEqual([{ x: 1 }]);
  });

  it('the feed arrow is dropped from the new step (it is always placed anew)', () => {
    const png = 'data:image/png;base64,AAAA';
    const ok = { id: 'yon-oku', png, x: 1, y: 1, width: 5, height: 5 };
    const d = yeniGecmis(kartvizit({ eyeMarks: [ok, { id: 'a', png, x: 2, y: 2, width: 5, height: 5 }] }));
    const r = ayariDegistirAdimi(d, { gx: 3 }, ortam(d));
    expect(r.kabul).toBe(true);
    expect(r.durum.history[1].eyeMarks?.map((m) => m.id)).toEqual(['a']);
  });
});

describe('typing into one box', () => {
  const kutu = {};
  const yazma = (oturum = 1, geriAlma = false): YazmaDurumu => ({ kutu, oturum, geriAlma });

  function yaz(degerler: [number, number, YazmaDurumu?][]): GecmisDurumu {
    let d = yeniGecmis(kartvizit({ gx: 2 }));
    for (const [gx, zaman, y] of degerler) d = ayariDegistirAdimi(d, { gx }, ortam(d, { yazma: y ?? yazma(), simdi: zaman })).durum;
    return d;
  }

  it.each<[string, [number, number, YazmaDurumu?][], number[]]>([
    ['1, 2, 5 within a second: one step', [[1, 0], [12, 400], [125, 900]], [2, 125]],
    ['a pause of 1,001 ms: two steps', [[1, 0], [12, 1001]], [2, 1, 12]],
    ['exactly 1,000 ms still folds', [[1, 0], [12, 1000]], [2, 12]],
    ['typing back to the start: no step', [[3, 0], [2, 300]], [2]],
    ['the box’s own undo folds in after a pause', [[1, 0], [12, 300], [1, 5000, yazma(1, true)]], [2, 1]],
    ['a new focus starts a new step', [[1, 0], [12, 300, yazma(2)]], [2, 1, 12]],
  ])('%s', (_ad, degerler, gxler) => {
    const d = yaz(degerler);
    expect(d.history.map((c) => c.gx)).toEqual(gxler);
    expect(d.cursor).toBe(gxler.length - 1);
  });

  it('undo returns to the value before the first keystroke', () => {
    const d = yaz([[1, 0], [12, 400], [125, 900]]);
    expect(geriAl(d).history[geriAl(d).cursor].gx).toBe(2);
  });

  it('adimTabani needs the same box, focus, cursor and a recent change', () => {
    const grup = { kutu, oturum: 1, zaman: 0, taban: 3, imlec: 4 };
    expect(adimTabani(grup, yazma(), 500, 4)).toBe(3);
    expect(adimTabani(grup, yazma(), 500, 2)).toBe(2);
    expect(adimTabani(grup, { kutu: {}, oturum: 1, geriAlma: false }, 500, 4)).toBe(4);
    expect(adimTabani(null, yazma(), 500, 4)).toBe(4);
  });

  it('adimEkle cuts after the base step', () => {
    const h = [kartvizit({ gx: 1 }), kartvizit({ gx: 2 }), kartvizit({ gx: 3 })];
    const r = adimEkle(h, 0, kartvizit({ gx: 9 }));
    expect(r.history.map((c) => c.gx)).toEqual([1, 9]);
    expect(r.imlec).toBe(1);
  });
});

describe('undo and redo', () => {
  it('move only the cursor, clamped to the list', () => {
    const d: GecmisDurumu = { ...yeniGecmis(kartvizit({ gx: 1 })), history: [kartvizit({ gx: 1 }), kartvizit({ gx: 2 })], cursor: 1 };
    const g = geriAl(d);
    expect(g.cursor).toBe(0);
    expect(g.history).toBe(d.history);
    expect(geriAl(g)).toBe(g);
    expect(yinele(g).cursor).toBe(1);
    expect(yinele(d)).toBe(d);
  });
});

describe('the effective configuration', () => {
  const baglam = (ek: Partial<EtkinBaglam> = {}): EtkinBaglam => ({
    geometriler: [{ width: 90, height: 50, bleed: 0 }, { width: 90, height: 50, bleed: 0 }],
    makineler: [],
    isNo: '2026-0001',
    hizmetler: YEDEK_HIZMETLER,
    metinGenisligi: (m, p) => m.length * p * 0.21,
    zaman: 0,
    ...ek,
  });
  const etiketli = { kesim: { makine: 'm1' }, otoTasma: 'aynala' as const, girisYonu: { ok: false }, saskin: 'satir' as const, makineIsareti: { a: 1 } };

  it('label-only fields are absent for other jobs but kept in the stored step', () => {
    const adim = kartvizit({ ...etiketli, isBarkodu: { isNo: '2026-0001', x: 1, y: 1 } });
    const taban = tabanAyar(adim, baglam());
    const etkin = etkinAyar(taban, baglam());
    for (const k of ['kesim', 'otoTasma', 'isBarkodu', 'makineIsareti', 'saskin', 'girisYonu']) {
      expect(k in etkin, k).toBe(false);
      expect(k in adim, k).toBe(true);
    }
    expect(taban.isBarkodu).toEqual({ isNo: '2026-0001', x: 1, y: 1 });
    expect(taban.pageGeometries).toHaveLength(2);
  });

  it('a label job keeps them, and page overrides are laid over the measured geometries', () => {
    const adim = kartvizit({ ...etiketli, etiketIsi: true, pageOverrides: { '2': { width: 80, height: 40 } } });
    const etkin = etkinAyar(tabanAyar(adim, baglam()), baglam());
    expect(etkin.kesim).toEqual({ makine: 'm1' });
    expect(etkin.pageGeometries?.[1]).toMatchObject({ width: 80, height: 40 });
  });

  it('without geometries the base has none', () => {
    expect('pageGeometries' in tabanAyar(kartvizit({ pageGeometries: [] }), baglam({ geometriler: undefined }))).toBe(false);
  });

  it('a label job with the feed arrow on gets one arrow mark, never two', () => {
    const adim = kartvizit({ etiketIsi: true, girisYonu: { ok: true }, margin: 20, cols: 2, rows: 2 });
    const etkin = etkinAyar(tabanAyar(adim, baglam()), baglam());
    const oklar = (etkin.eyeMarks ?? []).filter((m) => m.id === 'yon-oku');
    expect(oklar).toHaveLength(1);
    const tekrar = etkinAyar(tabanAyar({ ...adim, eyeMarks: etkin.eyeMarks }, baglam()), baglam());
    expect((tekrar.eyeMarks ?? []).filter((m) => m.id === 'yon-oku')).toHaveLength(1);
  });

  it('keeps where the arrow went for the panel, and that it has no place on a sheet without a free edge', () => {
    const adim = kartvizit({ etiketIsi: true, girisYonu: { ok: true }, margin: 20, cols: 2, rows: 2 });
    const yer = yonOkuYerlesimiOf(etkinAyar(tabanAyar(adim, baglam()), baglam()));
    expect(yer?.durum).toBe('orta');
    expect(yonOkuDurumu(yer!, (mm) => `${mm} mm`).metin).toMatch(/^.*üst kenarın ortasında/);
    // Eye marks along both long edges: no strip for the arrow.
    const serit = (y: number) => ({ png: 'data:image/png;base64,AA==', x: 0, y, width: 320, height: 40 });
    const dolu = kartvizit({ etiketIsi: true, girisYonu: { ok: true }, margin: 20, cols: 2, rows: 2, eyeMarks: [serit(0), serit(410)] });
    const yok = yonOkuYerlesimiOf(etkinAyar(tabanAyar(dolu, baglam()), baglam()));
    expect(yok?.durum).toBe('yok');
    expect(yonOkuDurumu(yok!, (mm) => `${mm} mm`).uyari).toBe(true);
    expect(yonOkuYerlesimiOf(etkinAyar(tabanAyar(kartvizit({ etiketIsi: true }), baglam()), baglam()))).toBeUndefined();
  });
});

describe('slug information and the data panel', () => {
  it('the slug information follows the job without a new step', () => {
    const adim = kartvizit();
    const bilgi = kunyeBilgileri({ name: 'Kart.pdf', no: '2026-0007', info: { customer: 'Ayşe' } }, { firma: 'Baskı A.Ş.', telefon: '', adres: '', web: '', eposta: '' });
    const yeni = kunyeEsitle(adim, bilgi);
    expect(yeni.slug.info).toMatchObject({ name: 'Kart.pdf', customer: 'Ayşe', isNo: '2026-0007', firma: 'Baskı A.Ş.', teslim: '' });
    expect(kunyeEsitle(yeni, bilgi)).toBe(yeni);
  });

  it.each<[string, Partial<DuzenAyarlari>, number, number, boolean]>([
    ['"repeat" with one design goes "unique"', { pattern: 'repeat', order: [1] }, 1, 50, true],
    ['a paired duplex design counts as one', { pattern: 'repeat', order: [1, 2], duplex: true }, 1, 50, true],
    ['already several records: unchanged', { pattern: 'repeat', order: [1] }, 5, 50, false],
    ['two designs: unchanged', { pattern: 'repeat', order: [1, 2] }, 1, 50, false],
    ['"unique" already: unchanged', { pattern: 'unique', order: [1] }, 1, 50, false],
  ])('%s', (_ad, ek, eski, yeniKayit, benzersiz) => {
    const c = kartvizit({ ...ek, vdp: { ...kartvizit().vdp, enabled: true, copies: eski } });
    const vdp = { ...c.vdp, enabled: true, copies: yeniKayit };
    const r = veriDegisikligi(c, vdp);
    expect(r.yama.pattern).toBe(benzersiz ? 'unique' : undefined);
    expect(r.bildirim).toBe(benzersiz ? VERI_MONTAJI_BENZERSIZ : undefined);
    expect(r.yama.vdp).toBe(vdp);
  });
});

describe('the notice line', () => {
  it('a notice posted 4 s after another lives until 9 s', () => {
    vi.useFakeTimers();
    try {
      const gorulen: string[] = [];
      const s = new BildirimSatiri((m) => gorulen.push(m));
      s.bildir('bir');
      vi.advanceTimersByTime(4000);
      s.bildir('iki');
      vi.advanceTimersByTime(4999);
      expect(s.simdiki).toBe('iki');
      vi.advanceTimersByTime(1);
      expect(s.simdiki).toBe('');
      expect(gorulen).toEqual(['bir', 'iki', '']);
    } finally {
      vi.useRealTimers();
    }
  });
});
