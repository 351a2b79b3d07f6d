import { describe, expect, it, vi } from 'vitest';
import { AcikIsIzleyici, ikiPencereUyarisi, type YayinKanali } from './acikIsler';
import { kisayolEylemi, pencereBasligi, sekmeKaydir, tarayiciTusuMu, yardimTusuMu, type TusBilgisi } from './klavye';
import {
  BOS_SEKMELER,
  ISLEM_SURUYOR_NEDENI,
  isiAcDurumu,
  kapanisDurumu,
  KayitHatalari,
  MesgulSayaci,
  pdfTutulurMu,
  sekmeyiKapatDurumu,
} from './sekmeler';

const tus = (key: string, ek: Partial<TusBilgisi> = {}): TusBilgisi => ({ key, ...ek });

describe('browser keys', () => {
  it.each<[TusBilgisi, boolean]>([
    [tus('F5'), true],
    [tus('r', { ctrlKey: true }), true],
    [tus('R', { ctrlKey: true, shiftKey: true }), true],
    [tus('p', { metaKey: true }), true],
    [tus('+', { ctrlKey: true }), true],
    [tus('0', { ctrlKey: true }), true],
    [tus('x', { ctrlKey: true, code: 'NumpadAdd' }), true],
    [tus('ArrowLeft', { altKey: true }), true],
    [tus('ArrowLeft'), false],
    [tus('ArrowLeft', { altKey: true, ctrlKey: true }), false],
    [tus('c', { ctrlKey: true }), false],
    [tus('v', { ctrlKey: true }), false],
    [tus('b', { ctrlKey: true }), false],
    [tus('b', { ctrlKey: true, shiftKey: true }), true],
    [tus('Delete', { ctrlKey: true, shiftKey: true }), true],
    [tus('a'), false],
  ])('%j → %s', (e, beklenen) => {
    expect(tarayiciTusuMu(e)).toBe(beklenen);
  });

  it('F1 alone is the help key', () => {
    expect(yardimTusuMu(tus('F1'))).toBe(true);
    expect(yardimTusuMu(tus('F1', { ctrlKey: true }))).toBe(false);
  });
});

describe('shortcuts, titles and tab cycling', () => {
  it('cycles home and the open tabs, wrapping at both ends', () => {
    expect(sekmeKaydir(['a', 'b'], 'b', 1)).toBe('home');
    expect(sekmeKaydir(['a', 'b'], 'home', -1)).toBe('b');
    expect(sekmeKaydir([], 'home', 1)).toBe('home');
    expect(sekmeKaydir(['a'], 'gone', 1)).toBe('a');
  });

  it('names the window', () => {
    expect(pencereBasligi('  kart.pdf ')).toBe('kart.pdf — VelmarQuin');
    expect(pencereBasligi('  ')).toBe('VelmarQuin');
    expect(pencereBasligi()).toBe('VelmarQuin');
  });

  it('finds the shell\'s shortcut, none while a dialog is open', () => {
    expect(kisayolEylemi(tus('o', { ctrlKey: true }), false)).toEqual({ tur: 'dosyaSec' });
    expect(kisayolEylemi(tus('o', { ctrlKey: true }), true)).toBeNull();
    expect(kisayolEylemi(tus('Tab', { ctrlKey: true, shiftKey: true }), false)).toEqual({ tur: 'sekme', adim: -1 });
    expect(kisayolEylemi(tus('F1'), true)).toBe('yut');
    expect(kisayolEylemi(tus('w', { ctrlKey: true, altKey: true }), false)).toBeNull();
  });
});

