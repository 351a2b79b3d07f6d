// The barcode benchmark: N distinct Code 128 values through `barkodlariHazirla` (the page's own
// pool of barcode workers, here node worker threads running the page's own worker handler)
// against a one-thread loop over bwip-js's raw encoder in the same process. Run through
// bench/node/barkod.mjs; see bench/README.md.

import { createHash } from 'node:crypto';
import { availableParallelism } from 'node:os';
import { fileURLToPath } from 'node:url';
import { isMainThread, parentPort, Worker } from 'node:worker_threads';
import { barkodKutuphanesi, barkodPaketle, barkodUret } from '../../ui/fonts-vdp/barkod';
import {
  barkodIsciOrtaminiAyarla,
  barkodIsciSayisi,
  barkodlariHazirla,
  BARKOD_PARTI_BOYU,
  type BarkodHaritasi,
  type SembolIscisi,
} from '../../ui/fonts-vdp/barkodHazirligi';
import { sembolIscisiGirisi, type BarkodIsIletisi } from '../../ui/fonts-vdp/sembolIscisiGirisi';

let yanitlar = 0;
let mesgul = 0;
// Busy time of each reply by its place in its worker's sequence (1st batch, 2nd, …): the curve
// shows how long a fresh worker runs before its copy of the encoder is compiled for speed.
const siradaki: number[][] = [];
const hatalar: string[] = [];
// A timeline per worker on one clock (timeOrigin + now in every thread): when the pool made it,
// when its module started, and per batch when it was posted, entered the handler, left it, and
// when the reply reached the calling thread and its handler returned.
const saat = () => performance.timeOrigin + performance.now();
interface IsciCizelgesi { yap: number; acilis?: number; gonder: number[]; gir: number[]; cik: number[]; al: number[]; isle: number[] }
const cizelgeler: IsciCizelgesi[] = [];

function isciYap(dosya: string): () => SembolIscisi {
  return () => {
    const c: IsciCizelgesi = { yap: saat(), gonder: [], gir: [], cik: [], al: [], isle: [] };
    cizelgeler.push(c);
    const w = new Worker(dosya, { argv: ['isci'] });
    const b: SembolIscisi = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage: (m) => {
        c.gonder.push(saat());
        w.postMessage(m);
      },
      terminate: () => void w.terminate(),
    };
    w.on('message', (m) => {
      const al = saat();
      if (typeof m.acilis === 'number') c.acilis = m.acilis;
      c.gir.push(m.gir);
      c.cik.push(m.cik);
      c.al.push(al);
      yanitlar++;
      mesgul += m.mesgul ?? 0;
      if (typeof m.sira === 'number') (siradaki[m.sira] ??= []).push(m.mesgul / BARKOD_PARTI_BOYU);
      b.onmessage?.({ data: m });
      c.isle.push(saat());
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
  const havuzBas = saat();
  await barkodlariHazirla(
    degerler.map((text) => ({ symbology: 'code128', text })),
    { hedef },
  );
  const havuzMs = performance.now() - bas;
  const havuzSon = saat();
  if (hedef.size !== n) throw new Error(`${hedef.size} / ${n} barkod`);
  // A digest of everything the pool stored, in key order, to compare runs of different code.
  const ozetci = createHash('sha256');
  for (const k of [...hedef.keys()].sort()) {
    const v = hedef.get(k)!;
    ozetci.update(k + '\n');
    if (v instanceof Error) ozetci.update('!' + v.message + '\n');
    else {
      ozetci.update(`${v.width} ${v.height} ${v.twoD} ${v.quiet}\n`);
      ozetci.update(new Uint8Array(v.rects.buffer, v.rects.byteOffset, v.rects.byteLength));
    }
  }
  const ozet = ozetci.digest('hex').slice(0, 16);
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
  // Where the workers' wall time went, summed over the workers (ms): not yet made (the calling
  // thread still collecting the missing items), starting (thread and module, then waiting for
  // the first batch), generating, the reply on its way to the calling thread, the calling
  // thread's handling of it (storing, progress, posting the next batch), the next batch on its
  // way to the worker, and idle at the end (finished while others still ran).
  const topla = (f: (c: IsciCizelgesi, k: number) => number) =>
    Math.round(cizelgeler.reduce((t, c) => t + c.gir.reduce((u, _, k) => u + f(c, k), 0), 0));
  const bekleme = {
    yokken: Math.round(cizelgeler.reduce((t, c) => t + Math.max(0, c.yap - havuzBas), 0)),
    modul: Math.round(cizelgeler.reduce((t, c) => t + (c.acilis ?? c.yap) - Math.max(c.yap, havuzBas), 0)),
    ilkParti: Math.round(cizelgeler.reduce((t, c) => t + c.gir[0] - (c.acilis ?? c.yap), 0)),
    uretim: topla((c, k) => c.cik[k] - c.gir[k]),
    donus: topla((c, k) => c.al[k] - c.cik[k]),
    ana: topla((c, k) => c.isle[k] - c.al[k]),
    gidis: topla((c, k) => (k + 1 < c.gir.length ? c.gir[k + 1] - c.gonder[k + 1] : 0)),
    sonda: Math.round(cizelgeler.reduce((t, c) => t + havuzSon - c.isle[c.isle.length - 1], 0)),
  };
  // CIZELGE=file writes the timelines themselves.
  if (process.env.CIZELGE) (await import('node:fs')).writeFileSync(process.env.CIZELGE, JSON.stringify({ havuzBas, havuzSon, cizelgeler }));
  console.log(JSON.stringify({ n, islemci, isci, yanitlar, hatalar, isciMesgulMs: Math.round(mesgul), dikdortgen, tekMs: Math.round(tekMs), havuzMs: Math.round(havuzMs), isciEgrisi, isciBaslangicMs: Math.round(baslangicMs), tavan, bekleme, ozet }));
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
  const acilis = saat();
  let sira = 0;
  parentPort!.on('message', (m: BarkodIsIletisi) => {
    const gir = saat();
    const bas = performance.now();
    const buSira = sira++;
    void sembolIscisiGirisi(m, (ileti, aktar) =>
      parentPort!.postMessage(
        { ...ileti, mesgul: performance.now() - bas, sira: buSira, gir, cik: saat(), ...(buSira === 0 ? { acilis } : {}) },
        aktar as never,
      ),
    );
  });
}
