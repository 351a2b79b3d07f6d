import { inflateSync } from 'node:zlib';
import { PDFDocument, PDFName, PDFRawStream } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { pngyiCoz, type CozulmusPng } from './pngCozumu';
import {
  kullaniciPngsiniGom,
  PNG_COZME_SINIRI_MS,
  PNG_COZME_SURESI_ASILDI,
  PNG_COZUCU_DURDU,
  pngCozucusuOlustur,
  type PngIscisi,
  type Zamanlayici,
} from './pngCozucu';
import { pngIscisiGirisi, type PngIstekIletisi, type PngSonucIletisi } from './pngIscisiGirisi';
import { pngYap } from './sinama/resimYapici';

/** A clock whose timers run only when the test says so. */
function sahteSaat() {
  let simdi = 0;
  let sayac = 0;
  const bekleyen = new Map<number, { an: number; is: () => void }>();
  const z: Zamanlayici = {
    kur(is, ms) {
      const k = ++sayac;
      bekleyen.set(k, { an: simdi + ms, is });
      return k;
    },
    kaldir(k) {
      bekleyen.delete(k as number);
    },
  };
  return {
    z,
    ilerle(ms: number) {
      simdi += ms;
      for (const [k, b] of [...bekleyen].sort((a, c) => a[1].an - c[1].an)) {
        if (b.an <= simdi && bekleyen.delete(k)) b.is();
      }
    },
    kurulu: () => bekleyen.size,
  };
}

/** A worker the test drives: it records what it was sent and answers when told. */
class SahteIsci implements PngIscisi {
  static hepsi: SahteIsci[] = [];
  gelen: { ileti: PngIstekIletisi; aktar: Transferable[] }[] = [];
  bitti = false;
  onmessage: ((e: { data: PngSonucIletisi }) => void) | null = null;
  onerror: ((e: { preventDefault?(): void }) => void) | null = null;
  onmessageerror: ((e: unknown) => void) | null = null;
  constructor() {
    SahteIsci.hepsi.push(this);
  }
  postMessage(ileti: PngIstekIletisi, aktar: Transferable[]): void {
    this.gelen.push({ ileti, aktar });
  }
  terminate(): void {
    this.bitti = true;
  }
  /** Runs the real handler on the request number `i` and delivers its answer. */
  async yanitla(i = this.gelen.length - 1): Promise<void> {
    await pngIscisiGirisi(this.gelen[i].ileti, (ileti) => this.onmessage?.({ data: ileti }));
  }
}

