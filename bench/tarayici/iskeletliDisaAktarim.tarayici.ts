// The page's thread while a 500 MB skeleton job exports, in Debian's Chromium against the test host.
//
// Target: no stall of the page's thread longer than 200 ms from the start of the print export to
// its toast (the freeze watch reports 6,000 ms; an operator feels far less).
// Anchors, measured in the same run on the same page:
//   - the idle page: its longest stall over 10 s before the export (what the machine alone costs);
//   - the same skeleton output uploaded to a session in 8 MiB bodies, the size the page sent before,
//     against the 2 MiB bodies it sends now (three rounds each, alternating, then cancelled).
//
// The job: 1,024 A4 pages, 500 MiB in the store. Each page shows a photo of 462 KB of incompressible
// grey pixels (stored, so the skeleton keeps it as a placeholder the host fills) and a 48 KB one
// (kept in the skeleton, so the output the page uploads is about 50 MB). The file is written into
// the test host's store folder directly (storing it is not what is measured); the page opens it as
// it opens any stored PDF above the skeleton threshold (`isPdfiniOku`), lays it out one page per
// sheet and runs its own print export (`baskiPdfiDisaAktar` with the page's services, export
// workers from the page's worker script unless BENCH_ISCI=0), which uploads the skeleton output
// through a session and has the host fill it into the file the save dialog names.
//
// Stalls are measured in the page with the long-task observer (every task over 50 ms, with its
// length) and a 10 ms heartbeat (the longest gap between two beats, which also counts runs of short
// tasks that leave no room to the timers, as the freeze watch sees them). Each stall is put under
// the phase it ended in: the phase texts of the run, the first session piece, the save's fill and
// the services the run calls first (output intent, font candidates, the worker pool) mark phases.
// BENCH_TUR sets the export rounds (default 2; each writes a 500 MiB file, removed after it).
//
// Chromium is driven over its bare DevTools pipe (`CiplakTarayici`): Playwright's network watcher
// would copy every request body into the protocol, which is exactly the cost measured here.
//
//     npm run build && cmake --build build
//     npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/iskeletliDisaAktarim.tarayici.ts
//
// Prints the figures as JSON lines ("veri: {…}"); asserts only that the saved file is whole.

import { execFileSync } from 'node:child_process';
import { randomBytes, randomUUID } from 'node:crypto';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, statSync, writeFileSync, writeSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';

import { build } from 'vite';
import { afterAll, beforeAll, expect, test } from 'vitest';

import { DISA_AKTARIM_ISCISI, paketle } from '../../e2e/destek/paketler';
import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { kopruBetigi } from '../../e2e/destek/tarayici';
import { CiplakTarayici } from './ciplakTarayici';

const HEDEF_MS = 200;
const SAYFA = 1024;
const BUYUK = [680, 680] as const; // 462,400 bytes a page, a placeholder in the skeleton
const KUCUK = [200, 240] as const; // 48,000 bytes a page, kept in the skeleton
const TUR = 3;
const DISA_TUR = Number(process.env.BENCH_TUR ?? 2);
const MiB = 1048576;

const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-iskeletli-'));
let sunucu: SinamaSunucusu;
let t: CiplakTarayici | undefined;

beforeAll(async () => {
  sunucu = await SinamaSunucusu.baslat();
});

afterAll(async () => {
  await t?.kapat();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

/** The page's export run and services, the store client and a bare command call, as `window.__disa`. */
async function paket(): Promise<string> {
  const giris = join(gecici, 'giris.ts');
  writeFileSync(
    giris,
    [
      `export * from '${join(KOK, 'e2e/destek/baskiDisaAktarimKosumu')}';`,
      `export { iskeletKomutu } from '${join(KOK, 'ui/shell/kopru/komutlar')}';`,
    ].join('\n'),
  );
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
      lib: { entry: giris, formats: ['iife'], name: '__disa', fileName: () => 'paket.js' },
      rollupOptions: { output: { codeSplitting: false } },
    },
  });
  return readFileSync(join(gecici, 'paket', 'paket.js'), 'utf8');
}

