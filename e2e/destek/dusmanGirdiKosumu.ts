// The harness of the hostile-input table: the renderer process of a page found and measured
// through /proc, and the files of the table made by small generators (nothing large is kept in
// the repository). Each file is written to the test's temp folder and chosen or dropped as a user
// would.

import { openSync, closeSync, ftruncateSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import type { Browser, Page } from 'playwright-core';
import * as X from 'xlsx';

import { yedekYaz } from '../../ui/editor/yedekDosyasi';
import { iccYap } from '../../ui/export/sinama/iccYap';
import { ikiSonKayitliBomba, yalanBoyutluBomba } from '../../ui/fonts-vdp/sinama/zipYapici';

export const MB = 1024 * 1024;

// ---------------------------------------------------------------------------------------------
// The renderer's memory

function durumAlani(pid: number, alan: 'VmRSS' | 'VmHWM'): number {
  const m = new RegExp(`^${alan}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
  if (!m) throw new Error(`no ${alan} for process ${pid}`);
  return Number(m[1]) * 1024;
}

/**
 * The renderer process that draws one page, read through /proc: its resident memory now and at
 * its peak (the kernel's high-water mark, which can be reset). Chromium lists its renderers over
 * the DevTools protocol without saying which page each one draws; the page's own is the one whose
 * resident memory follows a block the page fills and lets go.
 */
export class RendererBellegi {
  private constructor(
    readonly pid: number,
    private readonly sayfa: Page,
  ) {}

  static async bul(tarayici: Browser, sayfa: Page): Promise<RendererBellegi> {
    const oturum = await tarayici.newBrowserCDPSession();
    try {
      const { processInfo } = (await oturum.send('SystemInfo.getProcessInfo')) as { processInfo: { type: string; id: number }[] };
      const adaylar = processInfo.filter((p) => p.type === 'renderer').map((p) => p.id);
      const once = new Map(adaylar.map((pid) => [pid, durumAlani(pid, 'VmRSS')]));
      // 128 MiB written page by page: resident in the page's renderer until it is let go.
      await sayfa.evaluate((n) => {
        const w = window as unknown as { __isaret?: Uint8Array };
        w.__isaret = new Uint8Array(n).fill(1);
      }, 128 * MB);
      let bulunan = -1;
      let enCok = 0;
      for (const pid of adaylar) {
        const artis = durumAlani(pid, 'VmRSS') - (once.get(pid) ?? 0);
        if (artis > enCok) {
          enCok = artis;
          bulunan = pid;
        }
      }
      await sayfa.evaluate(() => {
        delete (window as unknown as { __isaret?: Uint8Array }).__isaret;
      });
      if (bulunan < 0 || enCok < 100 * MB) throw new Error(`the page's renderer was not found among ${adaylar.join(', ')}`);
      const b = new RendererBellegi(bulunan, sayfa);
      await b.topla();
      return b;
    } finally {
      await oturum.detach();
    }
  }

  /** Collects the page's garbage (the JavaScript heap and what it holds), as the engine would when idle. */
  async topla(): Promise<void> {
    const oturum = await this.sayfa.context().newCDPSession(this.sayfa);
    try {
      await oturum.send('HeapProfiler.collectGarbage');
    } finally {
      await oturum.detach();
    }
  }

  yerlesik(): number {
    return durumAlani(this.pid, 'VmRSS');
  }

  tepe(): number {
    return durumAlani(this.pid, 'VmHWM');
  }

  /** Starts a new peak from the present resident memory. */
  tepeyiSifirla(): void {
    writeFileSync(`/proc/${this.pid}/clear_refs`, '5');
  }
}

// ---------------------------------------------------------------------------------------------
// The files

function saglamKitap(): Uint8Array {
  const wb = X.utils.book_new();
  X.utils.book_append_sheet(wb, X.utils.aoa_to_sheet([['Ad', 'Soyad'], ['Ali', 'Kaya']]), 'Liste');
  return new Uint8Array(X.write(wb, { type: 'array', bookType: 'xlsx' }));
}

