// The check of a finished layout (margins, forbidden areas, gaps between cut lines) and the
// alignment of each sheet's block inside the margins, which stops short of forbidden areas.

import {
  dikdortgenCokgeni,
  kullanilirAlan,
  kutusu,
  yasakAlanlari,
  yerlesimYollari,
  yolUzakligi,
  type DizimDenetimi,
  type DizimGirdisi,
  type DizimOgesi,
  type DizimSonucu,
  type DizimYerlesimi,
} from './dizimGeometri';
import type { Cokgen, Kutu } from './konturSecenekleri';

const TOL = 1e-6;

export type YatayHiza = 'sol' | 'orta' | 'sag';
export type DikeyHiza = 'ust' | 'orta' | 'alt';
export interface Hizalama {
  yatay?: YatayHiza;
  dikey?: DikeyHiza;
}

export const YATAY_HIZALAR: Readonly<Record<YatayHiza, string>> = { sol: 'Sola', orta: 'Ortala', sag: 'Sağa' };
export const DIKEY_HIZALAR: Readonly<Record<DikeyHiza, string>> = { ust: 'Üste', orta: 'Ortala', alt: 'Alta' };

export interface Kayma {
  tabaka: number;
  dx: number;
  dy: number;
  hedefDx: number;
  hedefDy: number;
  sinirli: boolean;
}

/** The alignment with only its valid members, or nothing. */
export function hizalamaAyari(deger: unknown): Hizalama | undefined {
  if (!deger || typeof deger !== 'object') return undefined;
  const d = deger as Record<string, unknown>;
  const h: Hizalama = {};
  if (typeof d.yatay === 'string' && Object.hasOwn(YATAY_HIZALAR, d.yatay)) h.yatay = d.yatay as YatayHiza;
  if (typeof d.dikey === 'string' && Object.hasOwn(DIKEY_HIZALAR, d.dikey)) h.dikey = d.dikey as DikeyHiza;
  return h.yatay || h.dikey ? h : undefined;
}

function ogeHaritasi(girdi: DizimGirdisi): Map<string, DizimOgesi> {
  return new Map(girdi.ogeler.map((o) => [o.id, o]));
}

function yollarKutusu(y: Cokgen[]): Kutu | null {
  return kutusu(y);
}

function mmMetni(n: number): string {
  return String(n);
}

export function dizimiDenetle(sonuc: DizimSonucu, girdi: DizimGirdisi): DizimDenetimi {
  const ogeler = ogeHaritasi(girdi);
  const ihlaller: string[] = [];
  const ka = kullanilirAlan(girdi);
  const yasak = yasakAlanlari(girdi).map(dikdortgenCokgeni);
  const aralik = girdi.aralik ?? 2;
  let enYakinYasak = Infinity;
  const tabakalar = new Map<number, { y: DizimYerlesimi; yollar: Cokgen[]; k: Kutu }[]>();
  for (const y of sonuc.yerlesimler) {
    const oge = ogeler.get(y.id);
    if (!oge) {
      ihlaller.push(y.id + ': girdide yok');
      continue;
    }
    const yollar = yerlesimYollari(y, oge.sekil);
    const k = yollarKutusu(yollar);
    if (!k) continue;
    const n = y.tabaka + 1;
    if (k.x < ka.x - TOL || k.y < ka.y - TOL || k.x + k.w > ka.x + ka.w + TOL || k.y + k.h > ka.y + ka.h + TOL)
      ihlaller.push(`${y.id} (tabaka ${n}): kesim çizgisi kenar boşluğuna giriyor`);
    let yasakta = false;
    for (const r of yasak) {
      const d = yolUzakligi(yollar, [r]);
      enYakinYasak = Math.min(enYakinYasak, d);
      if (d <= TOL) yasakta = true;
    }
    if (yasakta) ihlaller.push(`${y.id} (tabaka ${n}): kesim çizgisi yasak alana giriyor`);
    let l = tabakalar.get(y.tabaka);
    if (!l) tabakalar.set(y.tabaka, (l = []));
    l.push({ y, yollar, k });
  }
  let enKisa = Infinity;
  const komsu = aralik + 5;
  for (const [t, l] of [...tabakalar].sort((a, b) => a[0] - b[0])) {
    l.sort((a, b) => a.k.x - b.k.x);
    for (let i = 0; i < l.length; i++) {
      for (let j = i + 1; j < l.length; j++) {
        const a = l[i].k;
        const b = l[j].k;
        if (b.x - (a.x + a.w) > komsu) break;
        if (Math.max(b.y - (a.y + a.h), a.y - (b.y + b.h)) > komsu) continue;
        const sinir = Math.min(komsu, Math.max(enKisa, aralik));
        const d = yolUzakligi(l[i].yollar, l[j].yollar, sinir);
        if (d < enKisa) enKisa = d;
        if (d < aralik - TOL)
          ihlaller.push(`tabaka ${t + 1}: ${l[i].y.id} ile ${l[j].y.id} arası ${d.toFixed(3)} mm (< ${mmMetni(aralik)} mm)`);
      }
    }
  }
  return { enKisaAralik: enKisa, enYakinYasak, ihlaller };
}

