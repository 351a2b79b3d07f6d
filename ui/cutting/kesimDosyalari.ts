// The cut files a plotter's software reads: a DXF drawing (AutoCAD R12 text) and an HPGL plot
// (".plt"), written from a cut drawing in cutting order; the cut PDF itself travels unchanged.
// Sheets with the same cut lines and registration marks share one file.

import {
  HPGL_BIRIM_MM,
  ISARET_KATMANI,
  ISARET_RENGI,
  KESIM_SIRASI,
  type KesimCizgisi,
  type KesimCizimiVerisi,
  type KesimTuru,
  type Nokta,
  kesimKatmanlari,
  kesimSirasi,
  makineBaslangici,
  sonluNoktalar,
} from './kesimCizimi';

export type KesimBicimi = 'pdf' | 'dxf' | 'plt';

export interface KesimCiktisi {
  readonly ek: string;
  readonly uzanti: KesimBicimi;
  readonly bytes: Uint8Array;
  readonly tabakalar: readonly number[];
  readonly cizgi?: number;
}

export const kesimMimeTurleri: Readonly<Record<KesimBicimi, string>> = {
  pdf: 'application/pdf',
  dxf: 'application/dxf',
  plt: 'application/vnd.hp-hpgl',
};

export const kesimBicimiAdlari: Readonly<Record<KesimBicimi, string>> = { pdf: 'PDF', dxf: 'DXF', plt: 'PLT' };

/** An integer as plain digits, never an exponent nor "-0". */
function tamsayiMetni(n: number): string {
  if (n === 0) return '0';
  return Number.isSafeInteger(n) ? String(n) : BigInt(n).toString();
}

/**
 * A DXF real: rounded to 4 decimals, shortest decimal form with ".0" when it has no point; -0
 * and non-numbers are 0.0, and no exponent is ever written.
 */
export function dxfSayisi(v: number): string {
  if (!Number.isFinite(v)) return '0.0';
  // So large a number has no decimals to keep, and String() would write an exponent.
  if (Math.abs(v) >= 1e15) return `${tamsayiMetni(Math.round(v))}.0`;
  const r = Math.round(v * 10000) / 10000;
  if (r === 0) return '0.0';
  const s = String(r);
  return s.includes('.') ? s : `${s}.0`;
}

function cizgiSonlu(c: KesimCizgisi): KesimCizgisi {
  const noktalar = sonluNoktalar(c.noktalar);
  return noktalar === c.noktalar ? c : { ...c, noktalar };
}

/** The drawing with every non-finite point dropped (a bad point must not become a knife move). */
function sonluCizim(cizim: KesimCizimiVerisi): KesimCizimiVerisi {
  return {
    ...cizim,
    cizgiler: cizim.cizgiler.map(cizgiSonlu),
    ...(cizim.isaretler ? { isaretler: cizim.isaretler.map(sonluNoktalar) } : {}),
  };
}

function mevcutTurler(cizgiler: readonly KesimCizgisi[]): KesimTuru[] {
  const var_ = new Set(cizgiler.map((c) => c.tur));
  return KESIM_SIRASI.filter((t) => var_.has(t));
}

