import { describe, expect, it } from 'vitest';
import { hucreyiYaz, tumunuDegistir, type VeriTablosu } from './veriTablosu';
import {
  adetBaglantisi,
  geriAlinabilirMi,
  gorselEslesmeNotu,
  kareKutuKenari,
  kartDetayi,
  kayitDenetimiMetni,
  kutuyuSurukle,
  okTusuylaTasi,
  seritteGorunenSutunSayisi,
  sigmaMetinleri,
  sigmaParcalari,
  tekerlekYakinlastirmasi,
  yaziSigmaDenetimi,
  type Degistirme,
} from './vdpDuzenleyiciKurallari';
import type { SigdirilanAlan } from './yaziSigdirma';

// One character is 1 mm wide at 1 pt: a text of n characters at 10 pt is 10 n mm.
const olcer = (m: string) => [...m].length;
const alan = (ek: Partial<SigdirilanAlan> = {}): SigdirilanAlan => ({ x: 0, y: 0, w: 50, h: 8, size: 10, rotation: 0, align: 'left', autoShrink: true, template: '$Ad', ...ek });

describe('the fit check of a text field', () => {
  it.each([
    ['all fit', ['abcd', 'abcde', ''], alan(), { enUzun: 1, tasan: [], kuculen: [], enKucuk: null, cokKucuk: [] }],
    ['overflows without “Sığdır”', ['abc', 'abcdefgh', 'abcdefghijk'], alan({ autoShrink: false }), { enUzun: 2, tasan: [1, 2], kuculen: [], enKucuk: null, cokKucuk: [] }],
    ['shrinks with it, the smallest size named', ['abcdefgh', 'abcdefghij'], alan(), { enUzun: 1, tasan: [], kuculen: [0, 1], enKucuk: { kayit: 1, size: 5 }, cokKucuk: [] }],
    ['below 5 pt is very small', ['abcdefghijklmnopqrstu'], alan(), { enUzun: 0, tasan: [], kuculen: [0], cokKucuk: [0] }],
    ['turned fields measure along their height', ['abcd'], alan({ rotation: 90, w: 50, h: 20 }), { tasan: [], kuculen: [0] }],
    ['multi-line fields only name the widest line', ['ab\nabcdefghijklmnop'], alan({ cokSatir: true }), { enUzun: 0, tasan: [], kuculen: [] }],
  ])('%s', (_ad, metinler, a, beklenen) => {
    const { enUzun, ...r } = yaziSigmaDenetimi(metinler, a, olcer);
    const { enUzun: beklenenUzun, ...geri } = beklenen as Record<string, unknown>;
    if (beklenenUzun !== undefined) expect(enUzun?.kayit).toBe(beklenenUzun);
    expect(r).toMatchObject(geri);
  });

  it('words the lines; a very small size makes the shrinking line a warning', () => {
    const d = yaziSigmaDenetimi(['a'.repeat(40), ...Array.from({ length: 7 }, () => 'b'.repeat(6))], alan(), olcer);
    const m = sigmaMetinleri(d);
    expect(m.enUzun).toBe(`En uzun: kayıt 1 — ${'a'.repeat(34)}…`);
    expect(m.kuculen).toBe('8 kayıtta yazı sığsın diye küçülür (kayıt 1, 2, 3, 4, 5, 6, …); en küçük 3 pt. 1 kayıtta 5 puntonun altına iner, zor okunur.');
    expect(m.uyari).toBe(true);
    expect(sigmaMetinleri(yaziSigmaDenetimi(['abcdefgh'], alan({ autoShrink: false }), olcer)).tasan).toBe(
      '1 kayıtta yazı kutudan taşıyor (kayıt 1). “Sığdır”ı aç ya da kutuyu genişlet.',
    );
  });
});

