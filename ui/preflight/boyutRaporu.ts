// The size report of one output and its one sentence.

import { okunamayanMaskeUyarisi } from './saydamlikMetinleri';

export const RESIM_KUCULTME_ESIGI_PPI = 450;
export const RESIM_HEDEF_PPI = 350;

export interface SaydamOzeti {
  uyarlanan: number;
  atlanan: number;
  hata?: string;
  /** Masks the host could not read while filling a skeleton output. */
  masaustuAtlanan?: number;
}

export interface BoyutRaporu {
  kazanc: number;
  ayniResim: number;
  ayniGrup: number;
  ayniAkis: number;
  kullanilmayanKaynak: number;
  erisilemeyen: number;
  yenidenSikistirilan: number;
  kucultulen: number;
  atlanan: Record<string, number>;
  sure: number;
  saydam?: SaydamOzeti;
}

export function bosBoyutRaporu(): BoyutRaporu {
  return {
    kazanc: 0,
    ayniResim: 0,
    ayniGrup: 0,
    ayniAkis: 0,
    kullanilmayanKaynak: 0,
    erisilemeyen: 0,
    yenidenSikistirilan: 0,
    kucultulen: 0,
    atlanan: {},
    sure: 0,
  };
}

/** Adds one image not downsampled for the reason. */
export function atlananEkle(rapor: BoyutRaporu, neden: string, n = 1): void {
  rapor.atlanan[neden] = (rapor.atlanan[neden] ?? 0) + n;
}

/** The field-wise sum of two reports (the parts of a split output). */
export function boyutRaporlariniTopla(a: BoyutRaporu, b: BoyutRaporu): BoyutRaporu {
  const sonuc: BoyutRaporu = {
    kazanc: a.kazanc + b.kazanc,
    ayniResim: a.ayniResim + b.ayniResim,
    ayniGrup: a.ayniGrup + b.ayniGrup,
    ayniAkis: a.ayniAkis + b.ayniAkis,
    kullanilmayanKaynak: a.kullanilmayanKaynak + b.kullanilmayanKaynak,
    erisilemeyen: a.erisilemeyen + b.erisilemeyen,
    yenidenSikistirilan: a.yenidenSikistirilan + b.yenidenSikistirilan,
    kucultulen: a.kucultulen + b.kucultulen,
    atlanan: { ...a.atlanan },
    sure: a.sure + b.sure,
  };
  for (const [neden, n] of Object.entries(b.atlanan)) atlananEkle(sonuc, neden, n);
  if (a.saydam || b.saydam) {
    const x = a.saydam ?? { uyarlanan: 0, atlanan: 0 };
    const y = b.saydam ?? { uyarlanan: 0, atlanan: 0 };
    const saydam: SaydamOzeti = { uyarlanan: x.uyarlanan + y.uyarlanan, atlanan: x.atlanan + y.atlanan };
    const hata = x.hata ?? y.hata;
    if (hata !== undefined) saydam.hata = hata;
    if (x.masaustuAtlanan !== undefined || y.masaustuAtlanan !== undefined)
      saydam.masaustuAtlanan = (x.masaustuAtlanan ?? 0) + (y.masaustuAtlanan ?? 0);
    sonuc.saydam = saydam;
  }
  return sonuc;
}

const tr = (n: number, kesir = 0) => n.toLocaleString('tr-TR', { maximumFractionDigits: kesir });
const MB = 1_048_576;

/** A size in KB or MB, in the Turkish number format. */
export function boyutMetni(n: number): string {
  if (n >= 10 * MB) return `${tr(Math.round(n / MB))} MB`;
  if (n >= MB) return `${tr(n / MB, 1)} MB`;
  return `${tr(Math.max(1, Math.round(n / 1024)))} KB`;
}

/** The one sentence of the report for an output of `son` bytes in `dosya` files. */
export function boyutRaporuMetni(rapor: BoyutRaporu, son: number, dosya = 1): string {
  const once = son + Math.max(0, rapor.kazanc);
  const parcalar: string[] = [];
  if (rapor.kucultulen) parcalar.push(`${tr(rapor.kucultulen)} resim ${RESIM_HEDEF_PPI} ppi'ye indirildi`);
  if (rapor.ayniResim) parcalar.push(`${tr(rapor.ayniResim)} aynı resim birleştirildi`);
  if (rapor.kullanilmayanKaynak) parcalar.push(`${tr(rapor.kullanilmayanKaynak)} kullanılmayan kaynak atıldı`);
  const atlananlar = Object.entries(rapor.atlanan);
  const atlananToplam = atlananlar.reduce((t, [, n]) => t + n, 0);
  if (atlananToplam)
    parcalar.push(`${tr(atlananToplam)} resim küçültülmedi: ${atlananlar.map(([neden, n]) => `${neden} ${tr(n)}`).join(', ')}`);
  const konu = dosya > 1 ? `Dosyalar (${tr(dosya)} parça toplam)` : 'Dosya';
  const boyutlar = once - son >= 1024 ? `${boyutMetni(once)} → ${boyutMetni(son)}` : boyutMetni(son);
  let cumle = `${konu}: ${boyutlar}${parcalar.length ? ` (${parcalar.join(', ')})` : ''}.`;
  const uyari = okunamayanMaskeUyarisi(rapor.saydam?.masaustuAtlanan ?? 0);
  if (uyari) cumle += ' ' + uyari;
  return cumle;
}