/** The job's PDF written object by object into `yol`; answers its size. */
function kaynakYaz(yol: string): number {
  const fd = openSync(yol, 'wx');
  let konum = 0;
  const konumlar: number[] = [];
  const yaz = (b: Buffer | string) => {
    const v = typeof b === 'string' ? Buffer.from(b, 'latin1') : b;
    writeSync(fd, v);
    konum += v.length;
  };
  const nesne = (no: number, govde: string, akis?: Buffer) => {
    konumlar[no] = konum;
    if (!akis) return yaz(`${no} 0 obj\n${govde}\nendobj\n`);
    yaz(`${no} 0 obj\n<< ${govde} /Length ${akis.length} >>\nstream\n`);
    yaz(akis);
    yaz('\nendstream\nendobj\n');
  };
  try {
    yaz('%PDF-1.7\n%\xe2\xe3\xcf\xd3\n');
    nesne(1, '<< /Type /Catalog /Pages 2 0 R >>');
    const kids = Array.from({ length: SAYFA }, (_, i) => `${3 + 4 * i} 0 R`).join(' ');
    nesne(2, `<< /Type /Pages /Kids [${kids}] /Count ${SAYFA} >>`);
    const icerik = Buffer.from('q 500 0 0 500 47.64 300 cm /B Do Q q 200 0 0 240 47.64 40 cm /K Do Q\n', 'latin1');
    for (let i = 0; i < SAYFA; i++) {
      const n = 3 + 4 * i;
      nesne(
        n,
        `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Resources << /XObject << /B ${n + 1} 0 R /K ${n + 2} 0 R >> >> /Contents ${n + 3} 0 R >>`,
      );
      // Stored deflate of random pixels: incompressible, and cheap to make.
      nesne(
        n + 1,
        `/Type /XObject /Subtype /Image /Width ${BUYUK[0]} /Height ${BUYUK[1]} /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode`,
        deflateSync(randomBytes(BUYUK[0] * BUYUK[1]), { level: 0 }),
      );
      nesne(
        n + 2,
        `/Type /XObject /Subtype /Image /Width ${KUCUK[0]} /Height ${KUCUK[1]} /ColorSpace /DeviceGray /BitsPerComponent 8`,
        randomBytes(KUCUK[0] * KUCUK[1]),
      );
      nesne(n + 3, '', icerik);
    }
    const enBuyuk = 2 + 4 * SAYFA;
    const xrefKonumu = konum;
    let xref = `xref\n0 ${enBuyuk + 1}\n0000000000 65535 f \n`;
    for (let no = 1; no <= enBuyuk; no++) xref += `${String(konumlar[no]).padStart(10, '0')} 00000 n \n`;
    yaz(`${xref}trailer\n<< /Size ${enBuyuk + 1} /Root 1 0 R >>\nstartxref\n${xrefKonumu}\n%%EOF\n`);
  } finally {
    closeSync(fd);
  }
  return konum;
}

/** Installs the stall meter in the page (`window.__durak`): a long-task observer and a heartbeat. */
const OLCER = `(() => {
  window.__durak = (ad) => {
    const r = { ad, bas: performance.now(), gorevler: [], bosluklar: [], asamalar: [] };
    const g = new PerformanceObserver((l) => { for (const e of l.getEntries()) r.gorevler.push([e.startTime, e.duration]); });
    g.observe({ type: 'longtask', buffered: false });
    let son = performance.now();
    const kalp = setInterval(() => {
      const s = performance.now();
      if (s - son > 50) r.bosluklar.push([son, s - son]);
      son = s;
    }, 10);
    return {
      asama(ad) { r.asamalar.push([performance.now(), ad]); },
      bitir() {
        clearInterval(kalp);
        for (const e of g.takeRecords()) r.gorevler.push([e.startTime, e.duration]);
        g.disconnect();
        r.son = performance.now();
        return r;
      },
    };
  };
})()`;

