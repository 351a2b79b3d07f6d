import { describe, expect, it, vi } from 'vitest';

import pako from 'pako';

import { sifirBombasi } from './sinama/flateBombasi';
import {
  ICERIK_AKISI_SINIRI,
  dortHarfOku,
  flateAc,
  flateSikistir,
  ongorucuyuGeriAl,
  pngFiltreTahmini,
  pngOngorucuUygula,
  u32beOku,
} from './sikistirma';

// Deep equality walks large arrays element by element; compare them as buffers instead.
const ayni = (a: Uint8Array | undefined, b: Uint8Array) => a !== undefined && Buffer.from(a).equals(Buffer.from(b));

describe('sikistirma', () => {
  it('round-trips through zlib and refuses what does not inflate', () => {
    const veri = new TextEncoder().encode('VelmarQuin '.repeat(100));
    expect(flateAc(flateSikistir(veri))).toEqual(veri);
    expect(flateAc(new Uint8Array([1, 2, 3]))).toBeUndefined();
  });

  it('stops inflating as soon as the output passes the limit', () => {
    const veri = new Uint8Array(100_000).map((_, i) => (i * 7) % 251);
    const z = flateSikistir(veri);
    expect(ayni(flateAc(z, veri.length), veri)).toBe(true);
    expect(flateAc(z, veri.length - 1)).toBeUndefined();
    expect(flateAc(z, 0)).toBeUndefined();
    expect(flateAc(flateSikistir(new Uint8Array(0)), 0)).toEqual(new Uint8Array(0));
    // Data cut short give what inflated so far, as a whole-input inflate does.
    expect(ayni(flateAc(z.subarray(0, z.length - 4)), pako.inflate(z.subarray(0, z.length - 4)))).toBe(true);
  });

  it('gives what a whole-input inflate gives for small streams cut short, damaged or empty, within the cap', () => {
    let x = 5;
    const rastgele = () => (x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32;
    const bekle = (z: Uint8Array): Uint8Array | undefined => {
      try {
        return pako.inflate(z);
      } catch {
        return undefined;
      }
    };
    const durumlar: Uint8Array[] = [new Uint8Array(0), new Uint8Array([0x78]), new Uint8Array([0x78, 0x9c])];
    for (let t = 0; t < 120; t++) {
      // Text-like data that compress well, and noise that does not; up to 100 KB out.
      const boy = Math.floor(rastgele() ** 2 * 100_000);
      const veri = new Uint8Array(boy);
      const gurultu = rastgele() < 0.3;
      for (let i = 0; i < boy; i++) veri[i] = gurultu ? Math.floor(rastgele() * 256) : 32 + ((i * 7 + (i >> 9)) % 40);
      const z: Uint8Array = pako.deflate(veri, { level: (1 + Math.floor(rastgele() * 9)) as pako.DeflateFunctionOptions['level'] });
      const kip = rastgele();
      if (kip < 0.4) durumlar.push(z);
      else if (kip < 0.7) durumlar.push(z.subarray(0, Math.floor(rastgele() * z.length)));
      else {
        const bozuk = z.slice();
        bozuk[Math.floor(rastgele() * bozuk.length)] ^= 1 << Math.floor(rastgele() * 8);
        durumlar.push(bozuk);
      }
    }
    for (const z of durumlar) {
      const beklenen = bekle(z);
      const acilan = flateAc(z);
      expect(acilan === undefined ? undefined : Buffer.from(acilan).toString('hex')).toBe(beklenen === undefined ? undefined : Buffer.from(beklenen).toString('hex'));
      if (beklenen && beklenen.length > 0) {
        expect(ayni(flateAc(z, beklenen.length), beklenen)).toBe(true);
        expect(flateAc(z, beklenen.length - 1)).toBeUndefined();
      }
    }
  });

  it('gives every answer its own bytes, and inflates whole after a refused, a damaged or a grown stream', () => {
    const metin = (n: number, tohum: number) => new TextEncoder().encode(Array.from({ length: n }, (_, i) => `${tohum}-${i} `).join(''));
    const a = metin(2_000, 1);
    const b = metin(30_000, 2); // about 250 KB out of a few KB in: outgrows the first buffer
    const c = metin(500, 3);
    const ilk = flateAc(flateSikistir(a))!;
    const kopya = ilk.slice();
    expect(ayni(flateAc(flateSikistir(b)), b)).toBe(true);
    expect(flateAc(flateSikistir(b), 1000)).toBeUndefined();
    const bozuk = flateSikistir(c);
    bozuk[bozuk.length >> 1] ^= 0xff;
    flateAc(bozuk);
    flateAc(flateSikistir(b).subarray(0, 100));
    expect(ayni(flateAc(flateSikistir(c)), c)).toBe(true);
    expect(ayni(flateAc(flateSikistir(a)), a)).toBe(true);
    // The first answer is untouched by the inflates after it.
    expect(ayni(ilk, kopya)).toBe(true);
    expect(ilk.buffer.byteLength).toBe(a.length);
  });

  it('inflates into a caller\'s room without a copy, with the same bytes and refusals, and keeps the room to 1 MiB', () => {
    const metin = (n: number, tohum: number) => new TextEncoder().encode(Array.from({ length: n }, (_, i) => `${tohum}-${i} `).join(''));
    const kucuk = metin(500, 1);
    // About 250 KB and 1.3 MB out of a few KB in: the first outgrows a new room, the second is
    // more than the room keeps.
    const buyuyen = new TextEncoder().encode('VelmarQuin 2 '.repeat(20_000));
    const kocaman = new TextEncoder().encode('VelmarQuin 3 '.repeat(100_000));
    expect(flateSikistir(kocaman).length).toBeLessThan(64 * 1024);
    const oda = { tampon: new Uint8Array(0) };
    const a = flateAc(flateSikistir(kucuk), undefined, oda)!;
    expect(ayni(a, kucuk)).toBe(true);
    expect(a.buffer).toBe(oda.tampon.buffer);
    // The next use of the room writes over the answer before it; the shared room is not touched.
    const paylasilan = flateAc(flateSikistir(kucuk))!;
    const b = flateAc(flateSikistir(buyuyen), undefined, oda)!;
    expect(ayni(b, buyuyen)).toBe(true);
    expect(b.buffer).toBe(oda.tampon.buffer);
    expect(ayni(a, kucuk)).toBe(false);
    expect(ayni(paylasilan, kucuk)).toBe(true);
    const c = flateAc(flateSikistir(kocaman), undefined, oda)!;
    expect(ayni(c, kocaman)).toBe(true);
    expect(c.buffer).not.toBe(oda.tampon.buffer);
    expect(oda.tampon.length).toBeLessThanOrEqual(1024 * 1024);
    // The same refusals and the same partial answer as without a room.
    expect(flateAc(flateSikistir(buyuyen), buyuyen.length - 1, oda)).toBeUndefined();
    expect(ayni(flateAc(flateSikistir(buyuyen), buyuyen.length, oda), buyuyen)).toBe(true);
    const z = flateSikistir(buyuyen);
    const kesik = z.subarray(0, z.length >> 1);
    const kesikAcilan = flateAc(kesik)!;
    expect(kesikAcilan.length).toBeGreaterThan(0);
    expect(kesikAcilan.length).toBeLessThan(buyuyen.length);
    expect(ayni(flateAc(kesik, undefined, oda), kesikAcilan)).toBe(true);
    const bozuk = flateSikistir(kucuk);
    bozuk[bozuk.length >> 1] ^= 0xff;
    expect(flateAc(bozuk, undefined, oda)).toEqual(flateAc(bozuk));
    expect(flateAc(new Uint8Array([1, 2, 3]), undefined, oda)).toBeUndefined();
  });

  it('reads a zlib header and checks its trailer as pako\'s wrapper does, whatever the header, the cut or the damage', () => {
    // What pako's whole-input inflate answers, within the cap: the measure for every input.
    const bekle = (z: Uint8Array, sinir = ICERIK_AKISI_SINIRI): string | undefined => {
      let r: Uint8Array | undefined;
      try {
        r = pako.inflate(z);
      } catch {
        r = undefined;
      }
      return r === undefined || r.length > sinir ? undefined : Buffer.from(r).toString('hex');
    };
    const hex = (r: Uint8Array | undefined) => (r === undefined ? undefined : Buffer.from(r).toString('hex'));
    const oda = { tampon: new Uint8Array(0) };
    const karsilastir = (z: Uint8Array, sinir?: number) => {
      const beklenen = bekle(z, sinir);
      expect(hex(flateAc(z, sinir))).toBe(beklenen);
      expect(hex(flateAc(z, sinir, oda))).toBe(beklenen);
      return beklenen;
    };
    const metin = new TextEncoder().encode(
      Array.from({ length: 400 }, (_, i) => `BT /F${i % 4} 9 Tf 1 0 0 1 ${i} ${700 - i} Tm [(Sat\\(${i}\\)) -120 (ir)] TJ ET`).join('\n'),
    );
    const z = pako.deflate(metin);
    const govde = z.subarray(2, z.length - 4);
    const baslikli = (cmf: number, flg: number, ...ek: number[]) => new Uint8Array([cmf, flg, ...ek, ...govde, ...z.subarray(z.length - 4)]);
    // A header byte pair whose check is right: FLG's low five bits made so that CMF·256 + FLG is a multiple of 31.
    const flg = (cmf: number, ust: number) => ust | (31 - ((cmf * 256 + ust) % 31)) % 31;
    const tablo: [string, Uint8Array, number?][] = [
      ['empty', new Uint8Array(0)],
      ['one byte', new Uint8Array([0x78])],
      ['the header alone', new Uint8Array([0x78, 0x9c])],
      ['the header and one byte', new Uint8Array([0x78, 0x9c, 0x03])],
      ['whole', z],
      ['header check wrong', baslikli(0x78, 0x9d)],
      ['method 9', baslikli(0x79, flg(0x79, 0x80))],
      ['method 7', baslikli(0x77, flg(0x77, 0x80))],
      ['window 64 KiB', baslikli(0x88, flg(0x88, 0x80))],
      ['window 32 KiB, other level bits', baslikli(0x78, flg(0x78, 0xc0))],
      ['window 256 bytes, distances farther back', baslikli(0x08, flg(0x08, 0x80))],
      ['window 256 bytes, data within it', pako.deflate(new TextEncoder().encode('ab'.repeat(60)), { windowBits: 8 })],
      ['a preset dictionary named, its id cut', new Uint8Array([0x78, flg(0x78, 0xa0), 1, 2])],
      ['a preset dictionary named', baslikli(0x78, flg(0x78, 0xa0), 1, 2, 3, 4)],
      ['cut inside the data', z.subarray(0, z.length >> 1)],
      ['cut before the trailer', z.subarray(0, z.length - 4)],
      ['cut inside the trailer, 1', z.subarray(0, z.length - 3)],
      ['cut inside the trailer, 2', z.subarray(0, z.length - 2)],
      ['cut inside the trailer, 3', z.subarray(0, z.length - 1)],
      ['bytes after the trailer', new Uint8Array([...z, 1, 2, 3, 4, 5])],
      ['level 0 (stored)', pako.deflate(metin, { level: 0 })],
      ['fixed codes', pako.deflate(new TextEncoder().encode('Tj'))],
      ['nothing deflated', pako.deflate(new Uint8Array(0))],
      ['at the cap', z, metin.length],
      ['past the cap', z, metin.length - 1],
      ['cut inside the trailer, at the cap', z.subarray(0, z.length - 2), metin.length],
      ['cut inside the trailer, past the cap', z.subarray(0, z.length - 2), metin.length - 1],
    ];
    for (let k = 0; k < 4; k++) {
      const yanlis = z.slice();
      yanlis[yanlis.length - 4 + k] ^= 0x10;
      tablo.push([`trailer byte ${k} wrong`, yanlis]);
    }
    // Output that outgrows the first buffer (a few KiB in, 1.3 MB out), whole, cut and damaged at its end.
    const buyuk = pako.deflate(new TextEncoder().encode('VelmarQuin 3 '.repeat(100_000)));
    const buyukYanlis = buyuk.slice();
    buyukYanlis[buyukYanlis.length - 1] ^= 1;
    tablo.push(['grown', buyuk], ['grown, trailer wrong', buyukYanlis], ['grown, trailer cut', buyuk.subarray(0, buyuk.length - 2)]);
    for (const [ad, veri, sinir] of tablo) {
      const beklenen = karsilastir(veri, sinir);
      if (['whole', 'level 0 (stored)', 'bytes after the trailer', 'window 256 bytes, data within it', 'grown', 'at the cap'].includes(ad))
        expect(beklenen, ad).toBeDefined();
      if (ad.includes('wrong') || ad.startsWith('method') || ad === 'window 64 KiB' || ad === 'a preset dictionary named' || ad.includes('farther back'))
        expect(beklenen, ad).toBeUndefined();
    }
    // Real content streams at every level, cut anywhere and damaged anywhere (a bit in the header,
    // the data or the trailer), against pako's wrapper.
    let x = 19;
    const rastgele = (n: number) => Math.floor(((x = (Math.imul(x, 1103515245) + 12345) >>> 0) / 2 ** 32) * n);
    for (let t = 0; t < 600; t++) {
      const kaynak = metin.subarray(rastgele(metin.length >> 1), metin.length - rastgele(metin.length >> 1));
      const sikismis = pako.deflate(kaynak, { level: rastgele(10) as pako.DeflateFunctionOptions['level'] });
      const kip = rastgele(4);
      let veri: Uint8Array;
      if (kip === 0) veri = sikismis.subarray(0, rastgele(sikismis.length + 1));
      else if (kip === 1) veri = sikismis.subarray(0, sikismis.length - rastgele(6));
      else {
        veri = sikismis.slice();
        const yer = kip === 2 ? rastgele(veri.length) : veri.length - 1 - rastgele(Math.min(8, veri.length));
        veri[yer] ^= 1 << rastgele(8);
      }
      karsilastir(veri);
    }
  });

  it('answers nothing for 1 KiB that would inflate to 1 GiB, after inflating only up to the limit', () => {
    // Two layers: the outer kilobyte inflates to a megabyte whose codes would give a gigabyte.
    const ic = sifirBombasi(1 + 258 * 4_161_790);
    const dis = flateSikistir(ic);
    expect(dis.length).toBeLessThan(1024 * 1.5);
    const acilan = flateAc(dis, 4 * 1024 * 1024);
    expect(ayni(acilan, ic)).toBe(true);
    // Count what pako produced: the limit plus at most one piece, not the gigabyte.
    let uretilen = 0;
    const asil = pako.Inflate.prototype.push;
    const izle = vi.spyOn(pako.Inflate.prototype, 'push').mockImplementation(function (
      this: pako.Inflate,
      veri: pako.Data | ArrayBuffer,
      kip?: number | boolean,
    ) {
      const ic = this.onData.bind(this);
      this.onData = (p: pako.Data) => {
        uretilen += (p as Uint8Array).length;
        ic(p);
      };
      return asil.call(this, veri, kip);
    });
    expect(flateAc(acilan as Uint8Array, 2 * 1024 * 1024)).toBeUndefined();
    izle.mockRestore();
    expect(uretilen).toBeGreaterThan(2 * 1024 * 1024);
    expect(uretilen).toBeLessThanOrEqual(3 * 1024 * 1024 + 1);
    expect(ICERIK_AKISI_SINIRI).toBe(256 * 1024 * 1024);
  });

  it('undoes PNG rows by each row filter byte, whatever the predictor number', () => {
    // 2 rows of 3 bytes, one colour: filters 1 (Sub) and 2 (Up), then 4 (Paeth).
    const satirlar = new Uint8Array([1, 10, 5, 5, 2, 1, 1, 1, 4, 0, 0, 0]);
    expect(Array.from(ongorucuyuGeriAl(satirlar, { predictor: 12, colors: 1, columns: 3 }) ?? [])).toEqual([
      10, 15, 20, 11, 16, 21, 11, 16, 21,
    ]);
    expect(ongorucuyuGeriAl(satirlar, { predictor: 12, colors: 1, columns: 3 }, 4)).toBeUndefined();
    expect(ongorucuyuGeriAl(satirlar, { predictor: 12, colors: 1, columns: 3 }, 2)?.length).toBe(6);
    expect(ongorucuyuGeriAl(new Uint8Array([5, 0, 0, 0]), { predictor: 15, columns: 3 })).toBeUndefined();
    // A hostile /Columns or /Colors that is not a whole number describes no rows.
    expect(ongorucuyuGeriAl(satirlar, { predictor: 12, colors: 1, columns: 2.5 })).toBeUndefined();
    expect(ongorucuyuGeriAl(satirlar, { predictor: 2, colors: 1.5, columns: 2 })).toBeUndefined();
  });

  it('undoes TIFF predictor 2 per row and refuses other depths and predictors', () => {
    const veri = new Uint8Array([1, 2, 3, 1, 1, 1, 250, 0, 0, 10, 0, 0]);
    expect(Array.from(ongorucuyuGeriAl(veri, { predictor: 2, colors: 3, columns: 2 }) ?? [])).toEqual([
      1, 2, 3, 2, 3, 4, 250, 0, 0, 4, 0, 0,
    ]);
    expect(ongorucuyuGeriAl(veri.subarray(0, 5), { predictor: 2, colors: 3, columns: 2 })).toBeUndefined();
    expect(ongorucuyuGeriAl(veri, { predictor: 12, bpc: 16 })).toBeUndefined();
    expect(ongorucuyuGeriAl(veri, { predictor: 1, bpc: 16 })).toBe(veri);
    expect(ongorucuyuGeriAl(veri, { predictor: 5 })).toBeUndefined();
  });

  it('chooses the cheapest PNG filter per row, ties to the lower number', () => {
    const sabit = new Uint8Array(12).fill(7);
    const p = pngOngorucuUygula(sabit, 4, 1);
    expect([p[0], p[5], p[10]]).toEqual([1, 2, 2]);
    const sifir = pngOngorucuUygula(new Uint8Array(8), 4, 1);
    expect([sifir[0], sifir[5]]).toEqual([0, 0]);
    expect(ongorucuyuGeriAl(p, { predictor: 15, colors: 1, columns: 4 })).toEqual(sabit);
    expect(pngFiltreTahmini(4, 10, 20, 15)).toBe(15);
  });

  it('reads four-character codes and big-endian numbers', () => {
    const b = new Uint8Array([0x61, 0x63, 0x73, 0x70, 0xff, 0, 0, 1]);
    expect(dortHarfOku(b, 0)).toBe('acsp');
    expect(u32beOku(b, 4)).toBe(4278190081);
  });
});