describe('tabs and the PDFs they keep', () => {
  it('opens at the end once, closes back to the jobs home', () => {
    let d = isiAcDurumu(isiAcDurumu(isiAcDurumu(BOS_SEKMELER, 'a'), 'b'), 'c');
    d = isiAcDurumu(d, 'a');
    expect(d).toEqual({ acik: ['a', 'b', 'c'], etkin: 'a' });
    d = sekmeyiKapatDurumu(isiAcDurumu(d, 'b'), 'b');
    expect(d).toEqual({ acik: ['a', 'c'], etkin: 'home' });
    expect(sekmeyiKapatDurumu(isiAcDurumu(d, 'a'), 'c')).toEqual({ acik: ['a'], etkin: 'a' });
  });

  it('keeps the PDF of the shown tab and of busy tabs only', () => {
    const d = { acik: ['a', 'b'], etkin: 'b' };
    const mesgul = new Map([['a', 1]]);
    expect(pdfTutulurMu('a', d, new Map())).toBe(false);
    expect(pdfTutulurMu('a', d, mesgul)).toBe(true);
    expect(pdfTutulurMu('b', d, new Map())).toBe(true);
    expect(pdfTutulurMu('c', { acik: ['a'], etkin: 'a' }, new Map([['c', 1]]))).toBe(false);
  });
});

describe('holding the window open', () => {
  it('counts busy units per tab with one stable callback and never below 0', () => {
    const degisti = vi.fn();
    const s = new MesgulSayaci(degisti);
    expect(s.bildirici('a')).toBe(s.bildirici('a'));
    s.bildirici('a')(true);
    s.bildirici('a')(true);
    s.bildirici('b')(false);
    s.genelBirim(true);
    expect([s.toplam, s.sekmeler.get('a')]).toEqual([3, 2]);
    s.bildirici('a')(false);
    s.bildirici('a')(false);
    s.bildirici('a')(false);
    s.genelBirim(false);
    expect([s.toplam, s.sekmeler.has('a')]).toEqual([0, false]);
  });

  it('keeps the save failure of each job until that job saves', () => {
    const k = new KayitHatalari();
    k.basarisiz('a', 'depolama alanı dolu');
    k.basarisiz('b', 'disk hatası');
    k.temiz('b');
    expect(kapanisDurumu('', 0, k)).toEqual({
      tut: true,
      neden:
        'Son değişiklikler kaydedilemedi (depolama alanı dolu). Şimdi kapatırsan bu değişiklikler kaybolur. Önce "Düzeni kaydet" ile dosyaya alabilirsin.',
    });
    expect(kapanisDurumu('', 2, k).neden).toBe(ISLEM_SURUYOR_NEDENI);
    k.temiz('a');
    expect(kapanisDurumu('', 0, k)).toEqual({ tut: false, neden: '' });
  });
});

