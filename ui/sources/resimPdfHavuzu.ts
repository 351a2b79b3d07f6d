// The main-thread side of the image-to-PDF workers: a pool that lives for one intake call, hands
// each request to the worker with the fewest pending, and never loses a file: a request that cannot
// be posted, or that was pending with a worker that failed or went silent, is converted on the main
// thread.

import { isciHavuzuBoyu } from '../cutting/dosyaTurleri';
import { gercekSaat, IsciBekcisi, type BekciSaati } from './isciBekcisi';
import { resimPdfiHazirla, type ResimPdfSonucu } from './resimPdf';
import type { OkunabilirDosya, ResimPdfIstekIletisi, ResimPdfSonucIletisi } from './resimPdfIscisiGirisi';

/** What the pool needs of a worker. */
export interface ResimIscisi {
  postMessage(ileti: ResimPdfIstekIletisi): void;
  terminate(): void;
  onmessage: ((e: { data: ResimPdfSonucIletisi }) => void) | null;
  onerror: ((e: { preventDefault?(): void }) => void) | null;
  onmessageerror?: ((e: unknown) => void) | null;
}

export interface ResimPdfHavuzu {
  /** The result of the file, or nothing when the pool is closed (the caller converts elsewhere). */
  cevir(ad: string, dosya: OkunabilirDosya): Promise<ResimPdfSonucu> | undefined;
  kapat(): void;
}

export interface HavuzSecenekleri {
  /** Starts one worker; nothing when workers are unavailable. */
  isciYap?: () => ResimIscisi;
  islemci?: number;
  bellekGb?: number;
  /** The clock of the silence watch (tests inject one). */
  saat?: BekciSaati;
}

/**
 * How long a worker holding requests may say nothing before the pool counts it as dead: two
 * minutes, and two seconds more per MB of the largest file it holds (reading and decoding grow
 * with the file; a machine busy with other programs may take many times a quiet one's time).
 */
export function resimPdfSiniri(bayt: number): number {
  return 120_000 + Math.ceil(Math.max(0, bayt) / 1_048_576) * 2_000;
}

function dosyaBoyu(dosya: OkunabilirDosya): number {
  const b = (dosya as { size?: unknown }).size;
  return typeof b === 'number' && Number.isFinite(b) ? b : 0;
}

/** The PDF of one image computed on the main thread. */
export async function resimPdfiBuradaHazirla(ad: string, dosya: OkunabilirDosya): Promise<ResimPdfSonucu> {
  return resimPdfiHazirla(ad, new Uint8Array(await dosya.arrayBuffer()));
}

function modulIscisi(): ResimIscisi {
  return new Worker(new URL('../workers/resimPdfIscisi.ts', import.meta.url), { type: 'module', name: 'resimPdfIscisi' }) as unknown as ResimIscisi;
}

function varsayilanlar(): Required<Omit<HavuzSecenekleri, 'saat'>> | null {
  if (typeof Worker === 'undefined') return null;
  const nav = typeof navigator === 'undefined' ? undefined : (navigator as Navigator & { deviceMemory?: number });
  return { isciYap: modulIscisi, islemci: nav?.hardwareConcurrency ?? 2, bellekGb: nav?.deviceMemory ?? 0 };
}

interface Bekleyen {
  tamam(s: ResimPdfSonucu): void;
  hata(e: unknown): void;
  ad: string;
  dosya: OkunabilirDosya;
}

/** Opens a pool sized for `adet` images; nothing when workers are unavailable or there is nothing to convert. */
export function resimPdfIscileriniAc(adet: number, secenek: HavuzSecenekleri = {}): ResimPdfHavuzu | undefined {
  const temel = varsayilanlar();
  const isciYap = secenek.isciYap ?? temel?.isciYap;
  if (!isciYap || adet < 1) return undefined;
  const boy = Math.min(adet, isciHavuzuBoyu(secenek.islemci ?? temel?.islemci, secenek.bellekGb ?? temel?.bellekGb));
  let girdiler: { w: ResimIscisi; bekleyen: Map<number, Bekleyen>; bekci: IsciBekcisi }[] | null = [];
  const saat = secenek.saat ?? gercekSaat;
  // The watch of a worker runs while it holds requests, with the bound of its largest file.
  const izle = (bekleyen: Map<number, Bekleyen>, bekci: IsciBekcisi) => {
    if (bekleyen.size === 0) {
      bekci.dur();
      return;
    }
    let en = 0;
    for (const b of bekleyen.values()) en = Math.max(en, dosyaBoyu(b.dosya));
    bekci.bekle(resimPdfSiniri(en));
  };
  let sayac = 0;

  const buradaCevir = (b: Bekleyen) => {
    resimPdfiBuradaHazirla(b.ad, b.dosya).then(b.tamam, b.hata);
  };

  const kapat = () => {
    const liste = girdiler;
    if (!liste) return;
    girdiler = null;
    for (const g of liste) {
      g.bekci.dur();
      try {
        g.w.terminate();
      } catch {
        // a worker that cannot be ended is left to the page
      }
      const bekleyenler = [...g.bekleyen.values()];
      g.bekleyen.clear();
      for (const b of bekleyenler) buradaCevir(b);
    }
  };

  for (let i = 0; i < boy; i++) {
    let w: ResimIscisi;
    try {
      w = isciYap();
    } catch {
      kapat();
      return undefined;
    }
    if (typeof w?.postMessage !== 'function' || typeof w.terminate !== 'function') {
      kapat();
      return undefined;
    }
    const bekleyen = new Map<number, Bekleyen>();
    const bekci = new IsciBekcisi(0, kapat, saat);
    w.onmessage = (e) => {
      bekci.duydu();
      const ileti = e.data;
      const b = bekleyen.get(ileti?.no);
      if (!b) return;
      bekleyen.delete(ileti.no);
      izle(bekleyen, bekci);
      if (ileti.tur === 'bitti') b.tamam(ileti.sonuc);
      else b.hata(new Error((ileti as { ileti?: string }).ileti ?? ''));
    };
    w.onerror = (e) => {
      e.preventDefault?.();
      kapat();
    };
    w.onmessageerror = () => kapat();
    girdiler!.push({ w, bekleyen, bekci });
  }

  const cevir = (ad: string, dosya: OkunabilirDosya): Promise<ResimPdfSonucu> | undefined => {
    if (!girdiler || girdiler.length === 0) return undefined;
    const no = ++sayac;
    let secilen = girdiler[0];
    for (const g of girdiler) if (g.bekleyen.size < secilen.bekleyen.size) secilen = g;
    return new Promise<ResimPdfSonucu>((tamam, hata) => {
      const b: Bekleyen = { tamam, hata, ad, dosya };
      secilen.bekleyen.set(no, b);
      try {
        secilen.w.postMessage({ no, ad, dosya });
      } catch {
        secilen.bekleyen.delete(no);
        buradaCevir(b);
      }
      izle(secilen.bekleyen, secilen.bekci);
    });
  };

  return { cevir, kapat };
}
