// The sheet builder: a layout record becomes the list of press-sheet faces with the cells on each
// face. It refuses an invalid record with the first validation sentence, refuses mixed sizes where
// they cannot be laid out, and hands each layout kind to its branch. It never checks that the block
// fits the sheet (the fit and overflow checks do) nor that page numbers exist in the source (the
// output assembly reports a missing page).

import type { Birim } from './birimler';
import { layoutBlock } from './blok';
import type { DuzenAyarlari } from './duzenAyarlari';
import { validateLayoutConfig } from './dogrulama';
import { izgaraYuzleri, karmaYuzler } from './izgara';
import { flowMixedSizes, mixedSizeModeError } from './karisikEbat';
import { caprazKatlamaYuzleri, kitapcikYuzleri } from './kitapcik';
import { hasMixedPageSizes, pageGeometryAt } from './sayfaGeometrisi';
import {
  mesajBirimi,
  sayiYoksa,
  TabakaHatasi,
  type TabakaSecenekleri,
  type TabakaYuzu,
} from './tabakaTurleri';
import { yerlesimBaglami } from './yuzYerlesimi';

function dizKarisikla(config: DuzenAyarlari, karisik: boolean, birim: Birim): TabakaYuzu[] {
  const mesajlar = validateLayoutConfig(config, birim);
  if (mesajlar.length > 0) throw new TabakaHatasi(mesajlar[0]);
  const hata = mixedSizeModeError(config, karisik);
  if (hata) throw new TabakaHatasi(hata);
  if (karisik && config.mode === 'multi') return flowMixedSizes(config, birim);

  const blok = layoutBlock(config, karisik);
  const b = yerlesimBaglami(config, blok);
  switch (config.mode) {
    case 'booklet':
      return kitapcikYuzleri(b);
    case 'crossfold':
      return caprazKatlamaYuzleri(b);
    default:
      if (config.mode === 'multi' && config.pattern === 'mixed') return karmaYuzler(b);
      return izgaraYuzleri(b);
  }
}

/** The faces of a layout; throws a `TabakaHatasi` with the sentence to show. */
export function imposeSheetFaces(config: DuzenAyarlari, secenek?: TabakaSecenekleri): TabakaYuzu[] {
  return dizKarisikla(config, hasMixedPageSizes(config), mesajBirimi(secenek));
}

/**
 * The faces of a layout, where in mode "none" with pages of different sizes (and no sheet size
 * chosen) every face takes its own page's size.
 */
export function sourceSizedFaces(config: DuzenAyarlari, secenek?: TabakaSecenekleri): TabakaYuzu[] {
  const karisik = hasMixedPageSizes(config);
  const yuzler = dizKarisikla(config, karisik, mesajBirimi(secenek));
  if (config.mode !== 'none' || !config.sourceSize || !karisik) return yuzler;
  const icerikDonusu = sayiYoksa(config.contentRotation, 0);
  for (const yuz of yuzler) {
    const gozu = yuz.cells[0];
    if (!gozu || gozu.page === null) continue;
    const g = pageGeometryAt(config, gozu.orderIndex);
    if (!g) continue;
    const donuk = Math.abs(gozu.rotation + icerikDonusu) % 180 === 90;
    let w: number;
    let h: number;
    if (config.crop === 'media' && g.medya) {
      // The whole MediaBox is shown: the face grows by the media margins and carries no bleed.
      w = g.width + g.medya.l + g.medya.r;
      h = g.height + g.medya.t + g.medya.b;
      gozu.bleed = 0;
      gozu.medya = true;
    } else {
      w = g.width;
      h = g.height;
      gozu.bleed = g.bleed;
      if (g.fit !== undefined) gozu.fit = g.fit;
      else delete gozu.fit;
      if (g.crop) gozu.crop = { l: g.crop.l, t: g.crop.t, r: g.crop.r, b: g.crop.b };
      else delete gozu.crop;
    }
    if (donuk) [w, h] = [h, w];
    yuz.width = w;
    yuz.height = h;
    gozu.x = 0;
    gozu.y = 0;
    gozu.w = w;
    gozu.h = h;
    gozu.creep = 0;
  }
  return yuzler;
}
