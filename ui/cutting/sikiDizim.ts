// The tight nesting engine: every shape at every allowed angle is rasterised once, grown by half the
// gap, and each copy goes to the lowest, then leftmost free position of the sheet's occupancy map.
// Four trials (rows or columns, with or without a slope towards the left) run; the best is kept.

import { cokgenSadelestir } from './konturCizgisi';
import {
  aciyiNormallestir,
  cokgenleriDondur,
  donmeAcilari,
  girdiSirasinaDiz,
  girdiyiDenetle,
  kullanilirAlan,
  kutusu,
  ogeleriHazirla,
  yasakAlanlari,
  type DikdortgenAlan,
  type DizimGirdisi,
  type DizimOgesi,
  type DizimSonucu,
  type DizimTabakasi,
  type DizimYerlesimi,
  type HazirOge,
  type IlerlemeBildirimi,
  type SigmayanOge,
} from './dizimGeometri';
import { DolulukHaritasi, rasterlerAyniMi, sekliRasterle, type SekilRasteri } from './dolulukHaritasi';
import type { Nokta } from './konturSecenekleri';

export const SIKI_DIZIM_DENEMELERI: readonly { yon: 'satir' | 'sutun'; egim: number }[] = [
  { yon: 'satir', egim: 0.1 },
  { yon: 'sutun', egim: 0.1 },
  { yon: 'satir', egim: 0 },
  { yon: 'sutun', egim: 0 },
];

const HUCRE = 0.25;
const EN_COK_HARITA_HUCRESI = 16_000_000;
const SADELESTIRME_MM = 0.02;
/** Rasters of all items and angles together stay under this many bytes (estimated). */
export const RASTER_BELLEK_BUTCESI = 256 * 1024 * 1024;
/** After this much time only the first trial's result is kept. */
export const DENEME_SURE_BUTCESI_MS = 20_000;

export interface SikiDizimAyarlari {
  saat?: () => number;
  sureButcesiMs?: number;
  rasterButcesi?: number;
  /** Off only to compare with building every sheet. */
  tekrarKisayolu?: boolean;
}

interface SikiOge extends HazirOge {
  sade: Nokta[][];
  rasterler: Map<number, SekilRasteri>;
}

interface Konumlu {
  R: SekilRasteri;
  aci: number;
  pxMax: number;
  pyMax: number;
}

interface Alan {
  x: number;
  y: number;
  w: number;
  h: number;
}

interface Isabet {
  k: number;
  px: number;
  py: number;
}

const simdi = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

function yerBul(K: readonly Konumlu[], satir: Int32Array, sutun: Int32Array, harita: DolulukHaritasi, c: number, e: number): Isabet | null {
  let isabet: Isabet | null = null;
  // Far edge of each angle's next row to try; only the angles just tried change it.
  const n = K.length;
  const alt = new Float64Array(n);
  const altYenile = (k: number) => (alt[k] = satir[k] <= K[k].pyMax ? satir[k] * c + K[k].R.bh : Infinity);
  for (let k = 0; k < n; k++) altYenile(k);
  for (;;) {
    let enAlt = Infinity;
    for (let k = 0; k < n; k++) if (alt[k] < enAlt) enAlt = alt[k];
    if (enAlt === Infinity) return null;
    for (let k = 0; k < n; k++) {
      if (alt[k] === Infinity || Math.abs(alt[k] - enAlt) > 1e-9) continue;
      const py = satir[k];
      const on = harita.onKontrol(K[k].R, py);
      if (on >= 0) {
        satir[k] = Math.min(on, K[k].pyMax + 1);
        sutun[k] = 0;
        altYenile(k);
        continue;
      }
      const px = harita.satirTara(K[k].R, py, sutun[k], K[k].pxMax);
      if (px >= 0) {
        sutun[k] = px;
        if (!isabet || px < isabet.px) isabet = { k, px, py };
      } else {
        satir[k] = py + 1;
        sutun[k] = 0;
        altYenile(k);
      }
    }
    if (isabet) break;
  }
  if (e > 0) {
    const altIsabet = isabet.py * c + K[isabet.k].R.bh;
    let enIyi = altIsabet + e * isabet.px * c;
    for (let k = 0; k < K.length; k++) {
      const R = K[k].R;
      for (let y: number = k === isabet.k ? isabet.py + 1 : satir[k]; y <= K[k].pyMax; y++) {
        const alt = y * c + R.bh;
        if (alt >= enIyi - 1e-9 || alt - altIsabet > (R.h * c) / 2) break;
        const sinir = Math.min(K[k].pxMax, Math.ceil((enIyi - 1e-9 - alt) / (e * c)) - 1);
        if (sinir < 0) break;
        if (harita.onKontrol(R, y) >= 0) continue;
        const px = harita.satirTara(R, y, 0, sinir);
        if (px >= 0 && alt + e * px * c < enIyi - 1e-9) {
          enIyi = alt + e * px * c;
          isabet = { k, px, py: y };
        }
      }
    }
  }
  return isabet;
}

