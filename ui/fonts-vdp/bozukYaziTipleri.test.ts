// The page's font readers over seeded random damage of the valid font fixtures: every damaged copy
// ends, nothing escapes but the program's own Turkish sentences, and a copy whose outlines the check
// lets through can be drawn and embedded as a subset without the parser running out of stack.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import fontkit from '@pdf-lib/fontkit';
import { PDFDocument } from 'pdf-lib';
import { describe, expect, it } from 'vitest';

import { secilenYaziTipiniEkle } from '../preflight/secilenYaziTipleri';
import { bozulmusKopyalarla } from '../sources/sinama/bozucu';
import { basitCffYaziTipi, cffCizimleriniDogrula, cffCoz, yaziTipiniAltKumeGom } from './cff';
import { BOZUK_KOLEKSIYON, BOZUK_YAZI_TIPI, harfCizimiEngeli, harfCizimleriniDenetle, KOLEKSIYON_OKUNMUYOR, koleksiyondanYuzAl, yaziTipiDosyasiniOku } from './sfntOzeti';
import { abcYaziTipi, bilesikGlif, glifliYaziTipi, kareGlif, koleksiyonYaz } from './sinama/sfntYazici';
import { os2Izinleri, yaziTipiBiciminiDenetle, yuklenenYaziTipiniDenetle } from './vdpYaziTipleri';

const FIKSTUR = join(import.meta.dirname, '../../tests/fixtures/yazi-tipleri');
const oku = (ad: string) => new Uint8Array(readFileSync(join(FIKSTUR, ad)));

const CUMLELER = [
  BOZUK_YAZI_TIPI,
  /^Yazı tipi dosyası bozuk ya da tanınmıyor\. \(\S+ tablosu yok\)$/,
  KOLEKSIYON_OKUNMUYOR,
  BOZUK_KOLEKSIYON,
  /^Koleksiyonda \d+\. yazı tipi yok \(\d+ yazı tipi var\)\.$/,
  /^CFF yazı tipi verisi bozuk \(.+\)\.$/,
  /^Yazı tipi(nin|nde) .+; dosya (eksik ya da )?bozuk\.$/,
];

/** Every reader of a font file, as the uploads, the font scan and the embedding call them. */
function okuyuculardan(b: Uint8Array): void {
  os2Izinleri(b);
  yaziTipiBiciminiDenetle(b);
  harfCizimiEngeli(b);
  // These answer a refusal as a value and never throw.
  yuklenenYaziTipiniDenetle(b);
  secilenYaziTipiniEkle('bozuk-yazi', 'x.ttf', b, 'Deneme-Regular');
  const ozet = yaziTipiDosyasiniOku(b);
  harfCizimleriniDenetle(b, ozet);
  if (ozet.cffTablosu) {
    basitCffYaziTipi(ozet.cffTablosu);
    cffCizimleriniDogrula(cffCoz(ozet.cffTablosu));
  }
}

/** A file the check lets through is drawn glyph by glyph and embedded as a subset of every glyph. */
async function cizilirse(b: Uint8Array): Promise<void> {
  let ozet;
  try {
    ozet = yaziTipiDosyasiniOku(b);
  } catch {
    return;
  }
  if (harfCizimiEngeli(b) !== null) return;
  let f;
  try {
    f = fontkit.create(b);
  } catch {
    return; // refused by the parser itself, before any outline
  }
  for (let g = 0; g < Math.min(ozet.glifSayisi, 64); g++) {
    try {
      f.getGlyph(g).path.toSVG();
    } catch (e) {
      if (e instanceof RangeError && /call stack/.test(e.message)) throw e;
    }
  }
  const belge = await PDFDocument.create();
  try {
    const yazi = await yaziTipiniAltKumeGom(belge, b);
    belge.addPage().drawText('ABCDEF', { font: yazi, size: 12 });
    await belge.save();
  } catch (e) {
    if (e instanceof RangeError && /call stack/.test(e.message)) throw e;
  }
}

const BOS = new Uint8Array(0);
const YAZILAR: [string, Uint8Array][] = [
  ['composite glyphs', glifliYaziTipi('Deneme-Regular', [BOS, kareGlif(), kareGlif(300), bilesikGlif([1, 2]), bilesikGlif([3, 1]), bilesikGlif([4])])],
  ['a tiny TrueType font', abcYaziTipi('Deneme-Regular')],
  ['tam.ttf', oku('tam.ttf')],
  ['cff.otf', oku('cff.otf')],
];

describe('damaged copies of the font fixtures', { timeout: 300_000 }, () => {
  it.each(YAZILAR)('%s: 300 copies through every reader', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0xf0a70001, 300, okuyuculardan, CUMLELER)).toEqual([]);
  });

  it.each(YAZILAR)('%s: 150 copies the outline check lets through are drawn and embedded without running out of stack', async (_, kaynak) => {
    expect(await bozulmusKopyalarla(kaynak, 0xf0a70002, 150, cizilirse, [])).toEqual([]);
  });

  it('a collection of two faces: 200 copies, each face taken out and read', async () => {
    const ttc = koleksiyonYaz([abcYaziTipi('Bir-Regular'), YAZILAR[0][1]]);
    const yuzler = (b: Uint8Array) => {
      for (const yuz of [0, 1]) {
        try {
          okuyuculardan(koleksiyondanYuzAl(b, yuz));
        } catch (e) {
          if (!(e instanceof Error) || !CUMLELER.some((c) => (typeof c === 'string' ? c === e.message : c.test(e.message)))) throw e;
        }
      }
    };
    expect(await bozulmusKopyalarla(ttc, 0xf0a70003, 200, yuzler, CUMLELER)).toEqual([]);
  });
});