interface Olcum {
  ad: string;
  bas: number;
  son: number;
  gorevler: [number, number][];
  bosluklar: [number, number][];
  asamalar: [number, string][];
}

/** The longest long task and heartbeat gap, overall and by phase. */
function ozet(o: Olcum) {
  const enUzun = (l: [number, number][]) => Math.round(Math.max(0, ...l.map(([, d]) => d)));
  // A stall belongs to the phase it ended in: a task that started the phase (the first piece's
  // send, say) counts there.
  const asamada = (an: number) => {
    let ad = 'başlangıç';
    for (const [z, a] of o.asamalar) if (z <= an) ad = a;
    return ad;
  };
  const asamalar: Record<string, { gorev: number; bosluk: number; uzunGorev: number }> = {};
  for (const [, a] of o.asamalar) asamalar[a] ??= { gorev: 0, bosluk: 0, uzunGorev: 0 };
  for (const [z, d] of o.gorevler) {
    const a = (asamalar[asamada(z + d)] ??= { gorev: 0, bosluk: 0, uzunGorev: 0 });
    a.gorev = Math.max(a.gorev, Math.round(d));
    if (d > HEDEF_MS) a.uzunGorev++;
  }
  for (const [z, d] of o.bosluklar) {
    const a = (asamalar[asamada(z + d)] ??= { gorev: 0, bosluk: 0, uzunGorev: 0 });
    a.bosluk = Math.max(a.bosluk, Math.round(d));
  }
  const enUzunlar = [...o.gorevler]
    .sort((a, b) => b[1] - a[1])
    .slice(0, 5)
    .map(([z, d]) => ({ ms: Math.round(d), saniye: +((z - o.bas) / 1000).toFixed(1), asama: asamada(z + d) }));
  return {
    olcum: o.ad,
    sureMs: Math.round(o.son - o.bas),
    enUzunGorevMs: enUzun(o.gorevler),
    enUzunBoslukMs: enUzun(o.bosluklar),
    hedefiAsanGorev: o.gorevler.filter(([, d]) => d > HEDEF_MS).length,
    hedefiAsanBosluk: o.bosluklar.filter(([, d]) => d > HEDEF_MS).length,
    enUzunlar,
    asamalar,
  };
}

function veri(kayit: Record<string, unknown>): void {
  console.log(`veri: ${JSON.stringify(kayit)}`);
}

