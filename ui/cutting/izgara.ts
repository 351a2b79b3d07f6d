// The regular-grid nesting engine: equal-width columns, rows as high as their tallest sticker, each
// shape at the top-left of its cell. One column width and one orientation per item for the whole
// job, chosen among candidate plans; a sheet's counts come from binary searches over the one-sheet
// fill test, never from building the sheet copy by copy.

import {
  cokgenleriDondur,
  dikdortgenCokgeni,
  girdiSirasinaDiz,
  girdiyiDenetle,
  kullanilirAlan,
  kutusu,
  ogeleriHazirla,
  yasakAlanlari,
  yolUzakligi,
  type DikdortgenAlan,
  type DizimGirdisi,
  type DizimOgesi,
  type DizimSonucu,
  type DizimTabakasi,
  type DizimYerlesimi,
  type HazirOge,
  type IlerlemeBildirimi,
  type KullanilirAlan,
  type SigmayanOge,
} from './dizimGeometri';
import type { Cokgen } from './konturSecenekleri';

export const IZGARA_SINIR_PAYI = 1e-9;
export const IZGARA_ADAY_SAYISI = 24;
export const IZGARA_EN_IYI = 3;
const SINIF_TOLERANSI = 0.25;
const SATIR_ADIMI = 0.25;
const E = IZGARA_SINIR_PAYI;

const simdi = () => (typeof performance !== 'undefined' ? performance.now() : Date.now());

/** The item's fixed angle alone, else 0 for "yok", else the four right angles. */
export function izgaraAcilari(oge: DizimOgesi, girdi: DizimGirdisi): number[] {
  if (oge.sabitAci !== undefined && oge.sabitAci !== null) return Number.isFinite(oge.sabitAci) ? [oge.sabitAci] : [];
  return girdi.donmeKipi === 'yok' ? [0] : [0, 90, 180, 270];
}

interface Secenek {
  aci: number;
  w: number;
  h: number;
}

interface IzgaraOge extends HazirOge {
  secenekler: Secenek[];
}

interface Plan {
  ogeler: IzgaraOge[];
  secim: number[];
  cw: number;
  px: number;
  cols: number;
  don: number;
  /** Items by class, tallest class first; within a class in input order (indices into ogeler). */
  kumeler: number[][];
  satirBoyu: number[];
  ust: number;
  yollar: Map<number, Cokgen[]>;
}

interface Ortam {
  alan: KullanilirAlan;
  aralik: number;
  yasak: DikdortgenAlan[];
  yasakYol: Cokgen[][];
  bosluk: number;
}

function planKur(ogeler: IzgaraOge[], secim: number[], o: Ortam): Plan {
  const sira = ogeler.map((_, i) => i).sort((a, b) => ogeler[b].secenekler[secim[b]].h - ogeler[a].secenekler[secim[a]].h || a - b);
  const kumeler: number[][] = [];
  const satirBoyu: number[] = new Array(ogeler.length).fill(0);
  let ilkBoy = Infinity;
  for (const i of sira) {
    const h = ogeler[i].secenekler[secim[i]].h;
    if (!kumeler.length || h < ilkBoy - SINIF_TOLERANSI - E) {
      kumeler.push([]);
      ilkBoy = h;
    }
    kumeler[kumeler.length - 1].push(i);
    satirBoyu[i] = ilkBoy;
  }
  for (const k of kumeler) k.sort((a, b) => a - b);
  const cw = Math.max(...secim.map((s, i) => ogeler[i].secenekler[s].w));
  const px = cw + o.aralik;
  const cols = Math.max(1, Math.floor((o.alan.w + o.aralik) / px + E));
  const enAz = Math.min(...secim.map((s, i) => ogeler[i].secenekler[s].h));
  const ust = cols * Math.max(1, Math.floor((o.alan.h + o.aralik) / (enAz + o.aralik) + E));
  return { ogeler, secim, cw, px, cols, don: secim.filter((s) => s !== 0).length, kumeler, satirBoyu, ust, yollar: new Map() };
}