describe('the same job in two windows', () => {
  // Two channels joined like BroadcastChannel objects of two windows.
  function ciftKanal(): [YayinKanali, YayinKanali] {
    const a: YayinKanali = { onmessage: null, postMessage: (m) => queueMicrotask(() => b.onmessage?.({ data: m })), close: () => undefined };
    const b: YayinKanali = { onmessage: null, postMessage: (m) => queueMicrotask(() => a.onmessage?.({ data: m })), close: () => undefined };
    return [a, b];
  }
  const bekle = () => new Promise<void>((r) => setTimeout(r, 0));

  it('warns both windows that have the job open, and only them', async () => {
    const [ka, kb] = ciftKanal();
    const uyarilarA: string[] = [];
    const uyarilarB: string[] = [];
    const a = new AcikIsIzleyici(ka, (id) => uyarilarA.push(id));
    const b = new AcikIsIzleyici(kb, (id) => uyarilarB.push(id));
    a.guncelle(['is-1']);
    await bekle();
    expect(uyarilarB).toEqual([]);
    b.guncelle(['is-2', 'is-1']);
    await bekle();
    expect(uyarilarA).toEqual(['is-1']);
    expect(uyarilarB).toEqual(['is-1']);
    // Re-opening announces again; unchanged tabs do not.
    b.guncelle(['is-2', 'is-1']);
    b.guncelle(['is-2']);
    b.guncelle(['is-2', 'is-1']);
    await bekle();
    expect(uyarilarA).toEqual(['is-1', 'is-1']);
  });

  it('ignores foreign messages and works without a channel', () => {
    const u = vi.fn();
    const kanal: YayinKanali = { onmessage: null, postMessage: vi.fn(), close: vi.fn() };
    const a = new AcikIsIzleyici(kanal, u);
    a.guncelle(['x']);
    kanal.onmessage?.({ data: { tur: 'baska', id: 'x' } });
    kanal.onmessage?.({ data: { tur: 'acik', id: '' } });
    kanal.onmessage?.({ data: 'acik' });
    expect(u).not.toHaveBeenCalled();
    new AcikIsIzleyici(null, u).guncelle(['x']);
    expect(ikiPencereUyarisi(undefined)).toMatch(/^Bu iş başka bir VelmarQuin penceresinde de açık\./);
  });

  it('tells the clean-up which jobs the other window holds open, without warning anyone', async () => {
    const [ka, kb] = ciftKanal();
    const u = vi.fn();
    const a = new AcikIsIzleyici(ka, u);
    const b = new AcikIsIzleyici(kb, u);
    b.guncelle(['is-3', 'is-4']);
    a.guncelle(['is-9']);
    await bekle();
    // The answer arrives before the wait ends: the wait is the other window's turn, no clock.
    expect([...(await a.digerPencerelerinAcikIsleri(bekle))].sort()).toEqual(['is-3', 'is-4']);
    expect([...(await new AcikIsIzleyici(null, u).digerPencerelerinAcikIsleri(bekle))]).toEqual([]);
    // A late answer to a finished question is dropped.
    kb.onmessage?.({ data: { tur: 'bunlar', sorgu: 'eski', ids: ['x'] } });
    ka.onmessage?.({ data: { tur: 'bunlar', sorgu: 'eski', ids: ['x'] } });
    expect(u).not.toHaveBeenCalled();
  });

  it('the clean-up count hears every answer as it comes, a late one too, until it ends the question', async () => {
    // Window A asks; windows B and C answer whenever the test lets them (a busy window answers late).
    const tutulan: (() => void)[] = [];
    const kanallar: YayinKanali[] = [];
    const kanal = (): YayinKanali => {
      const k: YayinKanali = {
        onmessage: null,
        postMessage: (m) => {
          const dagit = () => {
            for (const d of kanallar) if (d !== k) d.onmessage?.({ data: m });
          };
          if ((m as { tur?: string }).tur === 'bunlar') tutulan.push(dagit);
          else queueMicrotask(dagit);
        },
        close: () => undefined,
      };
      kanallar.push(k);
      return k;
    };
    const u = vi.fn();
    const a = new AcikIsIzleyici(kanal(), u);
    const b = new AcikIsIzleyici(kanal(), u);
    const c = new AcikIsIzleyici(kanal(), u);
    b.guncelle(['is-1']);
    c.guncelle(['is-2', 'is-3']);
    await bekle();
    tutulan.length = 0;
    const duyulan: string[][] = [];
    const bitir = a.digerPencerelerinAcikIsleriniIzle((ids) => duyulan.push([...ids].sort()));
    await bekle();
    expect(tutulan).toHaveLength(2);
    expect(duyulan).toEqual([]);
    // Long after a short wait would have ended: C's answer, then B's, then B's again (nothing new).
    tutulan[1]();
    tutulan[0]();
    tutulan[0]();
    expect(duyulan).toEqual([
      ['is-2', 'is-3'],
      ['is-1', 'is-2', 'is-3'],
    ]);
    // Ended: a still later answer is not taken.
    bitir();
    c.guncelle(['is-4']);
    await bekle();
    const sorgu = a.digerPencerelerinAcikIsleriniIzle(() => undefined);
    sorgu();
    for (const f of tutulan.splice(0)) f();
    expect(duyulan).toHaveLength(2);
    expect(u).not.toHaveBeenCalled();
    // Without a channel nothing is asked and nothing heard.
    new AcikIsIzleyici(null, u).digerPencerelerinAcikIsleriniIzle(() => duyulan.push([]))();
    expect(duyulan).toHaveLength(2);
  });
});
