// Measuring module of bench/node/yedek.mjs (bundled by bench/node/calistirici.mjs).
//   yaz <backup> <base64 file> <MiB>: writes a backup holding one job whose PDF is <MiB> MiB of
//     pseudo-random bytes, and the same base64 text alone for `base64 -d`.
//   oku <backup>: reads the backup as the restore does (one job at a time) and prints a JSON line
//     with the time, the job's size and the peak resident memory.
//   taban <backup> <bytes>: the floor under any reader in this engine: one pass over the file's
//     stream doing nothing, then <bytes> of fresh memory written once (the job's byte array).

import { closeSync, openAsBlob, openSync, writeSync } from 'node:fs';

import { yedekOku, yedekYaz } from '../../ui/editor/yedekDosyasi';

const MIB = 1024 * 1024;

function yaz(yedek: string, b64Dosyasi: string, mib: number): void {
  // The job is written with a placeholder for its bytes, which are then streamed in as base64.
  const YER = '\u0002';
  const [bas, isMetni, son] = yedekYaz({
    tarih: new Date().toISOString(),
    uygulama: 'bench',
    tercihler: {},
    kagitlar: [],
    sablonlar: {},
    gorseller: {},
    isler: [{ id: 'is-1', name: 'buyuk.pdf', created: 1, source: { bytes: YER } }],
  });
  const [once, sonra] = isMetni.split(JSON.stringify(YER));
  const y = openSync(yedek, 'w');
  const b = openSync(b64Dosyasi, 'w');
  writeSync(y, bas + once + '{"$b64":"');
  // 3 MiB of bytes per step: whole base64 quads, so the pieces join.
  const adim = 3 * MIB;
  const parca = Buffer.alloc(adim);
  let x = 0x9e3779b9;
  for (let kalan = mib * MIB; kalan > 0; kalan -= adim) {
    const n = Math.min(adim, kalan);
    for (let i = 0; i < n; i += 4) {
      x ^= x << 13;
      x ^= x >>> 17;
      x ^= x << 5;
      parca.writeInt32LE(x | 0, i);
    }
    const metin = parca.subarray(0, n).toString('base64');
    writeSync(y, metin);
    writeSync(b, metin);
  }
  writeSync(y, '"}' + sonra + son);
  closeSync(y);
  closeSync(b);
}

async function oku(yedek: string): Promise<void> {
  // The peak is the kernel's high-water mark of the resident set, read at the end: sampling it on
  // a timer while reading added its own work to the time measured and could only see less.
  const basla = performance.now();
  const y = await yedekOku(await openAsBlob(yedek));
  const tarama = performance.now() - basla;
  let boyut = 0;
  for await (const is of y.isler()) {
    boyut += ((is?.source as { bytes?: Uint8Array } | undefined)?.bytes?.length) ?? 0;
  }
  const sure = performance.now() - basla;
  const tepe = process.resourceUsage().maxRSS * 1024;
  console.log(JSON.stringify({ sure, tarama, boyut, tepe }));
}

async function taban(yedek: string, bayt: number): Promise<void> {
  const basla = performance.now();
  const okuyucu = (await openAsBlob(yedek)).stream().getReader();
  let n = 0;
  for (;;) {
    const { done, value } = await okuyucu.read();
    if (done) break;
    n += value.length;
  }
  const okuma = performance.now() - basla;
  const dizi = new Uint8Array(bayt);
  for (let i = 0; i < dizi.length; i += 4096) dizi[i] = n & 255;
  console.log(JSON.stringify({ okuma, sure: performance.now() - basla }));
}

const [kip, a, b, c] = process.argv.slice(2);
if (kip === 'yaz') yaz(a, b, Number(c));
else if (kip === 'taban') await taban(a, Number(b));
else await oku(a);