describe('boxes, copies and zoom', () => {
  it.each([
    [{ w: 60, h: 15 }, { w: 85, h: 55 }, 20],
    [{ w: 60, h: 30 }, { w: 85, h: 55 }, 25],
    [{ w: 10, h: 40 }, { w: 85, h: 55 }, 10],
    [{ w: 60, h: 15 }, { w: 18, h: 55 }, 18],
  ])('a square symbology in %o on %o is %d mm', (kutu, kesim, kenar) => expect(kareKutuKenari(kutu, kesim)).toBe(kenar));

  it.each([
    [12, 12],
    [250_000, 100_000],
  ])('the copies link for %d rows sets %d', (satir, adet) => expect(adetBaglantisi(satir)).toBe(adet));

  it.each([
    [100, -100, 128],
    [100, 100, 78],
    [100, 0.1, 99],
    [100, -0.1, 101],
    [790, -400, 800],
    [52, 400, 50],
  ])('zoom %d with wheel %d → %d', (z, d, y) => expect(tekerlekYakinlastirmasi(z, d)).toBe(y));

  it('renders the card at least at 1400 px, else at a multiple of 700', () => {
    expect(kartDetayi({ w: 85, h: 55 }, 5, 1)).toBe(1400);
    expect(kartDetayi({ w: 85, h: 55 }, 20, 1)).toBe(2100);
    expect(kartDetayi({ w: 85, h: 55 }, 20, 2)).toBe(3500);
  });
});

describe('dragging a field box', () => {
  const kesim = { w: 90, h: 50 };
  const kutu = { x: 10, y: 10, w: 20, h: 8 };
  // 0.25 mm per pixel: the snap distance is 1.75 mm.
  const mmPx = 0.25;

  it.each([
    ['left edge 2 px from the trim’s centre line snaps onto it', 'tasi', 35 - 0.5, 0, true, { x: 45, y: 10 }, { x: 45 }],
    ['with Alt (no snapping) it stays where dropped', 'tasi', 35 - 0.5, 0, false, { x: 44.5, y: 10 }, {}],
    ['moves round to 0.1 mm', 'tasi', 3.04, 5.06, true, { x: 13, y: 15.1 }, {}],
    ['the bottom snaps onto another field’s top', 'tasi', 0, 11.8, true, { x: 10, y: 22 }, { y: 30 }],
    ['resizing snaps the right edge onto the trim', 'boyut', 59, 0, true, { w: 80, h: 8 }, { x: 90 }],
    ['resizing keeps 3 mm at least', 'boyut', -40, -40, false, { w: 3, h: 3 }, {}],
  ] as const)('%s', (_ad, kip, dx, dy, yapistir, beklenen, kilavuz) => {
    const r = kutuyuSurukle(kutu, dx, dy, kip, kesim, [{ x: 60, y: 30, w: 20, h: 10 }], mmPx, yapistir);
    expect(r.kutu).toMatchObject(beklenen);
    expect(r.kilavuz).toEqual(kilavuz);
  });

  it('a square symbol takes its height from the width', () => {
    expect(kutuyuSurukle({ x: 0, y: 0, w: 20, h: 20 }, 5.04, -8, 'boyut', kesim, [], mmPx, false, true).kutu).toMatchObject({ w: 25, h: 25 });
  });

  it.each([
    ['ArrowRight', false, { x: 10.1, y: 10 }],
    ['ArrowUp', true, { x: 10, y: 9 }],
    ['a', false, null],
  ])('%s (Shift %s)', (tus, shift, beklenen) => {
    const r = okTusuylaTasi({ x: 10, y: 10, w: 5, h: 5 }, tus, shift);
    if (beklenen === null) expect(r).toBeNull();
    else expect(r).toMatchObject(beklenen);
  });
});

describe('undoing a replacement in the data table', () => {
  it('is offered while the table is the one the replacement made; a cell edit after it drops the offer', () => {
    const tablo: VeriTablosu = { columns: ['Ad'], rows: [{ Ad: 'Ali' }, { Ad: 'Veli' }], numbering: null };
    const r = tumunuDegistir(tablo, 'li', 'LI');
    expect(r.hucre).toBe(2);
    const d: Degistirme = { onceki: tablo, sonra: r.data };
    expect(geriAlinabilirMi(d, r.data)).toBe(true);
    expect(geriAlinabilirMi(d, hucreyiYaz(r.data, 0, 'Ad', 'Ayşe'))).toBe(false);
    expect(geriAlinabilirMi(null, r.data)).toBe(false);
  });
});

