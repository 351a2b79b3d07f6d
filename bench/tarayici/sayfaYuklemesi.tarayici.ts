// The store's upload as the page does it, in Debian's Chromium against the test host, against `dd`.
//
// A file of about 250 MiB (random bytes, an odd tail so the last piece is short) is written on
// disk, picked into a file input of the page served by the test host, and sent into the store by
// the page's own disk writer (`dosyayiDepoyaYaz` over `kaynakDeposu()`, bundled as the page ships
// it; the browser's `fetch` carries the pieces; a browser has no shared buffer, so the file is
// read in 8 MiB pieces, one read ahead of the upload). Timed in the page from the call to the
// store's finish (`kaynak_bitir`, which flushes the file to disk). Against it: `dd if=SOURCE of=X
// bs=8M conv=fsync` of the same file into the same store folder. Uploads and dd alternate (A B,
// B A, …), seven rounds after one upload that is not counted; medians, and the median of the
// round-by-round ratios. After every upload the stored file is checked against the source (size
// and SHA-256) outside the timing, then removed. Then, once: the processor time of one upload by
// process, reading the file alone in the page, and 64 MiB sent as bare fetch bodies.
//
// Chromium is driven over its bare DevTools pipe by default (see `CiplakTarayici`);
// BENCH_SURUCU=playwright drives it as the browser tests do. BENCH_TUR sets the rounds.
// Run it with the host, Chromium and dd on one core:
//
//     npm run build && cmake --build build
//     taskset -c 6 npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/sayfaYuklemesi.tarayici.ts
//
// Prints figures (and the cores each process may run on); asserts only that the stored files equal
// the source.

import { execFileSync } from 'node:child_process';
import { createHash, randomBytes, randomUUID } from 'node:crypto';
import { closeSync, existsSync, mkdtempSync, openSync, readFileSync, readdirSync, rmSync, writeSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Browser } from 'playwright-core';
import { build } from 'vite';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { kopruBetigi, sayfaAc, tarayiciBaslat, type AcikSayfa } from '../../e2e/destek/tarayici';
import { CiplakTarayici } from './ciplakTarayici';

const MiB = 1048576;
const BOYUT = 250 * MiB + 123_457;
const TUR = 7;
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-sayfa-yukleme-'));
const kaynakYolu = join(gecici, 'kaynak.pdf');
let sunucu: SinamaSunucusu;
let tarayici: Browser;
let s: AcikSayfa;

/** The page's store client, bundled as the page ships it, setting `window.__yukleme`. */
async function paket(): Promise<string> {
  await build({
    configFile: false,
    root: KOK,
    logLevel: 'warn',
    mode: 'production',
    define: { 'process.env.NODE_ENV': '"production"' },
    build: {
      outDir: join(gecici, 'paket'),
      emptyOutDir: true,
      target: 'es2022',
      lib: { entry: join(KOK, 'ui/sources/sayfaDeposu.ts'), formats: ['iife'], name: '__yukleme', fileName: () => 'paket.js' },
    },
  });
  return readFileSync(join(gecici, 'paket', 'paket.js'), 'utf8');
}

/** Random bytes written in 8 MiB blocks; answers their SHA-256. */
function kaynakYaz(): string {
  const ozet = createHash('sha256');
  const fd = openSync(kaynakYolu, 'wx');
  try {
    for (let yazilan = 0; yazilan < BOYUT; ) {
      const b = randomBytes(Math.min(8 * MiB, BOYUT - yazilan));
      writeSync(fd, b);
      ozet.update(b);
      yazilan += b.length;
    }
  } finally {
    closeSync(fd);
  }
  return ozet.digest('hex');
}

function dosyaOzeti(yol: string): string {
  return execFileSync('sha256sum', [yol], { encoding: 'utf8' }).split(' ')[0];
}

/** Processor time (user + system) the process has used so far, in seconds. */
function islemciSn(pid: number): number {
  const alanlar = readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
  return (Number(alanlar[11]) + Number(alanlar[12])) / 100;
}

/** Busy and I/O-wait time of one core so far, in seconds (/proc/stat, clock ticks of 1/100 s). */
function cekirdekSn(no: number): { mesgul: number; bekleme: number } {
  const satir = readFileSync('/proc/stat', 'utf8')
    .split('\n')
    .find((l) => l.startsWith(`cpu${no} `));
  if (!satir) return { mesgul: NaN, bekleme: NaN };
  const v = satir.trim().split(/\s+/).slice(1).map(Number);
  const [user, nice, system, idle, iowait, irq, softirq, steal] = v;
  return { mesgul: (user + nice + system + irq + softirq + steal) / 100, bekleme: iowait / 100 };
}