interface Deneme {
  yerlesimler: DizimYerlesimi[];
  tabakalar: DizimTabakasi[];
  sigmayanlar: SigmayanOge[];
  puan: number[];
}

function bosHarita(alan: Alan, yasak: readonly DikdortgenAlan[], o: number, c: number): DolulukHaritasi {
  const h = new DolulukHaritasi(Math.ceil((alan.w + 2 * o) / c) + 2, Math.ceil((alan.h + 2 * o) / c) + 2);
  const ox = alan.x - o;
  const oy = alan.y - o;
  for (const r of yasak) h.dikdortgenDoldur((r.x - ox) / c, (r.y - oy) / c, (r.x + r.w - ox) / c, (r.y + r.h - oy) / c);
  return h;
}

/** One trial: all sheets in the frame of its direction. */
function tabakalaraYerlestir(
  ogeler: readonly SikiOge[],
  girdi: DizimGirdisi,
  deneme: (typeof SIKI_DIZIM_DENEMELERI)[number],
  g: number,
  c: number,
  kisayol: boolean,
  ilerleme?: IlerlemeBildirimi,
): Deneme {
  const ka = kullanilirAlan(girdi);
  const H = girdi.tabaka.h;
  const sutun = deneme.yon === 'sutun';
  const alan: Alan = sutun ? { x: ka.bosluk.alt, y: ka.bosluk.sol, w: ka.h, h: ka.w } : ka;
  const yasak = yasakAlanlari(girdi).map((r) => (sutun ? { x: H - r.y - r.h, y: r.x, w: r.h, h: r.w } : r));
  const r = g + c * Math.SQRT1_2 + 0.02 + 1e-7;
  const o = r + c;
  const sigmayan: SigmayanOge[] = [];
  const bos = bosHarita(alan, yasak, o, c);

  const hazir: { oge: SikiOge; K: Konumlu[] }[] = [];
  for (const oge of ogeler) {
    const K: Konumlu[] = [];
    for (const aci of oge.acilar) {
      const cerceveAcisi = aciyiNormallestir(aci + (sutun ? 90 : 0));
      let R = oge.rasterler.get(cerceveAcisi);
      if (!R) {
        const d = cokgenleriDondur(oge.sade, cerceveAcisi, oge.olcek);
        const B = kutusu(d)!;
        if (B.w > alan.w + 1e-9 || B.h > alan.h + 1e-9) continue;
        R = sekliRasterle(d, B, g, c);
        oge.rasterler.set(cerceveAcisi, R);
      }
      if (R.bw > alan.w + 1e-9 || R.bh > alan.h + 1e-9) continue;
      if (K.some((k) => rasterlerAyniMi(k.R, R!))) continue;
      K.push({ R, aci, pxMax: Math.floor((alan.w - R.bw) / c + 1e-9), pyMax: Math.floor((alan.h - R.bh) / c + 1e-9) });
    }
    if (!K.length || !yerBul(K, new Int32Array(K.length), new Int32Array(K.length), bos, c, 0)) {
      sigmayan.push({ id: oge.oge.id, adet: oge.sabit > 0 ? oge.sabit : 'doldur', neden: 'buyuk' });
      continue;
    }
    hazir.push({ oge, K });
  }
  const enKucuk = (h: { K: Konumlu[] }) => Math.min(...h.K.map((k) => k.R.hucreSayisi));
  hazir.sort((a, b) => enKucuk(b) - enKucuk(a) || a.oge.sira - b.oge.sira);

  const kalan = hazir.map((h) => h.oge.sabit);
  const toplamSabit = kalan.reduce((a, b) => a + b, 0);
  let konanSabit = 0;
  const dolduranlar = hazir.map((h, i) => i).filter((i) => hazir[i].oge.doldurur);
  const sinir = girdi.tabakaSayisiSiniri ?? Infinity;
  const yerlesimler: DizimYerlesimi[] = [];
  const tabakalar: DizimTabakasi[] = [];
  const kullanilir = ka.w * ka.h;
  const kaydet = (i: number, is: Isabet, tabaka: number, liste: DizimYerlesimi[]) => {
    const k = hazir[i].K[is.k];
    const x = alan.x + is.px * c;
    const y = alan.y + is.py * c;
    liste.push(
      sutun
        ? { id: hazir[i].oge.oge.id, tabaka, x: y, y: H - x - k.R.bw, donme: k.aci, olcek: hazir[i].oge.olcek }
        : { id: hazir[i].oge.oge.id, tabaka, x, y, donme: k.aci, olcek: hazir[i].oge.olcek },
    );
  };
  while ((kalan.some((n) => n > 0) || (tabakalar.length === 0 && dolduranlar.length > 0)) && tabakalar.length < sinir) {
    const no = tabakalar.length;
    const harita = bosHarita(alan, yasak, o, c);
    const durum = hazir.map((h) => ({ satir: new Int32Array(h.K.length), sutun: new Int32Array(h.K.length) }));
    const bu: DizimYerlesimi[] = [];
    const aldi = hazir.map(() => 0);
    let alanToplam = 0;
    const koy = (i: number): boolean => {
      const is = yerBul(hazir[i].K, durum[i].satir, durum[i].sutun, harita, c, deneme.egim);
      if (!is) return false;
      harita.yerlestir(hazir[i].K[is.k].R, is.px, is.py);
      kaydet(i, is, no, bu);
      aldi[i]++;
      alanToplam += hazir[i].oge.alan;
      return true;
    };
    for (let i = 0; i < hazir.length; i++) {
      while (kalan[i] > 0 && koy(i)) {
        kalan[i]--;
        konanSabit++;
        if (ilerleme && toplamSabit) ilerleme(konanSabit / toplamSabit);
      }
    }
    let acik = dolduranlar.slice();
    while (acik.length) acik = acik.filter((i) => koy(i));
    if (!bu.length) break;
    yerlesimler.push(...bu);
    tabakalar.push({ no: no + 1, adet: bu.length, doluluk: alanToplam / kullanilir });
    // The next sheet starts from the same empty map with at least as much to place as this one
    // took: it would come out the same, so it is copied.
    let tekrar = sinir - tabakalar.length;
    let sabitVar = false;
    for (let i = 0; i < hazir.length; i++) {
      if (hazir[i].oge.sabit === 0 || aldi[i] === 0) continue;
      sabitVar = true;
      tekrar = Math.min(tekrar, Math.floor(kalan[i] / aldi[i]));
    }
    if (!sabitVar || !kisayol) tekrar = 0;
    for (let t = 0; t < tekrar; t++) {
      const n = tabakalar.length;
      for (const y of bu) yerlesimler.push({ ...y, tabaka: n });
      tabakalar.push({ no: n + 1, adet: bu.length, doluluk: alanToplam / kullanilir });
      for (let i = 0; i < hazir.length; i++) {
        if (hazir[i].oge.sabit === 0) continue;
        kalan[i] -= aldi[i];
        konanSabit += aldi[i];
      }
      if (ilerleme && toplamSabit) ilerleme(konanSabit / toplamSabit);
    }
  }
  for (let i = 0; i < hazir.length; i++)
    if (kalan[i] > 0) sigmayan.push({ id: hazir[i].oge.oge.id, adet: kalan[i], neden: 'tabakaSiniri' });
  return { yerlesimler, tabakalar, sigmayanlar: sigmayan, puan: dizimPuani(yerlesimler, tabakalar, sigmayan, ogeler) };
}

