// PNG data URLs of drawn canvases, encoded in a small worker of their own: `toDataURL` encodes on
// the page's main thread, where it took about as long as drawing a 220 px thumbnail itself. The
// canvas's pixels go over as an image bitmap and come back as the same data URL the canvas would
// give. Where the worker cannot be had (no OffscreenCanvas, no image bitmaps, a refused worker) or
// fails, the canvas encodes itself as before.

// Plain script, wrapped in a blob like the renderer's worker (never fetched from the asset server).
const KODLAYICI_KAYNAGI = `"use strict";
self.onmessage = async (e) => {
  const { kimlik, resim } = e.data;
  try {
    const tuval = new OffscreenCanvas(resim.width, resim.height);
    const ctx = tuval.getContext('2d');
    if (!ctx) throw new Error('2d');
    ctx.drawImage(resim, 0, 0);
    resim.close();
    const blob = await tuval.convertToBlob({ type: 'image/png' });
    self.postMessage({ kimlik, url: new FileReaderSync().readAsDataURL(blob) });
  } catch (h) {
    self.postMessage({ kimlik, hata: String(h && h.message || h) });
  }
};
`;

interface Bekleyen {
  coz: (url: string) => void;
  red: (hata: Error) => void;
}

let isci: Worker | null | undefined;
let isciAdresi: string | null = null;
let sayac = 0;
const bekleyenler = new Map<number, Bekleyen>();

function kapat(): void {
  isci?.terminate();
  isci = null;
  if (isciAdresi) URL.revokeObjectURL(isciAdresi);
  isciAdresi = null;
  const hata = new Error('PNG kodlayıcısı kullanılamıyor.');
  for (const b of bekleyenler.values()) b.red(hata);
  bekleyenler.clear();
}

function kodlayici(): Worker | null {
  if (isci !== undefined) return isci;
  if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined' || typeof createImageBitmap !== 'function') {
    return (isci = null);
  }
  try {
    isciAdresi = URL.createObjectURL(new Blob([KODLAYICI_KAYNAGI], { type: 'text/javascript' }));
    const w = new Worker(isciAdresi, { name: 'velmarquin-png' });
    w.onmessage = (e: MessageEvent<{ kimlik: number; url?: string; hata?: string }>) => {
      const { kimlik, url, hata } = e.data;
      const b = bekleyenler.get(kimlik);
      if (!b) return;
      bekleyenler.delete(kimlik);
      if (typeof url === 'string' && url.startsWith('data:image/png')) {
        b.coz(url);
      } else {
        b.red(new Error(hata ?? 'PNG kodlanamadı.'));
        // A worker that cannot encode once will not later: the canvases encode themselves.
        kapat();
      }
    };
    w.onerror = () => kapat();
    isci = w;
  } catch {
    kapat();
  }
  return isci ?? null;
}

/** The canvas as a PNG data URL, `canvas.toDataURL('image/png')`, encoded off the main thread where possible. */
export async function pngVeriAdresi(tuval: HTMLCanvasElement): Promise<string> {
  const w = kodlayici();
  if (w) {
    try {
      const resim = await createImageBitmap(tuval, { colorSpaceConversion: 'none', premultiplyAlpha: 'default' });
      return await new Promise<string>((coz, red) => {
        const kimlik = ++sayac;
        bekleyenler.set(kimlik, { coz, red });
        try {
          w.postMessage({ kimlik, resim }, [resim]);
        } catch (h) {
          bekleyenler.delete(kimlik);
          resim.close();
          red(h instanceof Error ? h : new Error(String(h)));
        }
      });
    } catch {
      // the canvas is still there: it encodes itself
    }
  }
  return tuval.toDataURL('image/png');
}
