// Cases of the jobs-home benchmark: search and sort of 10,000 jobs, which must fit in one 16 ms
// frame. Run through bench/node/isler.mjs; see bench/README.md.

import type { IsKaydi } from '../../ui/editor/isKaydi';
import { aramayaUyar, isleriSirala, suzgectenGecer, type SiraAnahtari } from '../../ui/home/islerMantigi';

const MUSTERILER = ['Kuse Ltd', 'İstanbul Matbaa', 'Çağrı Reklam', 'Özgür Ofset', 'Ilgaz Ambalaj'];

function isler(n: number): IsKaydi[] {
  const liste: IsKaydi[] = [];
  for (let i = 0; i < n; i++) {
    const gun = (i % 60) + 1;
    liste.push({
      id: `is-${i}`,
      name: `İş ${i} broşür ${i % 7 === 0 ? 'kuşe' : 'mat'}.pdf`,
      created: 1_700_000_000_000 + i * 60_000,
      updated: 1_700_000_000_000 + ((i * 7919) % n) * 60_000,
      pinned: i % 97 === 0,
      no: `2026-${String(i + 1).padStart(4, '0')}`,
      info: { customer: MUSTERILER[i % MUSTERILER.length], reference: `PO-${i}`, teslim: i % 5 === 0 ? 'acil' : `${(gun % 28) + 1}.${(gun % 12) + 1}.2026` },
      teslimEdildi: i % 11 === 0 ? 1 : undefined,
    } as unknown as IsKaydi);
  }
  return liste;
}

const DURUMLAR: Record<string, { aciklama: string; hazirla: () => () => unknown }> = {};
const bugun = new Date(2026, 2, 5);
for (const sira of ['duzenleme', 'teslim', 'ad', 'eklenme'] as SiraAnahtari[]) {
  DURUMLAR[`ara-sirala-${sira}`] = {
    aciklama: `10,000 jobs: search "istanbul", the late filter's count, sort "${sira}"`,
    hazirla: () => {
      const liste = isler(10_000);
      return () => {
        const gorunen = liste.filter((j) => aramayaUyar(j, 'istanbul') && suzgectenGecer(j, 'tum', bugun));
        const gec = liste.filter((j) => suzgectenGecer(j, 'gec', bugun)).length;
        return [isleriSirala(gorunen, sira, bugun).length, gec, isleriSirala(liste, sira, bugun).length];
      };
    },
  };
}

// The parts alone, to see where a frame goes.
DURUMLAR['yalniz-arama'] = {
  aciklama: '10,000 jobs: the search "istanbul" alone',
  hazirla: () => {
    const liste = isler(10_000);
    return () => liste.filter((j) => aramayaUyar(j, 'istanbul')).length;
  },
};
DURUMLAR['yalniz-gecikme'] = {
  aciklama: "10,000 jobs: the late filter's count alone",
  hazirla: () => {
    const liste = isler(10_000);
    return () => liste.filter((j) => suzgectenGecer(j, 'gec', bugun)).length;
  },
};
for (const sira of ['duzenleme', 'teslim', 'ad'] as SiraAnahtari[]) {
  DURUMLAR[`yalniz-sirala-${sira}`] = {
    aciklama: `10,000 jobs: the sort "${sira}" alone`,
    hazirla: () => {
      const liste = isler(10_000);
      return () => isleriSirala(liste, sira, bugun).length;
    },
  };
}

const gc = (globalThis as { gc?: () => void }).gc;

function calistir(ad: string): void {
  const durum = DURUMLAR[ad];
  if (!durum) throw new Error('Bilinmeyen durum: ' + ad);
  const is = durum.hazirla();
  let sonuc: unknown;
  for (let i = 0; i < 3; i++) sonuc = is();
  const sureler: number[] = [];
  for (let i = 0; i < 9; i++) {
    gc?.();
    const bas = performance.now();
    sonuc = is();
    sureler.push(performance.now() - bas);
  }
  sureler.sort((a, b) => a - b);
  console.log(JSON.stringify({ ad, aciklama: durum.aciklama, sureler, sonuc: JSON.stringify(sonuc) }));
}

calistir(process.argv[2] ?? 'ara-sirala-duzenleme');
