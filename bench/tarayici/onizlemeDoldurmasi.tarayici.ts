// The store's upload through the test host's HTTP transport, and the preview fill's memory.
//
// 1. Upload: a generated source of about 250 MiB is written into the store in 8 MiB pieces over
//    the loopback HTTP transport (`kaynak_yaz` per piece, then `kaynak_bitir`, which flushes the
//    file to disk), against `dd if=/dev/zero bs=8M conv=fsync` writing as many bytes into the
//    same folder. Five runs, the two alternating; medians, and the host's processor time over
//    each upload (from /proc/PID/stat: on a loaded machine a steadier figure than wall time).
//    Each run sends the pieces twice: with node's `fetch` (as the tests' helper does), and with
//    `node:http` over one kept-alive connection, which hands each piece to the socket as it is.
//    `fetch` costs the client far more than the host spends on a piece, so the second figure is
//    the one that measures the transport and the store.
// 2. Preview fill: the source's skeleton (`kaynak_iskeleti`) filled by `iskelet_doldur` into a
//    preview answer of the source's size. The host's peak resident size over the fill alone (the
//    kernel's high-water mark, the figure `/usr/bin/time -v` prints as "Maximum resident set
//    size", reset before the fill through /proc/PID/clear_refs) against the target: the output's
//    size plus 64 MiB. Three runs.
//
//     cmake --build build && npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/onizlemeDoldurmasi.tarayici.ts
//
// Prints figures; asserts only that the fill's answer is as long as the source's data needs.

import { execFileSync } from 'node:child_process';
import { Agent, request } from 'node:http';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { PDFDocument, PDFName } from 'pdf-lib';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { SinamaSunucusu } from '../../e2e/destek/sinama';

const PARCA = 8 * 1048576;
const MiB = 1048576;
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-onizleme-'));
let sunucu: SinamaSunucusu;

beforeAll(async () => {
  sunucu = await SinamaSunucusu.baslat({ enBuyukGovde: 64 * MiB });
});

