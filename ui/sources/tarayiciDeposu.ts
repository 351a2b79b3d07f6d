// The browser chunk store: each PDF as a head record and numbered 32 MiB chunks under a version
// number, so that a rewrite becomes visible in one step when its head is written. Used when the
// page runs without the host's disk store.

import type { DepoYazicisi, KaynakDeposu } from './depoTurleri';
import type { ParcaVeritabani } from './parcaVeritabani';
import { BUYUK_PARCA_BOYU } from './sabitler';

export interface ParcaPlaniAdimi {
  sira: number;
  /** Offset inside the chunk. */
  ic: number;
  uzunluk: number;
  /** Offset in the answer. */
  hedef: number;
}

/** The chunks and ranges that make up [baslangic, baslangic + uzunluk), cut at the stored size. */
export function parcaPlani(
  baslangic: number,
  uzunluk: number,
  boyut: number,
  b: number,
): { adimlar: ParcaPlaniAdimi[]; toplam: number } {
  const bas = Math.max(0, baslangic);
  const son = Math.min(boyut, baslangic + Math.max(0, uzunluk));
  const adimlar: ParcaPlaniAdimi[] = [];
  for (let s = bas; s < son; ) {
    const sira = Math.floor(s / b);
    const ic = s - sira * b;
    const n = Math.min(b - ic, son - s);
    adimlar.push({ sira, ic, uzunluk: n, hedef: s - baslangic });
    s += n;
  }
  return { adimlar, toplam: Math.max(0, son - bas) };
}

function yeniSurum(): number {
  return Date.now() * 1000 + Math.floor(Math.random() * 1000);
}

export function tarayiciDeposu(db: ParcaVeritabani, b: number = BUYUK_PARCA_BOYU): KaynakDeposu {
  function yazici(kimlik: string): DepoYazicisi {
    const surum = yeniSurum();
    let kuyruk: Uint8Array[] = [];
    let bekleyen = 0;
    let sira = 0;
    let toplam = 0;

    // Cuts `n` bytes from the front of the queue into a fresh array (never a view into a larger
    // buffer: IndexedDB would store the whole buffer behind it).
    function kes(n: number): Uint8Array {
      const parca = new Uint8Array(n);
      let dolu = 0;
      while (dolu < n) {
        const bas = kuyruk[0];
        const al = Math.min(bas.length, n - dolu);
        parca.set(bas.subarray(0, al), dolu);
        dolu += al;
        if (al === bas.length) kuyruk.shift();
        else kuyruk[0] = bas.subarray(al);
      }
      bekleyen -= n;
      return parca;
    }

    return {
      async ekle(parca) {
        if (parca.length === 0) return;
        kuyruk.push(parca);
        bekleyen += parca.length;
        toplam += parca.length;
        while (bekleyen >= b) await db.parcaYaz(kimlik, surum, sira++, kes(b));
      },
      async bitir() {
        while (bekleyen > 0) await db.parcaYaz(kimlik, surum, sira++, kes(Math.min(b, bekleyen)));
        if (toplam === 0) throw new Error('PDF boş; depoya yazılmadı.');
        await db.basYaz({ id: kimlik, surum, boyut: toplam, parca: sira });
        await db.parcalariSil(kimlik, surum).catch(() => undefined);
        return toplam;
      },
      async iptal() {
        kuyruk = [];
        bekleyen = 0;
        const bas = await db.basOku(kimlik).catch(() => undefined);
        await (bas ? db.parcalariSil(kimlik, bas.surum) : db.parcalariSil(kimlik)).catch(() => undefined);
      },
    };
  }

  return {
    tur: 'tarayici',
    yazici,
    async oku(kimlik, baslangic, uzunluk) {
      const bas = await db.basOku(kimlik);
      if (!bas) throw new Error("İşin PDF'i depoda bulunamadı.");
      const plan = parcaPlani(baslangic, uzunluk, bas.boyut, b);
      const sonuc = new Uint8Array(plan.toplam);
      for (const adim of plan.adimlar) {
        const parca = await db.parcaOku(kimlik, bas.surum, adim.sira);
        if (!parca || parca.length < adim.ic + adim.uzunluk) throw new Error("İşin PDF'i depoda eksik; PDF'i yeniden ekle.");
        sonuc.set(parca.subarray(adim.ic, adim.ic + adim.uzunluk), adim.hedef);
      }
      return sonuc;
    },
    async boyut(kimlik) {
      return (await db.basOku(kimlik))?.boyut ?? null;
    },
    async sil(kimlik) {
      await db.basSil(kimlik);
      await db.parcalariSil(kimlik);
    },
    async kopyala(kaynak, hedef) {
      const bas = await db.basOku(kaynak);
      if (!bas) throw new Error("İşin PDF'i depoda bulunamadı.");
      const y = yazici(hedef);
      try {
        for (let s = 0; s < bas.parca; s++) {
          const parca = await db.parcaOku(kaynak, bas.surum, s);
          if (!parca) throw new Error("İşin PDF'i depoda eksik.");
          await y.ekle(parca);
        }
        await y.bitir();
      } catch (hata) {
        await y.iptal().catch(() => undefined);
        throw hata;
      }
    },
  };
}