function dizimPuani(y: DizimYerlesimi[], t: DizimTabakasi[], s: SigmayanOge[], ogeler: readonly SikiOge[]): number[] {
  const puan = [s.reduce((a, o) => a + (o.adet === 'doldur' ? 1 : o.adet), 0), t.length, -y.length];
  for (let i = 0; i + 1 < t.length; i++) puan.push(-t[i].doluluk);
  const son = t.length - 1;
  let x0 = Infinity;
  let y0 = Infinity;
  let x1 = -Infinity;
  let y1 = -Infinity;
  const sekiller = new Map(ogeler.map((o) => [o.oge.id, o]));
  for (const p of y) {
    if (p.tabaka !== son) continue;
    const o = sekiller.get(p.id)!;
    const k = kutusu(cokgenleriDondur(o.sade, p.donme, o.olcek))!;
    x0 = Math.min(x0, p.x);
    y0 = Math.min(y0, p.y);
    x1 = Math.max(x1, p.x + k.w);
    y1 = Math.max(y1, p.y + k.h);
  }
  puan.push(x0 === Infinity ? 0 : (x1 - x0) * (y1 - y0));
  return puan;
}

export function puanKarsilastir(a: readonly number[], b: readonly number[]): number {
  for (let i = 0; i < Math.min(a.length, b.length); i++) {
    if (a[i] < b[i] - 1e-9) return -1;
    if (a[i] > b[i] + 1e-9) return 1;
  }
  return 0;
}