/** The export run of the job in the page, with the meter on; answers the run's outcome and the meter. */
const DISA_AKTAR = (kimlik: string, boyut: number, isci: boolean) => `(async () => {
  const H = window.__disa;
  const bytes = await H.isPdfiniOku(${JSON.stringify(kimlik)});
  const c = { ...H.defaultLayoutConfig(${SAYFA}, 210, 297), pageGeometries: await H.loadPageGeometries(bytes) };
  const yuzler = H.buildSheetFaces(c);
  const is = { id: ${JSON.stringify(kimlik)}, ad: 'Katalog.pdf' };
  const hiz = H.baskiDisaAktarimHizmetleri(is, bytes);
  hiz.isciyleDisaAktarilabilir = () => ${isci};
  hiz.iscilerleDisaAktar = (p, k, n, g) => H.iscilerleDisaAktar(p, k, n, g, {
    isciYap: () => new Worker(window.__isciAdresi, { type: 'module' }),
    cekirdek: navigator.hardwareConcurrency || 4,
  });
  const olcum = H.disaAktarimOlcumleriniBaslat(bytes, true);
  await olcum.rgb;
  // One quiet moment, then the meter: the export starts on a settled page.
  await new Promise((r) => setTimeout(r, 500));
  const m = window.__durak('disa-aktarim');
  // Labels only: the services run as they are.
  const etiketle = (ad, etiket) => {
    const asil = hiz[ad];
    if (asil) hiz[ad] = (...a) => { m.asama(etiket); return asil(...a); };
  };
  etiketle('yerlesikRenkProfili', 'çıktı amacı');
  etiketle('yaziTipiAdaylariniTopla', 'yazı tipi adayları');
  etiketle('iscilerleDisaAktar', 'worker havuzu');
  etiketle('tabakaPdfiOlustur', 'ana iş parçacığında montaj');
  const asil = hiz.kayit.baskiPdfiniKaydet;
  let parcaSayisi = 0;
  const ilkFetch = window.fetch;
  window.fetch = (adres, secenek) => {
    if (String(adres).endsWith('/iskeletli_parca') && parcaSayisi++ === 0) m.asama('oturuma yükleme');
    if (String(adres).endsWith('/iskeletli_kaydet')) m.asama('ana makinede doldurma');
    return ilkFetch(adres, secenek);
  };
  hiz.kayit.baskiPdfiniKaydet = async (b, ad) => {
    window.__cikti = b;
    return asil(b, ad);
  };
  const k = { toastlar: [], notlar: [], hatalar: [], iskelet: !!H.iskeletBilgisi(bytes), skeletonMb: bytes.length / ${MiB}, yuz: yuzler.length };
  const ilerleme = new H.IlerlemeDeposu();
  let sonYazi = '';
  ilerleme.abone(() => {
    const y = ilerleme.al()?.yazi ?? '';
    const tur = y.startsWith('Tabaka') ? 'montaj' : y;
    if (tur && tur !== sonYazi) { sonYazi = tur; m.asama(tur); }
  });
  try {
    await H.baskiPdfiDisaAktar(
      { is, kaynak: bytes, kaynakBoyutu: ${boyut}, sayfaSayisi: ${SAYFA}, c, yuzler,
        tercihler: { pdfx4: true, boyutKucult: true, saydamUyum: true, karisimCmyk: false, yaziTipiGom: true, birim: 'mm' },
        her: 0, prova: 0, rgb: olcum.rgb },
      { mesgul: () => undefined, asama: (a) => a && m.asama(a), ilerleme, bildir: (t) => k.toastlar.push(t),
        notlariGoster: (n) => k.notlar.push(n), hatayiGoster: (t) => k.hatalar.push(t), sonKayit: () => undefined },
      hiz,
    );
  } finally {
    window.fetch = ilkFetch;
  }
  m.asama('bitti');
  k.olcum = m.bitir();
  k.parcaSayisi = parcaSayisi;
  k.ciktiMb = window.__cikti ? window.__cikti.length / ${MiB} : 0;
  return k;
})()`;

/** The captured output uploaded to a new session in bodies of `parca` bytes, then the session dropped. */
const YUKLE = (kimlik: string, parca: number) => `(async () => {
  const H = window.__disa;
  const pdf = window.__cikti;
  const oturum = await H.iskeletKomutu('iskeletli_basla', { kaynaklar: [${JSON.stringify(kimlik)}], amac: 'disa' });
  await new Promise((r) => setTimeout(r, 300));
  const m = window.__durak('yukleme ${parca / MiB} MiB');
  m.asama('oturuma yükleme');
  try {
    for (let konum = 0; konum < pdf.length; konum += ${parca}) {
      await H.iskeletKomutu('iskeletli_parca', pdf.subarray(konum, konum + ${parca}), {
        headers: { 'x-oturum': oturum, 'x-konum': String(konum) },
      });
    }
  } finally {
    await H.iskeletKomutu('iskeletli_iptal', { oturum }).catch(() => undefined);
  }
  return m.bitir();
})()`;

const BOSTA = `(async () => {
  const m = window.__durak('boşta 10 s');
  m.asama('boşta');
  await new Promise((r) => setTimeout(r, 10000));
  return m.bitir();
})()`;