afterAll(async () => {
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

/** 125 pages, each a 2 MiB image of incompressible bytes: a source of about 250 MiB. */
async function kaynak(): Promise<Uint8Array> {
  const d = await PDFDocument.create();
  for (let i = 0; i < 125; i++) {
    const p = d.addPage([420, 595]);
    const veri = randomBytes(1024 * 512 * 4);
    const resim = d.context.stream(veri, { Type: 'XObject', Subtype: 'Image', Width: 1024, Height: 512, ColorSpace: 'DeviceCMYK', BitsPerComponent: 8 });
    p.node.setXObject(PDFName.of('R'), d.context.register(resim));
    p.node.addContentStream(d.context.register(d.context.stream('q 420 0 0 595 0 0 cm /R Do Q')));
  }
  return d.save({ useObjectStreams: false });
}

function durum(pid: number, alan: string): number {
  const m = new RegExp(`^${alan}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  if (!m) throw new Error(`${alan} not in /proc/${pid}/status`);
  return Number(m[1]) * 1024;
}

/** Processor time (user + system) the process has used so far, in seconds (clock ticks of 1/100 s). */
function islemciSn(pid: number): number {
  const alanlar = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
  return (Number(alanlar[11]) + Number(alanlar[12])) / 100;
}

function orta(v: number[]): number {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
}

async function yukle(pdf: Uint8Array, kimlik: string): Promise<number> {
  const bas = performance.now();
  for (let i = 0; i < pdf.length; i += PARCA) {
    const y = await sunucu.komut('kaynak_yaz', pdf.subarray(i, i + PARCA), {
      'x-kimlik': kimlik,
      'x-yukleme': 'bench',
      'x-konum': String(i),
      'x-toplam': String(pdf.length),
    });
    if (y.durum !== 200) throw new Error(`kaynak_yaz: ${JSON.stringify(y.deger)}`);
  }
  const b = await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'bench', boyut: pdf.length });
  if (b.durum !== 200) throw new Error(`kaynak_bitir: ${JSON.stringify(b.deger)}`);
  return (performance.now() - bas) / 1000;
}

/** One POST over the kept-alive connection of `ajan`; the answer's status and body. */
function gonder(ajan: Agent, ad: string, govde: Uint8Array | string, basliklar: Record<string, string>): Promise<{ durum: number; metin: string }> {
  const u = new URL(`${sunucu.koken}/ipc/${encodeURIComponent(ad)}`);
  return new Promise((coz, reddet) => {
    const r = request(
      { host: u.hostname, port: u.port, path: u.pathname, method: 'POST', agent: ajan, headers: { ...basliklar, 'x-sinama-anahtari': sunucu.anahtar, 'content-length': String(Buffer.byteLength(govde)) } },
      (y) => {
        const parcalar: Buffer[] = [];
        y.on('data', (d: Buffer) => parcalar.push(d));
        y.on('end', () => coz({ durum: y.statusCode ?? 0, metin: Buffer.concat(parcalar).toString() }));
        y.on('error', reddet);
      },
    );
    r.on('error', reddet);
    r.end(govde);
  });
}

async function yukleHttp(pdf: Uint8Array, kimlik: string): Promise<number> {
  const ajan = new Agent({ keepAlive: true, maxSockets: 1 });
  const bas = performance.now();
  for (let i = 0; i < pdf.length; i += PARCA) {
    const y = await gonder(ajan, 'kaynak_yaz', pdf.subarray(i, i + PARCA), {
      'content-type': 'application/octet-stream',
      'x-kimlik': kimlik,
      'x-yukleme': 'bench',
      'x-konum': String(i),
      'x-toplam': String(pdf.length),
    });
    if (y.durum !== 200) throw new Error(`kaynak_yaz: ${y.metin}`);
  }
  const b = await gonder(ajan, 'kaynak_bitir', JSON.stringify({ kimlik, yukleme: 'bench', boyut: pdf.length }), { 'content-type': 'application/json' });
  if (b.durum !== 200) throw new Error(`kaynak_bitir: ${b.metin}`);
  const sn = (performance.now() - bas) / 1000;
  ajan.destroy();
  return sn;
}

function dd(klasor: string, bayt: number): number {
  const hedef = join(klasor, 'dd-olcum.bin');
  const bas = performance.now();
  execFileSync('dd', ['if=/dev/zero', `of=${hedef}`, 'bs=8M', `count=${Math.ceil(bayt / PARCA)}`, 'conv=fsync'], { stdio: 'ignore' });
  const sn = (performance.now() - bas) / 1000;
  rmSync(hedef, { force: true });
  return sn;
}

test('upload through the HTTP transport against dd, and the preview fill peak', { timeout: 900_000 }, async () => {
  const pdf = await kaynak();
  const pid = (sunucu as unknown as { surec: { pid: number } }).surec.pid;
  const klasor = join(sunucu.yerel, 'kaynaklar');
  const yuk: number[] = [];
  const yukIslemci: number[] = [];
  const yukHttp: number[] = [];
  const yukHttpIslemci: number[] = [];
  const ddSn: number[] = [];
  for (let i = 0; i < 5; i++) {
    let once = islemciSn(pid);
    yuk.push(await yukle(pdf, `bench-yukleme-${i}`));
    yukIslemci.push(islemciSn(pid) - once);
    ddSn.push(dd(klasor, pdf.length));
    once = islemciSn(pid);
    yukHttp.push(await yukleHttp(pdf, `bench-yukleme-http-${i}`));
    yukHttpIslemci.push(islemciSn(pid) - once);
    ddSn.push(dd(klasor, pdf.length));
  }
  const mb = pdf.length / MiB;
  console.log(`yük ortalaması ${loadavg().map((x) => x.toFixed(1)).join(' ')}`);
  console.log(`yükleme ${mb.toFixed(1)} MiB, 8 MiB parçalar, HTTP: ${yuk.map((s) => s.toFixed(2)).join(' ')} s; ortanca ${orta(yuk).toFixed(2)} s (${(mb / orta(yuk)).toFixed(0)} MiB/s)`);
  console.log(`yükleme sırasında sunucunun işlemci süresi: ${yukIslemci.map((s) => s.toFixed(2)).join(' ')} s; ortanca ${orta(yukIslemci).toFixed(2)} s`);
  console.log(`dd conv=fsync: ${ddSn.map((s) => s.toFixed(2)).join(' ')} s; ortanca ${orta(ddSn).toFixed(2)} s (${(mb / orta(ddSn)).toFixed(0)} MiB/s)`);
  console.log(`yükleme / dd hızı (fetch): ${(orta(ddSn) / orta(yuk)).toFixed(2)} (hedef ≥ 0,8)`);
  console.log(`yükleme, node:http: ${yukHttp.map((s) => s.toFixed(2)).join(' ')} s; ortanca ${orta(yukHttp).toFixed(2)} s (${(mb / orta(yukHttp)).toFixed(0)} MiB/s)`);
  console.log(`yükleme sırasında sunucunun işlemci süresi (node:http): ${yukHttpIslemci.map((s) => s.toFixed(2)).join(' ')} s; ortanca ${orta(yukHttpIslemci).toFixed(2)} s`);
  console.log(`yükleme / dd hızı (node:http): ${(orta(ddSn) / orta(yukHttp)).toFixed(2)} (hedef ≥ 0,8)`);

  const kimlik = 'bench-yukleme-0';
  const iskelet = await sunucu.komut('kaynak_iskeleti', { kimlik });
  if (iskelet.durum !== 200) throw new Error(`kaynak_iskeleti: ${JSON.stringify(iskelet.deger)}`);
  const iskeletBaytlari = iskelet.deger as Uint8Array;
  writeFileSync(join(gecici, 'iskelet.pdf'), iskeletBaytlari);
  for (let t = 0; t < 3; t++) {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    const once = durum(pid, 'VmRSS');
    const bas = performance.now();
    const y = await sunucu.komut('iskelet_doldur', iskeletBaytlari, { 'x-kaynaklar': kimlik });
    const sn = (performance.now() - bas) / 1000;
    if (y.durum !== 200) throw new Error(`iskelet_doldur: ${JSON.stringify(y.deger)}`);
    const cikti = (y.deger as Uint8Array).length;
    expect(cikti).toBeGreaterThan(pdf.length - MiB);
    const tepe = durum(pid, 'VmHWM');
    console.log(
      `önizleme dolumu ${t + 1}: girdi ${(iskeletBaytlari.length / MiB).toFixed(2)} MiB, çıktı ${(cikti / MiB).toFixed(1)} MiB, ` +
        `${sn.toFixed(2)} s; önce ${(once / MiB).toFixed(0)} MiB, tepe ${(tepe / MiB).toFixed(0)} MiB ` +
        `(hedef çıktı + 64 = ${(cikti / MiB + 64).toFixed(0)} MiB)`,
    );
  }
});
