// The loopback test host for browser tests: started per test file with its own temp XDG folders,
// stopped when the file ends. Nothing here builds anything: the host build makes the binary.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { readFile, writeFile, mkdir } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const KOK = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
export const ANAHTAR_BASLIGI = 'x-sinama-anahtari';

/** Where the test host is: $VELMARQUIN_SINAMA, else the usual build folders. */
export function sinamaYolu(): string {
  const adaylar = [
    process.env.VELMARQUIN_SINAMA,
    join(KOK, 'build/tools/velmarquin-sinama'),
    join(KOK, 'build-asan/tools/velmarquin-sinama'),
  ].filter((x): x is string => !!x);
  const bulunan = adaylar.find((y) => existsSync(y));
  if (!bulunan) throw new Error(`velmarquin-sinama not found (looked at ${adaylar.join(', ')}); build the host first`);
  return bulunan;
}

export interface SinamaSecenekleri {
  /** Cap of one channel body in bytes (the host's --en-buyuk-govde). */
  enBuyukGovde?: number;
  /** Seconds a request may go without progress before it is cut off (the host's --durgun-istek). */
  durgunIstek?: number;
  /** Font roots by their one-character tag in place of the system's (the host's --yazi-koku). */
  yaziKokleri?: Record<string, string>;
}

export interface DiyalogYaniti {
  /** "kaydet", "ac" or "klasor": the dialog kind this answer is for (any when absent). */
  tur?: 'kaydet' | 'ac' | 'klasor';
  /** The chosen path, or null for a cancelled dialog. */
  yol: string | null;
}

export interface GosterilenDiyalog {
  tur: string;
  baslik: string;
  onerilenAd: string;
  baslangicKlasoru: string | null;
  sahipPencere: string | null;
  filtreler: { ad: string; uzantilar: string[] }[];
  yanit: string | null;
  senaryoYok?: boolean;
  beklenenTur?: string;
}

export interface KomutYaniti {
  durum: number;
  tur: string;
  /** The JSON value (JSON answers and failures) or the bytes (octet-stream answers). */
  deger: unknown;
}

/** One request to the stand-in of the maker's service or feed, as the test host recorded it. */
export interface ServisKaydi {
  yontem: string;
  yol: string;
  govde: string;
  icerikTuru: string | null;
  referer: string | null;
  cookie: string | null;
  /** When it arrived, in ms of the host's monotonic clock. */
  ms: number;
}

/** The stand-in addresses the test host plays the maker's web addresses with. */
export interface SahteAdresler {
  servis: string;
  surum: string;
  indirme: string;
}

export class SinamaSunucusu {
  private constructor(
    private readonly surec: ChildProcessWithoutNullStreams,
    /** The temp folder holding every XDG folder of this host. */
    readonly ev: string,
    readonly port: number,
    readonly anahtar: string,
    /** "http://127.0.0.1:<port>", the page's origin. */
    readonly koken: string,
    /** $XDG_DATA_HOME/<identifier>: the store "kaynaklar", "iskeletli", "cokmeler.json". */
    readonly yerel: string,
    /** $XDG_CONFIG_HOME/<identifier>: "kesim-klasorleri.json". */
    readonly dolasan: string,
    private readonly hataMetni: () => string,
    /** Its stand-ins of the maker's service, version feed and download page. */
    readonly adresler: SahteAdresler,
  ) {}

  static async baslat(secenekler: SinamaSecenekleri = {}): Promise<SinamaSunucusu> {
    return SinamaSunucusu.calistir(mkdtempSync(join(tmpdir(), 'velmarquin-e2e-')), secenekler);
  }

  /**
   * Stops this host and starts a new one on the same folders, as the next start of the program
   * would find them (its start-up clean-ups run again). The old object is spent.
   */
  async yenidenBaslat(secenekler: SinamaSecenekleri = {}): Promise<SinamaSunucusu> {
    await this.durdur();
    return SinamaSunucusu.calistir(this.ev, secenekler);
  }

  private static async calistir(ev: string, secenekler: SinamaSecenekleri): Promise<SinamaSunucusu> {
    const xdg = {
      XDG_DATA_HOME: join(ev, 'data'),
      XDG_CONFIG_HOME: join(ev, 'config'),
      XDG_CACHE_HOME: join(ev, 'cache'),
      XDG_RUNTIME_DIR: join(ev, 'run'),
      HOME: join(ev, 'home'),
    };
    for (const k of Object.values(xdg)) mkdirSync(k, { recursive: true, mode: 0o700 });
    const argumanlar = [
      ...(secenekler.enBuyukGovde !== undefined ? ['--en-buyuk-govde', String(secenekler.enBuyukGovde)] : []),
      ...(secenekler.durgunIstek !== undefined ? ['--durgun-istek', String(secenekler.durgunIstek)] : []),
      ...Object.entries(secenekler.yaziKokleri ?? {}).flatMap(([etiket, yol]) => ['--yazi-koku', `${etiket}=${yol}`]),
    ];
    const surec = spawn(sinamaYolu(), argumanlar, { env: { ...process.env, ...xdg }, stdio: ['pipe', 'pipe', 'pipe'] });
    let stderr = '';
    surec.stderr.on('data', (d: Buffer) => {
      stderr += d.toString();
    });
    const satir = await new Promise<string>((coz, reddet) => {
      const rl = createInterface({ input: surec.stdout });
      const zaman = setTimeout(() => reddet(new Error(`velmarquin-sinama did not start: ${stderr}`)), 20_000);
      rl.once('line', (l) => {
        clearTimeout(zaman);
        coz(l);
      });
      surec.once('exit', (kod) => {
        clearTimeout(zaman);
        reddet(new Error(`velmarquin-sinama ended with ${kod}: ${stderr}`));
      });
    });
    const b = JSON.parse(satir) as { port: number; anahtar: string; koken: string; yerel: string; dolasan: string } & SahteAdresler;
    return new SinamaSunucusu(surec, ev, b.port, b.anahtar, b.koken, b.yerel, b.dolasan, () => stderr, {
      servis: b.servis,
      surum: b.surum,
      indirme: b.indirme,
    });
  }

