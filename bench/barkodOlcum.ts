// The barcode benchmark: N distinct Code 128 values through `barkodlariHazirla` (the page's own
// pool of barcode workers, here node worker threads running the page's own worker handler)
// against a one-thread loop over bwip-js's raw encoder in the same process. Run through
// bench/barkod.mjs; see bench/README.md.

import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import { isMainThread, parentPort, Worker } from 'node:worker_threads';
import { barkodKutuphanesi, barkodPaketle, barkodUret } from '../ui/fonts-vdp/barkod';
import {
  barkodIsciOrtaminiAyarla,
  barkodIsciSayisi,
  barkodlariHazirla,
  BARKOD_PARTI_BOYU,
  type BarkodHaritasi,
  type SembolIscisi,
} from '../ui/fonts-vdp/barkodHazirligi';
import { sembolIscisiGirisi, type BarkodIsIletisi } from '../ui/fonts-vdp/sembolIscisiGirisi';

let yanitlar = 0;
let mesgul = 0;
// Busy time of each reply by its place in its worker's sequence (1st batch, 2nd, …): the curve
// shows how long a fresh worker runs before its copy of the encoder is compiled for speed.
const siradaki: number[][] = [];
const hatalar: string[] = [];

function isciYap(dosya: string): () => SembolIscisi {
  return () => {
    const w = new Worker(dosya, { argv: ['isci'] });
    const b: SembolIscisi = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage: (m) => w.postMessage(m),
      terminate: () => void w.terminate(),
    };
    w.on('message', (m) => {
      yanitlar++;
      mesgul += m.mesgul ?? 0;
      if (typeof m.sira === 'number') (siradaki[m.sira] ??= []).push(m.mesgul / BARKOD_PARTI_BOYU);
      b.onmessage?.({ data: m });
    });
    w.on('error', (e) => {
      hatalar.push(e.message);
      b.onerror?.({ message: e.message });
    });
    return b;
  };
}

async function ana(): Promise<void> {
  const n = Number(process.argv[2] ?? 100_000);
  const degerler = Array.from({ length: n }, (_, i) => `VQ-${String(i).padStart(7, '0')}-${(i * 7919) % 1000}`);

  // One thread, the raw encoder and the rectangles, as the calling thread would do it.
  const ham = await barkodKutuphanesi();
  barkodPaketle(barkodUret('code128', 'isinma', ham));
  let bas = performance.now();
  let dikdortgen = 0;
  for (const d of degerler) dikdortgen += barkodPaketle(barkodUret('code128', d, ham)).rects.length / 4;
  const tekMs = performance.now() - bas;

  // The pool.
  const islemci = Number(process.argv[3] ?? availableParallelism());
  barkodIsciOrtaminiAyarla({ isciYap: isciYap(fileURLToPath(import.meta.url)), islemci });
  const isci = barkodIsciSayisi(Math.ceil(n / BARKOD_PARTI_BOYU), islemci);
  const hedef: BarkodHaritasi = new Map();
  bas = performance.now();
  await barkodlariHazirla(
    degerler.map((text) => ({ symbology: 'code128', text })),
    { hedef },
  );
  const havuzMs = performance.now() - bas;
  if (hedef.size !== n) throw new Error(`${hedef.size} / ${n} barkod`);
  // Median ms a barcode over the workers' 1st, 2nd–5th, 6th–20th and later batches.
  const ortanca = (a: number[]) => (a.length ? [...a].sort((x, y) => x - y)[a.length >> 1] : NaN);
  const dilim = (a: number, b: number) => Number(ortanca(siradaki.slice(a, b).flat()).toFixed(3));
  const isciEgrisi = { ilk: dilim(0, 1), '2-5': dilim(1, 5), '6-20': dilim(5, 20), sonra: dilim(20, siradaki.length) };
  // What a fresh worker costs before it runs at speed (loading the library and the encoder's
  // warm-up: each batch's median cost above the later batches', summed), and the best ratio the
  // pool could then reach even with a free core for every worker: each worker pays that start
  // once and then its share of the barcodes at the later batches' speed.
  const hizli = ortanca(siradaki.slice(20).flat());
  const baslangicMs = siradaki.slice(0, 20).reduce((t, a) => t + Math.max(0, ortanca(a) - hizli) * BARKOD_PARTI_BOYU, 0);
  const enIyiHavuzMs = baslangicMs + (n * hizli) / isci;
  const tavan = Number.isFinite(enIyiHavuzMs) ? Number((tekMs / (isci * enIyiHavuzMs)).toFixed(2)) : null;
  console.log(JSON.stringify({ n, islemci, isci, yanitlar, hatalar, isciMesgulMs: Math.round(mesgul), dikdortgen, tekMs: Math.round(tekMs), havuzMs: Math.round(havuzMs), isciEgrisi, isciBaslangicMs: Math.round(baslangicMs), tavan }));
}

if (isMainThread) {
  ana().then(
    () => process.exit(0),
    (e) => {
      console.error(e);
      process.exit(1);
    },
  );
} else {
  let sira = 0;
  parentPort!.on('message', (m: BarkodIsIletisi) => {
    const bas = performance.now();
    const buSira = sira++;
    void sembolIscisiGirisi(m, (ileti, aktar) =>
      parentPort!.postMessage({ ...ileti, mesgul: performance.now() - bas, sira: buSira }, aktar as never),
    );
  });
}