/** Every distinct selection: per candidate column width, each item's lowest option that is not wider. */
function adayPlanlar(ogeler: IzgaraOge[], o: Ortam): Plan[] {
  const genislikler = ogeler.flatMap((g) => g.secenekler.map((s) => s.w)).sort((a, b) => a - b);
  const birlesik: number[] = [];
  for (const w of genislikler) {
    if (birlesik.length && w - birlesik[birlesik.length - 1] < E) birlesik[birlesik.length - 1] = w;
    else birlesik.push(w);
  }
  const gorulen = new Set<string>();
  const planlar: Plan[] = [];
  for (const W of birlesik) {
    const secim: number[] = [];
    let tamam = true;
    for (const g of ogeler) {
      let en = -1;
      g.secenekler.forEach((s, k) => {
        if (s.w > W + E) return;
        if (en < 0 || s.h < g.secenekler[en].h - E) en = k;
      });
      if (en < 0) {
        tamam = false;
        break;
      }
      secim.push(en);
    }
    if (!tamam) continue;
    const anahtar = secim.join(',');
    if (gorulen.has(anahtar)) continue;
    gorulen.add(anahtar);
    planlar.push(planKur(ogeler, secim, o));
  }
  return planlar;
}

/** The order of copies: class by class, fixed copies first, then the fillers round by round. */
function izgaraSirasi(p: Plan, sabit: number[], dolgu: number[]): number[] {
  const sira: number[] = [];
  for (const kume of p.kumeler) {
    for (const i of kume) for (let n = 0; n < sabit[i]; n++) sira.push(i);
    const enCok = Math.max(0, ...kume.map((i) => dolgu[i]));
    for (let tur = 1; tur <= enCok; tur++) for (const i of kume) if (dolgu[i] >= tur) sira.push(i);
  }
  return sira;
}

function planYollari(p: Plan, i: number): Cokgen[] {
  let y = p.yollar.get(i);
  if (!y) {
    const g = p.ogeler[i];
    const d = cokgenleriDondur(g.cokgenler, g.secenekler[p.secim[i]].aci, g.olcek);
    const k = kutusu(d)!;
    y = d.map((c) => c.map((n) => ({ x: n.x - k.x, y: n.y - k.y })));
    p.yollar.set(i, y);
  }
  return y;
}

interface Doldurma {
  sigdi: boolean;
  yerler: { i: number; x: number; y: number }[];
  blok: number;
}

function yasaktanUzakMi(p: Plan, i: number, x: number, y: number, o: Ortam): boolean {
  const s = p.ogeler[i].secenekler[p.secim[i]];
  for (let k = 0; k < o.yasak.length; k++) {
    const r = o.yasak[k];
    if (x > r.x + r.w + o.bosluk || x + s.w < r.x - o.bosluk || y > r.y + r.h + o.bosluk || y + s.h < r.y - o.bosluk) continue;
    const yol = planYollari(p, i).map((c) => c.map((n) => ({ x: n.x + x, y: n.y + y })));
    if (yolUzakligi(yol, o.yasakYol[k], o.bosluk + 1) < o.bosluk) return false;
  }
  return true;
}

/** Lays the order into rows from the top margin; tells whether it all fits and how low it reaches. */
function satirlariDoldur(p: Plan, sira: readonly number[], o: Ortam, konumlar = false): Doldurma {
  const sol = o.alan.x;
  const sinir = o.alan.y + o.alan.h + E;
  let ust = o.alan.y;
  let acik = false;
  let boy = 0;
  let sutun = 0;
  let dolu = 0;
  let enAlt = o.alan.y;
  const yerler: Doldurma['yerler'] = [];
  for (const i of sira) {
    for (;;) {
      if (!acik) {
        if (ust + p.satirBoyu[i] > sinir) return { sigdi: false, yerler, blok: enAlt - o.alan.y };
        acik = true;
        boy = p.satirBoyu[i];
        sutun = 0;
        dolu = 0;
      }
      let bulunan = -1;
      for (let c = sutun; c < p.cols; c++) {
        if (!o.yasak.length || yasaktanUzakMi(p, i, sol + c * p.px, ust, o)) {
          bulunan = c;
          break;
        }
      }
      if (bulunan >= 0) {
        if (konumlar) yerler.push({ i, x: sol + bulunan * p.px, y: ust });
        sutun = bulunan + 1;
        dolu++;
        enAlt = Math.max(enAlt, ust + boy);
        break;
      }
      acik = false;
      ust = dolu ? ust + boy + o.aralik : ust + SATIR_ADIMI;
    }
  }
  return { sigdi: true, yerler, blok: enAlt - o.alan.y };
}

interface Adetler {
  sabit: number[];
  dolgu: number[];
  toplam: number;
}

function sigarMi(p: Plan, sabit: number[], dolgu: number[], o: Ortam): boolean {
  return satirlariDoldur(p, izgaraSirasi(p, sabit, dolgu), o).sigdi;
}

