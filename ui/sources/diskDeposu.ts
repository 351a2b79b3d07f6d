// The host's disk store behind the page's store interface: every member is one store command.

import { baytlaraCevir, type DepoYazicisi, type DiskCagrisi, type KaynakDeposu } from './depoTurleri';
import type { TamponYolu } from './paylasimliTampon';
import { HAM_PARCA_BOYU, YOLDAKI_HAM_PARCA } from './sabitler';

export const TAMPON_YOK = 'TAMPON_YOK';

/**
 * A fresh upload id: 32 random hexadecimal digits. Every writer is one upload with its own partial
 * file on the host, so two uploads of one job (two windows, a retry while the first still runs)
 * never mix: the finish stores exactly one upload's bytes.
 */
export function yeniYuklemeKimligi(): string {
  const b = new Uint8Array(16);
  crypto.getRandomValues(b);
  return Array.from(b, (x) => x.toString(16).padStart(2, '0')).join('');
}

/**
 * Lets the page's thread draw and take input before the next body is handed over: a fetch body is
 * copied on the page's thread, so two bodies given in one turn would hold it as long as one body
 * of twice the size.
 */
export function siraVer(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return new Promise((coz) => setTimeout(coz, 0));
  return new Promise((coz) => {
    const k = new MessageChannel();
    k.port1.onmessage = () => {
      k.port1.close();
      coz();
    };
    k.port2.postMessage(0);
  });
}

function diskYazicisi(
  cagri: DiskCagrisi,
  tampon: TamponYolu,
  kimlik: string,
  yukleme: string,
  toplam: number | undefined,
  yoldaEnCok: number,
  bekle: () => Promise<void>,
): DepoYazicisi {
  let konum = 0; // bytes handed over so far
  // The total goes with the first piece only, and only when one was given.
  const ilkParcaToplami = () => (konum === 0 && toplam ? toplam : null);
  // Raw bodies sent and not yet answered. The first piece of an upload goes alone (it starts the
  // partial file on the host); later ones travel several at once, each to its own position.
  const yolda = new Set<Promise<void>>();
  let ilkHata: { hata: unknown } | null = null;

  function hataVarsaAt() {
    if (ilkHata) throw ilkHata.hata;
  }

  async function hepsiniBekle() {
    while (yolda.size > 0) await Promise.race(yolda);
  }

  async function tampondanGonder(parca: Uint8Array, i: number): Promise<number> {
    return tampon.tamponlaCalistir(async (acik) => {
      if (!acik) return 0;
      const l = Math.min(acik.bellek.length, parca.length - i);
      acik.bellek.set(parca.subarray(i, i + l), 0);
      try {
        await cagri('kaynak_yaz_tampon', { tampon: acik.no, kimlik, yukleme, konum, uzunluk: l, toplam: ilkParcaToplami() });
      } catch (hata) {
        if (hata instanceof Error && hata.message === TAMPON_YOK) {
          tampon.tamponuUnut();
          return 0;
        }
        throw hata;
      }
      return l;
    });
  }

  async function hamGonder(ham: Uint8Array) {
    const headers: Record<string, string> = { 'x-kimlik': kimlik, 'x-yukleme': yukleme, 'x-konum': String(konum) };
    const t = ilkParcaToplami();
    if (t !== null) headers['x-toplam'] = String(t);
    const ilk = konum === 0;
    const gonderim = cagri('kaynak_yaz', ham, { headers }).then(() => undefined);
    konum += ham.length;
    if (ilk) {
      await gonderim;
      return;
    }
    const izlenen: Promise<void> = gonderim.then(
      () => {
        yolda.delete(izlenen);
      },
      (hata: unknown) => {
        yolda.delete(izlenen);
        ilkHata ??= { hata };
      },
    );
    yolda.add(izlenen);
    // Room for the next body, and a turn for the page before it is handed over.
    while (yolda.size >= yoldaEnCok && !ilkHata) await Promise.race(yolda);
    hataVarsaAt();
    await bekle();
  }

  return {
    async ekle(parca) {
      hataVarsaAt();
      let i = 0;
      while (i < parca.length) {
        const n = await tampondanGonder(parca, i);
        if (n > 0) {
          konum += n;
          i += n;
          continue;
        }
        // No buffer, or it was gone: this piece goes raw; the next pass tries a buffer again.
        const ham = parca.subarray(i, i + HAM_PARCA_BOYU);
        i += ham.length;
        await hamGonder(ham);
      }
    },
    async bitir() {
      await hepsiniBekle();
      hataVarsaAt();
      if (konum === 0) throw new Error('PDF boş; diske yazılmadı.');
      await cagri('kaynak_bitir', { kimlik, yukleme, boyut: konum });
      return konum;
    },
    async iptal() {
      // Pieces still travelling are let finish first, so none lands after the partial file is gone.
      await hepsiniBekle();
      await cagri('kaynak_iptal', { kimlik, yukleme });
    },
  };
}

export interface DiskDeposuSecenekleri {
  yuklemeKimligi?: () => string;
  /** Raw bodies of one upload in flight at once (1: one after another). */
  yoldaEnCok?: number;
  /** The page's turn between two bodies (tests pass one that needs no event loop). */
  siraVer?: () => Promise<void>;
}

export function diskDeposu(
  cagri: DiskCagrisi,
  tampon: TamponYolu,
  yuklemeKimligiYaDaSecenekler: (() => string) | DiskDeposuSecenekleri = {},
): KaynakDeposu {
  const sec: DiskDeposuSecenekleri =
    typeof yuklemeKimligiYaDaSecenekler === 'function' ? { yuklemeKimligi: yuklemeKimligiYaDaSecenekler } : yuklemeKimligiYaDaSecenekler;
  const yuklemeKimligi = sec.yuklemeKimligi ?? yeniYuklemeKimligi;
  const yoldaEnCok = Math.max(1, sec.yoldaEnCok ?? YOLDAKI_HAM_PARCA);
  const bekle = sec.siraVer ?? siraVer;
  return {
    tur: 'disk',
    yazici: (kimlik, toplam) => diskYazicisi(cagri, tampon, kimlik, yuklemeKimligi(), toplam, yoldaEnCok, bekle),
    async oku(kimlik, baslangic, uzunluk) {
      return baytlaraCevir(await cagri('kaynak_oku', { kimlik, baslangic, uzunluk }));
    },
    async boyut(kimlik) {
      const cevap = await cagri('kaynak_boyut', { kimlik });
      return typeof cevap === 'number' ? cevap : null;
    },
    async sil(kimlik) {
      await cagri('kaynak_sil', { kimlik });
    },
    async kopyala(kaynak, hedef) {
      await cagri('kaynak_kopyala', { kaynak, hedef });
    },
  };
}
