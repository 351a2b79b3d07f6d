// Adding a large PDF as a job in the desktop window (WebKitGTK) under Xvfb, against the tools that
// do the same work on the same file. The twin of pdfEkleme.tarayici.ts (Chromium).
//
// Anchor: `cp` of the file into a folder beside the store + fsync of the copy (`sync FILE`) +
// `pdfinfo` + `pdftoppm` of page 1 at 220 px, timed together.
// Target: the window's add, from the drop of the file on the jobs home until the job is listed
// with "500 sayfa" and a loaded thumbnail, within 5 × the anchor (medians of at least 5 rounds,
// window and anchor alternating in one run), for a 43 MiB and a 165 MiB 500-page PDF.
//
// The program runs as the smoke test runs it (VELMARQUIN_DUMAN=1 with a scenario,
// e2e/masaustu-duman): one start per round, the scenario waits for the jobs home, makes the PDF in
// the page (e2e/destek/buyukPdf.ts, the same bytes as the file on disk: not timed), drops it on the
// window as a file, and answers the time from the drop to the listed row, with every channel call
// stamped (a 2-page PDF is added first, not timed, so the page's code is warm as in a window in
// use). The file is a File in the page's memory, not one picked from disk (the window's file
// chooser is not driven here); the stored file is checked against the one on disk.
//
//     cmake --build build
//     npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/pdfEklemeMasaustu.tarayici.ts
//
// BENCH_TUR sets the rounds (default 5). Writes bench/sonuclar/pdfEklemeMasaustu.json.

import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, expect, test } from 'vitest';

import { pdfParcalari, resimliPdfYaz } from '../../e2e/destek/buyukPdf';
import { KOK } from '../../e2e/destek/sinama';

const MiB = 1048576;
const TUR = Number(process.env.BENCH_TUR ?? 5);
const PROGRAM = join(KOK, process.env.VELMARQUIN_PROGRAM ?? 'build/velmarquin');
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-masaustu-ekleme-'));
// Every round starts with new folders (no jobs, an empty store), as a new user's window does;
// the anchor copies into a folder on the same disk.
let turNo = 0;
function yeniEv() {
  const ev = join(gecici, `ev-${++turNo}`);
  const xdg = {
    XDG_DATA_HOME: join(ev, 'data'),
    XDG_CONFIG_HOME: join(ev, 'config'),
    XDG_CACHE_HOME: join(ev, 'cache'),
    XDG_RUNTIME_DIR: join(ev, 'run'),
  };
  for (const k of Object.values(xdg)) mkdirSync(k, { recursive: true, mode: 0o700 });
  return { ev, xdg, depo: join(xdg.XDG_DATA_HOME, 'com.velmarquin.prepress', 'kaynaklar') };
}

afterAll(() => rmSync(gecici, { recursive: true, force: true }));