/** The largest n in [0, hi] for which the test holds (it holds for 0). */
function enBuyukSayi(hi: number, test: (n: number) => boolean): number {
  let lo = 0;
  while (lo < hi) {
    const m = Math.ceil((lo + hi) / 2);
    if (test(m)) lo = m;
    else hi = m - 1;
  }
  return lo;
}

function izgaraAdetleri(p: Plan, kalan: readonly number[], dolduranlar: readonly number[], o: Ortam, tekTur: boolean): Adetler {
  const n = p.ogeler.length;
  const sabit = new Array(n).fill(0);
  const dolgu = new Array(n).fill(0);
  let toplam = 0;
  for (let i = 0; i < n; i++) {
    if (!(kalan[i] > 0)) continue;
    const ust = Math.min(kalan[i], p.ust - toplam);
    if (ust <= 0) break;
    sabit[i] = enBuyukSayi(ust, (m) => {
      const s = sabit.slice();
      s[i] = m;
      return sigarMi(p, s, dolgu, o);
    });
    toplam += sabit[i];
  }
  let acik = dolduranlar.slice();
  while (acik.length && toplam < p.ust) {
    const k = acik.length;
    const dagit = (m: number) => {
      const d = dolgu.slice();
      acik.forEach((i, j) => (d[i] += Math.floor(m / k) + (j < m % k ? 1 : 0)));
      return d;
    };
    const m = enBuyukSayi(p.ust - toplam, (mm) => sigarMi(p, sabit, dagit(mm), o));
    const d = dagit(m);
    for (let i = 0; i < n; i++) dolgu[i] = d[i];
    toplam += m;
    if (tekTur) break;
    if (m === 0) {
      const buyuyen: number[] = [];
      for (const i of acik) {
        if (toplam >= p.ust) break;
        dolgu[i]++;
        if (sigarMi(p, sabit, dolgu, o)) {
          toplam++;
          buyuyen.push(i);
        } else dolgu[i]--;
      }
      acik = buyuyen;
    } else acik = acik.filter((_, j) => j !== m % k);
  }
  return { sabit, dolgu, toplam };
}

interface Degerlendirme {
  plan: Plan;
  adet: Adetler;
  blok: number;
}

function daha_iyi(a: Degerlendirme, b: Degerlendirme): number {
  if (a.adet.toplam !== b.adet.toplam) return b.adet.toplam - a.adet.toplam;
  if (a.plan.don !== b.plan.don) return a.plan.don - b.plan.don;
  if (Math.abs(a.blok - b.blok) > E) return a.blok - b.blok;
  if (Math.abs(a.plan.cw - b.plan.cw) > E) return a.plan.cw - b.plan.cw;
  return 0;
}

function degerlendir(plan: Plan, kalan: readonly number[], dolduranlar: readonly number[], o: Ortam, tekTur: boolean): Degerlendirme {
  const adet = izgaraAdetleri(plan, kalan, dolduranlar, o, tekTur);
  return { plan, adet, blok: satirlariDoldur(plan, izgaraSirasi(plan, adet.sabit, adet.dolgu), o).blok };
}

function planSec(ogeler: IzgaraOge[], kalan: readonly number[], dolduranlar: readonly number[], o: Ortam): Plan | null {
  const planlar = adayPlanlar(ogeler, o)
    .sort((a, b) => b.ust - a.ust)
    .slice(0, IZGARA_ADAY_SAYISI);
  if (!planlar.length) return null;
  const degerler: Degerlendirme[] = [];
  let enIyi = -1;
  for (const p of planlar) {
    if (p.ust < enIyi) break;
    const d = degerlendir(p, kalan, dolduranlar, o, true);
    degerler.push(d);
    enIyi = Math.max(enIyi, d.adet.toplam);
  }
  degerler.sort(daha_iyi);
  const tam = degerler.slice(0, IZGARA_EN_IYI).map((d) => degerlendir(d.plan, kalan, dolduranlar, o, false));
  tam.sort(daha_iyi);
  return tam[0].plan;
}