test('the page thread while a 500 MB skeleton job exports', { timeout: 3_600_000 }, async () => {
  const kimlik = randomUUID();
  const klasor = join(sunucu.yerel, 'kaynaklar');
  const boyut = kaynakYaz(join(klasor, `kaynak-${kimlik}.pdf`));
  const [paketMetni, isciKodu] = await Promise.all([paket(), paketle({ ...DISA_AKTARIM_ISCISI, uretim: true })]);
  const isci = process.env.BENCH_ISCI !== '0';
  const hedef = join(gecici, 'Katalog_duzen.pdf');

  t = await CiplakTarayici.baslat(join(gecici, 'profil'));
  await t.ac(`${sunucu.koken}/`, [kopruBetigi(sunucu.anahtar)]);
  const sinir = Date.now() + 120_000;
  while (!(await t.degerlendir<boolean>(`!!document.querySelector('.app-shell')`).catch(() => false))) {
    if (Date.now() > sinir) throw new Error('the page did not draw its shell');
    await new Promise((coz) => setTimeout(coz, 200));
  }
  await t.degerlendir(paketMetni);
  await t.degerlendir(`window.__isciAdresi = URL.createObjectURL(new Blob([${JSON.stringify(isciKodu)}], { type: 'text/javascript' }))`);
  await t.degerlendir(OLCER);
  const yukOnce = loadavg();

  const bosta = ozet(await t.degerlendir<Olcum>(BOSTA));
  type Kosu = {
    toastlar: string[];
    notlar: string[][];
    hatalar: string[];
    iskelet: boolean;
    skeletonMb: number;
    yuz: number;
    parcaSayisi: number;
    ciktiMb: number;
    olcum: Olcum;
  };
  const disalar: ReturnType<typeof ozet>[] = [];
  let k: Kosu | undefined;
  let kaydedilenMiB = 0;
  for (let i = 0; i < DISA_TUR; i++) {
    await sunucu.diyalogYanitla({ tur: 'kaydet', yol: hedef });
    k = await t.degerlendir<Kosu>(DISA_AKTAR(kimlik, boyut, isci));
    expect(k.hatalar).toEqual([]);
    expect(k.iskelet).toBe(true);
    expect(k.toastlar.at(-1)).toMatch(/yüzlü PDF hazır\./);
    disalar.push(ozet(k.olcum));
    // The saved file is whole: the host filled every placeholder.
    const sayfa = Number(execFileSync('qpdf', ['--show-npages', hedef], { encoding: 'utf8' }).trim());
    expect(sayfa).toBe(SAYFA);
    expect(readFileSync(hedef).includes(Buffer.from('%VQISKELET'))).toBe(false);
    kaydedilenMiB = statSync(hedef).size / MiB;
    rmSync(hedef);
  }

  // The anchor of the upload alone: the same output in 8 MiB and in 2 MiB bodies, alternating.
  const yuklemeler: ReturnType<typeof ozet>[] = [];
  for (let i = 0; i < TUR; i++) {
    for (const parca of i % 2 ? [2 * MiB, 8 * MiB] : [8 * MiB, 2 * MiB]) yuklemeler.push(ozet(await t.degerlendir<Olcum>(YUKLE(kimlik, parca))));
  }
  const yukSonra = loadavg();

  if (!k) return;
  veri({
    tur: 'kosul',
    hedefMs: HEDEF_MS,
    kaynakMiB: +(boyut / MiB).toFixed(1),
    iskeletMiB: +k.skeletonMb.toFixed(1),
    ciktiIskeletiMiB: +k.ciktiMb.toFixed(1),
    kaydedilenMiB: +kaydedilenMiB.toFixed(1),
    yuz: k.yuz,
    oturumParcasi: k.parcaSayisi,
    isci,
    cekirdek: await t.degerlendir<number>('navigator.hardwareConcurrency'),
    yukOnce: yukOnce.map((x) => +x.toFixed(1)),
    yukSonra: yukSonra.map((x) => +x.toFixed(1)),
  });
  veri({ tur: 'capa', ...bosta });
  for (const disa of disalar) veri({ tur: 'disa-aktarim', ...disa, hedefTutuldu: Math.max(disa.enUzunGorevMs, disa.enUzunBoslukMs) <= HEDEF_MS });
  for (const y of yuklemeler) veri({ tur: 'yukleme', ...y });
});
