// Adding a large PDF as a job, as a user does, in Debian's Chromium through the test host, against
// the tools that do the same work on the same file.
//
// Anchor: `cp` of the file into the store folder + fsync of the copy (`sync FILE`) + `pdfinfo` +
// `pdftoppm` of page 1 at 220 px (PNG), run one after another, timed together.
// Target: the page's add, from the file handed to the jobs home's file input until the job is
// listed with its page count and a loaded thumbnail, within 5 × the anchor (medians of at least 5
// rounds, page and anchor alternating in one run), for a 43 MiB and a 165 MiB 500-page PDF.
//
// The PDFs are made here (e2e/destek/buyukPdf.ts: one image of random pixels per page). Chromium is
// driven over its bare DevTools pipe with no domain turned on but the page's (Playwright turns on
// network observation, which copies every request body into the driver). A small script before
// the page's own stamps every channel call's start and end (`performance.now()`), so each round also
// gives the upload's span and the gap between the upload's end and the first request for page 1.
//
//     npm run build && cmake --build build
//     npx vitest run --config bench/tarayici/vitest.config.ts bench/tarayici/pdfEkleme.tarayici.ts
//
// BENCH_TUR sets the rounds (default 5). Writes its figures to bench/sonuclar/pdfEkleme.json (and
// prints them); asserts only that each stored file equals its source.

import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { loadavg, tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, expect, test } from 'vitest';

import { KOK, SinamaSunucusu } from '../../e2e/destek/sinama';
import { resimliPdfYaz } from '../../e2e/destek/buyukPdf';
import { kopruBetigi } from '../../e2e/destek/tarayici';
import { CiplakTarayici } from './ciplakTarayici';

const MiB = 1048576;
const TUR = Number(process.env.BENCH_TUR ?? 5);
const gecici = mkdtempSync(join(tmpdir(), 'vq-bench-pdf-ekleme-'));
let sunucu: SinamaSunucusu;
let tarayici: CiplakTarayici | undefined;

/** Stamps every channel call of the page: name, start and end in the page's clock. */
const KANAL_DAMGASI = `(() => {
  const ozgun = window.fetch.bind(window);
  window.__kanalDamgalari = [];
  window.fetch = (girdi, secenek) => {
    const adres = typeof girdi === 'string' ? girdi : girdi.url;
    const i = adres.indexOf('/ipc/');
    if (i < 0) return ozgun(girdi, secenek);
    const kayit = { ad: decodeURIComponent(adres.slice(i + 5)), bas: performance.now(), son: -1 };
    window.__kanalDamgalari.push(kayit);
    return ozgun(girdi, secenek).then((y) => { kayit.son = performance.now(); return y; });
  };
})()`;

const SATIRLAR = `[...document.querySelectorAll('.isler-satir')].filter((s) => s.querySelector('.job-montaj')?.textContent?.startsWith('500 sayfa') && [...s.querySelectorAll('.job-thumb img')].some((i) => i.complete && i.naturalWidth > 0)).length`;

/** Arms the wait in the page: the change of the file input starts the clock, the new row stops it. */
const HAZIRLA = `(() => {
  const girdi = document.querySelector('input[type=file][multiple]');
  const once = ${SATIRLAR};
  window.__damgaBasi = window.__kanalDamgalari.length;
  window.__ekleme = new Promise((coz) => {
    let bas = -1;
    girdi.addEventListener('change', () => { bas = performance.now(); }, { capture: true, once: true });
    const bak = () => {
      if (bas < 0 || ${SATIRLAR} <= once) return;
      g.disconnect();
      document.removeEventListener('load', bak, true);
      coz({ bas, son: performance.now(), hata: document.querySelector('.global-error')?.textContent ?? null });
    };
    const g = new MutationObserver(bak);
    g.observe(document, { childList: true, subtree: true, characterData: true, attributes: true });
    document.addEventListener('load', bak, true);
  });
  return true;
})()`;