function senaryo(en: number, boy: number): string {
  return `
const pdfParcalari = ${pdfParcalari.toString()};
const orta = (v) => { const t = [...v].sort((a, b) => a - b); return t.length ? t[Math.floor(t.length / 2)] : null; };
const durumuBekle = (f) => new Promise((coz) => {
  const ilk = f();
  if (ilk) return coz(ilk);
  const bak = () => { const d = f(); if (d) { g.disconnect(); document.removeEventListener("load", bak, true); coz(d); } };
  const g = new MutationObserver(bak);
  g.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
  document.addEventListener("load", bak, true);
});
// Rows listed with their page count and a loaded thumbnail, by job id.
const tamamlar = (sayfa) => new Set([...document.querySelectorAll(".isler-satir")].filter((s) => s.querySelector(".job-montaj")?.textContent?.startsWith(sayfa + " sayfa") && [...s.querySelectorAll(".job-thumb img")].some((i) => i.complete && i.naturalWidth > 0)).map((s) => s.dataset.is));
const idler = () => new Set([...document.querySelectorAll(".isler-satir")].map((s) => s.dataset.is));
const birak = (dosya) => {
  const dt = new DataTransfer();
  dt.items.add(dosya);
  for (const tur of ["dragenter", "dragover", "drop"]) {
    const olay = new Event(tur, { bubbles: true, cancelable: true });
    Object.defineProperty(olay, "dataTransfer", { value: dt });
    document.querySelector(".workspace").dispatchEvent(olay);
  }
};
const ekle = async (dosya, sayfa) => {
  const once = idler();
  birak(dosya);
  await durumuBekle(() => [...tamamlar(sayfa)].some((id) => !once.has(id)) || document.querySelector(".global-error"));
};
await durumuBekle(() => document.querySelector(".isler"));
// A small PDF first, not timed: the page's code paths (reading, measuring, thumbnails) are warm
// for the timed one, as they are in a window that has been in use.
await ekle(new File(pdfParcalari(2, 8, 8, 1), "isinma.pdf", { type: "application/pdf" }), 2);
const damgalar = [];
const ozgun = window.fetch.bind(window);
window.fetch = (girdi, secenek) => {
  const adres = typeof girdi === "string" ? girdi : girdi.url;
  const i = adres.indexOf("/ipc/");
  if (i < 0) return ozgun(girdi, secenek);
  const k = { ad: decodeURIComponent(adres.slice(i + 5)), bas: performance.now(), son: -1 };
  damgalar.push(k);
  return ozgun(girdi, secenek).then((y) => { k.son = performance.now(); return y; });
};
const dosya = new File(pdfParcalari(500, ${en}, ${boy}, 1), "buyuk.pdf", { type: "application/pdf" });
const bas = performance.now();
await ekle(dosya, 500);
const son = performance.now();
const bitir = damgalar.find((d) => d.ad === "kaynak_bitir");
const sayfa = damgalar.find((d) => d.ad === "sayfa_pdf" || d.ad === "iskelet_doldur");
const iskelet = damgalar.find((d) => d.ad === "kaynak_iskeleti");
return {
  sn: (son - bas) / 1000,
  hata: document.querySelector(".global-error")?.textContent ?? null,
  yuklemeSn: bitir ? (bitir.son - bas) / 1000 : null,
  bitirSn: bitir ? (bitir.son - bitir.bas) / 1000 : null,
  iskeletSn: iskelet ? (iskelet.son - iskelet.bas) / 1000 : null,
  sayfa1IstenenSn: sayfa && bitir ? (sayfa.bas - bitir.son) / 1000 : null,
  sayfa1SonSn: sayfa ? (son - sayfa.bas) / 1000 : null,
  govde: damgalar.filter((d) => d.ad === "kaynak_yaz").length,
  // Each body's trip (handed to fetch until answered) and the page's time from one body to the next.
  govdeSuresiMs: orta(damgalar.filter((d) => d.ad === "kaynak_yaz").map((d) => d.son - d.bas)),
  govdeAraligiMs: orta(damgalar.filter((d) => d.ad === "kaynak_yaz").map((d, i, a) => (i ? d.bas - a[i - 1].bas : NaN)).slice(1)),
};`;
}

interface Olcum {
  sn: number;
  hata: string | null;
  yuklemeSn: number | null;
  bitirSn: number | null;
  iskeletSn: number | null;
  sayfa1IstenenSn: number | null;
  sayfa1SonSn: number | null;
  govde: number;
  govdeSuresiMs?: number | null;
  govdeAraligiMs?: number | null;
}

