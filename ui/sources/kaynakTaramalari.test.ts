import { PDFDocument } from 'pdf-lib';
import { afterEach, describe, expect, it } from 'vitest';

import { gsEkle, resimEkle, sayfaEkle } from '../preflight/sinama/pdfKurucu';
import { hazirlayiciOlustur } from './kaynakHazirligi';
import { LruOnbellek } from './lruOnbellek';
import {
  kaynakDenetimTaramasi,
  kaynakKarisimVeYaziTaramasi,
  kaynakOverprintTaramasi,
  kaynakSaydamlikTaramasi,
  } from './kaynakTaramalari';
import { hazirlayiciyiAyarla } from '../export/hazirlayici';

async function kaynak(): Promise<Uint8Array> {
  const doc = await PDFDocument.create();
  const im = resimEkle(doc, { g: 100, y: 100 });
  sayfaEkle(doc, '/GS gs 1 g 0 0 10 10 re f q 72 0 0 72 0 0 cm /Im Do Q 0.1 w 0 0 m 9 0 l S', {
    ExtGState: { GS: gsEkle(doc, { OP: true, op: true, OPM: 1, ca: 0.5 }) },
    XObject: { Im: im },
  });
  sayfaEkle(doc, '0 0 0 1 k 0 0 5 5 re f');
  return doc.save();
}

afterEach(() => hazirlayiciyiAyarla(undefined));

describe('cached scans of a source', () => {
  it('runs the check scans in order with one progress over three times the pages, once per byte array', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const adimlar: [number, number][] = [];
    const r = await kaynakDenetimTaramasi(bytes, { ilerleme: (b, t) => adimlar.push([b, t]) });
    expect(adimlar).toEqual([[1, 6], [2, 6], [3, 6], [4, 6], [5, 6], [6, 6]]);
    expect(r.resim?.dusuk[0].ppi).toBeCloseTo(100);
    expect(r.kutu?.sayfalar).toHaveLength(2);
    expect(r.kilCizgi?.adaylar).toHaveLength(1);
    expect(r.zenginSiyah?.adet).toBe(0);
    expect(r.rgb).not.toBeNull();
    expect(await kaynakDenetimTaramasi(bytes)).toBe(r);
    expect(await kaynakDenetimTaramasi(bytes.slice())).not.toBe(r);
  });

  it('keeps no cancelled check; the next call scans again', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const ac = new AbortController();
    ac.abort();
    await expect(kaynakDenetimTaramasi(bytes, { signal: ac.signal })).rejects.toMatchObject({ name: 'AbortError' });
    expect((await kaynakDenetimTaramasi(bytes)).resim).not.toBeNull();
  });

  it('a second caller does not inherit the first caller’s cancellation', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const ac = new AbortController();
    const ilk = kaynakDenetimTaramasi(bytes, { signal: ac.signal, birak: async () => undefined });
    const ikinci = kaynakDenetimTaramasi(bytes);
    ac.abort();
    await expect(ilk).rejects.toMatchObject({ name: 'AbortError' });
    expect((await ikinci).resim).not.toBeNull();
  });

  it('caches overprint, transparency and blend space per source', async () => {
    hazirlayiciyiAyarla(hazirlayiciOlustur(new LruOnbellek(3)));
    const bytes = await kaynak();
    const o = await kaynakOverprintTaramasi(bytes);
    expect(o.beyaz).toBe(1);
    expect(await kaynakOverprintTaramasi(bytes)).toBe(o);
    const s = await kaynakSaydamlikTaramasi(bytes);
    const k = await kaynakKarisimVeYaziTaramasi(bytes, s);
    expect(k.karisim?.sayfalar.map((p) => p.sayfaGrubu)).toEqual(['yok']);
    expect(await kaynakKarisimVeYaziTaramasi(bytes)).toBe(k);
  });
});