const SONUC = `(async () => {
  const e = await window.__ekleme;
  const d = window.__kanalDamgalari.slice(window.__damgaBasi);
  const ilk = (ad) => d.find((x) => x.ad === ad);
  const yazimlar = d.filter((x) => x.ad === 'kaynak_yaz');
  const bitir = ilk('kaynak_bitir');
  const sayfa = d.find((x) => x.ad === 'sayfa_pdf' || x.ad === 'iskelet_doldur');
  const iskelet = ilk('kaynak_iskeleti');
  return {
    sn: (e.son - e.bas) / 1000,
    hata: e.hata,
    yuklemeSn: bitir && yazimlar.length ? (bitir.son - e.bas) / 1000 : null,
    bitirSn: bitir ? (bitir.son - bitir.bas) / 1000 : null,
    iskeletSn: iskelet ? (iskelet.son - iskelet.bas) / 1000 : null,
    sayfa1IstenenSn: sayfa && bitir ? (sayfa.bas - bitir.son) / 1000 : null,
    sayfa1SonSn: sayfa ? (e.son - sayfa.bas) / 1000 : null,
    govde: yazimlar.length,
  };
})()`;

interface Olcum {
  sn: number;
  hata: string | null;
  yuklemeSn: number | null;
  bitirSn: number | null;
  iskeletSn: number | null;
  sayfa1IstenenSn: number | null;
  sayfa1SonSn: number | null;
  govde: number;
}

function orta(v: number[]): number {
  const t = [...v].sort((a, b) => a - b);
  return t.length % 2 ? t[(t.length - 1) / 2] : (t[t.length / 2 - 1] + t[t.length / 2]) / 2;
}

function ozet(yol: string): string {
  return createHash('sha256').update(readFileSync(yol)).digest('hex');
}

function capa(kaynak: string, klasor: string): number {
  const hedef = join(klasor, 'capa.pdf');
  const cikti = join(gecici, 'capa');
  const bas = performance.now();
  execFileSync('cp', [kaynak, hedef]);
  execFileSync('sync', [hedef]);
  execFileSync('pdfinfo', [hedef], { stdio: 'ignore' });
  execFileSync('pdftoppm', ['-png', '-f', '1', '-l', '1', '-scale-to', '220', hedef, cikti], { stdio: 'ignore' });
  const sn = (performance.now() - bas) / 1000;
  rmSync(hedef, { force: true });
  for (const a of readdirSync(gecici)) if (a.startsWith('capa')) rmSync(join(gecici, a), { force: true });
  return sn;
}

beforeAll(async () => {
  sunucu = await SinamaSunucusu.baslat();
});

afterAll(async () => {
  await tarayici?.kapat();
  await sunucu?.kapat();
  rmSync(gecici, { recursive: true, force: true });
});