/** Estimated bytes of one raster of a shape whose longer side is `uzun` mm. */
function rasterBoyuTahmini(uzun: number, g: number, c: number): number {
  return ((uzun + 2 * (g + 2 * c)) / c) * 48 + 256;
}

/** Keeps all rasters under the budget by thinning the angles of the largest items (right angles stay). */
function acilariSinirla(ogeler: SikiOge[], g: number, c: number, butce: number): void {
  const boy = (o: SikiOge) => {
    const k = kutusu(o.sade)!;
    return rasterBoyuTahmini(Math.hypot(k.w, k.h) * o.olcek, g, c);
  };
  const toplam = () => ogeler.reduce((t, o) => t + boy(o) * o.acilar.length * 2, 0);
  const sirali = [...ogeler].sort((a, b) => boy(b) - boy(a));
  let t = toplam();
  while (t > butce) {
    let degisti = false;
    for (const o of sirali) {
      if (t <= butce) break;
      const yeni = o.acilar.filter((a, i) => i % 2 === 0 || a % 90 === 0);
      if (yeni.length < o.acilar.length) {
        t -= boy(o) * (o.acilar.length - yeni.length) * 2;
        o.acilar = yeni;
        degisti = true;
      }
    }
    if (!degisti) break;
  }
}

function sikiAcilari(girdi: DizimGirdisi) {
  return (o: DizimOgesi): number[] => {
    if (o.sabitAci !== undefined && o.sabitAci !== null) return Number.isFinite(o.sabitAci) ? [o.sabitAci] : [];
    return donmeAcilari(girdi.donmeKipi, girdi.aciAdimi ?? 15);
  };
}

export function sikiDiz(girdi: DizimGirdisi, ilerleme?: IlerlemeBildirimi, ayar: SikiDizimAyarlari = {}): DizimSonucu {
  const saat = ayar.saat ?? simdi;
  const t0 = saat();
  if (girdi.dizimSekli === 'izgara')
    throw new Error('Düzenli ızgara bu dizimle kurulamaz: ızgarayı sekleGoreDiz kurar.');
  girdiyiDenetle(girdi);
  if (girdi.hucre !== undefined && !(girdi.hucre > 0)) throw new Error('Izgara hücresi pozitif olmalı.');
  const ka = kullanilirAlan(girdi);
  let c = girdi.hucre ?? HUCRE;
  if (ka.w > 0 && ka.h > 0) while ((ka.w / c) * (ka.h / c) > EN_COK_HARITA_HUCRESI) c *= 1.25;
  const { hazir, gecersiz } = ogeleriHazirla(girdi, sikiAcilari(girdi));
  const g = (girdi.aralik ?? 2) / 2;
  if (!(ka.w > 0 && ka.h > 0)) {
    const buyuk = hazir.map((o): SigmayanOge => ({ id: o.oge.id, adet: o.sabit > 0 ? o.sabit : 'doldur', neden: 'buyuk' }));
    ilerleme?.(1);
    return { yerlesimler: [], tabakalar: [], sigmayanlar: girdiSirasinaDiz(girdi, [...gecersiz, ...buyuk]), hucre: c, sureMs: saat() - t0 };
  }
  const ogeler: SikiOge[] = hazir.map((o) => ({
    ...o,
    sade: o.cokgenler.map((p) => cokgenSadelestir(p.map((q) => ({ x: q.x * o.olcek, y: q.y * o.olcek })), SADELESTIRME_MM).map((q) => ({ x: q.x / o.olcek, y: q.y / o.olcek }))),
    rasterler: new Map(),
  }));
  acilariSinirla(ogeler, g, c, ayar.rasterButcesi ?? RASTER_BELLEK_BUTCESI);
  let enIyi: Deneme | null = null;
  const butce = ayar.sureButcesiMs ?? DENEME_SURE_BUTCESI_MS;
  SIKI_DIZIM_DENEMELERI.forEach((d, k) => {
    if (k > 0 && saat() - t0 > butce) return;
    const sonuc = tabakalaraYerlestir(ogeler, girdi, d, g, c, ayar.tekrarKisayolu !== false, ilerleme ? (o) => ilerleme((k + o) / 4) : undefined);
    if (!enIyi || puanKarsilastir(sonuc.puan, enIyi.puan) < 0) enIyi = sonuc;
  });
  const iyi = enIyi as unknown as Deneme;
  ilerleme?.(1);
  return {
    yerlesimler: iyi.yerlesimler,
    tabakalar: iyi.tabakalar,
    sigmayanlar: girdiSirasinaDiz(girdi, [...gecersiz, ...iyi.sigmayanlar]),
    hucre: c,
    sureMs: saat() - t0,
  };
}
