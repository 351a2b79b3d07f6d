// The page image codec on one thread: a 6000 × 4000 RGB photograph stand-in, written at quality
// 92 by the page's JPEG writer, halved and re-encoded at 95 by `resimIsiniCalistir` (decode with
// the renderer's JPEG decoder, Catmull-Rom resampling, `jpegYaz`), with the three steps timed
// apart. Run through bench/node/resimKodlayici.mjs; see bench/README.md.

import { writeFileSync } from 'node:fs';
import { performance } from 'node:perf_hooks';

import { jpegYaz } from '../../ui/preflight/jpegYaz';
import { resimIsiniCalistir, resimVerisiniCoz } from '../../ui/preflight/resimKodlayici';
import { resmiYenidenOrnekle } from '../../ui/preflight/resimOrnekle';
import type { ResimIsi } from '../../ui/preflight/resimKucultme';

const EN = 6000;
const BOY = 4000;

// The host bench's photograph: shading, edges, texture and noise.
function fotograf(): Uint8Array {
  const v = new Uint8Array(EN * BOY * 3);
  let r = 1;
  let i = 0;
  for (let y = 0; y < BOY; y++)
    for (let x = 0; x < EN; x++) {
      r = (Math.imul(r, 1103515245) + 12345) >>> 0;
      const g = ((r >>> 16) % 13) - 6;
      const d = Math.sin(x * 0.004) * 70 + Math.cos(y * 0.006) * 50 + ((Math.floor(x / 300) + Math.floor(y / 200)) % 2) * 30 + Math.sin((x + y) * 0.2) * 8;
      for (let k = 0; k < 3; k++) v[i++] = Math.max(0, Math.min(255, Math.trunc(110 + d + k * 15 + g)));
    }
  return v;
}

function enIyi<T>(tekrar: number, f: () => T): { ms: number; sonuc: T } {
  let ms = Infinity;
  let sonuc!: T;
  for (let i = 0; i < tekrar; i++) {
    const a = performance.now();
    sonuc = f();
    ms = Math.min(ms, performance.now() - a);
  }
  return { ms, sonuc };
}

async function enIyiAsync<T>(tekrar: number, f: () => Promise<T>): Promise<{ ms: number; sonuc: T }> {
  let ms = Infinity;
  let sonuc!: T;
  for (let i = 0; i < tekrar; i++) {
    const a = performance.now();
    sonuc = await f();
    ms = Math.min(ms, performance.now() - a);
  }
  return { ms, sonuc };
}

const [jpegYolu, tekrarMetni] = process.argv.slice(2);
const tekrar = Number(tekrarMetni ?? 3);
const ornek = fotograf();
const jpeg = jpegYaz(ornek, EN, BOY, 3, 92, false);
writeFileSync(jpegYolu, jpeg);
const is: ResimIsi = { tur: 'dct', veri: jpeg, en: EN, boy: BOY, bilesen: 3, yeniEn: EN / 2, yeniBoy: BOY / 2 };

const butun = await enIyiAsync(tekrar, () => resimIsiniCalistir(is));
const coz = await enIyiAsync(tekrar, () => resimVerisiniCoz(is));
if (typeof coz.sonuc === 'string') throw new Error(coz.sonuc);
const ham = coz.sonuc.ham;
const ornekle = enIyi(tekrar, () => resmiYenidenOrnekle(ham, EN, BOY, 3, EN / 2, BOY / 2));
const yaz = enIyi(tekrar, () => jpegYaz(ornekle.sonuc, EN / 2, BOY / 2, 3, 95, false));
const s = butun.sonuc;
console.log(
  JSON.stringify({
    kaynakBayt: jpeg.length,
    butunMs: Math.round(butun.ms),
    cozMs: Math.round(coz.ms),
    ornekleMs: Math.round(ornekle.ms),
    yazMs: Math.round(yaz.ms),
    sonucBayt: 'veri' in s ? s.veri.length : s.hata,
  }),
);