/** An .xlsx whose headers understate the sheet's sizes; it inflates to `mib` MiB. */
export function yalanBoyutluExcel(klasor: string, ad: string, mib: number): string {
  const yol = join(klasor, ad);
  writeFileSync(yol, yalanBoyutluBomba(saglamKitap(), mib));
  return yol;
}

/** A sound .xlsx followed by a second zip that inflates to `mib` MiB behind a cut end record. */
export function ikiSonKayitliExcel(klasor: string, ad: string, mib: number): string {
  const yol = join(klasor, ad);
  writeFileSync(yol, ikiSonKayitliBomba(saglamKitap(), mib));
  return yol;
}

export function metinDosyasi(klasor: string, ad: string, icerik: string | Uint8Array): string {
  const yol = join(klasor, ad);
  writeFileSync(yol, icerik);
  return yol;
}

/** A header of `sutun` columns (about 9.9 MB for a million) and one row. */
export function genisCsv(sutun: number): string {
  const parcalar: string[] = [];
  for (let i = 0; i < sutun; i++) parcalar.push(`Sütun${i}`);
  return parcalar.join(',') + '\r\n' + '1,2,3\r\n';
}

export function utf16leBomsuz(metin: string): Uint8Array {
  const b = new Uint8Array(metin.length * 2);
  for (let i = 0; i < metin.length; i++) {
    b[2 * i] = metin.charCodeAt(i) & 0xff;
    b[2 * i + 1] = metin.charCodeAt(i) >> 8;
  }
  return b;
}

/** A backup of `adet` paper sizes, each its own name and size. */
export function kagitYedegi(klasor: string, adet: number): string {
  const kagitlar = Array.from({ length: adet }, (_, i) => ({ name: `Ebat ${i + 1}`, width: 10 + Math.floor(i / 100), height: 300 + (i % 100) }));
  const yol = join(klasor, `kagitlar-${adet}.json`);
  writeFileSync(yol, yedekYaz({ tarih: '2026-01-01T00:00:00.000Z', tercihler: { birim: 'mm' }, kagitlar, sablonlar: {}, gorseller: {}, isler: [] }).join(''));
  return yol;
}

/** A backup holding jobs under the given names (each with a one-page PDF). */
export function isliYedek(klasor: string, ad: string, isler: { id: string; name: string; config: unknown; pdf: Uint8Array }[]): string {
  const yol = join(klasor, ad);
  writeFileSync(
    yol,
    yedekYaz({
      tarih: '2026-01-01T00:00:00.000Z',
      tercihler: { birim: 'mm' },
      kagitlar: [],
      sablonlar: {},
      gorseller: {},
      isler: isler.map((j) => ({
        id: j.id,
        name: j.name,
        created: Date.UTC(2026, 0, 1),
        updated: Date.UTC(2026, 0, 1),
        config: j.config,
        source: { name: j.name, bytes: j.pdf, pageCount: 1, firstPageMm: { width: 90, height: 50 }, thumbnails: [], detectedBleed: 0 },
      })),
    }).join(''),
  );
  return yol;
}

/** A CMYK printer profile whose "desc" tag claims 4 GB, in a file of about `mib` MiB. */
export function uzunAdliProfil(klasor: string, mib: number): string {
  const yol = join(klasor, 'uzun-ad.icc');
  writeFileSync(yol, iccYap({ desc: 'A'.repeat(mib * MB), descUzunlugu: 0xffffffff }));
  return yol;
}

/** A profile whose "mluc" description holds `karakter` characters. */
export function coklukAdliProfil(klasor: string, karakter: number): string {
  const yol = join(klasor, 'mluc.icc');
  writeFileSync(yol, iccYap({ mluc: 'Ş'.repeat(karakter) }));
  return yol;
}

/** A profile file of `mib` MiB that takes no disk: a sound header and a hole. */
export function devProfil(klasor: string, mib: number): string {
  const yol = join(klasor, 'dev.icc');
  const bas = iccYap({ desc: 'Dev profil' });
  new DataView(bas.buffer).setUint32(0, mib * MB);
  writeFileSync(yol, bas);
  const fd = openSync(yol, 'r+');
  try {
    ftruncateSync(fd, mib * MB);
  } finally {
    closeSync(fd);
  }
  return yol;
}