type Nokta2 = [number, number];

/** The feasible shift nearest to the target (the target itself when it is feasible). */
export function enYakinKayma(
  hedef: Nokta2,
  uygun: (dx: number, dy: number) => boolean,
  sinir: { x0: number; x1: number; y0: number; y1: number },
): Nokta2 {
  if (uygun(hedef[0], hedef[1])) return hedef;
  const uzak = (p: Nokta2) => Math.hypot(p[0] - hedef[0], p[1] - hedef[1]);
  const ikiye = (uyar: (t: number) => boolean) => {
    let lo = 0;
    let hi = 1;
    for (let i = 0; i < 22; i++) {
      const m = (lo + hi) / 2;
      if (uyar(m)) lo = m;
      else hi = m;
    }
    return lo;
  };
  const eksenle = (p: Nokta2, sira: (0 | 1)[]): Nokta2 => {
    let q: Nokta2 = [p[0], p[1]];
    for (let gecis = 0; gecis < 2; gecis++)
      for (const e of sira) {
        const bas = q[e];
        const t = ikiye((s) => {
          const r: Nokta2 = [q[0], q[1]];
          r[e] = bas + s * (hedef[e] - bas);
          return uygun(r[0], r[1]);
        });
        q = [q[0], q[1]];
        q[e] = bas + t * (hedef[e] - bas);
      }
    return q;
  };
  const adaylar: Nokta2[] = [];
  const iyilestir = (p: Nokta2) => {
    adaylar.push(p, eksenle(p, [0, 1]), eksenle(p, [1, 0]));
  };
  const t = ikiye((s) => uygun(s * hedef[0], s * hedef[1]));
  iyilestir([t * hedef[0], t * hedef[1]]);
  const izgara: Nokta2[] = [];
  for (let i = 0; i <= 10; i++)
    for (let j = 0; j <= 10; j++) {
      const p: Nokta2 = [sinir.x0 + ((sinir.x1 - sinir.x0) * i) / 10, sinir.y0 + ((sinir.y1 - sinir.y0) * j) / 10];
      if (uygun(p[0], p[1])) izgara.push(p);
    }
  izgara.sort((a, b) => uzak(a) - uzak(b));
  for (const p of izgara.slice(0, 3)) iyilestir(p);
  let en: Nokta2 = [0, 0];
  for (const a of adaylar) if (uzak(a) < uzak(en) - 1e-9) en = a;
  return [Math.abs(en[0]) < 1e-5 ? 0 : en[0], Math.abs(en[1]) < 1e-5 ? 0 : en[1]];
}

