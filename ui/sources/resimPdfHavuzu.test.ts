import { describe, expect, it } from 'vitest';

import { resimPdfIscileriniAc, resimPdfSiniri, type ResimIscisi } from './resimPdfHavuzu';
import type { OkunabilirDosya, ResimPdfIstekIletisi } from './resimPdfIscisiGirisi';
import { ElleSaat } from './sinama/elleSaat';
import { jfifBolumu, jpegBolumleriyle, ornekResim } from './sinama/resimYapici';

/** Workers that hold every request until the test answers it (or never). */
function tutanIsciler() {
  const isciler: (ResimIscisi & { alinan: ResimPdfIstekIletisi[]; sonlandi: number })[] = [];
  const isciYap = (): ResimIscisi => {
    const w: ResimIscisi & { alinan: ResimPdfIstekIletisi[]; sonlandi: number } = {
      alinan: [],
      sonlandi: 0,
      onmessage: null,
      onerror: null,
      postMessage(i) {
        w.alinan.push(i);
      },
      terminate() {
        w.sonlandi++;
      },
    };
    isciler.push(w);
    return w;
  };
  return { isciler, isciYap };
}

const jpeg = jpegBolumleriyle(ornekResim('yon-1.jpg'), [jfifBolumu(1, 72, 72)]);
const dosya = (ad: string, size = jpeg.length): OkunabilirDosya & { size: number } => ({
  name: ad,
  size,
  arrayBuffer: async () => jpeg.slice().buffer as ArrayBuffer,
});

describe('the image-to-PDF pool', () => {
  it('bounds the silence by the largest file a worker holds: two minutes and two seconds per MB', () => {
    expect(resimPdfSiniri(0)).toBe(120_000);
    expect(resimPdfSiniri(1)).toBe(122_000);
    expect(resimPdfSiniri(50 * 1_048_576)).toBe(220_000);
  });

  it('a worker silent over its files for longer than that is taken for dead: the pool closes and its files are converted here', async () => {
    const saat = new ElleSaat();
    const { isciler, isciYap } = tutanIsciler();
    const havuz = resimPdfIscileriniAc(3, { isciYap, islemci: 4, bellekGb: 4, saat })!;
    expect(isciler).toHaveLength(3);
    const buyuk = dosya('buyuk.jpg', 10 * 1_048_576);
    const sonuclar = [havuz.cevir('a.jpg', dosya('a.jpg')), havuz.cevir('b.jpg', dosya('b.jpg')), havuz.cevir('buyuk.jpg', buyuk), havuz.cevir('c.jpg', dosya('c.jpg'))];
    expect(isciler.map((w) => w.alinan.map((i) => i.ad))).toEqual([['a.jpg', 'c.jpg'], ['b.jpg'], ['buyuk.jpg']]);
    // The first worker answers one file after 100 s: it lives, and the watch starts again for c.jpg.
    saat.ilerle(100_000);
    isciler[0].onmessage?.({ data: { no: isciler[0].alinan[0].no, tur: 'bitti', sonuc: { tur: 'tiff' } } });
    expect(await sonuclar[0]).toEqual({ tur: 'tiff' });
    // The second worker ran out of its 122 s on b.jpg: the whole pool ends, nothing is lost.
    saat.ilerle(22_000);
    const kalan = await Promise.all(sonuclar.slice(1));
    expect(kalan.map((s) => s?.tur)).toEqual(['pdf', 'pdf', 'pdf']);
    expect(isciler.map((w) => w.sonlandi)).toEqual([1, 1, 1]);
    expect(havuz.cevir('d.jpg', dosya('d.jpg'))).toBeUndefined();
    expect(saat.kurulu).toBe(0);
  });

  it('a worker without requests is not watched', () => {
    const saat = new ElleSaat();
    const { isciler, isciYap } = tutanIsciler();
    const havuz = resimPdfIscileriniAc(3, { isciYap, islemci: 4, bellekGb: 4, saat })!;
    saat.ilerle(3_600_000);
    expect(isciler.every((w) => w.sonlandi === 0)).toBe(true);
    expect(saat.kurulu).toBe(0);
    havuz.kapat();
    expect(isciler.every((w) => w.sonlandi === 1)).toBe(true);
  });
});