/** `tekrarKisayolu` false builds every sheet (only to compare with the copied sheets). */
export function sekleGoreDiz(girdi: DizimGirdisi, ilerleme?: IlerlemeBildirimi, ayar: { tekrarKisayolu?: boolean } = {}): DizimSonucu {
  const t0 = simdi();
  girdiyiDenetle(girdi);
  const alan = kullanilirAlan(girdi);
  const aralik = girdi.aralik ?? 2;
  const yasak = yasakAlanlari(girdi);
  const o: Ortam = {
    alan,
    aralik,
    yasak,
    yasakYol: yasak.map((r) => [dikdortgenCokgeni(r)]),
    bosluk: Math.max(aralik / 2, 0.02) + 0.002,
  };
  const { hazir, gecersiz } = ogeleriHazirla(girdi, (g) => izgaraAcilari(g, girdi));
  const sigmayan: SigmayanOge[] = [...gecersiz];
  const buyuk = (g: HazirOge) => sigmayan.push({ id: g.oge.id, adet: g.sabit > 0 ? g.sabit : 'doldur', neden: 'buyuk' });
  let ogeler: IzgaraOge[] = [];
  for (const g of hazir) {
    const secenekler: Secenek[] = [];
    for (const aci of g.acilar) {
      const k = kutusu(cokgenleriDondur(g.cokgenler, aci, g.olcek))!;
      if (!(alan.w > 0 && alan.h > 0) || k.w > alan.w + E || k.h > alan.h + E) continue;
      if (secenekler.some((s) => Math.abs(s.w - k.w) <= E && Math.abs(s.h - k.h) <= E)) continue;
      secenekler.push({ aci, w: k.w, h: k.h });
    }
    if (secenekler.length) ogeler.push({ ...g, secenekler });
    else buyuk(g);
  }
  const yerlesimler: DizimYerlesimi[] = [];
  const tabakalar: DizimTabakasi[] = [];
  const bitir = (): DizimSonucu => {
    ilerleme?.(1);
    return { yerlesimler, tabakalar, sigmayanlar: girdiSirasinaDiz(girdi, sigmayan), hucre: 0, sureMs: simdi() - t0 };
  };

  let plan: Plan | null = null;
  for (;;) {
    if (!ogeler.length) return bitir();
    const kalan0 = ogeler.map((g) => g.sabit);
    const doldur0 = ogeler.map((g, i) => i).filter((i) => ogeler[i].doldurur);
    plan = planSec(ogeler, kalan0, doldur0, o);
    if (!plan) {
      ogeler.forEach(buyuk);
      return bitir();
    }
    const p = plan;
    const sigmaz = ogeler.filter((_, i) => !satirlariDoldur(p, [i], o).sigdi);
    if (!sigmaz.length) break;
    sigmaz.forEach(buyuk);
    ogeler = ogeler.filter((g) => !sigmaz.includes(g));
  }

  const kalan = ogeler.map((g) => g.sabit);
  const dolduranlar = ogeler.map((_, i) => i).filter((i) => ogeler[i].doldurur);
  const toplamSabit = kalan.reduce((a, b) => a + b, 0);
  let konan = 0;
  const sinir = girdi.tabakaSayisiSiniri ?? Infinity;
  const kullanilir = alan.w * alan.h;
  while ((kalan.some((n) => n > 0) || (tabakalar.length === 0 && dolduranlar.length > 0)) && tabakalar.length < sinir) {
    const adet = izgaraAdetleri(plan, kalan, dolduranlar, o, false);
    const d = satirlariDoldur(plan, izgaraSirasi(plan, adet.sabit, adet.dolgu), o, true);
    if (!d.yerler.length) break;
    let alanToplam = 0;
    const bu: Omit<DizimYerlesimi, 'tabaka'>[] = d.yerler.map((y) => {
      const g = ogeler[y.i];
      alanToplam += g.alan;
      return { id: g.oge.id, x: y.x, y: y.y, donme: g.secenekler[plan!.secim[y.i]].aci, olcek: g.olcek };
    });
    // The next sheet is the same as long as every fixed item still has at least what this one took.
    let tekrar = 1;
    if (ayar.tekrarKisayolu !== false && adet.sabit.some((n) => n > 0)) {
      tekrar = sinir - tabakalar.length;
      for (let i = 0; i < ogeler.length; i++) if (adet.sabit[i] > 0) tekrar = Math.min(tekrar, Math.floor(kalan[i] / adet.sabit[i]));
      tekrar = Math.max(1, tekrar);
    }
    for (let t = 0; t < tekrar; t++) {
      const no = tabakalar.length;
      for (const y of bu) yerlesimler.push({ ...y, tabaka: no });
      tabakalar.push({ no: no + 1, adet: bu.length, doluluk: alanToplam / kullanilir });
      for (let i = 0; i < ogeler.length; i++) {
        kalan[i] -= adet.sabit[i];
        konan += adet.sabit[i];
      }
    }
    if (ilerleme && toplamSabit) ilerleme(konan / toplamSabit);
  }
  for (let i = 0; i < ogeler.length; i++) if (kalan[i] > 0) sigmayan.push({ id: ogeler[i].oge.id, adet: kalan[i], neden: 'tabakaSiniri' });
  return bitir();
}
