// Fitting a field's text into its box: automatic shrinking on one line, greedy line breaking on
// several. Shared by the renderer, the editor's fit check and the output assembly, so that all
// three agree on the size a text is printed at. Widths are millimetres, sizes points.

export const PT_MM = 25.4 / 72;
export const EN_KUCUK_PUNTO = 3;

export interface SigdirilanAlan {
  w: number;
  h: number;
  x: number;
  y: number;
  size: number;
  rotation: number;
  align: 'left' | 'center' | 'right';
  autoShrink: boolean;
  cokSatir?: boolean;
  satirAraligi?: number;
  template: string;
}

const yuzde = (v: number) => Math.round(v * 100) / 100;
const yanYatik = (rotation: number) => ((Math.round(rotation) % 180) + 180) % 180 !== 0;

/** The width the text runs along: the box height when the field is turned by 90 or 270. */
export const kullanilabilirGenislik = (a: Pick<SigdirilanAlan, 'w' | 'h' | 'rotation'>) => (yanYatik(a.rotation) ? a.h : a.w);

export function cokSatirliMi(a: Pick<SigdirilanAlan, 'cokSatir' | 'template'>): boolean {
  return !!a.cokSatir || /[\r\n]/.test(a.template);
}

export function satirAraligi(a: Pick<SigdirilanAlan, 'satirAraligi'>): number {
  const v = a.satirAraligi;
  return typeof v === 'number' && !Number.isNaN(v) ? Math.min(3, Math.max(0.8, v)) : 1.2;
}

/** Single-line text: line breaks and the blanks around them become one blank. */
export function tekSatirMetni(metin: string): string {
  return metin.replace(/[ \t]*(?:\r\n|\r|\n)[ \t\r\n]*/g, ' ');
}

export function tekSatirKucult(_metin: string, a: SigdirilanAlan, genislik: (punto: number) => number): number {
  if (!a.autoShrink) return a.size;
  const A = kullanilabilirGenislik(a);
  let punto = a.size;
  for (let i = 0; i < 40 && punto > EN_KUCUK_PUNTO; i++) {
    const g = genislik(punto);
    if (!(g > A)) break;
    punto = Math.max(EN_KUCUK_PUNTO, punto * Math.min(0.94, A / g));
  }
  return yuzde(punto);
}

export function satirlaraBol(
  metin: string,
  a: SigdirilanAlan,
  genislik: (metin: string, punto: number) => number,
  kutuGenisligi: number,
  kutuYuksekligi: number,
  secenek: { sar: boolean; aralik: number },
): { size: number; satirlar: string[] } {
  const hamSatirlar = metin.replace(/\r\n?/g, '\n').split('\n');
  while (hamSatirlar.length && hamSatirlar[0].trim() === '') hamSatirlar.shift();
  while (hamSatirlar.length && hamSatirlar.at(-1)!.trim() === '') hamSatirlar.pop();
  const sar = (punto: number): string[] => {
    if (!secenek.sar) return hamSatirlar;
    const sonuc: string[] = [];
    for (const satir of hamSatirlar) {
      let simdiki = '';
      for (const kelime of satir.split(/[ \t]+/).filter(Boolean)) {
        if (!simdiki) simdiki = kelime;
        else if (genislik(simdiki + ' ' + kelime, punto) <= kutuGenisligi + 0.01) simdiki += ' ' + kelime;
        else {
          sonuc.push(simdiki);
          simdiki = kelime;
        }
      }
      sonuc.push(simdiki);
    }
    return sonuc;
  };
  const sigarMi = (satirlar: string[], punto: number) =>
    ((satirlar.length - 1) * secenek.aralik + 1) * punto * PT_MM <= kutuYuksekligi + 0.01 &&
    satirlar.every((s) => genislik(s, punto) <= kutuGenisligi + 0.01);
  let punto = a.size;
  let satirlar = sar(punto);
  if (a.autoShrink) {
    for (let i = 0; i < 60 && punto > EN_KUCUK_PUNTO && !sigarMi(satirlar, punto); i++) {
      punto = Math.max(EN_KUCUK_PUNTO, punto * 0.94);
      satirlar = sar(punto);
    }
  }
  return { size: yuzde(punto), satirlar };
}

export function hizaKaymasi(a: Pick<SigdirilanAlan, 'w' | 'h' | 'rotation' | 'align'>, yaziGenisligi: number): number {
  const bos = kullanilabilirGenislik(a) - yaziGenisligi;
  return a.align === 'right' ? bos : a.align === 'center' ? bos / 2 : 0;
}

/**
 * Whether a text of the given width (the widest line) overflows: null when it fits the box,
 * "kutu" when it leaves the box but stays on the card, "kesim" when it runs past the trim.
 */
export function yaziTasmasi(a: SigdirilanAlan, kesim: { w: number; h: number }, yaziGenisligi: number): null | 'kutu' | 'kesim' {
  const A = kullanilabilirGenislik(a);
  if (yaziGenisligi <= A + 0.05) return null;
  const kayma = hizaKaymasi(a, yaziGenisligi);
  const r = ((Math.round(a.rotation) % 360) + 360) % 360;
  let bas: number, son: number, sinir: number;
  if (r === 90 || r === 270) {
    sinir = kesim.h;
    bas = r === 90 ? a.y + kayma : a.y + a.h - kayma - yaziGenisligi;
  } else {
    sinir = kesim.w;
    bas = r === 180 ? a.x + a.w - kayma - yaziGenisligi : a.x + kayma;
  }
  son = bas + yaziGenisligi;
  return bas < -0.05 || son > sinir + 0.05 ? 'kesim' : 'kutu';
}