  /** The open file descriptors of the host process (sockets included). */
  tanimlayiciSayisi(): number {
    return readdirSync(`/proc/${this.surec.pid}/fd`).length;
  }

  /** What the host wrote on its standard error stream so far. */
  get stderr(): string {
    return this.hataMetni();
  }

  /** Stops the host and removes its folders. */
  async kapat(): Promise<void> {
    await this.durdur();
    rmSync(this.ev, { recursive: true, force: true });
  }

  private async durdur(): Promise<void> {
    if (this.surec.exitCode === null && this.surec.signalCode === null) {
      const bitti = new Promise<void>((coz) => this.surec.once('exit', () => coz()));
      this.surec.stdin.end();
      this.surec.kill('SIGTERM');
      await Promise.race([bitti, new Promise((coz) => setTimeout(coz, 5_000))]);
      if (this.surec.exitCode === null && this.surec.signalCode === null) this.surec.kill('SIGKILL');
    }
  }

  /** Calls a command from the test itself (not through the page), with the token unless told not to. */
  async komut(
    ad: string,
    argumanlar: Record<string, unknown> | Uint8Array = {},
    basliklar: Record<string, string> = {},
    anahtarla = true,
  ): Promise<KomutYaniti> {
    const bayt = argumanlar instanceof Uint8Array;
    const h: Record<string, string> = {
      'content-type': bayt ? 'application/octet-stream' : 'application/json',
      ...basliklar,
    };
    if (anahtarla) h[ANAHTAR_BASLIGI] = this.anahtar;
    const y = await fetch(`${this.koken}/ipc/${encodeURIComponent(ad)}`, {
      method: 'POST',
      headers: h,
      body: bayt ? (argumanlar as Uint8Array<ArrayBuffer>) : JSON.stringify(argumanlar),
    });
    const tur = (y.headers.get('content-type') ?? '').split(';')[0];
    const deger = tur === 'application/octet-stream' ? new Uint8Array(await y.arrayBuffer()) : await y.text().then((m) => (m ? JSON.parse(m) : null));
    return { durum: y.status, tur, deger };
  }

  /** Queues answers for the next native dialogs, in order. */
  async diyalogYanitla(...yanitlar: DiyalogYaniti[]): Promise<void> {
    const y = await fetch(`${this.koken}/sinama/diyalog`, {
      method: 'POST',
      headers: { [ANAHTAR_BASLIGI]: this.anahtar, 'content-type': 'application/json' },
      body: JSON.stringify({ yanitlar }),
    });
    if (!y.ok) throw new Error(`dialog script refused: ${await y.text()}`);
  }

  /** Every native dialog the program has shown, oldest first. */
  async gosterilenDiyaloglar(): Promise<GosterilenDiyalog[]> {
    const y = await fetch(`${this.koken}/sinama/diyaloglar`, { headers: { [ANAHTAR_BASLIGI]: this.anahtar } });
    return (await y.json()) as GosterilenDiyalog[];
  }

  /** The standing answer of one stand-in path ("/sahte-servis/sendFeedback", "/sahte-surum/surum.json"). */
  async servisYaniti(yol: string, durum: number, govde: string | object = '{}'): Promise<void> {
    const y = await fetch(`${this.koken}/sinama/servis-yaniti`, {
      method: 'POST',
      headers: { [ANAHTAR_BASLIGI]: this.anahtar, 'content-type': 'application/json' },
      body: JSON.stringify({ yol, durum, govde: typeof govde === 'string' ? govde : JSON.stringify(govde) }),
    });
    if (!y.ok) throw new Error(`service script refused: ${await y.text()}`);
  }

  /** Every request the stand-ins received, oldest first. */
  async servisKayitlari(): Promise<ServisKaydi[]> {
    const y = await fetch(`${this.koken}/sinama/servis-kayitlari`, { headers: { [ANAHTAR_BASLIGI]: this.anahtar } });
    return (await y.json()) as ServisKaydi[];
  }

  /** The addresses the page had the host open with the desktop's handler. */
  async acilanlar(): Promise<string[]> {
    const y = await fetch(`${this.koken}/sinama/acilanlar`, { headers: { [ANAHTAR_BASLIGI]: this.anahtar } });
    return (await y.json()) as string[];
  }

  /** Reads a file below the local application-data folder ("kaynaklar/…", "cokmeler.json"). */
  yerelOku(yol: string): Promise<Buffer> {
    return readFile(join(this.yerel, yol));
  }

  /** Writes a file below the local application-data folder, creating its folders. */
  async yerelYaz(yol: string, icerik: string | Uint8Array): Promise<void> {
    await mkdir(dirname(join(this.yerel, yol)), { recursive: true });
    await writeFile(join(this.yerel, yol), icerik);
  }

  /** A fresh folder below this host's temp folder, for files a test hands to dialogs. */
  klasor(ad: string): string {
    const k = join(this.ev, 'dosyalar', ad);
    mkdirSync(k, { recursive: true });
    return k;
  }
}
