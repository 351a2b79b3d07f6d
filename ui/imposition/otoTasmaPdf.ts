// How much of a source page's own bleed the output may show beyond its crop box, side by side, in
// points. The output assembly embeds the page with at most that much and lets automatic bleed
// supply the rest. Apart from the geometry of the patches because it reads the PDF itself.

import type { PDFPage } from 'pdf-lib';
import { MM_BASINA_NOKTA } from './birimler';
import type { KenarMiktarlari } from './otoTasma';
import { etkinKutu, kendiKutusuVarMi, type Kutu } from './sayfaOlcumu';

export type KullanilabilirTasmaTuru = 'serbest' | 'yok' | 'kutu';

/** Margins of a box beyond the trim, points. */
function kenarlar(trim: Kutu, X: Kutu): KenarMiktarlari {
  return {
    sol: trim.x - X.x,
    alt: trim.y - X.y,
    sag: X.x + X.width - trim.x - trim.width,
    ust: X.y + X.height - trim.y - trim.height,
  };
}

const sifirAlti = (m: KenarMiktarlari): KenarMiktarlari => ({
  sol: Math.max(0, m.sol),
  sag: Math.max(0, m.sag),
  alt: Math.max(0, m.alt),
  ust: Math.max(0, m.ust),
});

/**
 * All of it ("serbest": a copy with its own or a custom crop), none ("yok": another crop box), or
 * what the page's boxes hold beyond the trim: the BleedBox, else a CropBox side within 5.01 mm of a
 * TrimBox, else nothing.
 */
export function kullanilabilirTasma(sayfa: PDFPage, tur: KullanilabilirTasmaTuru | string): KenarMiktarlari {
  if (tur === 'serbest') return { sol: Infinity, sag: Infinity, alt: Infinity, ust: Infinity };
  const hic = { sol: 0, sag: 0, alt: 0, ust: 0 };
  if (tur === 'yok') return hic;
  const trim = etkinKutu(sayfa, 'TrimBox');
  if (kendiKutusuVarMi(sayfa, 'BleedBox')) return sifirAlti(kenarlar(trim, etkinKutu(sayfa, 'BleedBox')));
  if (kendiKutusuVarMi(sayfa, 'TrimBox')) {
    const sinir = 5.01 * MM_BASINA_NOKTA;
    const m = sifirAlti(kenarlar(trim, etkinKutu(sayfa, 'CropBox')));
    return {
      sol: m.sol <= sinir ? m.sol : 0,
      sag: m.sag <= sinir ? m.sag : 0,
      alt: m.alt <= sinir ? m.alt : 0,
      ust: m.ust <= sinir ? m.ust : 0,
    };
  }
  return hic;
}