/** One start of the program under Xvfb with the scenario; its answer. */
async function pencereTuru(senaryoYolu: string, xdg: Record<string, string>): Promise<Olcum> {
  const surec = spawn('xvfb-run', ['-a', '-s', '-screen 0 1920x1200x24', PROGRAM], {
    env: { ...process.env, ...xdg, VELMARQUIN_DUMAN: '1', VELMARQUIN_DUMAN_SENARYO: senaryoYolu, NO_AT_BRIDGE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
    detached: true,
  });
  let hata = '';
  try {
    return await new Promise<Olcum>((coz, reddet) => {
      surec.stderr.setEncoding('utf8');
      surec.stderr.on('data', (d: string) => {
        hata += d;
        for (const satir of hata.split('\n')) {
          if (satir.startsWith('duman: senaryo ')) coz(JSON.parse(satir.slice(15)) as Olcum);
          if (satir.startsWith('duman: senaryo-hatasi')) reddet(new Error(satir));
        }
      });
      surec.once('exit', () => reddet(new Error(`the program ended without an answer: ${hata.slice(-2000)}`)));
    });
  } finally {
    if (surec.exitCode === null) {
      const bitti = new Promise((coz) => surec.once('exit', coz));
      process.kill(-surec.pid!, 'SIGTERM');
      await bitti;
    }
  }
}

function orta(v: number[]): number {
  const t = [...v].sort((a, b) => a - b);
  return t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
}

function ozet(yol: string): string {
  return createHash('sha256').update(readFileSync(yol)).digest('hex');
}

function capa(kaynak: string): number {
  const klasor = join(gecici, 'capa');
  mkdirSync(klasor, { recursive: true });
  const hedef = join(klasor, 'capa.pdf');
  const bas = performance.now();
  execFileSync('cp', [kaynak, hedef]);
  execFileSync('sync', [hedef]);
  execFileSync('pdfinfo', [hedef], { stdio: 'ignore' });
  execFileSync('pdftoppm', ['-png', '-f', '1', '-l', '1', '-scale-to', '220', hedef, join(klasor, 'sayfa')], { stdio: 'ignore' });
  const sn = (performance.now() - bas) / 1000;
  rmSync(klasor, { recursive: true, force: true });
  return sn;
}

test('adding a 43 MiB and a 165 MiB 500-page PDF in the desktop window, against cp + fsync + pdfinfo + pdftoppm', { timeout: 3_600_000 }, async () => {
  const dosyalar = [
    { ad: '43 MiB', yol: join(gecici, 'kucuk.pdf'), en: 173, boy: 173 },
    { ad: '165 MiB', yol: join(gecici, 'buyuk.pdf'), en: 340, boy: 339 },
  ].map((d) => {
    const senaryoYolu = join(gecici, `${d.en}.js`);
    writeFileSync(senaryoYolu, senaryo(d.en, d.boy));
    return { ...d, bayt: resimliPdfYaz(d.yol, 500, d.en, d.boy), senaryoYolu };
  });
  async function ekle(d: (typeof dosyalar)[number]): Promise<Olcum> {
    const { ev, xdg, depo } = yeniEv();
    try {
      const o = await pencereTuru(d.senaryoYolu, xdg);
      if (process.env.BENCH_AYRINTI) console.log(JSON.stringify(o), readdirSync(depo));
      expect(o.hata).toBeNull();
      const yeni = readdirSync(depo).filter((a) => a.endsWith('.pdf') && statSync(join(depo, a)).size === d.bayt);
      expect(yeni).toHaveLength(1);
      expect(ozet(join(depo, yeni[0]))).toBe(ozet(d.yol));
      return o;
    } finally {
      rmSync(ev, { recursive: true, force: true });
    }
  }
  const sonuc: Record<string, unknown> = {
    bench: 'pdfEklemeMasaustu.tarayici.ts',
    tarayici: 'masaüstü penceresi (WebKitGTK), Xvfb, sayfada yapılan dosya bırakılıyor',
    capa: 'cp + sync (fsync) + pdfinfo + pdftoppm -f 1 -l 1 -scale-to 220 -png',
    hedef: 'pencere / çapa ≤ 5 (ortancalar)',
    yukOnce: loadavg(),
    dosyalar: {} as Record<string, unknown>,
  };
  await ekle(dosyalar[0]); // the first start fills the web engine's caches: not counted
  for (const d of dosyalar) {
    const sayfa: Olcum[] = [];
    const capaSn: number[] = [];
    for (let t = 0; t < TUR; t++) {
      if (t % 2 === 0) {
        sayfa.push(await ekle(d));
        capaSn.push(capa(d.yol));
      } else {
        capaSn.push(capa(d.yol));
        sayfa.push(await ekle(d));
      }
    }
    const sn = sayfa.map((o) => o.sn);
    const alan = (k: keyof Olcum) => orta(sayfa.map((o) => Number(o[k])));
    const kayit = {
      bayt: d.bayt,
      mib: d.bayt / MiB,
      pencereSn: sn,
      capaSn,
      pencereOrtanca: orta(sn),
      capaOrtanca: orta(capaSn),
      oran: orta(sn) / orta(capaSn),
      hedefKarsilandi: orta(sn) / orta(capaSn) <= 5,
      yuklemeOrtanca: alan('yuklemeSn'),
      yuklemeMiBs: d.bayt / MiB / alan('yuklemeSn'),
      bitirOrtanca: alan('bitirSn'),
      iskeletOrtanca: alan('iskeletSn'),
      yuklemedenSayfa1eOrtanca: alan('sayfa1IstenenSn'),
      sayfa1denListeyeOrtanca: alan('sayfa1SonSn'),
      govde: sayfa[0].govde,
      govdeSuresiOrtancaMs: alan('govdeSuresiMs'),
      govdeAraligiOrtancaMs: alan('govdeAraligiMs'),
      turlar: sayfa,
    };
    (sonuc.dosyalar as Record<string, unknown>)[d.ad] = kayit;
    console.log(
      `${d.ad}: pencere ${sn.map((x) => x.toFixed(2)).join(' ')} s, ortanca ${kayit.pencereOrtanca.toFixed(2)} s; çapa ortanca ${kayit.capaOrtanca.toFixed(2)} s; oran ${kayit.oran.toFixed(2)} (hedef ≤ 5); ` +
        `yükleme ${kayit.yuklemeOrtanca.toFixed(2)} s (${kayit.yuklemeMiBs.toFixed(0)} MiB/s), sonra sayfa 1'e ${kayit.yuklemedenSayfa1eOrtanca.toFixed(2)} s, listeye ${kayit.sayfa1denListeyeOrtanca.toFixed(2)} s; ` +
        `bir gövdenin yolu ${kayit.govdeSuresiOrtancaMs.toFixed(0)} ms, iki gövde arası ${kayit.govdeAraligiOrtancaMs.toFixed(0)} ms`,
    );
  }
  sonuc.yukSonra = loadavg();
  mkdirSync(join(KOK, 'bench', 'sonuclar'), { recursive: true });
  writeFileSync(join(KOK, 'bench', 'sonuclar', process.env.BENCH_CIKTI ?? 'pdfEklemeMasaustu.json'), JSON.stringify(sonuc, null, 2) + '\n');
});