/** Processor time of each process by its Chromium role ("--type=…", "tarayıcı" for the browser's own). */
function rolSureleri(pidler: number[]): Map<string, number> {
  const m = new Map<string, number>();
  for (const p of pidler) {
    try {
      // Chromium rewrites its children's command lines into one text: split on spaces as well.
      const arg = readFileSync(`/proc/${p}/cmdline`, 'utf8').split(/[\0 ]/);
      const tip = arg.find((a) => a.startsWith('--type='));
      const alt = arg.find((a) => a.startsWith('--utility-sub-type='));
      const rol = tip ? tip.slice(7) + (alt ? `:${alt.slice(19).split('.').pop()}` : '') : 'tarayıcı';
      m.set(rol, (m.get(rol) ?? 0) + islemciSn(p));
    } catch {
      // gone meanwhile
    }
  }
  return m;
}

function izinliCekirdekler(pid: number | string): string {
  const m = /^Cpus_allowed_list:\s*(\S+)/m.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  return m ? m[1] : '?';
}

/** Pids of Chromium's processes started by this run (descendants of this process). */
function tarayiciSurecleri(): number[] {
  const ebeveyn = new Map<number, number>();
  const komut = new Map<number, string>();
  for (const ad of readdirSync('/proc')) {
    if (!/^\d+$/.test(ad)) continue;
    try {
      const st = readFileSync(`/proc/${ad}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ');
      ebeveyn.set(Number(ad), Number(st[1]));
      komut.set(Number(ad), readFileSync(`/proc/${ad}/cmdline`, 'utf8').split('\0')[0]);
    } catch {
      // gone meanwhile
    }
  }
  const bizden = (p: number): boolean => {
    for (let q = ebeveyn.get(p); q !== undefined && q > 1; q = ebeveyn.get(q)) if (q === process.pid) return true;
    return false;
  };
  return [...komut].filter(([p, k]) => /chrom/.test(k) && bizden(p)).map(([p]) => p);
}

function orta(v: number[]): number {
  const t = [...v].sort((a, b) => a - b);
  return t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
}

function dd(hedef: string): number {
  const bas = performance.now();
  execFileSync('dd', [`if=${kaynakYolu}`, `of=${hedef}`, 'bs=8M', 'conv=fsync'], { stdio: 'ignore' });
  const sn = (performance.now() - bas) / 1000;
  return sn;
}

/** The page's upload of the picked file under `kimlik`, timed in the page. */
const YUKLEME = (kimlik: string) => `(async () => {
  const y = window.__yukleme;
  const dosya = document.getElementById('bench-dosya').files[0];
  const depo = await y.kaynakDeposu();
  let ilk = -1;
  const bas = performance.now();
  const yazilan = await y.dosyayiDepoyaYaz(depo, ${JSON.stringify(kimlik)}, dosya, () => {
    if (ilk < 0) ilk = performance.now() - bas;
  });
  return { sn: (performance.now() - bas) / 1000, ilkParcaSn: ilk / 1000, yazilan, tur: depo.tur };
})()`;

const GIRDI = `(() => {
  const girdi = document.createElement('input');
  girdi.type = 'file';
  girdi.id = 'bench-dosya';
  girdi.style.display = 'none';
  document.body.append(girdi);
})()`;

interface Surucu {
  ad: string;
  yukle(kimlik: string): Promise<SayfaOlcumu>;
  degerlendir<T>(ifade: string): Promise<T>;
  pidler(): number[];
  kapat(): Promise<void>;
}

/** Debian's Chromium over its bare DevTools pipe (the default). */
async function ciplakSurucu(paketMetni: string): Promise<Surucu> {
  const t = await CiplakTarayici.baslat(join(gecici, 'profil'));
  try {
    await t.ac(`${sunucu.koken}/`, [kopruBetigi(sunucu.anahtar)]);
    const sinir = Date.now() + 120_000;
    while (!(await t.degerlendir<boolean>(`!!document.querySelector('.app-shell')`).catch(() => false))) {
      if (Date.now() > sinir) {
        const durum = await t.degerlendir<string>(`location.href + ' ' + typeof window.__VELMARQUIN_KOPRU__ + ' ' + document.body?.innerText.slice(0, 200)`);
        throw new Error(`the page did not draw its shell: ${durum}`);
      }
      await new Promise((coz) => setTimeout(coz, 200));
    }
    await t.degerlendir(paketMetni);
    await t.degerlendir(GIRDI);
    await t.dosyaKoy('#bench-dosya', kaynakYolu);
  } catch (hata) {
    await t.kapat();
    throw hata;
  }
  return {
    ad: 'Chromium, çıplak DevTools borusu',
    yukle: (k) => t.degerlendir<SayfaOlcumu>(YUKLEME(k)),
    degerlendir: (i) => t.degerlendir(i),
    pidler: () => tarayiciSurecleri(),
    kapat: () => t.kapat(),
  };
}

/** The same page driven by Playwright as the browser tests drive it. */
async function playwrightSurucu(paketMetni: string): Promise<Surucu> {
  tarayici = await tarayiciBaslat();
  s = await sayfaAc(tarayici, sunucu);
  await s.sayfa.locator('.app-shell').waitFor();
  await s.sayfa.evaluate(paketMetni);
  await s.sayfa.evaluate(GIRDI);
  await s.sayfa.setInputFiles('#bench-dosya', kaynakYolu);
  return {
    ad: 'Chromium, Playwright',
    yukle: (k) => s.sayfa.evaluate(YUKLEME(k)) as Promise<SayfaOlcumu>,
    degerlendir: <T,>(i: string) => s.sayfa.evaluate(i) as Promise<T>,
    pidler: () => tarayiciSurecleri(),
    kapat: async () => {
      await s.kapat();
      await tarayici.close();
    },
  };
}

let surucu: Surucu | undefined;

beforeAll(async () => {
  sunucu = await SinamaSunucusu.baslat();
});

afterAll(async () => {
  await surucu?.kapat();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

interface SayfaOlcumu {
  sn: number;
  ilkParcaSn: number;
  yazilan: number;
  tur: string;
}

test('the page uploads a file into the store through the test host, against dd', { timeout: 1_800_000 }, async () => {
  const ozet = kaynakYaz();
  const paketMetni = await paket();
  surucu = process.env.BENCH_SURUCU === 'playwright' ? await playwrightSurucu(paketMetni) : await ciplakSurucu(paketMetni);
  const tur = Number(process.env.BENCH_TUR ?? TUR);
  const pid = (sunucu as unknown as { surec: { pid: number } }).surec.pid;
  const klasor = join(sunucu.yerel, 'kaynaklar');
  const cekirdek = Number(process.env.BENCH_CEKIRDEK ?? '6');
  const tarayiciPidleri = surucu.pidler();
  console.log(
    `çekirdekler: vitest ${izinliCekirdekler('self')}, sınama sunucusu ${izinliCekirdekler(pid)}, ` +
      `Chromium (${tarayiciPidleri.length} süreç) ${[...new Set(tarayiciPidleri.map((p) => izinliCekirdekler(p)))].join(' ')}`,
  );
  const yukOnce = loadavg();
  const yukleme: number[] = [];
  const ilkParca: number[] = [];
  const sunucuIslemci: number[] = [];
  const cekirdekMesgul: { y: number[]; d: number[] } = { y: [], d: [] };
  const ddSn: number[] = [];
  const oranlar: number[] = [];

  async function sayfaYuklemesi(): Promise<number> {
    const kimlik = randomUUID();
    const islemciOnce = islemciSn(pid);
    const c0 = cekirdekSn(cekirdek);
    const o = await surucu!.yukle(kimlik);
    const c1 = cekirdekSn(cekirdek);
    sunucuIslemci.push(islemciSn(pid) - islemciOnce);
    cekirdekMesgul.y.push((c1.mesgul - c0.mesgul) / o.sn);
    expect(o.tur).toBe('disk');
    expect(o.yazilan).toBe(BOYUT);
    const yol = join(klasor, `kaynak-${kimlik}.pdf`);
    expect(existsSync(yol)).toBe(true);
    expect(dosyaOzeti(yol)).toBe(ozet);
    rmSync(yol);
    yukleme.push(o.sn);
    ilkParca.push(o.ilkParcaSn);
    return o.sn;
  }

  function ddTuru(): number {
    const hedef = join(klasor, 'dd-olcum.bin');
    const c0 = cekirdekSn(cekirdek);
    const sn = dd(hedef);
    const c1 = cekirdekSn(cekirdek);
    cekirdekMesgul.d.push((c1.mesgul - c0.mesgul) / sn);
    rmSync(hedef, { force: true });
    ddSn.push(sn);
    return sn;
  }

  // One upload first, not counted: the page's first call compiles the client and opens the connection.
  await sayfaYuklemesi();
  yukleme.length = 0;
  ilkParca.length = 0;
  sunucuIslemci.length = 0;
  cekirdekMesgul.y.length = 0;

  for (let t = 0; t < tur; t++) {
    let y: number;
    let d: number;
    if (t % 2 === 0) {
      y = await sayfaYuklemesi();
      d = ddTuru();
    } else {
      d = ddTuru();
      y = await sayfaYuklemesi();
    }
    oranlar.push(d / y);
  }
  const yukSonra = loadavg();
  const mb = BOYUT / MiB;
  const liste = (v: number[]) => v.map((x) => x.toFixed(2)).join(' ');
  console.log(`yük ortalaması: önce ${yukOnce.map((x) => x.toFixed(1)).join(' ')}, sonra ${yukSonra.map((x) => x.toFixed(1)).join(' ')}`);
  console.log(`kaynak ${mb.toFixed(1)} MiB, sayfanın yazıcısı, 8 MiB dosya parçaları, ${surucu.ad}:`);
  console.log(`  yükleme: ${liste(yukleme)} s; ortanca ${orta(yukleme).toFixed(2)} s (${(mb / orta(yukleme)).toFixed(0)} MiB/s)`);
  console.log(`  ilk parça bitene dek: ${liste(ilkParca)} s`);
  console.log(`  sunucunun işlemci süresi: ${liste(sunucuIslemci)} s; ortanca ${orta(sunucuIslemci).toFixed(2)} s`);
  console.log(`  çekirdek ${cekirdek} meşgul: ${liste(cekirdekMesgul.y)}`);
  console.log(`dd bs=8M conv=fsync: ${liste(ddSn)} s; ortanca ${orta(ddSn).toFixed(2)} s (${(mb / orta(ddSn)).toFixed(0)} MiB/s)`);
  console.log(`  çekirdek ${cekirdek} meşgul: ${liste(cekirdekMesgul.d)}`);
  console.log(`yükleme / dd hızı: ortancalar ${(orta(ddSn) / orta(yukleme)).toFixed(2)}, turların oranları ${liste(oranlar)}, ortanca ${orta(oranlar).toFixed(2)} (hedef ≥ 0,8)`);
  // Where an upload's processor time goes, by process, and what reading the file alone costs the page.
  const pidler = surucu.pidler();
  const r0 = rolSureleri(pidler);
  const h0 = islemciSn(pid);
  await sayfaYuklemesi();
  const r1 = rolSureleri(pidler);
  const dagilim = [...r1].map(([rol, sn]) => `${rol} ${(sn - (r0.get(rol) ?? 0)).toFixed(2)}`).join(', ');
  console.log(`bir yüklemenin işlemci süresi: ${dagilim}, sınama sunucusu ${(islemciSn(pid) - h0).toFixed(2)} s`);
  const okuma = await surucu.degerlendir<number>(`(async () => {
    const dosya = document.getElementById('bench-dosya').files[0];
    const bas = performance.now();
    for (let i = 0; i < dosya.size; i += 8 * 1048576) new Uint8Array(await dosya.slice(i, i + 8 * 1048576).arrayBuffer());
    return (performance.now() - bas) / 1000;
  })()`);
  console.log(`sayfada dosyanın yalnız okunması (8 MiB parçalar): ${okuma.toFixed(2)} s`);
  // The same bytes as fetch bodies without the store: 64 MiB as 2 MiB and as 8 MiB arrays, and as
  // 2 MiB slices of the picked file handed over as they are (a Blob body, never read by the page).
  // The commands refuse them at once (a short answer), so only the sending is timed.
  for (const [ad, ifade] of [
    ['32 × 2 MiB dizi', `(() => { const b = new Uint8Array(2 * 1048576); return Array.from({ length: 32 }, () => b); })()`],
    ['8 × 8 MiB dizi', `(() => { const b = new Uint8Array(8 * 1048576); return Array.from({ length: 8 }, () => b); })()`],
    ['32 × 2 MiB dosya dilimi (Blob)', `(() => { const d = document.getElementById('bench-dosya').files[0]; return Array.from({ length: 32 }, (_, i) => d.slice(i * 2 * 1048576, (i + 1) * 2 * 1048576)); })()`],
  ] as const) {
    const sn = await surucu
      .degerlendir<number>(`(async () => {
        const k = window.__VELMARQUIN_KOPRU__;
        const govdeler = ${ifade};
        const bas = performance.now();
        for (const body of govdeler) {
          const y = await fetch(k.kanal + 'sinama_yankisi', { method: 'POST', headers: { ...(k.basliklar ?? {}), 'content-type': 'application/octet-stream', 'x-hata': 'bos' }, body });
          await y.arrayBuffer();
        }
        return (performance.now() - bas) / 1000;
      })()`)
      .catch(() => NaN);
    console.log(`sayfadan 64 MiB fetch gövdesi, ${ad}: ${sn.toFixed(2)} s (${(64 / sn).toFixed(0)} MiB/s)`);
  }
});