export function dizimiHizala(sonuc: DizimSonucu, girdi: DizimGirdisi, hizala: unknown): { sonuc: DizimSonucu; kaymalar: Kayma[] } {
  const h = hizalamaAyari(hizala);
  if (!h || !sonuc.yerlesimler.length) return { sonuc, kaymalar: [] };
  const ka = kullanilirAlan(girdi);
  const p = Math.max((girdi.aralik ?? 2) / 2, 0.02) + 0.002;
  const yasak = yasakAlanlari(girdi);
  const buyuk = yasak.map((r) => ({ x: r.x - p, y: r.y - p, w: r.w + 2 * p, h: r.h + 2 * p }));
  const yasakYol = yasak.map((r) => [dikdortgenCokgeni(r)]);
  const ogeler = ogeHaritasi(girdi);
  const tabakaNolari = [...new Set(sonuc.yerlesimler.map((y) => y.tabaka))].sort((a, b) => a - b);
  const kaymalar: Kayma[] = [];
  const kaydir = new Map<number, Nokta2>();
  for (const t of tabakaNolari) {
    const parcalar: { yollar: Cokgen[]; k: Kutu }[] = [];
    let gecersiz = false;
    for (const y of sonuc.yerlesimler) {
      if (y.tabaka !== t) continue;
      const o = ogeler.get(y.id);
      const yollar = o ? yerlesimYollari(y, o.sekil) : [];
      const k = yollarKutusu(yollar);
      if (!k) {
        gecersiz = true;
        break;
      }
      parcalar.push({ yollar, k });
    }
    if (gecersiz || !parcalar.length) continue;
    const x0 = Math.min(...parcalar.map((q) => q.k.x));
    const y0 = Math.min(...parcalar.map((q) => q.k.y));
    const x1 = Math.max(...parcalar.map((q) => q.k.x + q.k.w));
    const y1 = Math.max(...parcalar.map((q) => q.k.y + q.k.h));
    const sol = Math.min(0, ka.x - x0);
    const sag = Math.max(0, ka.x + ka.w - x1);
    const ust = Math.min(0, ka.y - y0);
    const alt = Math.max(0, ka.y + ka.h - y1);
    const hedef: Nokta2 = [
      h.yatay === 'sol' ? sol : h.yatay === 'sag' ? sag : h.yatay === 'orta' ? (sol + sag) / 2 : 0,
      h.dikey === 'ust' ? ust : h.dikey === 'alt' ? alt : h.dikey === 'orta' ? (ust + alt) / 2 : 0,
    ];
    let kayma: Nokta2 = hedef;
    if (buyuk.length && (hedef[0] !== 0 || hedef[1] !== 0)) {
      const uygun = (dx: number, dy: number) => {
        for (const q of parcalar) {
          const k = { x: q.k.x + dx, y: q.k.y + dy, w: q.k.w, h: q.k.h };
          for (let i = 0; i < buyuk.length; i++) {
            const b = buyuk[i];
            if (k.x > b.x + b.w || k.x + k.w < b.x || k.y > b.y + b.h || k.y + k.h < b.y) continue;
            const tasinmis = q.yollar.map((c) => c.map((n) => ({ x: n.x + dx, y: n.y + dy })));
            if (yolUzakligi(tasinmis, yasakYol[i], p + 1) < p) return false;
          }
        }
        return true;
      };
      kayma = enYakinKayma(hedef, uygun, { x0: sol, x1: sag, y0: ust, y1: alt });
    }
    if (x0 + kayma[0] < ka.x - TOL || x1 + kayma[0] > ka.x + ka.w + TOL || y0 + kayma[1] < ka.y - TOL || y1 + kayma[1] > ka.y + ka.h + TOL)
      kayma = [0, 0];
    kaymalar.push({
      tabaka: t,
      dx: kayma[0],
      dy: kayma[1],
      hedefDx: hedef[0],
      hedefDy: hedef[1],
      sinirli: Math.hypot(kayma[0] - hedef[0], kayma[1] - hedef[1]) > 0.01,
    });
    if (kayma[0] !== 0 || kayma[1] !== 0) kaydir.set(t, kayma);
  }
  if (!kaydir.size) return { sonuc, kaymalar };
  return {
    sonuc: {
      ...sonuc,
      yerlesimler: sonuc.yerlesimler.map((y) => {
        const k = kaydir.get(y.tabaka);
        return k ? { ...y, x: y.x + k[0], y: y.y + k[1] } : y;
      }),
    },
    kaymalar,
  };
}

export function hizalamaUyarisi(kaymalar: readonly Kayma[]): string {
  const s = kaymalar.filter((k) => k.sinirli);
  if (!s.length) return '';
  const bas = s.length > 4 ? `${s.length} tabakada` : 'Tabaka ' + s.map((k) => k.tabaka + 1).join(', ');
  return bas + ' tam hizalanamadı: eye mark, künye ya da barkodun üstüne gelmesin diye blok gidebildiği yere kadar kaydırıldı.';
}
