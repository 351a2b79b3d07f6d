import { afterEach, describe, expect, test } from 'vitest';

import { ElleSaat } from '../sources/sinama/elleSaat';
import {
  resimIsciOrtaminiAyarla,
  resimIsiSiniri,
  resimIsciSayisi,
  resimIsciSayisiniAyarla,
  resimIsleriniCalistir,
  type ResimIsIletisi,
  type ResimIscisi,
  type ResimSonucIletisi,
} from './resimIsleri';
import type { ResimIsi } from './resimKucultme';

// What the fake worker does with the n-th job it is given (counting from 1).
type Davranis = 'yanit' | 'hata' | 'bozuk' | 'okunamaz' | 'sessiz';

class SahteIsci implements ResimIscisi {
  onmessage: ((e: { data: ResimSonucIletisi }) => void) | null = null;
  onerror: ((e: { preventDefault?(): void }) => void) | null = null;
  onmessageerror: ((e: unknown) => void) | null = null;
  alinan: number[] = [];
  aktarilan: ArrayBuffer[] = [];
  veriler: Uint8Array[] = [];
  bitti = false;
  iptal = 0;

  constructor(
    readonly kimlik: number,
    private davranis: (sira: number) => Davranis = () => 'yanit',
  ) {}

  postMessage(ileti: ResimIsIletisi, aktar: Transferable[]): void {
    this.alinan.push(ileti.no);
    this.veriler.push(ileti.is.veri);
    this.aktarilan.push(...(aktar as ArrayBuffer[]));
    const d = this.davranis(this.alinan.length);
    // Later jobs answer sooner, so answers arrive out of order.
    let bekle = Promise.resolve();
    for (let i = 0; i < 5 - (ileti.no % 5); i++) bekle = bekle.then(() => undefined);
    void bekle.then(() => {
      if (this.bitti || d === 'sessiz') return;
      if (d === 'hata') this.onerror?.({ preventDefault: () => this.iptal++ });
      else if (d === 'okunamaz') this.onmessageerror?.({});
      else if (d === 'bozuk') this.onmessage?.({ data: { no: ileti.no } as ResimSonucIletisi });
      else this.onmessage?.({ data: { no: ileti.no, s: { hata: `işçi ${this.kimlik}: ${ileti.no}` } } });
    });
  }

  terminate(): void {
    this.bitti = true;
  }
}

// A megapixel each by their dictionaries, with far too few samples: on the calling thread each
// ends at once with "resim verisi eksik", so where a result came from is plain to see.
function isler(n: number, en = 1000): ResimIsi[] {
  return Array.from({ length: n }, (_, i) => ({ tur: 'ham', veri: new Uint8Array([i, 1, 2]), en, boy: 1000, bilesen: 1, yeniEn: 10, yeniBoy: 10 }));
}

const BURADA = { hata: 'resim verisi eksik' };

function ortam(islemci: number | undefined, davranislar: ((sira: number) => Davranis)[] = [], saat?: ElleSaat) {
  const yapilan: SahteIsci[] = [];
  resimIsciOrtaminiAyarla({
    islemci,
    ...(saat ? { saat } : {}),
    isciYap: () => {
      const w = new SahteIsci(yapilan.length, davranislar[yapilan.length]);
      yapilan.push(w);
      return w;
    },
  });
  return yapilan;
}

afterEach(() => {
  resimIsciOrtaminiAyarla(undefined);
  resimIsciSayisiniAyarla(undefined);
});

describe('worker count', () => {
  test.each([
    ['one job', 1, 8, undefined, 1],
    ['two processors', 10, 2, undefined, 1],
    ['processors unknown (taken as 2)', 10, undefined, undefined, 1],
    ['four processors', 10, 4, undefined, 3],
    ['at most six', 10, 32, undefined, 6],
    ['fewer jobs than workers', 2, 8, undefined, 2],
    ['an export worker set to 3 on 32 processors', 10, 32, 3, 3],
    ['an export worker set to 0.5', 10, 8, 0.5, 1],
  ])('%s', (_, n, islemci, ayar, k) => {
    resimIsciSayisiniAyarla(ayar);
    expect(resimIsciSayisi(n, islemci)).toBe(k);
  });

  test.each([
    ['a batch of one job never starts a worker', 1, 5000, 8],
    ['two processors start none', 6, 1000, 2],
    ['under 4,000,000 source pixels start none', 3, 1000, 8],
  ])('%s', async (_, n, en, islemci) => {
    const yapilan = ortam(islemci);
    expect(await resimIsleriniCalistir(isler(n, en))).toEqual(new Array(n).fill(BURADA));
    expect(yapilan).toHaveLength(0);
  });
});