test('adding a 43 MiB and a 165 MiB 500-page PDF as jobs, against cp + fsync + pdfinfo + pdftoppm', { timeout: 3_600_000 }, async () => {
  const dosyalar = [
    { ad: '43 MiB', yol: join(gecici, 'kucuk.pdf'), en: 173, boy: 173 },
    { ad: '165 MiB', yol: join(gecici, 'buyuk.pdf'), en: 340, boy: 339 },
  ].map((d) => ({ ...d, bayt: resimliPdfYaz(d.yol, 500, d.en, d.boy) }));
  const ozetler = new Map(dosyalar.map((d) => [d.yol, ozet(d.yol)]));

  tarayici = await CiplakTarayici.baslat(join(gecici, 'profil'));
  await tarayici.ac(`${sunucu.koken}/`, [kopruBetigi(sunucu.anahtar), KANAL_DAMGASI]);
  const sinir = Date.now() + 120_000;
  while (!(await tarayici.degerlendir<boolean>(`!!document.querySelector('.app-shell') && !!document.querySelector('input[type=file][multiple]')`).catch(() => false))) {
    if (Date.now() > sinir) throw new Error('the page did not draw its shell');
    await new Promise((coz) => setTimeout(coz, 200));
  }
  const klasor = join(sunucu.yerel, 'kaynaklar');
  const depodakiler = () => new Set(readdirSync(klasor).filter((a) => a.endsWith('.pdf')));

  async function ekle(yol: string): Promise<Olcum> {
    const once = depodakiler();
    await tarayici!.degerlendir(HAZIRLA);
    await tarayici!.dosyaKoy('input[type=file][multiple]', yol);
    const o = await tarayici!.degerlendir<Olcum>(SONUC);
    expect(o.hata).toBeNull();
    const yeni = [...depodakiler()].filter((a) => !once.has(a));
    expect(yeni).toHaveLength(1);
    expect(ozet(join(klasor, yeni[0]))).toBe(ozetler.get(yol));
    rmSync(join(klasor, yeni[0]));
    return o;
  }

  const sonuc: Record<string, unknown> = {
    bench: 'pdfEkleme.tarayici.ts',
    tarayici: 'Chromium (Debian), çıplak DevTools borusu, sınama sunucusu',
    capa: 'cp + sync (fsync) + pdfinfo + pdftoppm -f 1 -l 1 -scale-to 220 -png',
    hedef: 'sayfa / çapa ≤ 5 (ortancalar)',
    yukOnce: loadavg(),
    dosyalar: {} as Record<string, unknown>,
  };
  // One add of each first, not counted (the page's first calls compile the code paths).
  for (const d of dosyalar) await ekle(d.yol);
  for (const d of dosyalar) {
    const sayfa: Olcum[] = [];
    const capaSn: number[] = [];
    for (let t = 0; t < TUR; t++) {
      if (t % 2 === 0) {
        sayfa.push(await ekle(d.yol));
        capaSn.push(capa(d.yol, klasor));
      } else {
        capaSn.push(capa(d.yol, klasor));
        sayfa.push(await ekle(d.yol));
      }
    }
    const sn = sayfa.map((o) => o.sn);
    const alan = (k: keyof Olcum) => orta(sayfa.map((o) => Number(o[k])));
    const kayit = {
      bayt: d.bayt,
      mib: d.bayt / MiB,
      sayfaSn: sn,
      capaSn,
      sayfaOrtanca: orta(sn),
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
      turlar: sayfa,
    };
    (sonuc.dosyalar as Record<string, unknown>)[d.ad] = kayit;
    console.log(
      `${d.ad} (${kayit.mib.toFixed(1)} MiB, 500 sayfa): sayfa ${sn.map((x) => x.toFixed(2)).join(' ')} s, ortanca ${kayit.sayfaOrtanca.toFixed(2)} s; ` +
        `çapa ${capaSn.map((x) => x.toFixed(2)).join(' ')} s, ortanca ${kayit.capaOrtanca.toFixed(2)} s; oran ${kayit.oran.toFixed(2)} (hedef ≤ 5)`,
    );
    console.log(
      `  yükleme ${kayit.yuklemeOrtanca.toFixed(2)} s (${kayit.yuklemeMiBs.toFixed(0)} MiB/s, ${kayit.govde} gövde; kaynak_bitir ${kayit.bitirOrtanca.toFixed(2)} s), ` +
        `yüklemeden sayfa 1 isteğine ${kayit.yuklemedenSayfa1eOrtanca.toFixed(2)} s (kaynak_iskeleti ${kayit.iskeletOrtanca.toFixed(2)} s), sayfa 1'den listeye ${kayit.sayfa1denListeyeOrtanca.toFixed(2)} s`,
    );
  }
  sonuc.yukSonra = loadavg();
  mkdirSync(join(KOK, 'bench', 'sonuclar'), { recursive: true });
  writeFileSync(join(KOK, 'bench', 'sonuclar', process.env.BENCH_CIKTI ?? 'pdfEkleme.json'), JSON.stringify(sonuc, null, 2) + '\n');
});