/** The drawing as an AutoCAD R12 DXF text, heights flipped (y up), CR LF line ends. */
export function dxfYaz(cizimGirdisi: KesimCizimiVerisi): string {
  const cizim = sonluCizim(cizimGirdisi);
  const h = cizim.yukseklik;
  const satirlar: string[] = [];
  const oge = (kod: number, deger: string) => satirlar.push(String(kod).padStart(3, ' '), deger);
  const sayi = (kod: number, v: number) => oge(kod, dxfSayisi(v));
  const bayrak = (kod: number, v: number) => oge(kod, tamsayiMetni(Math.trunc(v)));

  oge(0, 'SECTION');
  oge(2, 'HEADER');
  oge(9, '$ACADVER');
  oge(1, 'AC1009');
  oge(9, '$INSBASE');
  sayi(10, 0);
  sayi(20, 0);
  sayi(30, 0);
  oge(9, '$EXTMIN');
  sayi(10, 0);
  sayi(20, 0);
  sayi(30, 0);
  oge(9, '$EXTMAX');
  sayi(10, cizim.genislik);
  sayi(20, h);
  sayi(30, 0);
  oge(9, '$LIMMIN');
  sayi(10, 0);
  sayi(20, 0);
  oge(9, '$LIMMAX');
  sayi(10, cizim.genislik);
  sayi(20, h);
  oge(9, '$INSUNITS');
  bayrak(70, 4);
  oge(9, '$MEASUREMENT');
  bayrak(70, 1);
  oge(0, 'ENDSEC');

  oge(0, 'SECTION');
  oge(2, 'TABLES');
  oge(0, 'TABLE');
  oge(2, 'LTYPE');
  bayrak(70, 1);
  oge(0, 'LTYPE');
  oge(2, 'CONTINUOUS');
  bayrak(70, 0);
  oge(3, 'Solid line');
  bayrak(72, 65);
  bayrak(73, 0);
  sayi(40, 0);
  oge(0, 'ENDTAB');

  const isaretler = (cizim.isaretler ?? []).filter((i) => i.length >= 2);
  const katmanlar: [string, number][] = [['0', 7]];
  if (isaretler.length > 0) katmanlar.push([ISARET_KATMANI, ISARET_RENGI]);
  for (const t of mevcutTurler(cizim.cizgiler)) katmanlar.push([kesimKatmanlari[t].katman, kesimKatmanlari[t].renk]);
  oge(0, 'TABLE');
  oge(2, 'LAYER');
  bayrak(70, katmanlar.length);
  for (const [ad, renk] of katmanlar) {
    oge(0, 'LAYER');
    oge(2, ad);
    bayrak(70, 0);
    bayrak(62, renk);
    oge(6, 'CONTINUOUS');
  }
  oge(0, 'ENDTAB');
  oge(0, 'ENDSEC');

  oge(0, 'SECTION');
  oge(2, 'BLOCKS');
  oge(0, 'ENDSEC');

  const cokluCizgi = (katman: string, noktalar: readonly Nokta[], kapali: boolean) => {
    oge(0, 'POLYLINE');
    oge(8, katman);
    bayrak(66, 1);
    sayi(10, 0);
    sayi(20, 0);
    sayi(30, 0);
    bayrak(70, kapali ? 1 : 0);
    for (const n of noktalar) {
      oge(0, 'VERTEX');
      oge(8, katman);
      sayi(10, n.x);
      sayi(20, h - n.y);
      sayi(30, 0);
    }
    oge(0, 'SEQEND');
    oge(8, katman);
  };
  oge(0, 'SECTION');
  oge(2, 'ENTITIES');
  for (const i of isaretler) cokluCizgi(ISARET_KATMANI, i, i.length >= 3);
  for (const c of kesimSirasi(cizim.cizgiler, makineBaslangici(cizim))) {
    if (c.noktalar.length >= 2) cokluCizgi(kesimKatmanlari[c.tur].katman, c.noktalar, c.kapali);
  }
  oge(0, 'ENDSEC');
  oge(0, 'EOF');
  return satirlar.join('\r\n') + '\r\n';
}

/** The drawing as HPGL: plotter units of 1/40 mm, y up, one pen per cut kind, PD runs of at most 100 points. */
export function hpglYaz(cizimGirdisi: KesimCizimiVerisi): string {
  const cizim = sonluCizim(cizimGirdisi);
  const h = cizim.yukseklik;
  const satirlar = ['IN;', 'PA;'];
  let kalem: number | null = null;
  for (const c of kesimSirasi(cizim.cizgiler, makineBaslangici(cizim))) {
    const ham = c.kapali && c.noktalar.length > 0 ? [...c.noktalar, c.noktalar[0]] : c.noktalar;
    const noktalar: [number, number][] = [];
    for (const n of ham) {
      const x = Math.round(n.x * HPGL_BIRIM_MM);
      const y = Math.round((h - n.y) * HPGL_BIRIM_MM);
      const son = noktalar[noktalar.length - 1];
      if (!son || son[0] !== x || son[1] !== y) noktalar.push([x, y]);
    }
    if (noktalar.length < 2 || !Number.isFinite(h)) continue;
    const cKalem = kesimKatmanlari[c.tur].kalem;
    if (cKalem !== kalem) {
      satirlar.push(`SP${cKalem};`);
      kalem = cKalem;
    }
    const cift = (p: [number, number]) => `${tamsayiMetni(p[0])},${tamsayiMetni(p[1])}`;
    satirlar.push(`PU${cift(noktalar[0])};`);
    for (let i = 1; i < noktalar.length; i += 100) {
      satirlar.push(`PD${noktalar.slice(i, i + 100).map(cift).join(',')};`);
    }
  }
  satirlar.push('PU;', 'SP0;');
  return satirlar.join('\n') + '\n';
}

/** One sheet's cut lines as read from the cut PDF; sheets of one content group share `cizgiler`. */
export interface SayfaKesimi {
  readonly genislik: number;
  readonly yukseklik: number;
  readonly cizgiler: readonly KesimCizgisi[];
}