describe('the PNG decoder of the page', () => {
  it('hands each PNG to its worker as a copy, one at a time, and answers them in order', async () => {
    SahteIsci.hepsi = [];
    const saat = sahteSaat();
    const coz = pngCozucusuOlustur({ isciYap: () => new SahteIsci(), zamanlayici: saat.z });
    const a = pngYap(4, 3);
    const b = pngYap(2, 2, { tip: 6 });
    const sa = coz(a);
    const sb = coz(b);
    const [w] = SahteIsci.hepsi;
    expect(SahteIsci.hepsi).toHaveLength(1);
    expect(w.gelen).toHaveLength(1);
    expect(w.gelen[0].ileti.bayt).toEqual(a);
    expect(w.gelen[0].ileti.bayt.buffer).not.toBe(a.buffer);
    expect(w.gelen[0].aktar).toEqual([w.gelen[0].ileti.bayt.buffer]);
    await w.yanitla();
    expect((await sa).genislik).toBe(4);
    expect(w.gelen).toHaveLength(2);
    await w.yanitla();
    expect(await sb).toMatchObject({ genislik: 2, yukseklik: 2 });
    // Idle for a while: the worker ends with its run.
    expect(w.bitti).toBe(false);
    saat.ilerle(2_000);
    expect(w.bitti).toBe(true);
  });

  it('ends a worker that does not answer within the bound, refuses that PNG with a sentence and gives the next a fresh worker', async () => {
    SahteIsci.hepsi = [];
    const saat = sahteSaat();
    const coz = pngCozucusuOlustur({ isciYap: () => new SahteIsci(), zamanlayici: saat.z });
    const takilan = coz(pngYap(4, 4));
    const sonra = coz(pngYap(3, 3));
    const [ilk] = SahteIsci.hepsi;
    saat.ilerle(PNG_COZME_SINIRI_MS - 1);
    expect(ilk.bitti).toBe(false);
    saat.ilerle(1);
    expect(ilk.bitti).toBe(true);
    await expect(takilan).rejects.toThrow(PNG_COZME_SURESI_ASILDI);
    expect(PNG_COZME_SURESI_ASILDI).toBe('PNG çözülemedi: çözme süre sınırını aştı (dosya bozuk olabilir).');
    const ikinci = SahteIsci.hepsi[1];
    expect(ikinci.gelen).toHaveLength(1);
    // A late answer of the ended worker changes nothing.
    await ilk.yanitla(0);
    await ikinci.yanitla();
    expect((await sonra).genislik).toBe(3);
  });

  it('on the page, a worker that fails refuses its PNG with a sentence, not by decoding it on the page\u2019s thread', async () => {
    SahteIsci.hepsi = [];
    let burada = 0;
    const coz = pngCozucusuOlustur({
      isciYap: () => new SahteIsci(),
      zamanlayici: sahteSaat().z,
      sayfada: true,
      burada: async (b) => {
        burada++;
        return pngyiCoz(b);
      },
    });
    const s = coz(pngYap(4, 4));
    let onlendi = false;
    SahteIsci.hepsi[0].onerror?.({ preventDefault: () => (onlendi = true) });
    await expect(s).rejects.toThrow(PNG_COZUCU_DURDU);
    expect([onlendi, SahteIsci.hepsi[0].bitti, burada]).toEqual([true, true, 0]);
    expect(PNG_COZUCU_DURDU).toBe('PNG çözülemedi: çözücü yarıda durdu (dosya bozuk ya da çok büyük olabilir).');
  });

  it('inside a worker, one that fails before it ever answered is taken for none: the PNG and the later ones are decoded in place', async () => {
    SahteIsci.hepsi = [];
    const coz = pngCozucusuOlustur({ isciYap: () => new SahteIsci(), zamanlayici: sahteSaat().z, sayfada: false });
    const a = coz(pngYap(4, 4));
    SahteIsci.hepsi[0].onerror?.({});
    expect((await a).genislik).toBe(4);
    expect((await coz(pngYap(2, 2))).genislik).toBe(2);
    expect(SahteIsci.hepsi).toHaveLength(1);
  });

  it('inside a worker, one that fails after it has answered refuses that PNG like on the page', async () => {
    SahteIsci.hepsi = [];
    const coz = pngCozucusuOlustur({ isciYap: () => new SahteIsci(), zamanlayici: sahteSaat().z, sayfada: false });
    const a = coz(pngYap(4, 4));
    const b = coz(pngYap(3, 3));
    await SahteIsci.hepsi[0].yanitla();
    expect((await a).genislik).toBe(4);
    SahteIsci.hepsi[0].onerror?.({});
    await expect(b).rejects.toThrow(PNG_COZUCU_DURDU);
  });

  it('the worker\u2019s refusal of a damaged PNG is its sentence', async () => {
    SahteIsci.hepsi = [];
    const coz = pngCozucusuOlustur({ isciYap: () => new SahteIsci(), zamanlayici: sahteSaat().z });
    const s = coz(pngYap(128, 128).subarray(0, 109));
    await SahteIsci.hepsi[0].yanitla();
    await expect(s).rejects.toThrow('Resim dosyası bozuk ya da eksik.');
  });

  it('without workers the PNG is decoded in place', async () => {
    const saat = sahteSaat();
    const coz = pngCozucusuOlustur({ isciYap: () => undefined, zamanlayici: saat.z });
    expect((await coz(pngYap(5, 6))).yukseklik).toBe(6);
    await expect(coz(pngYap(8, 8).subarray(0, 60))).rejects.toThrow('Resim dosyası bozuk ya da eksik.');
    expect(saat.kurulu()).toBe(0);
  });

  it('a post that throws is decoded in place instead, and the queue goes on', async () => {
    class KirikIsci extends SahteIsci {
      override postMessage(): void {
        throw new Error('kapalı');
      }
    }
    const coz = pngCozucusuOlustur({ isciYap: () => new KirikIsci(), zamanlayici: sahteSaat().z });
    const [a, b] = await Promise.all([coz(pngYap(2, 2)), coz(pngYap(3, 3))]);
    expect([a.genislik, b.genislik]).toEqual([2, 3]);
  });
});

describe('the PNG worker', () => {
  it('posts the compressed colour and alpha with their buffers transferred', async () => {
    const gonderilen: { ileti: PngSonucIletisi; aktar: ArrayBuffer[] }[] = [];
    await pngIscisiGirisi({ no: 7, bayt: pngYap(3, 2, { tip: 6 }) }, (ileti, aktar) => gonderilen.push({ ileti, aktar }));
    const [{ ileti, aktar }] = gonderilen;
    expect(ileti.no).toBe(7);
    if (ileti.tur !== 'bitti') throw new Error(ileti.ileti);
    const s: CozulmusPng = ileti.sonuc;
    expect([s.genislik, s.yukseklik, inflateSync(s.renk).length]).toEqual([3, 2, 18]);
    expect(aktar).toEqual([s.renk.buffer, s.alfa!.buffer]);
  });

  it('answers a damaged PNG with the sentence', async () => {
    const gonderilen: PngSonucIletisi[] = [];
    await pngIscisiGirisi({ no: 1, bayt: new Uint8Array([1, 2, 3]) }, (ileti) => gonderilen.push(ileti));
    expect(gonderilen).toEqual([{ no: 1, tur: 'hata', ileti: 'Resim dosyası bozuk ya da eksik.' }]);
  });
});

describe('a PNG embedded through the decoder', () => {
  it('gives the image and soft mask the library itself would give', async () => {
    const png = pngYap(6, 5, { tip: 6 });
    const bizim = await PDFDocument.create();
    const r = await kullaniciPngsiniGom(bizim, png);
    const kutuphane = await PDFDocument.create();
    const k = await kutuphane.embedPng(png);
    await k.embed();
    const akislar = (belge: PDFDocument) =>
      belge.context
        .enumerateIndirectObjects()
        .map(([, o]) => o)
        .filter((o): o is PDFRawStream => o instanceof PDFRawStream)
        .map((o) => ({
          sozluk: Object.fromEntries([...o.dict.entries()].filter(([a]) => a !== PDFName.of('SMask')).map(([a, d]) => [a.toString(), d.toString()])),
          veri: [...inflateSync(o.contents)],
        }))
        .sort((a, b) => a.veri.length - b.veri.length);
    expect(akislar(bizim)).toEqual(akislar(kutuphane));
    expect([r.width, r.height]).toEqual([6, 5]);
  });
});
