// The harness of the hostile-input tables: a bad file is given to the page as a user gives it (a
// drop or a file dialog), the test waits for the sentence the page shows (a state, never a clock),
// and the renderer's memory is read from its processes before and after, its peak included. Cases
// of any intake (images, fonts, spreadsheets, backups, colour profiles) are written as `KotuGirdi`
// and run one after another on one page by `kotuGirdiyiDene`.

import { readFileSync, writeFileSync } from 'node:fs';
import { expect } from 'vitest';
import type { Browser, Locator } from 'playwright-core';

import type { AcikSayfa } from './tarayici';

/** One renderer process and its memory, in MiB: now (VmRSS) and its peak since the last reset (VmHWM). */
export interface RendererBellegi {
  pid: number;
  rssMb: number;
  tepeMb: number;
}

/** The renderer processes of the browser, as its own process list gives them (DevTools protocol). */
export async function rendererSurecleri(tarayici: Browser): Promise<number[]> {
  const oturum = await tarayici.newBrowserCDPSession();
  try {
    const { processInfo } = (await oturum.send('SystemInfo.getProcessInfo')) as { processInfo: { type: string; id: number }[] };
    return processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
  } finally {
    await oturum.detach().catch(() => undefined);
  }
}

function durumSatiri(metin: string, ad: string): number {
  const m = new RegExp(`^${ad}:\\s+(\\d+) kB$`, 'm').exec(metin);
  return m ? Number(m[1]) / 1024 : 0;
}

/** The memory of each renderer from /proc; a process that has ended is left out. */
export async function rendererBellegi(tarayici: Browser): Promise<RendererBellegi[]> {
  const sonuc: RendererBellegi[] = [];
  for (const pid of await rendererSurecleri(tarayici)) {
    let durum: string;
    try {
      durum = readFileSync(`/proc/${pid}/status`, 'utf8');
    } catch {
      continue;
    }
    sonuc.push({ pid, rssMb: durumSatiri(durum, 'VmRSS'), tepeMb: durumSatiri(durum, 'VmHWM') });
  }
  return sonuc;
}

/** Starts each renderer's peak afresh (Linux: "5" to /proc/<pid>/clear_refs); false where it could not. */
export async function tepeleriSifirla(tarayici: Browser): Promise<boolean> {
  let hepsi = true;
  for (const pid of await rendererSurecleri(tarayici)) {
    try {
      writeFileSync(`/proc/${pid}/clear_refs`, '5');
    } catch {
      hepsi = false;
    }
  }
  return hepsi;
}

/** One hostile input: how it is given, and where and what the page answers. */
export interface KotuGirdi {
  ad: string;
  /** Brings up the screen that takes the file (before the memory is first read). */
  hazirla?: (s: AcikSayfa) => Promise<void>;
  /** Gives the file as a user does: `dosyaBirak` on the window or `dosyaSec` through the page's dialog. */
  ver: (s: AcikSayfa) => Promise<void>;
  /** Where the page answers. */
  yer: (s: AcikSayfa) => Locator;
  /** The sentence exactly (a text contained in the place's text), or a pattern. */
  cumle: string | RegExp;
  /** What else the case checks once the sentence is there (nothing said as sound, say). */
  sonra?: (s: AcikSayfa) => Promise<void>;
}

export interface DenemeSonucu {
  /** The renderers' total before the input, and the largest growth of one renderer to its peak. */
  onceMb: number;
  artisMb: number;
  sonraMb: number;
  metin: string;
}

/** What a renderer may grow by for one bad file: a few hundred MiB at most. */
export const BELLEK_ARTISI_SINIRI_MB = 300;

/**
 * Gives the page one bad input and waits for its sentence; checks that the page still answers and
 * that no renderer grew past `BELLEK_ARTISI_SINIRI_MB` above where it stood before, peak included.
 * The wait ends on the sentence; its limit only ends a wait that would never end.
 */
export async function kotuGirdiyiDene(tarayici: Browser, s: AcikSayfa, g: KotuGirdi): Promise<DenemeSonucu> {
  await g.hazirla?.(s);
  // What the page holds now is its own business: the garbage it leaves may go first.
  const cdp = await s.baglam.newCDPSession(s.sayfa);
  await cdp.send('HeapProfiler.collectGarbage').catch(() => undefined);
  const once = await rendererBellegi(tarayici);
  const sifirlandi = await tepeleriSifirla(tarayici);
  await g.ver(s);
  const yer = g.yer(s);
  const metinler = async () => (await yer.allTextContents()).join('\n');
  const bekle = expect.poll(metinler, { timeout: 180_000, message: `${g.ad}: the sentence did not come` });
  if (typeof g.cumle === 'string') await bekle.toContain(g.cumle);
  else await bekle.toMatch(g.cumle);
  const metin = await metinler();
  await g.sonra?.(s);
  // The page answers at once: its thread is not held.
  expect(await s.sayfa.evaluate(() => document.readyState)).toBe('complete');
  const sonra = await rendererBellegi(tarayici);
  await cdp.detach().catch(() => undefined);
  const oncesi = new Map(once.map((b) => [b.pid, b.rssMb]));
  let artisMb = 0;
  for (const b of sonra) {
    const taban = oncesi.get(b.pid) ?? 0;
    // Without a reset the peak may be an older one: the present size is all that can be told.
    const tepe = sifirlandi ? Math.max(b.tepeMb, b.rssMb) : b.rssMb;
    artisMb = Math.max(artisMb, tepe - taban);
  }
  expect(artisMb, `${g.ad}: a renderer grew by ${Math.round(artisMb)} MiB`).toBeLessThanOrEqual(BELLEK_ARTISI_SINIRI_MB);
  const toplam = (l: RendererBellegi[]) => l.reduce((t, b) => t + b.rssMb, 0);
  return { onceMb: toplam(once), artisMb, sonraMb: toplam(sonra), metin };
}
