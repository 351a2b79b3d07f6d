import { PDFDocument, PDFName, PDFRawStream, type PDFDict, type PDFRef } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import {
  IcerikYuruyucusu,
  IsButcesiAsildi,
  icerikOku,
  sayfalariGez,
  temelDurum,
  yolParcalari,
  type TemelDurum,
  type YuruyusOlaylari,
} from '.';

const baytlar = (s: string) => new TextEncoder().encode(s);

/** A document whose forms are given as content texts; each form may draw the others by name. */
function belge(formlar: Record<string, string>, matris?: number[]) {
  return PDFDocument.create().then((d) => {
    const c = d.context;
    const xobjeler = c.obj({}) as PDFDict;
    const kaynaklar = c.obj({ XObject: xobjeler }) as PDFDict;
    const refler: Record<string, PDFRef> = {};
    for (const [ad, icerik] of Object.entries(formlar)) {
      const sozluk = c.obj({ Type: 'XObject', Subtype: 'Form', BBox: [0, 0, 10, 10], Resources: kaynaklar }) as PDFDict;
      if (matris) sozluk.set(PDFName.of('Matrix'), c.obj(matris));
      refler[ad] = c.register(PDFRawStream.of(sozluk, baytlar(icerik)));
      xobjeler.set(PDFName.of(ad), refler[ad]);
    }
    return { d, kaynaklar };
  });
}

interface Kayit {
  ctm: number[];
  derinlik: number;
}

/** A walker that enters every form it may and records where each painted path stood. */
function kaydedici(d: PDFDocument, secenek: ConstructorParameters<typeof IcerikYuruyucusu>[2] = {}) {
  const boyalar: Kayit[] = [];
  const olaylar: YuruyusOlaylari<TemelDurum, undefined> = {
    boya: (c) => boyalar.push({ ctm: [...c.d.ctm], derinlik: c.derinlik }),
    xobje: (c, _k, x) => {
      if (!x.akis || !y.girilebilir(x.akis, c.derinlik)) return;
      const f = y.formIcerigi(x.akis);
      if (f) y.formaGir(x.akis, f, c.kaynaklar, { ...c.d, ctm: y.formMatrisi(x.akis) }, c.derinlik + 1, undefined);
    },
  };
  const y = new IcerikYuruyucusu<TemelDurum, undefined>(d.context, olaylar, secenek);
  return { y, boyalar };
}

