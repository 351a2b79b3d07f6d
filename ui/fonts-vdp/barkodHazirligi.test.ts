import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ElleSaat } from '../sources/sinama/elleSaat';
import { BarkodHatasi, barkodKutuphanesi, barkodUret } from './barkod';
import { barkodTurleri } from './barkodTurleri';
import {
  barkodHataIletisi,
  barkodIsciOrtaminiAyarla,
  barkodIsciSayisi,
  barkodIsciSayisiniAyarla,
  barkodlariHazirla,
  BARKOD_ISCISI_SESSIZLIK_MS,
  barkodOnbellegi,
  hazirBarkod,
  type BarkodHaritasi,
  type SembolIscisi,
} from './barkodHazirligi';
import { sembolIscisiGirisi, type BarkodIsIletisi, type BarkodSonucIletisi } from './sembolIscisiGirisi';

/** Workers that run the real handler in this thread, recording what they were given. */
function sahteIsciler(secenek: { bozuk?: (no: number) => boolean; sessiz?: (no: number) => boolean } = {}) {
  const kayit = { isci: 0, partiler: [] as number[][], bitirilen: 0, aktarilan: 0, alanlar: new Set<string>() };
  const yap = (): SembolIscisi => {
    const ben = kayit.isci++;
    kayit.partiler[ben] = [];
    const w: SembolIscisi = {
      onmessage: null,
      onerror: null,
      postMessage(ileti: BarkodIsIletisi) {
        kayit.partiler[ben].push(ileti.no);
        for (const is of ileti.isler) for (const k of Object.keys(is)) kayit.alanlar.add(k);
        const kopya = structuredClone(ileti);
        // A worker that crashed without an error event, or loops: it never answers.
        if (secenek.sessiz?.(kopya.no)) return;
        setTimeout(() => {
          if (secenek.bozuk?.(kopya.no)) {
            w.onerror?.({ message: 'betik hatası' });
            return;
          }
          void sembolIscisiGirisi(kopya, (yanit: BarkodSonucIletisi, aktar) => {
            kayit.aktarilan += aktar.length;
            w.onmessage?.({ data: structuredClone(yanit, { transfer: aktar }) });
          });
        }, 0);
      },
      terminate() {
        kayit.bitirilen++;
      },
    };
    return w;
  };
  return { kayit, yap };
}

const kodlar = (n: number, onek = 'K') => Array.from({ length: n }, (_, i) => ({ symbology: 'code128', text: `${onek}${i}` }));

// The pool limit and the surroundings are module state an export worker's setup also sets: start
// every test from the thread's own.
beforeEach(() => {
  barkodOnbellegi.kayitlar.clear();
  barkodIsciOrtaminiAyarla(undefined);
  barkodIsciSayisiniAyarla(0);
});
afterEach(() => {
  barkodIsciOrtaminiAyarla(undefined);
  barkodIsciSayisiniAyarla(0);
});