describe('the record check of a field', () => {
  it.each([
    ['text, some empty', 'text', ['a', '', 'b', ' ', '', '', '', 'c'], ' 5 kayıtta bu alan boş (kayıt 2, 4, 5, 6, 7); o kartlarda yazı basılmaz.'],
    ['text, six empty', 'text', ['', '', '', '', '', '', 'x'], ' 6 kayıtta bu alan boş (kayıt 1, 2, 3, 4, 5, …); o kartlarda yazı basılmaz.'],
    ['text, all empty', 'text', ['', ''], null],
    ['text, none empty', 'text', ['a', 'b'], null],
    ['barcode, repeated values', 'code', ['1001', '1002', '1001', 'x'.repeat(30), 'x'.repeat(30)], ` 2 değer birden çok kayıtta (ilk: “1001” — kayıt 1, 3). Seri numaralı işte aynı numara iki kez basılır.`],
    ['barcode, long first value', 'code', ['x'.repeat(30), 'x'.repeat(30)], ` 1 değer birden çok kayıtta (ilk: “${'x'.repeat(24)}…” — kayıt 1, 2). Seri numaralı işte aynı numara iki kez basılır.`],
    ['barcode, all different', 'code', ['1', '2', ''], null],
  ] as const)('%s', (_ad, tur, degerler, metin) => expect(kayitDenetimiMetni(tur, degerler)).toBe(metin));
});

describe('the column strip', () => {
  const bes = (w: number) => [w, w, w, w, w];
  it.each([
    ['one row holds them all', [30, 30, 30], 40, 200, 3],
    ['exactly two rows, no select', [60, 60, 60, 60], 40, 130, 4],
    ['a fifth chip: the second row keeps room for the select', bes(60), 40, 130, 3],
    ['half a pixel of tolerance', [63, 63.5, 63, 63, 63], 10, 130, 3],
    ['beyond the tolerance', [63, 63.6, 63, 63, 63], 10, 130, 2],
    ['a chip wider than the row stands alone', [300, 20], 40, 100, 2],
    ['a select as wide as the row leaves the second row to it', bes(60), 130, 130, 2],
  ])('%s', (_ad, genislikler, secici, satir, gorunen) => expect(seritteGorunenSutunSayisi(genislikler, secici, satir)).toBe(gorunen));
});

describe('the fit check’s record links', () => {
  it('keeps the record numbers apart from the words around them', () => {
    const d = yaziSigmaDenetimi(Array.from({ length: 8 }, () => 'abcdefghijkl'), alan({ autoShrink: false }), olcer);
    const p = sigmaParcalari(d);
    expect(p.tasan).toEqual({ bas: '8 kayıtta yazı kutudan taşıyor (kayıt ', kayitlar: [0, 1, 2, 3, 4, 5, 6, 7], son: '). “Sığdır”ı aç ya da kutuyu genişlet.' });
    expect(sigmaMetinleri(d).tasan).toBe('8 kayıtta yazı kutudan taşıyor (kayıt 1, 2, 3, 4, 5, 6, …). “Sığdır”ı aç ya da kutuyu genişlet.');
  });
});

describe('the note of an image field', () => {
  const kitaplik = new Set(['ali', 'ayşe', 'veli']);
  const bul = (d: string) => kitaplik.has(d.toLocaleLowerCase('tr').replace(/\.(jpg|png)$/, ''));
  it.each([
    ['an empty library', ['ali'], true, 'Henüz görsel eklenmedi.'],
    ['all found, blanks and repeats counted once', ['Ali.jpg', ' ali.jpg ', '', 'Ayşe'], false, 'Kayıtlardaki 3 görselin hepsi bulundu.'],
    ['some missing', ['ali', 'can', 'cem.png', 'veli'], false, '4 görselden 2 tanesi bulunamadı: can, cem.png'],
    ['more than four missing', ['a', 'b', 'c', 'd', 'e', 'ali'], false, '6 görselden 5 tanesi bulunamadı: a, b, c, d, …'],
  ] as const)('%s', (_ad, degerler, bos, metin) => expect(gorselEslesmeNotu(degerler, bos, bul)).toBe(metin));
});