describe('the content walker', () => {
  it('restores the state on Q and applies cm to the current matrix', async () => {
    const { d } = await belge({});
    const { y, boyalar } = kaydedici(d);
    y.sayfaBasla(100);
    y.yuru(icerikOku(baytlar('q 2 0 0 2 10 10 cm 0 0 1 1 re f Q 0 0 1 1 re f')), undefined, temelDurum(), 0, undefined);
    expect(boyalar.map((b) => b.ctm)).toEqual([
      [2, 0, 0, 2, 10, 10],
      [1, 0, 0, 1, 0, 0],
    ]);
  });

  it('enters a form that draws itself once, and stops at the depth bound', async () => {
    const { d, kaynaklar } = await belge({ Dongu: '0 0 1 1 re f /Dongu Do' });
    const { y, boyalar } = kaydedici(d);
    y.sayfaBasla(1000);
    y.yuru(icerikOku(baytlar('/Dongu Do')), kaynaklar, temelDurum(), 0, undefined);
    expect(boyalar.map((b) => b.derinlik)).toEqual([1]);

    const zincir = await belge({ A: '0 0 1 1 re f /B Do', B: '0 0 1 1 re f /A Do' });
    const z = kaydedici(zincir.d, { formDerinligi: 12 });
    z.y.sayfaBasla(1000);
    z.y.yuru(icerikOku(baytlar('/A Do')), zincir.kaynaklar, temelDurum(), 0, undefined);
    // A draws B, B would draw A again: a circle is followed once round.
    expect(z.boyalar.map((b) => b.derinlik)).toEqual([1, 2]);
  });

  it('throws past the budget, and a form read for the first time on a page adds its operations', async () => {
    const { d, kaynaklar } = await belge({ F: '0 0 1 1 re f 0 0 1 1 re f 0 0 1 1 re f' });
    const sayfa = icerikOku(baytlar('/F Do /F Do'));
    const dar = kaydedici(d);
    dar.y.sayfaBasla(sayfa.komutlar.length + 4);
    expect(() => dar.y.yuru(sayfa, kaynaklar, temelDurum(), 0, undefined)).toThrow(IsButcesiAsildi);

    const payli = kaydedici(d, { formPayi: true });
    payli.y.sayfaBasla(sayfa.komutlar.length + 6);
    // The first draw is paid by the form's own allowance, the second by the page's.
    payli.y.yuru(sayfa, kaynaklar, temelDurum(), 0, undefined);
    expect(payli.boyalar).toHaveLength(6);
  });

  it('hands a held path to the scanner when another operation comes, when asked to', async () => {
    const { d } = await belge({});
    for (const [biter, beklenen] of [
      [true, ['birakildi m,l', 'boya 0']],
      [false, ['boya 2']],
    ] as const) {
      const olaylar: string[] = [];
      const y = new IcerikYuruyucusu<TemelDurum, undefined>(
        d.context,
        {
          yolBirakildi: (c, sonunda) => olaylar.push(`birakildi ${c.yol.map((k) => k.op).join(',')}${sonunda ? ' sonunda' : ''}`),
          boya: (c) => olaylar.push(`boya ${c.yol.length}`),
        },
        { yolAraKomuttaBiter: biter },
      );
      y.sayfaBasla(100);
      y.yuru(icerikOku(baytlar('0 0 m 1 1 l 1 0 0 RG S')), undefined, temelDurum(), 0, undefined);
      expect(olaylar).toEqual(beklenen);
    }
  });

  it('gives a path as segments: v and y completed, a rectangle closed', () => {
    const komutlar = icerikOku(baytlar('1 2 m 3 4 5 6 v 7 8 9 10 y h 0 0 2 3 re')).komutlar;
    expect(yolParcalari(komutlar, [2, 0, 0, 2, 0, 0])).toEqual([
      { tur: 'M', x: 2, y: 4 },
      { tur: 'C', x1: 2, y1: 4, x2: 6, y2: 8, x: 10, y: 12 },
      { tur: 'C', x1: 14, y1: 16, x2: 18, y2: 20, x: 18, y: 20 },
      { tur: 'Z' },
      { tur: 'M', x: 0, y: 0 },
      { tur: 'L', x: 4, y: 0 },
      { tur: 'L', x: 4, y: 6 },
      { tur: 'L', x: 0, y: 6 },
      { tur: 'Z' },
    ]);
  });
});

describe('the page loop', () => {
  it('visits every page, reports progress and gives way after each slice', async () => {
    const gorulen: number[] = [];
    const ilerleme: string[] = [];
    let birakma = 0;
    await sayfalariGez(3, { dilim: 0, ilerleme: (a, b) => ilerleme.push(`${a}/${b}`), birak: async () => void birakma++ }, (no) => gorulen.push(no));
    expect(gorulen).toEqual([1, 2, 3]);
    expect(ilerleme).toEqual(['1/3', '2/3', '3/3']);
    expect(birakma).toBe(3);
  });

  it('stops before the next page once aborted', async () => {
    const kontrol = new AbortController();
    const gorulen: number[] = [];
    const tarama = sayfalariGez(5, { signal: kontrol.signal }, (no) => {
      gorulen.push(no);
      if (no === 2) kontrol.abort();
    });
    await expect(tarama).rejects.toMatchObject({ name: 'AbortError' });
    expect(gorulen).toEqual([1, 2]);
  });
});