describe('the pool', () => {
  test('results come back in the jobs\' order, each copy transferred, the caller\'s bytes kept', async () => {
    const yapilan = ortam(4);
    const l = isler(9);
    const sonuc = await resimIsleriniCalistir(l);
    expect(yapilan).toHaveLength(3);
    expect(sonuc.map((s) => ('hata' in s ? s.hata.replace(/^işçi \d: /, '') : '?'))).toEqual(l.map((_, i) => String(i)));
    expect(yapilan.flatMap((w) => w.alinan).sort((a, b) => a - b)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8]);
    for (const w of yapilan) {
      expect(w.bitti).toBe(true);
      w.veriler.forEach((v, i) => {
        expect(w.aktarilan[i]).toBe(v.buffer);
        expect(v.buffer).not.toBe(l[w.alinan[i]].veri.buffer);
      });
    }
    expect(l.every((is, i) => is.veri.length === 3 && is.veri[0] === i)).toBe(true);
  });

  test('a worker that fails in its second job stops; that job runs here, the others go on, its first result stays', async () => {
    const yapilan = ortam(4, [(sira) => (sira === 2 ? 'hata' : 'yanit')]);
    const sonuc = await resimIsleriniCalistir(isler(12));
    const [w0, w1, w2] = yapilan;
    expect(w0.alinan).toHaveLength(2);
    expect(w0.iptal).toBe(1);
    const [ilk, ikinci] = w0.alinan;
    expect(sonuc[ilk]).toEqual({ hata: `işçi 0: ${ilk}` });
    expect(sonuc[ikinci]).toEqual(BURADA);
    expect(w1.alinan.length + w2.alinan.length).toBe(10);
    expect(sonuc.filter((s) => 'hata' in s && s.hata === BURADA.hata)).toHaveLength(1);
    expect(yapilan.every((w) => w.bitti)).toBe(true);
  });

  test('a worker that never answers its second job (crashed silently, or looping) is ended after that job\'s bound; the job runs here, the others go on', async () => {
    const saat = new ElleSaat();
    const yapilan = ortam(4, [(sira) => (sira === 2 ? 'sessiz' : 'yanit')], saat);
    let sonuc: Awaited<ReturnType<typeof resimIsleriniCalistir>> | undefined;
    const is = resimIsleriniCalistir(isler(12)).then((s) => (sonuc = s));
    await new Promise((r) => setTimeout(r, 0));
    const [w0, w1, w2] = yapilan;
    expect(w1.alinan.length + w2.alinan.length).toBe(10);
    // Two minutes and two seconds for one megapixel; nothing ends before.
    expect(resimIsiSiniri({ en: 1000, boy: 1000 })).toBe(122_000);
    saat.ilerle(121_000);
    await new Promise((r) => setTimeout(r, 0));
    expect(sonuc).toBeUndefined();
    expect(w0.bitti).toBe(false);
    saat.ilerle(1_000);
    await is;
    expect(w0.alinan).toHaveLength(2);
    expect(sonuc![w0.alinan[0]]).toEqual({ hata: `işçi 0: ${w0.alinan[0]}` });
    expect(sonuc![w0.alinan[1]]).toEqual(BURADA);
    expect(sonuc!.filter((s) => 'hata' in s && s.hata === BURADA.hata)).toHaveLength(1);
    expect(yapilan.every((w) => w.bitti)).toBe(true);
    expect(saat.kurulu).toBe(0);
  });

  test.each<[string, Davranis]>([
    ['an answer without a result', 'bozuk'],
    ['a message that cannot be read', 'okunamaz'],
  ])('%s stops that worker; its job runs here', async (_, d) => {
    const yapilan = ortam(3, [() => d]);
    const sonuc = await resimIsleriniCalistir(isler(6));
    expect(yapilan[0].alinan).toHaveLength(1);
    expect(sonuc[yapilan[0].alinan[0]]).toEqual(BURADA);
    expect(sonuc.filter((s) => 'hata' in s && s.hata.startsWith('işçi 1'))).toHaveLength(5);
  });

  test('every worker failing leaves the whole batch to the calling thread', async () => {
    const yapilan = ortam(8, Array.from({ length: 6 }, () => () => 'hata' as const));
    expect(await resimIsleriniCalistir(isler(8))).toEqual(new Array(8).fill(BURADA));
    expect(yapilan).toHaveLength(6);
  });

  test.each([
    ['a worker that cannot be created', () => { throw new Error('yok'); }],
    ['a worker without a message function', () => ({ terminate() {} }) as unknown as ResimIscisi],
  ])('%s: the ones made are ended and none is used', async (_, bozuk) => {
    const yapilan: SahteIsci[] = [];
    resimIsciOrtaminiAyarla({
      islemci: 8,
      isciYap: () => {
        if (yapilan.length === 2) return bozuk();
        const w = new SahteIsci(yapilan.length);
        yapilan.push(w);
        return w;
      },
    });
    expect(await resimIsleriniCalistir(isler(7))).toEqual(new Array(7).fill(BURADA));
    expect(yapilan.every((w) => w.bitti && w.alinan.length === 0)).toBe(true);
  });

  test('a send that throws stops that worker and its job runs here', async () => {
    const yapilan = ortam(3);
    const eski = SahteIsci.prototype.postMessage;
    let ilk = true;
    SahteIsci.prototype.postMessage = function (this: SahteIsci, ileti, aktar) {
      if (this.kimlik === 0 && !ilk) throw new DOMException('DataCloneError');
      if (this.kimlik === 0) ilk = false;
      eski.call(this, ileti, aktar);
    };
    try {
      const sonuc = await resimIsleriniCalistir(isler(6));
      expect(yapilan[0].alinan).toHaveLength(1);
      // The job it could not be sent is the only one done here.
      expect(sonuc.filter((s) => 'hata' in s && s.hata === BURADA.hata)).toHaveLength(1);
    } finally {
      SahteIsci.prototype.postMessage = eski;
    }
  });
});
