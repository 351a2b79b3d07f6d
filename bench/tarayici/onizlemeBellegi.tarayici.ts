// The host's memory during a preview fill of a job of many small images, through the test host.
//
// A 500-page source of about 248 MB whose images are all below 64 KiB (eight of 61,758 bytes on
// every page) is stored; its skeleton is asked for (`kaynak_iskeleti`: images under 65,536 bytes stay
// whole by the skeleton format's fixed threshold); the skeleton is sent back as a preview to fill
// (`iskelet_doldur`, every page), the way the page sends a skeleton-based preview. The host's peak
// resident size is reset (`/proc/PID/clear_refs` 5) before each fill and read (VmHWM) after it.
//
// Anchor: the output's size. Target: host peak during the fill ≤ output + 128 MiB (median of 5).
// Also: the skeleton's share of the source, and the SHA-256 of the output (equal in every round
// and from build to build: a change of the host must not change one output byte;
// BENCH_CIKTI_PDF=<file> keeps one output for `cmp`).
//
//     cmake --build build
//     npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/onizlemeBellegi.tarayici.ts
//
// Writes its figures to bench/sonuclar/onizlemeBellegi.json (BENCH_CIKTI names another file).

import { createHash, randomUUID } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, expect, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { resimliPdfYaz } from '../../e2e/destek/buyukPdf';

const MiB = 1048576;
const TUR = Number(process.env.BENCH_TUR ?? 5);
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-onizleme-bellegi-'));
let sunucu: SinamaSunucusu;

function orta(v: number[]): number {
  const t = [...v].sort((a, b) => a - b);
  return t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
}

function durumKB(pid: number, alan: string): number {
  const m = new RegExp(`^${alan}:\\s*(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? Number(m[1]) : NaN;
}

beforeAll(async () => {
  sunucu = await SinamaSunucusu.baslat();
});

afterAll(async () => {
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

test('preview fill of a 248 MB job of small images: the host peak against the output', { timeout: 3_600_000 }, async () => {
  const yol = join(gecici, 'kaynak.pdf');
  const boyut = resimliPdfYaz(yol, 500, 146, 141, 8);
  const kaynak = readFileSync(yol);
  const kimlik = randomUUID();
  const PARCA = 64 * MiB;
  for (let i = 0; i < kaynak.length; i += PARCA) {
    const y = await sunucu.komut('kaynak_yaz', new Uint8Array(kaynak.subarray(i, i + PARCA)), {
      'x-kimlik': kimlik,
      'x-yukleme': 'bench',
      'x-konum': String(i),
    });
    expect(y.durum).toBe(200);
  }
  expect((await sunucu.komut('kaynak_bitir', { kimlik, yukleme: 'bench', boyut })).durum).toBe(200);
  const iskelet = await sunucu.komut('kaynak_iskeleti', { kimlik });
  expect(iskelet.durum).toBe(200);
  const iskeletBayt = iskelet.deger as Uint8Array;
  const pid = (sunucu as unknown as { surec: { pid: number } }).surec.pid;

  const tepe: number[] = [];
  const sure: number[] = [];
  const ozetler = new Set<string>();
  let cikti = 0;
  for (let t = 0; t < TUR; t++) {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    const once = durumKB(pid, 'VmHWM');
    const bas = performance.now();
    const y = await sunucu.komut('iskelet_doldur', iskeletBayt, { 'x-kaynaklar': kimlik });
    sure.push((performance.now() - bas) / 1000);
    expect(y.durum).toBe(200);
    const b = y.deger as Uint8Array;
    cikti = b.length;
    ozetler.add(createHash('sha256').update(b).digest('hex'));
    if (t === 0 && process.env.BENCH_CIKTI_PDF) writeFileSync(process.env.BENCH_CIKTI_PDF, b);
    tepe.push(durumKB(pid, 'VmHWM') / 1024);
    console.log(`tur ${t + 1}: tepe ${(durumKB(pid, 'VmHWM') / 1024).toFixed(0)} MiB (öncesi ${(once / 1024).toFixed(0)} MiB), ${sure.at(-1)!.toFixed(2)} s`);
  }
  expect(ozetler.size).toBe(1);
  const sonuc = {
    bench: 'onizlemeBellegi.tarayici.ts',
    capa: 'çıktının boyu',
    hedef: 'doldurma sırasında sunucunun tepe bellek kullanımı ≤ çıktı + 128 MiB (ortanca)',
    yuk: loadavg(),
    kaynakBayt: boyut,
    iskeletBayt: iskeletBayt.length,
    iskeletPayi: iskeletBayt.length / boyut,
    ciktiBayt: cikti,
    ciktiOzeti: [...ozetler][0],
    tepeMiB: tepe,
    tepeOrtancaMiB: orta(tepe),
    hedefMiB: cikti / MiB + 128,
    hedefKarsilandi: orta(tepe) <= cikti / MiB + 128,
    sureSn: sure,
  };
  console.log(
    `kaynak ${(boyut / 1e6).toFixed(1)} MB, iskelet ${(iskeletBayt.length / 1e6).toFixed(1)} MB (%${(100 * sonuc.iskeletPayi).toFixed(0)}), çıktı ${(cikti / MiB).toFixed(1)} MiB; ` +
      `tepe ${tepe.map((x) => x.toFixed(0)).join(' ')} MiB, ortanca ${sonuc.tepeOrtancaMiB.toFixed(0)} MiB (hedef ≤ ${sonuc.hedefMiB.toFixed(0)} MiB); özet ${sonuc.ciktiOzeti.slice(0, 16)}`,
  );
  mkdirSync(join(KOK, 'bench', 'sonuclar'), { recursive: true });
  writeFileSync(join(KOK, 'bench', 'sonuclar', process.env.BENCH_CIKTI ?? 'onizlemeBellegi.json'), JSON.stringify(sonuc, null, 2) + '\n');
});