/** The cut PDF is sent as it is. */
export function kesimPdfCiktisi(bytes: Uint8Array): KesimCiktisi {
  return { ek: 'kesim', uzanti: 'pdf', bytes, tabakalar: [], cizgi: 0 };
}

function noktalarMetni(noktalar: readonly Nokta[]): string {
  return noktalar.map((n) => `${n.x.toFixed(2)},${n.y.toFixed(2)}`).join(';');
}

/**
 * DXF or PLT files of the sheets (page numbers from 1): sheets without cut lines are left out;
 * sheets with the same size, cut lines and marks share one file, written from the first of them.
 */
export function kesimDosyalariniYaz(
  bicim: 'dxf' | 'plt',
  sayfalar: readonly SayfaKesimi[],
  isaretler: readonly (readonly (readonly Nokta[])[] | undefined)[] = [],
  giren: 'ust' | 'alt' = 'ust',
): KesimCiktisi[] {
  const kumeNumarasi = new Map<readonly KesimCizgisi[], number>();
  const metinNumarasi = new Map<string, number>();
  const dosyalar = new Map<string, { cizim: KesimCizimiVerisi; tabakalar: number[] }>();
  sayfalar.forEach((s, i) => {
    if (s.cizgiler.length === 0) return;
    let numara = kumeNumarasi.get(s.cizgiler);
    if (numara === undefined) {
      const metin = s.cizgiler
        .map((c) => `${c.tur}${c.kapali ? 'K' : 'A'}:${noktalarMetni(c.noktalar)}`)
        .join('|');
      numara = metinNumarasi.get(metin);
      if (numara === undefined) {
        numara = metinNumarasi.size;
        metinNumarasi.set(metin, numara);
      }
      kumeNumarasi.set(s.cizgiler, numara);
    }
    const sayfaIsaretleri = isaretler[i] ?? [];
    const anahtar = [
      `${s.genislik.toFixed(2)}x${s.yukseklik.toFixed(2)}`,
      String(numara),
      ...sayfaIsaretleri.map((m) => `R:${noktalarMetni(m)}`),
    ].join('|');
    const var_ = dosyalar.get(anahtar);
    if (var_) {
      var_.tabakalar.push(i + 1);
      return;
    }
    const cizim: KesimCizimiVerisi = {
      genislik: s.genislik,
      yukseklik: s.yukseklik,
      cizgiler: s.cizgiler,
      ...(isaretler[i] ? { isaretler: sayfaIsaretleri } : {}),
      ...(giren === 'alt' ? { giren: 'alt' as const } : {}),
    };
    dosyalar.set(anahtar, { cizim, tabakalar: [i + 1] });
  });
  const kodlayici = new TextEncoder();
  const tek = dosyalar.size === 1;
  return [...dosyalar.values()].map((d, i) => ({
    ek: tek ? 'kesim' : `kesim-${i + 1}`,
    uzanti: bicim,
    bytes: kodlayici.encode(bicim === 'dxf' ? dxfYaz(d.cizim) : hpglYaz(d.cizim)),
    tabakalar: d.tabakalar,
    cizgi: d.cizim.cizgiler.length,
  }));
}

/** Sheet numbers as ranges: distinct, ascending, runs as first–last. */
export function tabakaAraliklari(numaralar: readonly number[]): string {
  const s = [...new Set(numaralar)].sort((a, b) => a - b);
  const parcalar: string[] = [];
  for (let i = 0; i < s.length; ) {
    let j = i;
    while (j + 1 < s.length && s[j + 1] === s[j] + 1) j++;
    parcalar.push(j > i ? `${s[i]}\u2013${s[j]}` : String(s[i]));
    i = j + 1;
  }
  return parcalar.join(', ');
}

/** The note after the cut files were saved beside the print PDF. */
export function kesimKayitIletisi(
  bicim: KesimBicimi,
  kaydedilenler: readonly { readonly ad: string; readonly tabakalar: readonly number[] }[],
): string {
  if (kaydedilenler.length === 0) return '';
  if (bicim === 'pdf') return `Kesim PDF'i de kaydedildi: ${kaydedilenler.map((k) => k.ad).join(', ')}`;
  const ad = kesimBicimiAdlari[bicim];
  if (kaydedilenler.length === 1) return `Kesim dosyası (${ad}) de kaydedildi: ${kaydedilenler[0].ad}`;
  const liste = kaydedilenler.map((k) => `${k.ad} (tabaka ${tabakaAraliklari(k.tabakalar)})`).join(', ');
  return `Tabakaların kesim düzeni farklı, ${kaydedilenler.length} kesim dosyası (${ad}) kaydedildi: ${liste}`;
}
