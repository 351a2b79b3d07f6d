// Debian's Chromium driven by playwright-core: one browser per test file, one fresh context per
// page, the host's bridge object injected by an init script (as the desktop program injects it
// by a user script), console messages collected for the checks.

import { chromium, type Browser, type BrowserContext, type ConsoleMessage, type Page, type Request } from 'playwright-core';

import { ANAHTAR_BASLIGI, type SahteAdresler, type SinamaSunucusu } from './sinama';

export const CHROMIUM = process.env.VELMARQUIN_CHROMIUM ?? '/usr/bin/chromium';

export function tarayiciBaslat(): Promise<Browser> {
  return chromium.launch({
    executablePath: CHROMIUM,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--no-first-run',
    ],
  });
}

/**
 * The bridge object's script; `anahtar` empty gives the desktop's object (no headers). `adresler`
 * are the maker's web addresses as a build that names them would hand them over.
 */
export function kopruBetigi(anahtar: string, adresler?: SahteAdresler): string {
  const nesne = {
    kanal: '/ipc/',
    ...(anahtar ? { basliklar: { [ANAHTAR_BASLIGI]: anahtar } } : {}),
    ...(adresler ?? {}),
  };
  return `Object.defineProperty(window, '__VELMARQUIN_KOPRU__', { value: Object.freeze(${JSON.stringify(
    nesne,
  )}), configurable: false, enumerable: false, writable: false });`;
}

export interface AcikSayfa {
  baglam: BrowserContext;
  sayfa: Page;
  /** Console messages of the page, in order. */
  konsol: ConsoleMessage[];
  /** Uncaught errors of the page. */
  hatalar: Error[];
  /** Every request the page made. */
  istekler: Request[];
  kapat(): Promise<void>;
}

export interface SayfaSecenekleri {
  /** Inject the bridge object (default true); false is a plain browser. */
  kopru?: boolean;
  /** The token the bridge carries (default: the host's own). */
  anahtar?: string;
  /** Path to open (default "/"). */
  yol?: string;
  /** Hand the page the test host's stand-ins of the maker's web addresses (default false: none, as the default build). */
  servisler?: boolean;
  /** Runs in the page before its own scripts (for example to preset local storage). */
  onceki?: string;
}

export async function sayfaAc(tarayici: Browser, sunucu: SinamaSunucusu, secenekler: SayfaSecenekleri = {}): Promise<AcikSayfa> {
  const baglam = await tarayici.newContext({ viewport: { width: 1440, height: 900 } });
  if (secenekler.kopru !== false) {
    await baglam.addInitScript(kopruBetigi(secenekler.anahtar ?? sunucu.anahtar, secenekler.servisler ? sunucu.adresler : undefined));
  }
  if (secenekler.onceki) await baglam.addInitScript(secenekler.onceki);
  const sayfa = await baglam.newPage();
  const konsol: ConsoleMessage[] = [];
  const hatalar: Error[] = [];
  const istekler: Request[] = [];
  sayfa.on('console', (m) => konsol.push(m));
  sayfa.on('pageerror', (e) => hatalar.push(e));
  sayfa.on('request', (r) => istekler.push(r));
  await sayfa.goto(`${sunucu.koken}${secenekler.yol ?? '/'}`);
  return { baglam, sayfa, konsol, hatalar, istekler, kapat: () => baglam.close() };
}

/** Console messages about the page's security policy (a refused script, style, connection…). */
export function politikaIhlalleri(konsol: readonly ConsoleMessage[]): string[] {
  return konsol.map((m) => m.text()).filter((t) => /Content Security Policy|Refused to/i.test(t));
}

/**
 * The path of the page's bridge module ("/assets/core-<tag>.js") as the document's script loads it.
 * The shell is drawn before the module arrives (the page imports it when it first calls the host),
 * so on a loaded machine it may come a while after: waited for, up to a minute.
 */
export async function cekirdekModulu(sayfa: Page): Promise<string> {
  const bul = () =>
    performance
      .getEntriesByType('resource')
      .map((e) => new URL(e.name).pathname)
      .find((a) => /^\/assets\/core-[A-Za-z0-9_-]{8}\.js$/.test(a)) ?? null;
  const yol = await sayfa
    .waitForFunction(bul, undefined, { timeout: 60_000, polling: 100 })
    .then((h) => h.jsonValue())
    .catch(() => null);
  if (!yol) throw new Error('the bridge module was not loaded by the page');
  return yol;
}

/**
 * Runs `govde` (the body of an async function, as text) in the page with the page's own `invoke`
 * in scope and `arg` as its argument. Text, so that the test runner's transforms never touch code
 * that runs in the browser.
 */
export async function invokeIle<T = unknown>(sayfa: Page, govde: string, arg: unknown = null): Promise<T> {
  const modul = await cekirdekModulu(sayfa);
  return sayfa.evaluate(
    `(async (arg) => { const { invoke } = await import(${JSON.stringify(modul)}); ${govde} })(${JSON.stringify(arg)})`,
  ) as Promise<T>;
}

/**
 * Picks files through the page's own file input, as a user would: `tetik` opens the picker (for
 * example a click on the add button), then the files at `yollar` are chosen.
 */
export async function dosyaSec(sayfa: Page, tetik: () => Promise<unknown>, yollar: string[]): Promise<void> {
  const [secici] = await Promise.all([sayfa.waitForEvent('filechooser'), tetik()]);
  await secici.setFiles(yollar);
}

/** Drops files on an element of the page, as a drag from the desktop would. */
export async function dosyaBirak(
  sayfa: Page,
  secici: string,
  dosyalar: { ad: string; tur: string; icerik: Uint8Array }[],
): Promise<void> {
  const veri = dosyalar.map((d) => ({ ad: d.ad, tur: d.tur, bayt: Array.from(d.icerik) }));
  const aktarim = await sayfa.evaluateHandle((liste) => {
    const dt = new DataTransfer();
    for (const d of liste) dt.items.add(new File([new Uint8Array(d.bayt)], d.ad, { type: d.tur }));
    return dt;
  }, veri);
  for (const olay of ['dragenter', 'dragover', 'drop']) {
    await sayfa.dispatchEvent(secici, olay, { dataTransfer: aktarim });
  }
}

/** One key press and its time, in milliseconds after the first press. */
export interface ZamanliTus {
  tus: string;
  ms: number;
}

/** The presses of `metin` and an Enter, `aralikMs` apart, the first at `basMs`. */
export function yazim(metin: string, aralikMs: number, basMs = 0): ZamanliTus[] {
  return [...metin, 'Enter'].map((tus, i) => ({ tus, ms: basMs + i * aralikMs }));
}

/**
 * Presses keys on the focused element with the time stamps a keyboard would give them, all within
 * one task of the page: what the page's listeners see does not depend on how fast this machine
 * delivers the keys. Answers, per key, whether the page cancelled it (took it for itself).
 */
export async function tuslariBas(sayfa: Page, tuslar: readonly ZamanliTus[]): Promise<boolean[]> {
  return sayfa.evaluate((liste) => {
    const hedef = document.activeElement ?? document.body;
    const bas = performance.now();
    return liste.map(({ tus, ms }) => {
      const olay = new KeyboardEvent('keydown', { key: tus, bubbles: true, cancelable: true, composed: true });
      Object.defineProperty(olay, 'timeStamp', { value: bas + ms });
      return !hedef.dispatchEvent(olay);
    });
  }, tuslar);
}
