import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { copyBoxes, KopyaDeposu, kopyaOlcegi, needsPreviewProxy } from './onizlemeKopyasiKurallari';

const MiB = 1024 * 1024;

describe('preview copies', () => {
  it('are made only for sources large in all and per page', () => {
    const tablo: [number, number, boolean][] = [
      [13 * MiB, 4, true],
      [13 * MiB, 5, false],
      [12 * MiB, 1, false],
      [13 * MiB, 0, true],
      [40 * MiB, 20, false],
    ];
    for (const [boyut, sayfa, beklenen] of tablo) expect(needsPreviewProxy(boyut, sayfa), `${boyut} / ${sayfa}`).toBe(beklenen);
  });

  it('draw a page at most 2200 px long and 4 px per point', () => {
    const s1 = kopyaOlcegi(100, 50);
    expect([100 * s1, 50 * s1]).toEqual([400, 200]);
    const s2 = kopyaOlcegi(1000, 500);
    expect(s2).toBeCloseTo(2.2);
    expect([Math.round(1000 * s2), Math.round(500 * s2)]).toEqual([2200, 1100]);
  });

  it('keep the boxes and turn of the page, moved to start at the origin', async () => {
    const kaynakBelge = await PDFDocument.create();
    const k = kaynakBelge.addPage([300, 400]);
    k.setMediaBox(10, 20, 300, 400);
    k.setCropBox(15, 25, 280, 380);
    k.setBleedBox(16, 26, 270, 370);
    k.setTrimBox(19, 29, 264, 364);
    k.setRotation({ type: 'degrees', angle: 90 } as never);
    const hedefBelge = await PDFDocument.create();
    const h = hedefBelge.addPage([300, 400]);
    copyBoxes(k, h);
    const kutu = (b: { x: number; y: number; width: number; height: number }) => [b.x, b.y, b.width, b.height];
    expect(kutu(h.getMediaBox())).toEqual([0, 0, 300, 400]);
    expect(kutu(h.getCropBox())).toEqual([5, 5, 280, 380]);
    expect(kutu(h.getBleedBox())).toEqual([6, 6, 270, 370]);
    expect(kutu(h.getTrimBox())).toEqual([9, 9, 264, 364]);
    expect(h.getRotation().angle).toBe(90);
  });

  it('are built once for two callers, and a failed build previews the source', async () => {
    let yapim = 0;
    let bitir!: (b: Uint8Array) => void;
    let sayfa!: (s: number) => void;
    const depo = new KopyaDeposu({
      boyut: (b) => b.length * MiB,
      olustur: (_b, bitti) => {
        yapim++;
        sayfa = bitti;
        return new Promise((coz) => (bitir = coz));
      },
    });
    const buyuk = new Uint8Array(13);
    const kopya = new Uint8Array(1);
    const a = depo.previewBytes(buyuk);
    const b = depo.previewBytes(buyuk);
    const ikinciSayfa = depo.sayfaHazir(buyuk, 2);
    let hazir = false;
    void ikinciSayfa.then(() => (hazir = true));
    expect(yapim).toBe(1);
    sayfa(1);
    await Promise.resolve();
    expect(hazir).toBe(false);
    sayfa(2);
    await ikinciSayfa;
    bitir(kopya);
    expect(await a).toBe(kopya);
    expect(await b).toBe(kopya);
    await depo.sayfaHazir(buyuk, 3);

    const kucuk = new Uint8Array(2);
    expect(await depo.previewBytes(kucuk)).toBe(kucuk);

    const bozuk = new Uint8Array(20);
    const hatali = new KopyaDeposu({ boyut: (x) => x.length * MiB, olustur: () => Promise.reject(new Error('x')) });
    const bekleyen = hatali.sayfaHazir(bozuk, 1);
    expect(await hatali.previewBytes(bozuk)).toBe(bozuk);
    await bekleyen;
  });
});
