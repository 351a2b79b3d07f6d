// The host's disk store behind the page's store interface: every member is one store command.

import { baytlaraCevir, type DepoYazicisi, type DiskCagrisi, type KaynakDeposu } from './depoTurleri';
import type { TamponYolu } from './paylasimliTampon';
import { HAM_PARCA_BOYU } from './sabitler';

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

function diskYazicisi(
  cagri: DiskCagrisi,
  tampon: TamponYolu,
  kimlik: string,
  yukleme: string,
  toplam?: number,
): DepoYazicisi {
  let konum = 0; // bytes sent so far
  // The total goes with the first piece only, and only when one was given.
  const ilkParcaToplami = () => (konum === 0 && toplam ? toplam : null);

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

  return {
    async ekle(parca) {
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
        const headers: Record<string, string> = { 'x-kimlik': kimlik, 'x-yukleme': yukleme, 'x-konum': String(konum) };
        const t = ilkParcaToplami();
        if (t !== null) headers['x-toplam'] = String(t);
        await cagri('kaynak_yaz', ham, { headers });
        konum += ham.length;
        i += ham.length;
      }
    },
    async bitir() {
      if (konum === 0) throw new Error('PDF boş; diske yazılmadı.');
      await cagri('kaynak_bitir', { kimlik, yukleme, boyut: konum });
      return konum;
    },
    async iptal() {
      await cagri('kaynak_iptal', { kimlik, yukleme });
    },
  };
}

export function diskDeposu(
  cagri: DiskCagrisi,
  tampon: TamponYolu,
  yuklemeKimligi: () => string = yeniYuklemeKimligi,
): KaynakDeposu {
  return {
    tur: 'disk',
    yazici: (kimlik, toplam) => diskYazicisi(cagri, tampon, kimlik, yuklemeKimligi(), toplam),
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