describe('barkodlariHazirla', () => {
  it('generates 299 new barcodes in the calling thread and starts workers from 300 on', async () => {
    const s = sahteIsciler();
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 8 });
    const ilerleme: [number, number][] = [];
    await barkodlariHazirla(kodlar(299), { ilerleme: (b, t) => void ilerleme.push([b, t]) });
    expect(s.kayit.isci).toBe(0);
    expect(ilerleme).toEqual([[200, 299]]);
    expect(barkodOnbellegi.size).toBe(299);

    const hedef: BarkodHaritasi = new Map();
    await barkodlariHazirla(kodlar(300, 'Y'), { hedef });
    expect(s.kayit.isci).toBe(2);
    expect(hedef.size).toBe(300);
    expect(s.kayit.bitirilen).toBe(2);
    expect(s.kayit.aktarilan).toBe(300);
  });

  it('with 4 processors sends 1,000 barcodes to 3 workers in 5 batches, one in flight each', async () => {
    const s = sahteIsciler();
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 4 });
    const hedef: BarkodHaritasi = new Map();
    const ilerleme: number[] = [];
    await barkodlariHazirla(kodlar(1000), { hedef, ilerleme: (b) => void ilerleme.push(b) });
    expect(s.kayit.isci).toBe(3);
    expect(s.kayit.partiler.flat().sort()).toEqual([0, 1, 2, 3, 4]);
    expect(s.kayit.partiler.map((p) => p[0])).toEqual([0, 1, 2]);
    expect(ilerleme).toEqual([200, 400, 600, 800, 1000]);
    expect([...s.kayit.alanlar]).toEqual(['symbology', 'text']);
    expect(hedef.size).toBe(1000);
    expect(s.kayit.bitirilen).toBe(3);
    // The export worker's limit and an unknown processor count.
    expect(barkodIsciSayisi(5, 4, 2)).toBe(2);
    expect(barkodIsciSayisi(5, undefined)).toBe(3);
    expect(barkodIsciSayisi(50, 32)).toBe(8);
    expect(barkodIsciSayisi(1, 1)).toBe(1);
    barkodIsciSayisiniAyarla(1.7);
    expect(barkodIsciSayisi(5, 16)).toBe(1);
    barkodIsciSayisiniAyarla(-3);
    expect(barkodIsciSayisi(5, 16)).toBe(5);
  });

  it('generates what a failing pool left undone here, without a word about the pool', async () => {
    const s = sahteIsciler({ bozuk: (no) => no === 1 });
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 3 });
    const hedef: BarkodHaritasi = new Map();
    await barkodlariHazirla(kodlar(600), { hedef });
    expect(hedef.size).toBe(600);
    expect([...hedef.values()].every((k) => !(k instanceof BarkodHatasi))).toBe(true);
    expect(s.kayit.bitirilen).toBe(2);

    const patlayan = () => {
      throw new Error('açılamadı');
    };
    barkodIsciOrtaminiAyarla({ isciYap: patlayan, islemci: 8 });
    const ikinci: BarkodHaritasi = new Map();
    await barkodlariHazirla(kodlar(400, 'Z'), { hedef: ikinci });
    expect(ikinci.size).toBe(400);
  });

  it('a worker silent over its batch for two minutes ends the pool; what it left is generated here', async () => {
    const saat = new ElleSaat();
    const s = sahteIsciler({ sessiz: (no) => no === 1 });
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 3, saat });
    const hedef: BarkodHaritasi = new Map();
    let bitti = false;
    const is = barkodlariHazirla(kodlar(600), { hedef }).then(() => (bitti = true));
    // The other worker goes on: its batches are answered and stored.
    await vi.waitFor(() => expect(hedef.size).toBe(400), { timeout: 60_000 });
    expect(s.kayit.partiler).toEqual([[0, 2], [1]]);
    saat.ilerle(BARKOD_ISCISI_SESSIZLIK_MS - 1_000);
    await new Promise((r) => setTimeout(r, 0));
    expect(bitti).toBe(false);
    saat.ilerle(1_000);
    await is;
    expect(hedef.size).toBe(600);
    expect([...hedef.values()].every((k) => !(k instanceof BarkodHatasi))).toBe(true);
    expect(s.kayit.bitirilen).toBe(2);
    expect(saat.kurulu).toBe(0);
  });

  it('ends every worker it made when a later one cannot start, and takes no second answer to a batch', async () => {
    const s = sahteIsciler();
    // Collecting fails before any worker is made.
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 8 });
    const bozukOge = { symbology: 'code128', text: 5 as unknown as string };
    await expect(barkodlariHazirla([...kodlar(700), bozukOge], { hedef: new Map() })).rejects.toThrow(TypeError);
    expect(s.kayit.isci).toBe(0);

    let baslayan = 0;
    const ikinciBaslamaz = () => {
      if (++baslayan === 2) throw new Error('açılamadı');
      return s.yap();
    };
    barkodIsciOrtaminiAyarla({ isciYap: ikinciBaslamaz, islemci: 8 });
    const hedef: BarkodHaritasi = new Map();
    await barkodlariHazirla(kodlar(500, 'R'), { hedef });
    expect(hedef.size).toBe(500);
    expect(s.kayit.isci).toBe(1);
    expect(s.kayit.bitirilen).toBe(1);

    // A worker that answers its first batch twice: the pool fails rather than end the call with
    // the other batches missing, and the calling thread makes the rest.
    const ciftCevap = (): SembolIscisi => {
      const w = s.yap();
      const asil = w.postMessage.bind(w);
      let ilk = true;
      w.postMessage = (ileti: BarkodIsIletisi) => {
        asil(ileti);
        if (ilk) asil(ileti);
        ilk = false;
      };
      return w;
    };
    barkodIsciOrtaminiAyarla({ isciYap: ciftCevap, islemci: 2 });
    const hedef2: BarkodHaritasi = new Map();
    await barkodlariHazirla(kodlar(600, 'D'), { hedef: hedef2 });
    expect(hedef2.size).toBe(600);
    expect([...hedef2.values()].every((k) => !(k instanceof BarkodHatasi))).toBe(true);
  });

  it('shares one entry among texts that differ by surrounding blanks, and keeps errors as sentences', async () => {
    barkodIsciOrtaminiAyarla({ islemci: 8 });
    await barkodlariHazirla([
      { symbology: 'ean13', text: ' 869050400147 ' },
      { symbology: 'ean13', text: '869050400147' },
      { symbology: 'ean13', text: '8690504001471' },
    ]);
    expect([...barkodOnbellegi.kayitlar.keys()]).toEqual(['ean13|869050400147', 'ean13|8690504001471']);
    expect(hazirBarkod('ean13', '869050400147 ').twoD).toBe(false);
    expect(barkodHataIletisi('ean13', '869050400147')).toBeNull();
    expect(barkodHataIletisi('ean13', '8690504001471')).toMatch(/^EAN-13: kontrol hanesi tutmuyor\. /);
    expect(() => hazirBarkod('ean13', '8690504001471')).toThrow(BarkodHatasi);
    expect(() => hazirBarkod('qrcode', 'yok')).toThrow('Barkod hazırlanıyor; önizlemeyi yenile.');

    // A target map takes what the cache has; the cache lookup refreshes the entry.
    const hedef: BarkodHaritasi = new Map();
    await barkodlariHazirla([{ symbology: 'ean13', text: '869050400147' }], { hedef });
    expect([...hedef.keys()]).toEqual(['ean13|869050400147']);
    expect([...barkodOnbellegi.kayitlar.keys()].at(-1)).toBe('ean13|869050400147');
    expect(hazirBarkod('ean13', '869050400147', hedef).rects.length).toBeGreaterThan(0);
  });

  it('stores from the pool exactly what the calling thread stores: drawings, packing and error sentences', async () => {
    // Every symbology's sample and a value it refuses, blanks around and inside, an empty text,
    // stacked and fractional-row symbols, then distinct Code 128 values up to three batches.
    const ogeler = [
      ...barkodTurleri.flatMap((t) => [
        { symbology: t.id, text: t.ornek },
        { symbology: t.id, text: ` ${t.ornek}\t` },
        { symbology: t.id, text: 'ğ' },
      ]),
      { symbology: 'ean13', text: '8690504001471' },
      { symbology: 'ean13', text: '86905040014' },
      { symbology: 'itf14', text: '12345' },
      { symbology: 'gs1-128', text: '01)123' },
      { symbology: 'qrcode', text: 'x'.repeat(8000) },
      { symbology: 'code128', text: '   ' },
      { symbology: 'pdf417', text: 'İstanbul Çağlayan 34403' },
      { symbology: 'databarstacked', text: '(01)24012345678905' },
      { symbology: 'code16k', text: 'Kapı 7 / Daire 12' },
      ...kodlar(300, 'P-'),
    ];
    const s = sahteIsciler();
    barkodIsciOrtaminiAyarla({ isciYap: s.yap, islemci: 4 });
    const havuzdan: BarkodHaritasi = new Map();
    await barkodlariHazirla(ogeler, { hedef: havuzdan });
    expect(s.kayit.isci).toBe(3);
    barkodIsciOrtaminiAyarla({ islemci: 4 });
    const buradan: BarkodHaritasi = new Map();
    await barkodlariHazirla(ogeler, { hedef: buradan });

    const ham = await barkodKutuphanesi();
    const duz = (h: BarkodHaritasi) =>
      [...h]
        .map(([k, v]) => [k, v instanceof BarkodHatasi ? { hata: v.message } : { ...v, rects: Array.from(v.rects) }] as const)
        .sort(([a], [b]) => (a < b ? -1 : 1));
    expect(duz(havuzdan)).toEqual(duz(buradan));
    expect(havuzdan.size).toBeGreaterThan(400);
    const hatalar = [...buradan.values()].filter((v) => v instanceof BarkodHatasi).length;
    expect(hatalar).toBeGreaterThan(40);
    // The packed form is the drawing's rectangles as x, y, w, h in 32-bit floats, nothing else.
    for (const [anahtar, v] of buradan) {
      if (v instanceof BarkodHatasi) continue;
      const bol = anahtar.indexOf('|');
      const c = barkodUret(anahtar.slice(0, bol), anahtar.slice(bol + 1), ham);
      expect({ ...v, rects: Array.from(v.rects) }).toEqual({
        width: c.width,
        height: c.height,
        twoD: c.twoD,
        quiet: c.quiet,
        rects: Array.from(Float32Array.from(c.rects.flatMap((r) => [r.x, r.y, r.w, r.h]))),
      });
    }
  });

  it('keeps at most 3,000 barcodes in the cache', async () => {
    barkodIsciOrtaminiAyarla({ islemci: 8 });
    await barkodlariHazirla(kodlar(3005));
    expect(barkodOnbellegi.size).toBe(3000);
    expect(barkodOnbellegi.has('code128|K0')).toBe(false);
    expect(barkodOnbellegi.has('code128|K3004')).toBe(true);
  });
});
