// Chromium driven over its bare DevTools pipe, for the browser benches that measure what the page
// does with request bodies (see the class's note): no protocol domain that watches the network.

import { spawn, type ChildProcess } from 'node:child_process';
import type { Readable, Writable } from 'node:stream';

import { CHROMIUM } from '../../e2e/destek/tarayici';

/**
 * Chromium driven over its DevTools pipe with nothing but the calls the bench needs. Playwright
 * turns on the network domain of every page it drives, and Chromium then copies every request
 * body into the protocol's request event, as text, for the driver: for an upload that costs the
 * page, the browser and the driver far more than the upload itself. Here no domain is turned on;
 * the page runs as it runs in the program.
 */
export class CiplakTarayici {
  private no = 0;
  private bekleyen = new Map<number, { coz: (v: unknown) => void; reddet: (e: Error) => void }>();
  private tampon = '';
  private oturum = '';
  private constructor(
    private readonly surec: ChildProcess,
    private readonly yaz: Writable,
    oku: Readable,
  ) {
    oku.setEncoding('utf8');
    oku.on('data', (d: string) => {
      this.tampon += d;
      for (let i = this.tampon.indexOf('\0'); i >= 0; i = this.tampon.indexOf('\0')) {
        const m = JSON.parse(this.tampon.slice(0, i)) as { id?: number; result?: unknown; error?: { message: string } };
        this.tampon = this.tampon.slice(i + 1);
        const b = m.id !== undefined ? this.bekleyen.get(m.id) : undefined;
        if (!b) continue;
        this.bekleyen.delete(m.id!);
        if (m.error) b.reddet(new Error(m.error.message));
        else b.coz(m.result);
      }
    });
  }

  static async baslat(klasor: string): Promise<CiplakTarayici> {
    const surec = spawn(
      CHROMIUM,
      [
        '--headless',
        '--no-sandbox',
        '--disable-gpu',
        '--disable-background-networking',
        '--disable-component-update',
        '--disable-sync',
        '--no-first-run',
        '--remote-debugging-pipe',
        `--user-data-dir=${klasor}`,
        'about:blank',
      ],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] },
    );
    const t = new CiplakTarayici(surec, surec.stdio[3] as Writable, surec.stdio[4] as Readable);
    const { targetId } = (await t.gonder('Target.createTarget', { url: 'about:blank' })) as { targetId: string };
    const { sessionId } = (await t.gonder('Target.attachToTarget', { targetId, flatten: true })) as { sessionId: string };
    t.oturum = sessionId;
    return t;
  }

  get pid(): number {
    return this.surec.pid!;
  }

  gonder(yontem: string, params: Record<string, unknown> = {}, oturumda = false): Promise<unknown> {
    const id = ++this.no;
    const mesaj = { id, method: yontem, params, ...(oturumda ? { sessionId: this.oturum } : {}) };
    return new Promise((coz, reddet) => {
      this.bekleyen.set(id, { coz, reddet });
      this.yaz.write(JSON.stringify(mesaj) + '\0');
    });
  }

  /** Evaluates an expression in the page, awaiting a promise; its value as JSON. */
  async degerlendir<T>(ifade: string): Promise<T> {
    const y = (await this.gonder('Runtime.evaluate', { expression: ifade, awaitPromise: true, returnByValue: true }, true)) as {
      result: { value?: T };
      exceptionDetails?: { text: string; exception?: { description?: string } };
    };
    if (y.exceptionDetails) throw new Error(y.exceptionDetails.exception?.description ?? y.exceptionDetails.text);
    return y.result.value as T;
  }

  async ac(adres: string, onceki: string[]): Promise<void> {
    // Scripts before the page's own need the page domain (frames and navigation only; no requests).
    await this.gonder('Page.enable', {}, true);
    for (const b of onceki) await this.gonder('Page.addScriptToEvaluateOnNewDocument', { source: b }, true);
    await this.gonder('Page.navigate', { url: adres }, true);
  }

  async dosyaKoy(secici: string, yol: string): Promise<void> {
    const y = (await this.gonder('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(secici)})` }, true)) as {
      result: { objectId: string };
    };
    await this.gonder('DOM.setFileInputFiles', { files: [yol], objectId: y.result.objectId }, true);
  }

  async kapat(): Promise<void> {
    await this.gonder('Browser.close').catch(() => undefined);
    if (this.surec.exitCode === null) await new Promise((coz) => this.surec.once('exit', coz));
  }
}
